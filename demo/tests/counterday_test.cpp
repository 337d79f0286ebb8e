// A day at the counter on a small store, through the operations the
// windows call: rentals (one part paid, one with a prepaid bundle), a sale
// and its void, a renewal, late returns single and in bulk, an on-time
// return and an account payment. Every invariant holds afterwards; a
// posting that skipped one of its writes is caught, with a message naming
// the row.

#include "counter/accounts/accounts.h"
#include "counter/returns/returns.h"
#include "counter/sales/sale.h"
#include "counter/transactions/transactions.h"
#include "demo/counterprompter.h"
#include "demo/invariants.h"
#include "desk/renewal/renewalposting.h"
#include "desk/rental/checkout.h"
#include "desk/rental/tests/rentalfixture.h"

#include <gtest/gtest.h>

using namespace rk;
using demo::Pay;
using money::Currency;
using test::cur;

namespace {

// The members at the end hold the prompter, the figures read when the day begins, and the tally
// that the posting helpers add to. checkInvariants compares the store against these.
class CounterDay : public ::testing::Test, public test::RentalStore {
protected:
    Session& session() { return store.session(); }

    // Product 1, code P1, at 1.50 each. Callers add qty to tally.sold themselves.
    rental::ProductChoice popcorn(int qty) { return {1, QStringLiteral("P1"), QStringLiteral("Popcorn"), cur("1.50"), qty}; }

    // Sets how the prompter pays, asks the cash checkout questions, saves the answers and returns
    // the new transaction id. An empty answer or a refusal fails the test.
    qint64 checkout(rental::RentalDesk& desk, Pay pay)
    {
        clerk.pay = pay;
        const auto answers = rental::askCheckout(session(), desk, payment::Method::Cash, clerk);
        EXPECT_TRUE(answers);
        const rental::CheckoutResult r = rental::saveCheckout(session(), desk, *answers);
        EXPECT_EQ(r.refusal, QString());
        return r.transId;
    }

    // Opens a desk with the member's PRERENTALS read from the store and optionally adds a bundle
    // of prepaidBought rentals at 10.00. It then adds each copy and records in the tally what the
    // desk reports as added and used before saving.
    qint64 rent(int subsId, std::initializer_list<const char*> refs, Pay pay, int prepaidBought = 0)
    {
        rental::RentalDesk desk(session(), subsId, count(QStringLiteral("SELECT PRERENTALS FROM SUBSCRIBERS WHERE SUBSID = %1").arg(subsId)), 1);
        if (prepaidBought > 0)
            desk.addPrepaid(prepaidBought, cur("10.00"), Currency(), Currency());
        for (const char* ref : refs)
            EXPECT_TRUE(desk.addItem(QString::fromLatin1(ref), clerk)) << ref;
        tally.prepaidBought[subsId] += desk.prepaid().added;
        tally.prepaidUsed[subsId] += desk.prepaid().used;
        return checkout(desk, pay);
    }

    void returnOne(const char* ref)
    {
        const auto candidate = returns::prepareReturn(session(), QString::fromLatin1(ref), clerk);
        // ASSERT_TRUE inside a void helper ends only this helper, not the test.
        ASSERT_TRUE(candidate) << ref;
        EXPECT_EQ(returns::saveReturn(session(), *candidate), QString());
    }

