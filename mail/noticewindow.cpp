/*
 * Holds the worker-facing side of scheduled notices. NoticeScheduleWindow shows and saves the
 * options along with the history of notices sent. startCounterDay runs at log-on: each time, it
 * shows the failures not yet shown. On the first log-on only, it also claims every due day on the
 * calling thread and hands all their messages to one ScheduledSender. The sender starts a MailRun
 * and, when that signals finished, writes each day's results and deletes itself.
 */
#include "mail/noticewindow.h"

#include "common/prompter.h"
#include "db/error.h"

#include <QCheckBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rk::mail {

NoticeScheduleWindow::NoticeScheduleWindow(Session& session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setWindowTitle(QStringLiteral("Scheduled Overdue Notices"));
    m_enabled = new QCheckBox(QStringLiteral("S&end the overdue notices by themselves once a day"), this);
    m_days = new QSpinBox(this);
    m_days->setRange(1, 365);
    auto* daysLabel = new QLabel(QStringLiteral("For rentals &overdue by:"), this);
    daysLabel->setBuddy(m_days);
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(daysLabel);
    daysRow->addWidget(m_days);
    daysRow->addWidget(new QLabel(QStringLiteral("day(s)."), this));
    daysRow->addStretch(1);

    m_sent = new QTreeWidget(this);
    m_sent->setRootIsDecorated(false);
    m_sent->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Customer"), QStringLiteral("Address"),
                             QStringLiteral("Result")});
    m_sent->setColumnWidth(0, 90);
    m_sent->setColumnWidth(1, 170);
    m_sent->setColumnWidth(2, 200);
    m_sent->setMinimumSize(680, 260);

    auto* buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    // Close is the default button, so Enter closes the window without saving.
    close->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &NoticeScheduleWindow::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enabled);
    layout->addLayout(daysRow);
    layout->addWidget(new QLabel(QStringLiteral("Notices sent:"), this));
    layout->addWidget(m_sent, 1);
    layout->addWidget(buttons);
    reload();
    m_days->setFocus();
}

// The whole window is refilled from the store. It also runs after saving, so it shows what was
// stored.
void NoticeScheduleWindow::reload()
{
    const NoticeOptions o = loadNoticeOptions(m_session.db);
    m_enabled->setChecked(o.enabled);
    m_days->setValue(o.days);
    m_sent->clear();
    const QLocale locale;
    for (const SentNotice& n : sentNotices(m_session.db)) {
        auto* item = new QTreeWidgetItem(m_sent);
        item->setText(0, locale.toString(n.day, QLocale::ShortFormat));
        // A blank name shows the member ID alone; otherwise the row reads "Name (ID)".
        item->setText(1, n.name.trimmed().isEmpty() ? n.memberId : n.name + QStringLiteral(" (") + n.memberId + QLatin1Char(')'));
        item->setText(2, n.address);
        item->setText(3, n.result);
    }
}

void NoticeScheduleWindow::save()
{
    NoticeOptions o;
    o.enabled = m_enabled->isChecked();
    o.days = m_days->value();
    // Passing today lets a switch from off to on start the schedule on this day.
    saveNoticeOptions(m_session.db, o, m_session.today());
    qInfo().noquote() << "Scheduled overdue notices" << (o.enabled ? "switched on" : "switched off") << "by worker"
                      << m_session.login.id << "(" << o.days << "day(s))";
    reload();
}

namespace {

// The days claimed at start-up, sent in one run on a thread; the results
// are written per day when it ends.
class ScheduledSender : public QObject {
public:
    // The owner is the QObject parent; the sender also deletes itself after its run finishes.
    ScheduledSender(Session& session, QList<ClaimedDay> days, QObject* owner)
        : QObject(owner), m_session(session), m_days(std::move(days))
    {
    }

    void start(const MailServer& server, const QString& from)
    {
        // All days' messages go into a single MailRun.
        QList<OutgoingMail> all;
        for (const ClaimedDay& d : std::as_const(m_days))
            all += d.mails;
        m_run = new MailRun(server, from, all, this);
        connect(m_run, &MailRun::finished, this, [this](const MailRunResult& r) { finished(r); });
        m_run->start();
    }

private:
    void finished(const MailRunResult& r)
    {
        // The run is waited for before its result is read and the object is deleted.
        m_run->wait();
        try {
            // The same whole result is applied to every day. Failures match by address within each
            // day, and a log-on failure marks every day's recipients as not sent.
            for (const ClaimedDay& d : std::as_const(m_days))
                recordResults(m_session.db, d, r);
        } catch (const db::Error& e) {
            // The rows then stay "Sending". They are never marked shown, so takeUnshownFailures
            // does not report them.
            qWarning().noquote() << "Scheduled notices: results not written:" << e.detail();
        }
        qInfo().noquote() << "Scheduled overdue notices:" << r.sent << "sent," << r.failed.size() << "refused"
                          << (r.logOnFailed ? QStringLiteral("(no connection: %1)").arg(r.logOnReason) : QString());
        deleteLater();
    }

    Session& m_session;
    QList<ClaimedDay> m_days;
    MailRun* m_run = nullptr;
};

} // namespace

void startCounterDay(Session& session, Prompter& prompter, QObject* owner, bool firstLogOn)
{
    try {
        // Failures are shown on every log-on, not only the first of the day.
        if (const std::optional<QString> failures = takeUnshownFailures(session.db))
            prompter.message(kCaptionSmallV, *failures, Icon::Warning);
        if (!firstLogOn)
            return;
        const NoticeOptions o = loadNoticeOptions(session.db);
        QList<ClaimedDay> claimed;
        for (const QDate& day : daysToSend(session.db, session.today()))
            if (std::optional<ClaimedDay> c = claimDay(session, day, o.days); c && !c->members.isEmpty())
                claimed << *c;
        if (claimed.isEmpty())
            return;
        // The server settings are loaded only when there is something to send.
        MailServer server = loadMailServer(session.db, keyFileFor(session.settingsFile));
        auto* sender = new ScheduledSender(session, claimed, owner);
        sender->start(server, loadMailIdentity(session.db).address);
    } catch (const db::Error& e) {
        // The counter's day goes on; the notices wait for the next start.
        qWarning().noquote() << "Scheduled notices:" << e.detail();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Scheduled notices:" << e.what();
    }
}

// The window is modal and built anew each time the command runs.
void registerNoticeCommands(CommandRegistry& registry)
{
    registry.add(Command::ScheduledNotices, [](CommandContext& ctx) {
        NoticeScheduleWindow window(ctx.session, ctx.parent);
        window.exec();
    });
}

} // namespace rk::mail
