// A counter starting on a store, for the scheduled notices' test of two
// processes at once.
//   mail_noticeprobe STORE SETTINGSFILE YYYY-MM-DD
// Runs the scheduled overdue notices as of that day (noon), prints the
// days claimed and the messages sent, exits 0; on a database error prints
// the engine's message and exits 1.

#include "common/clock.h"
#include "db/connection.h"
#include "db/engine.h"
#include "db/error.h"
#include "mail/noticeschedule.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    try {
        db::prepareEmbeddedEngine(QDir::tempPath() + QStringLiteral("/reelkeeper-test-runtime"));
        db::Connection c(QStringLiteral("counter"));
        db::ConnectionParams p;
        p.databasePath = QString::fromLocal8Bit(argv[1]);
        p.lockTimeoutSeconds = 30;
        c.open(p);
        const rk::FixedClock clock(rk::wallTime(QDate::fromString(QString::fromLatin1(argv[3]), Qt::ISODate), QTime(12, 0)));
        rk::Session session;
        session.db = c.database();
        session.clock = &clock;
        session.settingsFile = QString::fromLocal8Bit(argv[2]);
        const rk::mail::MailServer server =
            rk::mail::loadMailServer(session.db, rk::mail::keyFileFor(session.settingsFile));
        const rk::mail::NoticeOptions options = rk::mail::loadNoticeOptions(session.db);
        const rk::mail::ScheduledRun run = rk::mail::runScheduledNotices(session, server);
        std::printf("%d %d (on %d from %s)\n", run.days, run.sent, options.enabled ? 1 : 0,
                    qPrintable(options.startDay.toString(Qt::ISODate)));
        return 0;
    } catch (const db::Error& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
}
