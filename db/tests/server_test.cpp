// A store kept by a real Firebird server the test starts itself (it is
// stopped in the middle of work), and the fixture's server for creation.
#include "db/engine.h"
#include "db/error.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "testsupport/serverstore.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

using rk::test::ServerInfo;

namespace {

// Creates a store through the shared test server as its administrator, checks it is empty, and
// takes the start-up lock twice in turn. It then checks that no folder named after the server host
// appeared under the working directory. Finally it requires a user without the create right to get
// a specific explanatory error.
TEST(ServerCreate, MadeByTheServerWithNoLockFolderHereOrToldWhyNot)
{
    const ServerInfo server = rk::test::readServerEnv(QStringLiteral(REELKEEPER_TEST_FBSERVER));
    const QString cwd = QDir::currentPath();
    const db::ConnectionParams params = server.params(server.newPath(QStringLiteral("made")));
    db::createDatabase(params);
    db::Connection c;
    c.open(params);
    EXPECT_TRUE(db::isEmptyStore(c.database()));
    {
        // The start-up lock can be taken (and is taken again after release).
        db::StartUpLock first(params, 5);
    }
    // The first lock was released when its block ended, so this second one succeeds only if
    // destruction really frees it.
    db::StartUpLock again(params, 5);
    EXPECT_TRUE(db::isEmptyStore(c.database()));
    // Every subfolder below the working directory, captured before creation, is scanned
    // recursively.
    QDirIterator it(cwd, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString d = it.next();
        EXPECT_FALSE(d.contains(QStringLiteral("127.0.0.1"))) << d.toStdString();
    }

    db::ConnectionParams plain = server.params(server.newPath(QStringLiteral("plain")));
    plain.user = server.plainUser;
    plain.password = server.plainPassword;
    try {
        db::createDatabase(plain);
        // FAIL ends the test if a user without the right managed to create the store.
        FAIL() << "created without the right";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The user RKPLAIN lacks the right to create a store on the server "
                                              "127.0.0.1.\n\nThe server's administrator gives it (GRANT CREATE "
                                              "DATABASE TO USER RKPLAIN), or creates the store."));
    }
}

// Starts its own server, leaves a transaction half done and stops the server. The commit and the
// next read must both fail with the same connection-lost message. After a restart, the same handle
// must reconnect and show neither uncommitted change.
TEST(ServerLost, IsReportedOnceThenTheNextActionReconnectsAndNothingIsHalfPosted)
{
    rk::test::OwnServer own{QStringLiteral(FIREBIRD_SCRIPT)};
    const ServerInfo& server = own.info();
    const db::ConnectionParams params = server.params(server.newPath(QStringLiteral("lost")));
    db::createDatabase(params);
    db::Connection connection;
    connection.open(params);
    const db::Database db = connection.database();
    db::execDirect(db, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))"));
    db::execDirect(db, QStringLiteral("INSERT INTO T VALUES (1, 'kept')"));

    const QString lost = QStringLiteral(
        "The connection to the store's server was lost. Your windows and the open basket are kept; nothing of "
        "the last step was saved. Try it again: the program connects again as soon as the server answers.");
    {
        // A posting under way when the server goes.
        db::Transaction tx(db);
        db::Query(db, QStringLiteral("UPDATE T SET V = 'half' WHERE ID = 1")).exec();
        db::Query(db, QStringLiteral("INSERT INTO T VALUES (2, 'half')")).exec();
        // The server goes away after both statements ran but before the commit, so none of their
        // work can have been committed.
        own.stop();
        try {
            tx.commit();
            FAIL() << "the commit went through without a server";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.isConnectionLost());
            EXPECT_EQ(e.message(), lost);
        }
    }
    // While the server is away every action says the same.
    try {
        db::Query q(db, QStringLiteral("SELECT COUNT(*) FROM T"));
        q.exec();
        FAIL() << "read without a server";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), lost);
    }

    // No explicit reconnect is made; the next query on the same Database handle must work by
    // itself.
    own.start();
    // The same handle works again; the posting left nothing behind.
    db::Query q(db, QStringLiteral("SELECT LIST(ID || '=' || V) AS L FROM T"));
    q.exec();
    ASSERT_TRUE(q.next());
    // Only the original row with its original value remains: the update to 'half' and row 2 were
    // both lost with the transaction.
    EXPECT_EQ(q.text(QStringLiteral("L")), QStringLiteral("1=kept"));
    db::Transaction tx(db);
    // Reusing ID 2 shows the earlier insert left no row behind; a leftover row would break the
    // primary key.
    db::Query(db, QStringLiteral("INSERT INTO T VALUES (2, 'after')")).exec();
    tx.commit();
    db::Query n(db, QStringLiteral("SELECT COUNT(*) FROM T"));
    n.exec();
    ASSERT_TRUE(n.next());
    EXPECT_EQ(n.value(0).toInt(), 2);
}

} // namespace
