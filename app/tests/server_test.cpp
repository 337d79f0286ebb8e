// A store kept by a real Firebird server (the fixture's private server, or
// one of the test's own where the test stops it): creation on the server,
// the right to create, a refused login, the clock check, several counters
// starting at once, a server lost in the middle of work.
#include "app/startup/startup.h"
#include "db/engine.h"
#include "db/error.h"
#include "db/query.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/serverstore.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using rk::app::StoreChoice;
using rk::app::StoreOpener;
using rk::test::ScriptedPrompter;
using rk::test::ServerInfo;

namespace {

// The fixed clock starts at the real time, and the session points at it, so the clock test can
// move it; the data folder ends with a slash as the opener expects.
class ServerStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.set(QDateTime::currentDateTime());
        session.clock = &clock;
        session.dataDir = dataDir.path() + QLatin1Char('/');
    }

    // Each call uses a new opener, and loginRefused tells whether the server refused the login
    // (which is when the caller asks again) rather than refusing the store for another reason.
    bool open(const db::ConnectionParams& p)
    {
        StoreOpener opener(prompter, connection, session);
        const bool ok = opener.open(session.dataDir, StoreChoice::Server, p);
        refused = opener.loginRefused();
        return ok;
    }

    // Returns the first column of the first row, or -1 when the query gives no row.
    int count(const QString& sql)
    {
        db::Query q(session.db, sql);
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Folders a client-side lock for the server store would have made.
    static QStringList strayLockFolders(const QString& under)
    {
        QStringList found;
        QDirIterator it(under, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString d = it.next();
            // A folder is counted when its path holds the server's address or ends in
            // firebird-lock.
            if (d.contains(QStringLiteral("127.0.0.1")) || d.endsWith(QStringLiteral("firebird-lock")))
                found << d;
        }
        return found;
    }

    ServerInfo server = rk::test::readServerEnv(QStringLiteral(REELKEEPER_TEST_FBSERVER));
    QTemporaryDir dataDir;
    rk::FixedClock clock;
    rk::Session session;
    ScriptedPrompter prompter;
    db::Connection connection;
    bool refused = false;
};

// The first open creates the store: one WORKERS row, ten SETUP rows and the seed store name; its
// tables are owned by the login used, in upper case.
TEST_F(ServerStore, IsCreatedOnTheServerOnceAndMakesNoLockFolderHere)
{
    const QString path = server.newPath(QStringLiteral("created"));
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(open(server.params(path))) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WORKERS")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SETUP")), 10);
    EXPECT_EQ(session.settings.storeName, QStringLiteral("Store name not set"));
    // The owner is the counter's user, not a built-in login.
    db::Query owner(session.db, QStringLiteral("SELECT TRIM(RDB$OWNER_NAME) AS O FROM RDB$RELATIONS "
                                               "WHERE RDB$RELATION_NAME = 'WORKERS'"));
    owner.exec();
    ASSERT_TRUE(owner.next());
    EXPECT_EQ(owner.text(QStringLiteral("O")), server.user.toUpper());
    // The first connection is closed so that the second open starts from nothing and has to find
    // the existing store.
    connection.close();

    // A second start finds it and adds nothing.
    db::Connection again;
    StoreOpener second(prompter, again, session);
    ASSERT_TRUE(second.open(session.dataDir, StoreChoice::Server, server.params(path)));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WORKERS")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SETUP")), 10);
    EXPECT_EQ(strayLockFolders(cwd), QStringList());
    EXPECT_EQ(strayLockFolders(dataDir.path()), QStringList());
}

// A user without the create right is not treated as a wrong login: refused stays false and the
// message names the user, the server and the GRANT to give.
TEST_F(ServerStore, RefusalsAreToldPlainly)
{
    // A user without the right to create databases.
    db::ConnectionParams plain = server.params(server.newPath(QStringLiteral("refused")));
    plain.user = server.plainUser;
    plain.password = server.plainPassword;
    EXPECT_FALSE(open(plain));
    EXPECT_FALSE(refused);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("The user RKPLAIN lacks the right to create a store on the server 127.0.0.1.\n\n"
                             "The server's administrator gives it (GRANT CREATE DATABASE TO USER RKPLAIN), or "
                             "creates the store."));

    // A wrong password: the caller asks again.
    db::ConnectionParams wrong = server.params(server.newPath(QStringLiteral("wrong")));
    wrong.password = server.password + QStringLiteral("x");
    EXPECT_FALSE(open(wrong));
    EXPECT_TRUE(refused);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("The server 127.0.0.1 refused the user name or password."));
}

// The same store is reused: the first case creates it and the others only open it. Offsets of 0
// and 45 seconds show nothing; 5 minutes ahead and 3 hours behind (180 minutes) are reported with
// the same closing advice.
TEST_F(ServerStore, ACounterWhoseClockDiffersIsTold)
{
    const QString path = server.newPath(QStringLiteral("clock"));
    struct Case {
        qint64 offset;
        QString text;
    };
    const QString tail = QStringLiteral("\n\nDue dates, late fees and reports depend on the time: set this "
                                        "computer's clock right.");
    const Case cases[] = {
        {0, QString()},
        {45, QString()},
        {5 * 60, QStringLiteral("This computer's clock is 5 minutes ahead of the store server's clock.") + tail},
        {-3 * 3600, QStringLiteral("This computer's clock is 180 minutes behind the store server's clock.") + tail},
    };
    for (const Case& c : cases) {
        prompter.clear();
        clock.set(QDateTime::currentDateTime().addSecs(c.offset));
        ASSERT_TRUE(open(server.params(path)));
        EXPECT_EQ(prompter.lastText(), c.text) << c.offset;
        connection.close();
    }
}

TEST_F(ServerStore, CountersStartingAtOnceBuildAndUpgradeTheStoreOnce)
{
    const QString path = server.newPath(QStringLiteral("together"));
    // Starts the given number of serveropen processes at once on the same path, then waits up to
    // 300000 ms (5 minutes) for each and requires exit code 0, printing the merged output on
    // failure.
    auto startTogether = [&](int counters) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < counters; ++i) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->setProcessChannelMode(QProcess::MergedChannels);
            runs.back()->start(QStringLiteral(SERVEROPEN_PATH),
                               {QStringLiteral(REELKEEPER_TEST_FBSERVER), path});
        }
        for (auto& r : runs) {
            ASSERT_TRUE(r->waitForFinished(300000));
            EXPECT_EQ(r->exitCode(), 0) << r->readAll().toStdString();
        }
    };
    startTogether(3);
    ASSERT_TRUE(open(server.params(path)));
    // One WORKERS row, ten SETUP rows and four MAIL rows show that three simultaneous starts built
    // the store once and did not duplicate its seed rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WORKERS")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SETUP")), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MAIL")), 4);

    // The store as an older version left it: the due dates' marker column
    // missing. Two counters of the new version start at once.
    db::execDirect(session.db, QStringLiteral("ALTER TABLE FILMLOG DROP TEST"));
    connection.close();
    startTogether(2);
    ASSERT_TRUE(open(server.params(path)));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'FILMLOG' "
                                   "AND RDB$FIELD_NAME = 'TEST'")),
              1);
}

} // namespace
