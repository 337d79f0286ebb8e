// The shared ledger writers: what an account entry does to the balance,
// relative changes that two counters can make at once, nothing kept when
// the posting fails.

#include "ledger/ledger.h"
#include "db/query.h"
#include "testsupport/teststore.h"
#include "testsupport/twocounters.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using money::Currency;
using rk::code::AccountEntry;
using rk::test::TestStore;

namespace {

// cents(100) equals the 1.00 ACCBAL seeded in SetUp, so a Currency unit here is a hundredth of a
// cent.
Currency cents(qint64 c) { return Currency::fromUnits(c * 100); }

class Ledger : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Member 7 starts at a balance of 1.00, product 3 at a stock of 10, and item 9 as
        // Available.
        store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, ACCBAL) VALUES (7, 'M7', 1.00)"));
        store.exec(QStringLiteral("INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, STOCKLEVEL) VALUES (3, 'P3', 'Cola', 1, 10)"));
        store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE, AVAIL) VALUES (9, 'R9', 'Alien', 'Available')"));
    }
    Currency balance(const db::Database& db)
    {
        db::Query q(db, QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7"));
        q.exec();
        q.next();
        return q.money(QStringLiteral("ACCBAL"));
    }
    TestStore store;
};

TEST_F(Ledger, AccountEntriesMoveTheBalanceByTheirEffect)
{
    struct Case {
        const char* name;
        AccountEntry type;
        qint64 amount, tax1, tax2; // cents
        qint64 effect;             // cents
        const char* item;
    };
    const Case cases[] = {
        {"credit", AccountEntry::Credit, 500, 0, 0, 500, "CREDIT"},
        {"late fee with taxes", AccountEntry::LateFee, 200, 16, 4, -220, "LATE FEE"},
        {"arrears", AccountEntry::Arrears, 300, 0, 0, -300, "ARREARS"},
    };
    // Starts from the seeded 1.00 and adds each case's effect: 1.00 + 5.00 - 2.20 - 3.00 leaves
    // 0.80 at the end.
    Currency expected = cents(100);
    for (const Case& c : cases) {
        rk::ledger::AccountEntry e;
        e.subsId = 7;
        e.type = c.type;
        e.amount = cents(c.amount);
        e.tax1 = cents(c.tax1);
        e.tax2 = cents(c.tax2);
        e.date = QDate(2026, 12, 12);
        EXPECT_EQ(rk::ledger::balanceEffect(e), cents(c.effect)) << c.name;
        // Each case is posted and committed on its own. The item is left empty, so ITEM must hold
        // the type's fixed text.
        db::Transaction tx(store.db());
        const int accId = rk::ledger::postAccountEntry(store.db(), e);
        tx.commit();
        expected += cents(c.effect);
        EXPECT_EQ(balance(store.db()), expected) << c.name;
        EXPECT_EQ(store.scalar(QStringLiteral("SELECT ITEM FROM ACCOUNTS WHERE ACCID = %1").arg(accId)).toString(),
                  QString::fromLatin1(c.item));
    }
}

TEST_F(Ledger, FailedPostingKeepsNeitherEntryNorBalance)
{
    // Every insert into ACCOUNTS fails, so postAccountEntry throws after its balance change. The
    // transaction ends uncommitted, and the earlier -0.50 goes with it.
    store.failInsertsInto(QStringLiteral("ACCOUNTS"));
    rk::ledger::AccountEntry e;
    e.subsId = 7;
    e.amount = cents(500);
    {
        db::Transaction tx(store.db());
        rk::ledger::postBalanceChange(store.db(), 7, cents(-50)); // an earlier step of the same posting
        EXPECT_THROW(rk::ledger::postAccountEntry(store.db(), e), db::Error);
    }
    EXPECT_EQ(balance(store.db()), cents(100));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")).toInt(), 0);
}

// Two counters change one member's balance and one product's stock at the
// same moment: the second waits for the first and counts on top of it.
TEST_F(Ledger, TwoCountersAtOnceBothCount)
{
    const auto other = store.secondCounter(10);

    // This open transaction holds the locks on member 7 and product 3 when the second counter
    // starts, and waitsForTheFirst asserts that it is blocked. After the commit, its -1 lands on 8
    // to give 7, and the balance becomes 1.00 + 5.00 - 2.00 = 4.00.
    db::Transaction mine(store.db());
    rk::ledger::postBalanceChange(store.db(), 7, cents(500));
    ASSERT_EQ(rk::ledger::postStockChange(store.db(), 3, -2), 8);
    std::optional<int> theirStock;
    rk::test::SecondCounterRun counter(store, *other, [&] {
        db::Transaction tx(other->database());
        rk::ledger::postBalanceChange(other->database(), 7, cents(-200));
        theirStock = rk::ledger::postStockChange(other->database(), 3, -1);
        tx.commit();
    });
    ASSERT_TRUE(counter.waitsForTheFirst());
    mine.commit();
    counter.join();
    EXPECT_EQ(theirStock, 7);
    EXPECT_EQ(balance(store.db()), cents(400));
}

TEST_F(Ledger, AvailabilityStockAndPoints)
{
    db::Transaction tx(store.db());
    // The status and both dates change together. An unknown FILMID or PRODID changes nothing and
    // gives false or nullopt. The first points change creates the row with 3, and the second
    // leaves 2.
    EXPECT_TRUE(rk::ledger::postAvailability(store.db(), 9, rk::code::kDuePrefix + QStringLiteral("12/14/2026 11:00 PM"),
                                             QDate(2026, 12, 14), QDate(2026, 12, 12)));
    EXPECT_FALSE(rk::ledger::postAvailability(store.db(), 99, rk::code::kAvailable));
    EXPECT_EQ(rk::ledger::postStockChange(store.db(), 99, 1), std::nullopt);
    rk::ledger::postPointsChange(store.db(), 7, 3);  // no POINTS row yet
    rk::ledger::postPointsChange(store.db(), 7, -1);
    tx.commit();
    db::Query q(store.db(), QStringLiteral("SELECT AVAIL, DUE, LASTRENTED FROM INVENTORY WHERE FILMID = 9"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("AVAIL")), QStringLiteral("Due: 12/14/2026 11:00 PM"));
    EXPECT_EQ(q.date(QStringLiteral("DUE")), QDate(2026, 12, 14));
    EXPECT_EQ(q.date(QStringLiteral("LASTRENTED")), QDate(2026, 12, 12));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = 7")).toInt(), 2);
}

} // namespace