    // Monday: two rentals, a sale voided at once, a renewal. Wednesday:
    // two copies back late, one on time, the late fees paid.
    void runTheDay()
    {
        store.clock().set(QDate(2026, 1, 5), QTime(10, 0));
        // The start figures are read after the clock is set and before any posting, so everything
        // that follows is measured against them.
        start = demo::readFigures(store.db());

        {
            rental::RentalDesk desk(session(), 7, 0, 1);
            ASSERT_TRUE(desk.addItem(QStringLiteral("V1"), clerk));
            ASSERT_TRUE(desk.addItem(QStringLiteral("V2"), clerk));
            desk.addProduct(popcorn(2));
            // Counted by hand because addProduct does not touch the tally.
            tally.sold[1] += 2;
            checkout(desk, Pay::Part);
        }
        // Member 8 buys a bundle of 5 and uses one on V3, which leaves the 4 the first test
        // checks.
        rent(8, {"V3"}, Pay::Total, 5);
        EXPECT_EQ(tally.prepaidUsed[8], 1);

        sales::SaleBasket basket(0, 0, 1);
        basket.addProduct(popcorn(3));
        const auto sold = sales::askSale(basket, payment::Method::Cash, clerk);
        ASSERT_TRUE(sold);
        const sales::SaleResult sale = sales::saveSale(session(), basket, *sold);
        ASSERT_EQ(sale.refusal, QString());
        tally.sold[1] += 3;
        const auto voiding = transactions::askVoid(store.db(), sale.transId, clerk);
        ASSERT_TRUE(voiding);
        // The void must offer to return the stock; only then are the 3 put back, cancelling the 3
        // sold.
        ASSERT_TRUE(voiding->stockBack);
        EXPECT_EQ(transactions::saveVoid(session(), sale.transId, *voiding).refusal, QString());
        tally.putBack[1] += 3;

        ASSERT_TRUE(renewal::mayRenew(store.db(), 8, store.clock().now(), clerk));
        renewal::RenewalDesk renewing(session(), 8);
        renewing.load();
        // Member 8's only open line, at index 0, is extended with 2, and extend must return
        // exactly one entry.
        ASSERT_EQ(renewing.extend({0}, 2, clerk).size(), 1u);
        const auto renewed = renewal::askRenewal(session(), renewing, clerk);
        ASSERT_TRUE(renewed);
        EXPECT_EQ(renewal::saveRenewal(session(), renewing, *renewed).refusal, QString());

        // Two days later V1 comes back alone and member 7's remaining line comes back through the
        // bulk return. The first test expects two TYPE 1 rows for member 7.
        store.clock().set(QDate(2026, 1, 7), QTime(10, 0));
        returnOne("V1");
        std::vector<returns::OpenRental> open = returns::openRentals(session(), 7, clerk);
        ASSERT_EQ(open.size(), 1u);
        open[0].checked = true;
        EXPECT_EQ(returns::saveBulkReturn(session(), 7, open), QString());
        returnOne("V3");

        // ACCBAL is negative while money is owed, so its negation is the amount to credit. The
        // first test then expects ACCBAL to be zero.
        const Currency owed = -money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7"));
        ASSERT_GT(owed, Currency());
        const accounts::Change paid = accounts::saveNewItem(
            session(), 7, accounts::NewItem{code::AccountEntry::Credit, owed, QStringLiteral("paid"), false, std::nullopt});
        EXPECT_EQ(paid.refusal, QString());
        // The prompter must have shown no message all day.
        EXPECT_EQ(clerk.messages, QStringList());
    }

