// The overdue notices sent by themselves once a day, against a real SMTP
// server on loopback: the days missed are caught up at the next start, a
// day is never sent twice (also by two counters starting at once), each
// notice's result is kept and a failure is shown once.

#include "mail/noticeschedule.h"
#include "mail/noticewindow.h"
#include "mailstore.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <set>

using namespace rk::mail;
using rk::test::LoopbackSmtp;

namespace {

class ScheduledNotices : public rk::test::MailStore {
protected:
    ScheduledNotices()
    {
        EXPECT_TRUE(smtp.start(LoopbackSmtp::Mode::Plain)) << smtp.error().toStdString();
        useServer(smtp);
        setTemplate(MailKind::Overdue, QStringLiteral("Overdue"), QStringLiteral("Please return:"),
                    QStringLiteral("Thanks"));
        // Bob and Dee (whose address the server refuses) are overdue since
        // December; Ann's lines fall due on 3 and 4 January.
        trans(103, 8);
        line(103, 1, QDateTime(QDate(2025, 12, 20), QTime(10, 0), Qt::UTC));
        trans(104, 10);
        line(104, 2, QDateTime(QDate(2025, 12, 20), QTime(10, 0), Qt::UTC));
    }

    void on(int day) { store.clock().set(QDate(2026, 1, day), QTime(12, 0)); }
    ScheduledRun start() { return runScheduledNotices(store.session(), loadMailServer(store.db(), keyFile())); }

    // Each message as "day recipient", from its Date header.
    QStringList received() const
    {
        QStringList out;
        for (const QJsonObject& m : smtp.messages()) {
            const QDateTime date = QDateTime::fromString(m.value("date").toString(), Qt::RFC2822Date);
            out << QStringLiteral("%1 %2").arg(date.date().day()).arg(m.value("rcpt_tos").toArray().first().toString());
        }
        return out;
    }

    LoopbackSmtp smtp;
};

} // namespace

TEST_F(ScheduledNotices, OffByDefaultThenEachDayOnceCatchingUpTheDaysMissed)
{
    on(2);
    EXPECT_FALSE(loadNoticeOptions(store.db()).enabled);
    EXPECT_EQ(start().days, 0);

    saveNoticeOptions(store.db(), NoticeOptions{true, 1, {}}, store.session().today());
    const ScheduledRun first = start();
    EXPECT_EQ(first.days, 1);
    EXPECT_EQ(first.sent, 1);
    EXPECT_EQ(first.failed, 1);
    EXPECT_EQ(received(), QStringList({"2 bob@example.com"}));
    // The refusal is shown once, to the next worker who logs on.
    const std::optional<QString> failure = takeUnshownFailures(store.db());
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith(QStringLiteral("Some scheduled overdue notices could not be sent:\n1/2/26  Dee Fox "
                                                   "<refuse.dee@example.com>: Not sent: ")))
        << failure->toStdString();
    EXPECT_FALSE(takeUnshownFailures(store.db()));

    // No counter on the 3rd, 4th and 5th; started on the 6th, the three
    // days missed and the day itself are sent, each with that day's list.
    on(6);
    const ScheduledRun later = start();
    EXPECT_EQ(later.days, 4);
    EXPECT_EQ(received(), QStringList({"2 bob@example.com", "3 bob@example.com", "4 bob@example.com",
                                       "5 ann@example.com", "5 bob@example.com", "6 ann@example.com",
                                       "6 bob@example.com"}));
    const QList<QJsonObject> got = smtp.messages();
    EXPECT_EQ(got[3].value("body").toString(), "\nPlease return:\nVERTIGO(1/3/26)\n\nThanks\n");
    EXPECT_EQ(got[5].value("body").toString(), "\nPlease return:\nALIEN(1/4/26)\nVERTIGO(1/3/26)\n\nThanks\n");

    // Started again the same day: nothing more.
    EXPECT_EQ(start().days, 0);
    EXPECT_EQ(smtp.messages().size(), 7);

    // The list of notices: date, member, address, result.
    const QList<SentNotice> sent = sentNotices(store.db());
    ASSERT_EQ(sent.size(), 12);
    EXPECT_EQ(sent.first().day, QDate(2026, 1, 6));
    EXPECT_EQ(sent.first().memberId, QStringLiteral("M7"));
    EXPECT_EQ(sent.first().address, QStringLiteral("ann@example.com"));
    EXPECT_EQ(sent.first().result, kNoticeSent);
    EXPECT_TRUE(sent[2].result.startsWith(QStringLiteral("Not sent: "))) << sent[2].result.toStdString();

    // The window shows the option and the same list.
    NoticeScheduleWindow window(store.session());
    EXPECT_TRUE(window.enabledBox()->isChecked());
    if (qEnvironmentVariableIsSet("RK_SHOTS")) // a picture of the window to look at
        window.grab().save(qEnvironmentVariable("RK_SHOTS") + QStringLiteral("/scheduled-notices.png"));
    EXPECT_EQ(window.sentList()->topLevelItemCount(), 12);
    EXPECT_EQ(window.sentList()->topLevelItem(0)->text(3), QStringLiteral("Sent"));
    window.enabledBox()->setChecked(false);
    window.daysBox()->setValue(3);
    window.saveButton()->click();
    EXPECT_FALSE(loadNoticeOptions(store.db()).enabled);
    EXPECT_EQ(loadNoticeOptions(store.db()).days, 3);
}

// Two counters started at the same moment on a store whose schedule has
// waited three days: each notice reaches the server once.
TEST_F(ScheduledNotices, TwoProcessesStartingAtOnceSendEachNoticeOnce)
{
    on(3);
    saveNoticeOptions(store.db(), NoticeOptions{true, 1, {}}, store.session().today());
    QList<QProcess*> counters;
    for (int i = 0; i < 2; ++i) {
        auto* p = new QProcess;
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(NOTICEPROBE_PATH),
                 {store.path(), store.session().settingsFile, QStringLiteral("2026-01-06")});
        counters << p;
    }
    int days = 0;
    QString outputs;
    for (QProcess* p : counters) {
        EXPECT_TRUE(p->waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(p->readAll()).trimmed();
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
        days += out.section(QLatin1Char('\n'), -1).section(QLatin1Char(' '), 0, 0).toInt();
        outputs += out + QLatin1Char('\n');
        delete p;
    }
    EXPECT_EQ(days, 4) << outputs.toStdString();
    QStringList got = received();
    got.sort();
    EXPECT_EQ(got, QStringList({"3 bob@example.com", "4 bob@example.com", "5 ann@example.com", "5 bob@example.com",
                                "6 ann@example.com", "6 bob@example.com"}));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM NOTICESENT")).toInt(), 10);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM NOTICESENT WHERE RESULT = 'Sending'")).toInt(), 0);
}
