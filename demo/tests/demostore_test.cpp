// The demonstration store as first start builds it: months replayed
// through the counter's postings leave a store that keeps every invariant,
// holds every kind of posting, gives each window something to show today,
// and leaves alone what the keyboard runs of the program rely on.

#include "db/demo.h"
#include "db/query.h"
#include "demo/history.h"
#include "testsupport/teststore.h"

#include <gtest/gtest.h>
#include <memory>

using namespace rk;

namespace {

const QDate kToday(2026, 3, 18);

class DemoStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        store = std::make_unique<test::TestStore>();
        db::fillDemoStore(store->db(), kToday);
        result = demo::replayHistory(store->db(), kToday);
    }
    static void TearDownTestSuite() { store.reset(); }

    static int count(const QString& sql)
    {
        db::Query q(store->db(), sql);
        if (sql.contains(QStringLiteral(":today")))
            q.bind(QStringLiteral("today"), kToday);
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    }

    static inline std::unique_ptr<test::TestStore> store;
    static inline demo::HistoryResult result;
};

TEST_F(DemoStoreTest, KeepsEveryInvariant)
{
    const QStringList faults = demo::checkInvariants(store->db(), result.start, result.tally);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DemoStoreTest, HoldsEveryKindOfPosting)
{
    const struct {
        const char* what;
        int done;
        const char* sql; // what it left in the store
    } cases[] = {
        {"rentals", result.checkouts, "SELECT COUNT(*) FROM TRANS WHERE TRANSTYPE = 1"},
        {"late returns", result.lateReturns, "SELECT COUNT(*) FROM ACCOUNTS WHERE TYPE = 1"},
        {"returns", result.returns, "SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 1"},
        {"renewals", result.renewals, "SELECT COUNT(*) FROM RENEWALS"},
        {"sales", result.sales, "SELECT COUNT(*) FROM TRANS WHERE TRANSTYPE = 2"},
        {"account payments", result.payments, "SELECT COUNT(*) FROM ACCOUNTS WHERE TYPE = 0 AND NOTES = 'Paid at the counter'"},
        {"deliveries", result.deliveries, "SELECT SUM(STOCKLEVEL) FROM PRODUCTS"},
        {"reservations", result.reservations, "SELECT COUNT(*) FROM RESERVATIONS"},
        {"voids", result.voids, "SELECT COUNT(*) FROM DELTRANS"},
        {"copies sold", 1, "SELECT COUNT(*) FROM SALES WHERE RENTALSALE = 1"},
    };
    for (const auto& c : cases) {
        EXPECT_GT(c.done, 0) << c.what;
        EXPECT_GT(count(QString::fromUtf8(c.sql)), 0) << c.what;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELTRANS")), result.voids);
    int bought = 0, used = 0;
    for (const auto& [member, n] : result.tally.prepaidBought)
        bought += n;
    for (const auto& [member, n] : result.tally.prepaidUsed)
        used += n;
    EXPECT_GT(bought, 0);
    EXPECT_GT(used, 0);
    // About four months of a small shop: a handful of rentals a day.
    EXPECT_GT(result.checkouts, 250);
    EXPECT_LT(result.checkouts + result.returns + result.sales, 2500);
}

TEST_F(DemoStoreTest, TodayEveryWindowHasSomethingToShow)
{
    const struct {
        const char* what;
        const char* sql; // :today is bound
    } cases[] = {
        {"rentals due today", "SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 0 AND CAST(DUEDATE AS DATE) = :today"},
        {"overdue rentals", "SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 0 AND DUEDATE < CAST(:today AS TIMESTAMP)"},
        {"reservations for today", "SELECT COUNT(*) FROM RESERVATIONS WHERE RENTALDATE = :today"},
        {"members owing", "SELECT COUNT(*) FROM SUBSCRIBERS WHERE ACCBAL < 0"},
        {"members in credit", "SELECT COUNT(*) FROM SUBSCRIBERS WHERE ACCBAL > 0"},
        {"members with prepaid rentals", "SELECT COUNT(*) FROM SUBSCRIBERS WHERE PRERENTALS > 0"},
        {"products at their reorder level", "SELECT COUNT(*) FROM PRODUCTS WHERE STOCKLEVEL <= REORDERLEVEL"},
        {"rentals this week", "SELECT COUNT(*) FROM TRANS WHERE TRANSTYPE = 1 AND TDATE > DATEADD(-7 DAY TO :today)"},
        {"rentals months ago", "SELECT COUNT(*) FROM TRANS WHERE TRANSTYPE = 1 AND TDATE < DATEADD(-90 DAY TO :today)"},
    };
    for (const auto& c : cases)
        EXPECT_GT(count(QString::fromUtf8(c.sql)), 0) << c.what;
    // The copies reserved for today are on the shelf for their members.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESERVATIONS R JOIN INVENTORY I ON I.FILMID = R.FILMID "
                                   "WHERE R.RENTALDATE = :today AND I.AVAIL <> 'Available'")),
              0);
    // Nothing dated after today, and the offers of the past switched off.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS WHERE TDATE >= :today")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT OFFER1DAYS + OFFER6TUE FROM OFFERS")), 0);
}

TEST_F(DemoStoreTest, LeavesAloneWhatTheKeyboardRunsUse)
{
    const char* const untouched[] = {
        "SELECT COUNT(*) FROM TRANS WHERE SUBSID = 2",
        "SELECT COUNT(*) FROM ACCOUNTS WHERE SUBSID = 2",
        "SELECT COUNT(*) FROM RESERVATIONS WHERE CUSTID = 2 OR FILMID IN (1, 10, 20, 72)",
        "SELECT COUNT(*) FROM FILMLOG WHERE FILMID IN (1, 10, 20, 72)",
        "SELECT COUNT(*) FROM SALES WHERE RENTALSALE = 1 AND PRODID = 72",
        "SELECT COUNT(*) FROM SALES WHERE RENTALSALE = 0 AND PRODID IN (3, 8, 9, 11)",
        "SELECT COUNT(*) FROM INVENTORY WHERE FILMID IN (1, 10, 20, 72) AND AVAIL <> 'Available'",
    };
    for (const char* sql : untouched)
        EXPECT_EQ(count(QString::fromUtf8(sql)), 0) << sql;
    const demo::StoreFigures now = demo::readFigures(store->db());
    for (int prodId : {3, 8, 9, 11})
        EXPECT_EQ(now.stock.at(prodId), result.start.stock.at(prodId)) << "product " << prodId;
    EXPECT_EQ(now.balance.at(2), result.start.balance.at(2));
}

} // namespace