    demo::CounterPrompter clerk;
    demo::StoreFigures start;
    demo::PostingTally tally;
};

TEST_F(CounterDay, EveryInvariantHoldsAfterADayAtTheCounter)
{
    runTheDay();
    EXPECT_EQ(demo::checkInvariants(store.db(), start, tally), QStringList());
    // The day did what it set out to: fees charged and paid, copies back,
    // the void's popcorn on the shelf again, the prepaid bundle in use.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE SUBSID = 7 AND TYPE = 1")), 2);
    EXPECT_EQ(money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")), Currency());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 0")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY WHERE AVAIL <> 'Available'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RENEWALS")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELTRANS")), 1);
    // 2 popcorn sold at the checkout, plus 3 sold and 3 put back, leaves the start level less 2.
    EXPECT_EQ(count(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = 1")), start.stock[1] - 2);
    // 5 bought less 1 used.
    EXPECT_EQ(count(QStringLiteral("SELECT PRERENTALS FROM SUBSCRIBERS WHERE SUBSID = 8")), 4);
}

// A posting that left out one of its writes, simulated by a faulty
// statement after the day, is found and named; undone, the store is clean.
TEST_F(CounterDay, APostingThatSkippedAWriteIsFound)
{
    runTheDay();
    // V1 is FILMID 1 in the planted cases below. Renting it again leaves exactly one open line for
    // those cases to break.
    rent(7, {"V1"}, Pay::Total); // one copy out while the faults are planted
    // Only one line is open, so this reads that line's LOGID.
    const int openLog = count(QStringLiteral("SELECT LOGID FROM FILMLOG WHERE RETURNED = 0"));
    ASSERT_EQ(demo::checkInvariants(store.db(), start, tally), QStringList());

    // Each case plants one fault, expects exactly one reported fault starting with `expected`,
    // undoes it and expects a clean store. For example, the prepaid case raises member 8 from 4 to
    // 5 against an expected 4. Reopening V1's returned lines leaves a due copy with more than one
    // open line.
    const struct {
        const char* what;
        const char* fault;
        const char* undo;
        QString expected; // the one fault reported begins with this
    } cases[] = {
        {"late fee charged without lowering the balance", "UPDATE SUBSCRIBERS SET ACCBAL = ACCBAL + 2 WHERE SUBSID = 7",
         "UPDATE SUBSCRIBERS SET ACCBAL = ACCBAL - 2 WHERE SUBSID = 7", QStringLiteral("Member 7: ACCBAL ")},
        {"copy put back on the shelf, line left open", "UPDATE INVENTORY SET AVAIL = 'Available' WHERE FILMID = 1",
         nullptr, QStringLiteral("Rental line %1 is open but copy V1 is \"Available\", not out").arg(openLog)},
        {"copy set out without a rental line", "UPDATE INVENTORY SET AVAIL = 'Due: 9.1.2026' WHERE FILMID = 2",
         "UPDATE INVENTORY SET AVAIL = 'Available' WHERE FILMID = 2",
         QStringLiteral("Copy V2 is \"Due: 9.1.2026\" with 0 open rental line(s), expected 1")},
        {"a returned line opened again", "UPDATE FILMLOG SET RETURNED = 0 WHERE FILMID = 1",
         nullptr, QStringLiteral("Copy V1 is \"Due: ")},
        {"stock lowered twice", "UPDATE PRODUCTS SET STOCKLEVEL = STOCKLEVEL - 1 WHERE PRODID = 1",
         "UPDATE PRODUCTS SET STOCKLEVEL = STOCKLEVEL + 1 WHERE PRODID = 1", QStringLiteral("Product 1: STOCKLEVEL ")},
        {"prepaid rental used but not counted", "UPDATE SUBSCRIBERS SET PRERENTALS = PRERENTALS + 1 WHERE SUBSID = 8",
         "UPDATE SUBSCRIBERS SET PRERENTALS = PRERENTALS - 1 WHERE SUBSID = 8", QStringLiteral("Member 8: PRERENTALS 5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copy 1's AVAIL is saved before each fault so that cases without an undo statement can
        // restore it.
        const QString avail = text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 1"));
        store.exec(QString::fromLatin1(c.fault));
        const QStringList faults = demo::checkInvariants(store.db(), start, tally);
        ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(faults.front().startsWith(c.expected)) << faults.front().toStdString();
        // Cases without an undo statement are restored here. The reopened-lines case closes every
        // FILMID 1 line except the open one, and the shelf case writes back the saved AVAIL.
        if (c.undo)
            store.exec(QString::fromLatin1(c.undo));
        else if (QString::fromLatin1(c.fault).startsWith(QStringLiteral("UPDATE FILMLOG")))
            store.exec(QStringLiteral("UPDATE FILMLOG SET RETURNED = 1 WHERE FILMID = 1 AND LOGID <> %1").arg(openLog));
        else
            store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = '%1' WHERE FILMID = 1").arg(avail));
        EXPECT_EQ(demo::checkInvariants(store.db(), start, tally), QStringList());
    }
}

} // namespace
