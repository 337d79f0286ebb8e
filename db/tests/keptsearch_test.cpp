// A search index kept for a session follows the store: this counter's and
// another counter's inserts, changes and deletions arrive at the next
// refresh without the table being read again, also a change committed
// after a later one, and the lists keep the store's order.

#include "db/query.h"
#include "db/searchindex.h"
#include "testsupport/teststore.h"

#include <gtest/gtest.h>

using rk::test::TestStore;

namespace {

const db::KeptSearchIndex::Source kMembers{QStringLiteral("SUBSCRIBERS"), QStringLiteral("ID, LASTNAME, SUBSID"), 2,
                                           QStringLiteral("ACCBAL >= 0")};

void addMember(const db::Database& db, int subsid, const QString& last)
{
    db::Query(db, QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, LASTNAME, ACCBAL) VALUES (:s, :id, :l, 0)"))
        .bind(QStringLiteral("s"), subsid)
        .bind(QStringLiteral("id"), QStringLiteral("M%1").arg(subsid))
        .bind(QStringLiteral("l"), last)
        .exec();
}

// SUBSIDs of the rows listed for `term` in LASTNAME, in the index's order.
QStringList listed(const db::SearchIndex& index, const QString& term = QString())
{
    QStringList keys;
    for (const int row : index.find(1, term))
        keys << index.text(row, 2);
    return keys;
}

// The same from the store.
QStringList stored(const db::Database& db)
{
    QStringList keys;
    db::Query q(db, QStringLiteral("SELECT SUBSID FROM SUBSCRIBERS WHERE ACCBAL >= 0 ORDER BY LASTNAME, SUBSID"));
    q.exec();
    while (q.next())
        keys << q.text(QStringLiteral("SUBSID"));
    return keys;
}

} // namespace

TEST(KeptSearchIndex, FollowsBothCountersWithoutReadingTheTableAgain)
{
    TestStore store;
    const db::Database db = store.db();
    const auto second = store.secondCounter();
    const db::Database other = second->database();
    addMember(db, 1, QStringLiteral("Moss"));
    addMember(db, 2, QStringLiteral("Baker"));
    addMember(db, 3, QStringLiteral("Young"));

    db::KeptSearchIndex kept(kMembers);
    kept.refresh(db);
    EXPECT_EQ(listed(kept.index()), (QStringList{"2", "1", "3"}));

    // Another counter opens a change first and commits it last.
    db::Transaction late(other);
    db::Query(other, QStringLiteral("UPDATE SUBSCRIBERS SET LASTNAME = 'Adams' WHERE SUBSID = 3")).exec();
    addMember(db, 4, QStringLiteral("Carter"));           // this counter
    db::Query(db, QStringLiteral("UPDATE SUBSCRIBERS SET LASTNAME = 'Zeller' WHERE SUBSID = 2")).exec();
    kept.refresh(db);
    EXPECT_EQ(listed(kept.index()), (QStringList{"4", "1", "3", "2"}));
    late.commit();
    kept.refresh(db);
    EXPECT_EQ(listed(kept.index()), (QStringList{"3", "4", "1", "2"}));
    EXPECT_EQ(listed(kept.index(), QStringLiteral("a")), (QStringList{"3", "4"}));

    // A row that leaves the listed rows, and one that comes back.
    db::Query(other, QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = -5 WHERE SUBSID = 1")).exec();
    kept.refresh(db);
    EXPECT_EQ(listed(kept.index()), (QStringList{"3", "4", "2"}));
    db::Query(other, QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = 0, LASTNAME = 'Abbot' WHERE SUBSID = 1")).exec();
    kept.refresh(db);
    EXPECT_EQ(listed(kept.index()), stored(db));
    EXPECT_EQ(kept.reads(), 1); // everything above came by updates
    EXPECT_EQ(kept.updates(), 4);

    // A deletion is seen (the rows are read again then).
    db::Query(other, QStringLiteral("DELETE FROM SUBSCRIBERS WHERE SUBSID = 4")).exec();
    kept.refresh(db);
    EXPECT_EQ(listed(kept.index()), stored(db));
    EXPECT_EQ(listed(kept.index()), (QStringList{"1", "3", "2"}));
}

TEST(KeptSearchIndex, AReopenedConnectionReadsTheRowsAgain)
{
    TestStore store;
    addMember(store.db(), 1, QStringLiteral("Moss"));
    db::KeptSearchIndex kept(kMembers);
    kept.refresh(store.db());
    store.reopen();
    addMember(store.db(), 2, QStringLiteral("Baker"));
    kept.refresh(store.db());
    EXPECT_EQ(kept.reads(), 2);
    EXPECT_EQ(listed(kept.index()), (QStringList{"2", "1"}));
}
