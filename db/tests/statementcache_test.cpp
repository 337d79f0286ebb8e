// Statements are prepared once per connection and reused: counted here by
// the connection's own tally, with the cases where sharing one would go
// wrong (a cursor still open in an outer loop, a schema change, a closed
// connection, another counter changing a table).

#include "db/query.h"
#include "testsupport/teststore.h"

#include <gtest/gtest.h>

using rk::test::TestStore;

namespace {

const QString kRows = QStringLiteral("SELECT SID FROM SETUP WHERE SID >= :s ORDER BY SID");

QList<int> rowsFrom(const db::Database& db, int from)
{
    QList<int> subsids;
    db::Query q(db, kRows);
    q.bind(QStringLiteral("s"), from).exec();
    while (q.next())
        subsids << q.toInt(QStringLiteral("SID"));
    return subsids;
}

} // namespace

TEST(StatementCache, ATextIsPreparedOnceAndItsLaterRunsGiveFreshResults)
{
    TestStore store;
    store.exec(QStringLiteral("INSERT INTO SETUP (SID) VALUES (101)"));
    const db::Database db = store.db();
    const quint64 before = db::statementsPrepared(db);
    EXPECT_EQ(rowsFrom(db, 101), QList<int>{101});
    const QString insert = QStringLiteral("INSERT INTO SETUP (SID) VALUES (:s)");
    db::Query(db, insert).bind(QStringLiteral("s"), 102).exec();
    {
        db::Transaction tx(db); // reused in a transaction as well as outside one
        EXPECT_EQ(rowsFrom(db, 101), (QList<int>{101, 102}));
        db::Query(db, insert).bind(QStringLiteral("s"), 103).exec();
        EXPECT_EQ(rowsFrom(db, 102), (QList<int>{102, 103}));
    }
    EXPECT_EQ(rowsFrom(db, 101), (QList<int>{101, 102})); // the rollback is seen
    // The select once, the insert once (store.exec runs unprepared).
    EXPECT_EQ(db::statementsPrepared(db) - before, 2u);
}

TEST(StatementCache, AnOuterLoopsOpenCursorIsNotTakenByTheSameTextInside)
{
    TestStore store;
    for (int s = 1; s <= 5; ++s)
        store.exec(QStringLiteral("INSERT INTO SETUP (SID) VALUES (%1)").arg(100 + s));
    const db::Database db = store.db();
    QList<int> outerRows;
    QList<int> innerCounts;
    db::Query outer(db, kRows);
    outer.bind(QStringLiteral("s"), 101).exec();
    while (outer.next()) {
        const int s = outer.toInt(QStringLiteral("SID"));
        outerRows << s;
        innerCounts << int(rowsFrom(db, s).size()); // the same text, run to its end
        EXPECT_EQ(outer.toInt(QStringLiteral("SID")), s); // the outer row stays as read
    }
    EXPECT_EQ(outerRows, (QList<int>{101, 102, 103, 104, 105}));
    EXPECT_EQ(innerCounts, (QList<int>{5, 4, 3, 2, 1}));
}

TEST(StatementCache, AClosedConnectionAndASchemaChangeLeaveNoStaleStatement)
{
    TestStore store;
    const QString all = QStringLiteral("SELECT * FROM SETUP WHERE SID = :s");
    auto columns = [&](const db::Database& db) {
        db::Query q(db, all);
        q.bind(QStringLiteral("s"), 1).exec();
        EXPECT_TRUE(q.next());
        return q.columnCount();
    };
    EXPECT_EQ(columns(store.db()), 3);
    // This counter changes the table: the kept statement is dropped, the
    // new column is read, and dropping it again is not held up by it.
    db::execDirect(store.db(), QStringLiteral("ALTER TABLE SETUP ADD EXTRA INTEGER DEFAULT 0"));
    EXPECT_EQ(columns(store.db()), 4);
    EXPECT_NO_THROW(db::execDirect(store.db(), QStringLiteral("ALTER TABLE SETUP DROP EXTRA")));
    EXPECT_EQ(columns(store.db()), 3);

    // Closed and opened again: every statement is prepared anew.
    store.reopen();
    const quint64 before = db::statementsPrepared(store.db());
    EXPECT_EQ(columns(store.db()), 3);
    EXPECT_EQ(db::statementsPrepared(store.db()) - before, 1u);
}

// Another counter adds and drops a category's points column: this one's
// next read of POINTS gives the columns as they are.
TEST(StatementCache, AnotherCountersPointsColumnIsSeenAtOnce)
{
    TestStore store;
    store.exec(QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (1, 7)"));
    const auto second = store.secondCounter();
    const QString all = QStringLiteral("SELECT * FROM POINTS WHERE SUBSID = :s");
    auto columns = [&](const db::Database& db) {
        db::Query q(db, all);
        q.bind(QStringLiteral("s"), 1).exec();
        EXPECT_TRUE(q.next());
        return q.columnCount();
    };
    EXPECT_EQ(columns(store.db()), 2);
    db::execDirect(second->database(), QStringLiteral("ALTER TABLE POINTS ADD A12 INTEGER DEFAULT 0"));
    EXPECT_EQ(columns(store.db()), 3);
    EXPECT_NO_THROW(db::execDirect(second->database(), QStringLiteral("ALTER TABLE POINTS DROP A12")));
    EXPECT_EQ(columns(store.db()), 2);
}
