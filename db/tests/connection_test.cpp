// The connection as several counters meet it: read committed, a row held
// by another counter, nested transactions, exact money at the limits, keys
// returned by an insert, and two processes writing one store at once.

#include "db/engine.h"
#include "db/query.h"
#include "testsupport/teststore.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using rk::test::TestStore;

namespace {

// Returns -1 when SUBSIDS has no POINTS row, so the tests can tell a missing row from a row
// holding zero.
int pointsOf(const db::Database& db, int subsid)
{
    db::Query q(db, QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = :s"));
    q.bind(QStringLiteral("s"), subsid).exec();
    return q.next() ? q.toInt(QStringLiteral("PTS")) : -1;
}

} // namespace

// The second counter's update runs outside any transaction and is committed at once. Under read
// committed this transaction sees it even after reading 10, and its own update adds to that: 10 +
// 5 + 1 = 16.
TEST(Connection, ReadCommittedSeesTheOtherCountersCommitAndUpdatesWithoutConflict)
{
    TestStore store;
    store.exec(QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (1, 10)"));
    const auto second = store.secondCounter();

    db::Transaction mine(store.db());
    EXPECT_EQ(pointsOf(store.db(), 1), 10); // this transaction has read the row
    db::Query(second->database(), QStringLiteral("UPDATE POINTS SET PTS = PTS + 5 WHERE SUBSID = 1")).exec();
    // Committed by the other counter: seen here, and changed on top of it.
    EXPECT_EQ(pointsOf(store.db(), 1), 15);
    db::Query upd(store.db(), QStringLiteral("UPDATE POINTS SET PTS = PTS + 1 WHERE SUBSID = 1"));
    // The row was changed and committed by another transaction after this one began, yet the
    // update must go through rather than raise a conflict.
    EXPECT_NO_THROW(upd.exec());
    EXPECT_EQ(upd.rowsAffected(), 1);
    mine.commit();
    // Read from the other connection, so only the committed value counts.
    EXPECT_EQ(pointsOf(second->database(), 1), 16);
}

TEST(Connection, ARowHeldByAnotherCounterFailsAfterTheLockTimeoutWithAPlainMessage)
{
    TestStore store;
    store.exec(QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (1, 10)"));
    const auto second = store.secondCounter(1);

    // The first counter changes the row inside an open transaction, so the row stays held until
    // commit.
    db::Transaction holding(store.db());
    db::Query(store.db(), QStringLiteral("UPDATE POINTS SET PTS = 11 WHERE SUBSID = 1")).exec();

    QElapsedTimer waited;
    waited.start();
    try {
        db::Transaction tx(second->database());
        // WITH LOCK makes the second counter wait on the held row until its lock timeout runs out.
        // The error then leaves through the transaction's destructor.
        db::Query(second->database(), QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = 1 WITH LOCK")).exec().next();
        FAIL() << "the held row was locked";
    } catch (const db::Error& e) {
        // The detail goes to the failure output so the engine's reason shows when the check fails.
        EXPECT_TRUE(e.isConflict()) << e.detail().toStdString();
        EXPECT_EQ(e.message(), QStringLiteral("This record is being changed at another counter. Try again."));
        EXPECT_NE(e.detail(), e.message()); // the engine's own words are kept
    }
    // The wait must last at least 800 ms but stay well under 10 s: the call waited for the lock
    // rather than failing at once or hanging.
    EXPECT_GE(waited.elapsed(), 800);
    EXPECT_LT(waited.elapsed(), 10000);

    // Once the first counter is done, the row is free again.
    holding.commit();
    db::Query(second->database(), QStringLiteral("UPDATE POINTS SET PTS = PTS + 1 WHERE SUBSID = 1")).exec();
    // The first counter's committed 11 plus the second counter's 1.
    EXPECT_EQ(pointsOf(store.db(), 1), 12);
}

TEST(Connection, NestedTransactionIsRefusedAndTheOuterOneStillWorks)
{
    TestStore store;
    db::Transaction outer(store.db());
    try {
        // A second Transaction on the same Database throws, and the outer transaction must stay
        // usable.
        db::Transaction inner(store.db());
        FAIL() << "a nested transaction was opened";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), db::nestedTransactionMessage());
    }
    db::Query(store.db(), QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (7, 1)")).exec();
    outer.commit();
    // The insert made after the refusal belongs to the outer transaction and is kept by its
    // commit.
    EXPECT_EQ(pointsOf(store.db(), 7), 1);
}

TEST(Connection, RollbackLeavesNothingAndChangesOutsideATransactionAreCommitted)
{
    TestStore store;
    {
        db::Transaction tx(store.db());
        db::Query(store.db(), QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (3, 1)")).exec();
    } // not committed
    db::Query(store.db(), QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (4, 1)")).exec();
    // A fresh connection shows only what reached the store: row 3 is absent (-1) and row 4,
    // inserted with no transaction, is there.
    store.reopen();
    EXPECT_EQ(pointsOf(store.db(), 3), -1);
    EXPECT_EQ(pointsOf(store.db(), 4), 1);
}

TEST(Connection, InsertReturningGivesTheNewKey)
{
    TestStore store;
    db::Transaction tx(store.db());
    db::Query ins(store.db(), QStringLiteral("INSERT INTO TRANS (SUBSID, TOTAL) VALUES (:s, :t) RETURNING TRANSID"));
    ins.bind(QStringLiteral("s"), 5).bind(QStringLiteral("t"), money::Currency::fromUnits(12345)).exec();
    // With RETURNING, each exec() gives one row to read through next().
    ASSERT_TRUE(ins.next());
    const int first = ins.toInt(QStringLiteral("TRANSID"));
    // Running again with the same bindings inserts a second row. Its key is expected to be the
    // next one, since nothing else inserts meanwhile.
    ins.exec();
    ASSERT_TRUE(ins.next());
    EXPECT_EQ(ins.toInt(QStringLiteral("TRANSID")), first + 1);
    EXPECT_FALSE(ins.next());
    tx.commit();
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM TRANS")).toInt(), 2);
}

TEST(Connection, AmountsBeyondTheStoreAreRefusedWithAClearMessage)
{
    TestStore store;
    // The largest amount Currency can hold in units. Adding one unit below must exceed it.
    const auto max = money::Currency::fromUnits(std::numeric_limits<qint64>::max());
    db::Query(store.db(), QStringLiteral("INSERT INTO ACCOUNTS (ACCID, AMOUNT) VALUES (1, :a)"))
        .bind(QStringLiteral("a"), max)
        .exec();
    try {
        db::Query(store.db(), QStringLiteral("UPDATE ACCOUNTS SET AMOUNT = AMOUNT + :a WHERE ACCID = 1"))
            .bind(QStringLiteral("a"), money::Currency::fromUnits(1))
            .exec();
        FAIL() << "the sum went past the largest amount";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), db::overflowMessage());
    }
    db::Query q(store.db(), QStringLiteral("SELECT AMOUNT FROM ACCOUNTS WHERE ACCID = 1"));
    q.exec();
    ASSERT_TRUE(q.next());
    // The failed update leaves the stored amount as it was.
    EXPECT_EQ(q.money(QStringLiteral("AMOUNT")), max); // unchanged
}

TEST(Connection, UnknownOrMissingParametersAreErrors)
{
    TestStore store;
    db::Query q(store.db(), QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = :s AND PTS > :min"));
    // An unknown name fails at bind(), while a missing one only fails at exec().
    EXPECT_THROW(q.bind(QStringLiteral("nope"), 1), db::Error);
    q.bind(QStringLiteral("s"), 1);
    EXPECT_THROW(q.exec(), db::Error); // :min not given
    // A colon inside a literal or a quoted name is not a parameter.
    db::Query lit(store.db(), QStringLiteral("SELECT ':x' AS \"A:B\" FROM RDB$DATABASE"));
    lit.exec();
    ASSERT_TRUE(lit.next());
    EXPECT_EQ(lit.text(QStringLiteral("A:B")), QStringLiteral(":x"));
}

// Each process takes its engine folders from its own HOME and XDG folders;
// the lock folder must still be the store's, or the file is corrupted.
TEST(Connection, TwoProcessesWithDifferentHomesWriteOneStoreSafely)
{
    TestStore store;
    store.exec(QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (1, 0)"));
    // Each writer inserts its rows ten per transaction and bumps POINTS once per committed batch.
    // With 1500 rows that is 150 bumps per process.
    const int perProcess = 1500;
    QTemporaryDir homeA, homeB;
    QList<QProcess*> writers;
    for (const QString& home : {homeA.path(), homeB.path()}) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        // Removed so each child finds the lock folder itself instead of inheriting one from this
        // environment.
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(OPENPROBE_PATH),
                 {QStringLiteral("write"), store.path(), QString::number(perProcess), home});
        writers << p;
    }
    // This process writes too, while the others do.
    for (int i = 0; i < 50; ++i)
        db::Query(store.db(), QStringLiteral("UPDATE POINTS SET PTS = PTS + 1 WHERE SUBSID = 1")).exec();
    for (QProcess* p : writers) {
        ASSERT_TRUE(p->waitForFinished(240000));
        // On failure the child's output is shown, which carries the engine's message.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
        delete p;
    }
    // The store starts with no ACCOUNTS rows here, so every inserted row must be present exactly
    // once: 2 × 1500 = 3000.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")).toInt(), 2 * perProcess);
    // A batch retried after a conflict is rolled back first and so counts once: 50 + 2 × 150 =
    // 350.
    EXPECT_EQ(pointsOf(store.db(), 1), 50 + 2 * (perProcess / 10));
    // Closed so that no connection from this process is open on the file while it is validated.
    store.close();

    // The engine's own validation finds nothing wrong.
    QProcess gfix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), QDir::tempPath() + QStringLiteral("/reelkeeper-test-runtime/firebird"));
    // gfix must use the same lock folder as the connections did.
    env.insert(QStringLiteral("FIREBIRD_LOCK"), db::lockFolderFor(store.path()));
    gfix.setProcessEnvironment(env);
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                        QStringLiteral("SYSDBA"), store.path()});
    ASSERT_TRUE(gfix.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(gfix.readAllStandardOutput() + gfix.readAllStandardError());
    EXPECT_EQ(gfix.exitCode(), 0) << out.toStdString();
    // A full validation that finds nothing prints nothing, so any output fails the test.
    EXPECT_TRUE(out.trimmed().isEmpty()) << out.toStdString();
}
