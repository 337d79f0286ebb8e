// The checkout posting on a real store: the payment cases with their exact
// rows, a full basket (rentals, a sold copy, products, prepaid rentals,
// offer 1), the rollback of a failed posting, and two counters taking the
// same copy.

#include "desk/rental/checkout.h"
#include "desk/rental/tests/rentalfixture.h"
#include "pos/tests/recordingdevices.h"
#include "testsupport/twocounters.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace rk;
using namespace rk::rental;
using payment::Method;
using test::cur;
using money::Currency;

namespace {

using test::RecordingDrawer;
using test::RecordingPrinter;

// One row of the payment table: what the clerk does (method, prepaid line, price override, the
// "Paying Now" and add-to-account answers, the change calculator) and the exact TRANS, ACCOUNTS
// and balance it must leave. Money is written as text and read through cur. An empty string is a
// flag the test checks with its first character, so it never reaches cur for override, tendered or
// entry.
struct PaymentCase {
    const char* name;
    Method method;
    bool prepaidLine;        // the rental uses a prepaid rental (total 0)
    const char* override;    // the line's price changed to this ("" keeps 3.00)
    const char* paying;      // "Paying Now:" ("" leaves the total)
    // What goes to the account, which is paying minus total in every row: 1.00 paid of 3.00 gives
    // -2.00, and 5.00 cash for 3.00 gives 2.00.
    const char* addToAccount;
    const char* tendered;    // the change calculator ("" when it must not open)
    const char* change;
    // TRANS
    const char* total, *cash, *ccard, *checks, *other, *tenderedCol, *changeCol, *credit, *debit;
    // ACCOUNTS ("" when none) and the balance after
    const char* entry;
    // The ACCOUNTS TYPE expected: 2 for the ARREARS row, 0 for the CREDIT rows; ignored when entry
    // is empty.
    int entryType;
    const char* entryAmount;
    // Checked twice: against ACCBAL as stored and against balanceAfter as the posting reports it.
    const char* balance;
};

// One rental of copy V1 at 3.00, no taxes, member balance 0.
const PaymentCase kPaymentCases[] = {
    {"cash with change", Method::Cash, false, "", "3.00", "0.00", "5.00", "2.00",
     "3", "3", "0", "0", "0", "5", "2", "0", "0", "", 0, "0", "0"},
    {"part paid by credit card", Method::CreditCard, false, "", "1.00", "-2.00", "", "",
     "3", "0", "1", "0", "0", "1", "0", "0", "-2", "ARREARS", 2, "2", "-2"},
    {"overpaid in cash", Method::Cash, false, "", "5.00", "2.00", "5.00", "0.00",
     "3", "5", "0", "0", "0", "5", "0", "2", "0", "CREDIT", 0, "2", "2"},
    {"prepaid basket, nothing paid", Method::Cash, true, "", "0.00", "0.00", "", "",
     "0", "0", "0", "0", "0", "0", "0", "0", "0", "", 0, "0", "0"},
    {"negative override, default payment", Method::Cash, false, "-2", "-2.00", "0.00", "", "",
     "-2", "-2", "0", "0", "0", "0", "0", "0", "0", "CREDIT", 0, "2", "2"},
    {"debit card recorded as checks", Method::DebitCard, false, "", "3.00", "0.00", "", "",
     "3", "0", "0", "3", "0", "3", "0", "0", "0", "", 0, "0", "0"},
    {"other payment", Method::Other, false, "", "3.00", "0.00", "", "",
     "3", "0", "0", "0", "3", "3", "0", "0", "0", "", 0, "0", "0"},
};

TEST(Checkout, PaymentCasesWriteTheirExactRows)
{
    for (const PaymentCase& c : kPaymentCases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case, because the checks below expect exactly one TRANS row and
        // at most one ACCOUNTS row.
        test::RentalStore s;
        // The prepaid case gives the member one prepaid rental in the store and builds the desk
        // with that count as well, so the screen and the store agree.
        if (c.prepaidLine)
            s.store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET PRERENTALS = 1 WHERE SUBSID = 7"));
        test::ScriptedPaymentPrompter p;
        RentalDesk desk(s.store.session(), 7, c.prepaidLine ? 1 : 0, 2);
        // Yes answers the prepaid question that scanning V1 asks, so the line's price becomes 0
        // and the total is 0.
        if (c.prepaidLine)
            p.boxes.answer(Answer::Yes);
        ASSERT_TRUE(desk.addItem(QStringLiteral("V1"), p));
        // The override goes to row 0, the only line. In the "negative override" case -2 becomes
        // the total, and with 0.00 added to the account the table expects CASH -2, a CREDIT entry
        // of 2 and a balance of 2.
        if (*c.override)
            desk.changePrice(0, cur(c.override));
        // Queues the payment dialog's two answers; askCheckout reads them in place of the dialog.
        p.pay(c.paying, c.addToAccount);
        if (*c.tendered)
            p.tender(c.tendered, c.change);

        const auto answers = askCheckout(s.store.session(), desk, c.method, p);
        ASSERT_TRUE(answers);
        // Every change answer queued by tender must have been used up, or the calculator never
        // opened.
        EXPECT_TRUE(p.changes.empty()) << "change calculator not opened";
        EXPECT_EQ(p.changeDue.size(), *c.tendered ? 1u : 0u);
        // askCheckout only gathers answers; nothing is written until saveCheckout, and an empty
        // refusal means it posted.
        const CheckoutResult r = saveCheckout(s.store.session(), desk, *answers);
        ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
        s.store.reopen();

        db::Query t(s.store.db(), QStringLiteral("SELECT * FROM TRANS"));
        t.exec();
        ASSERT_TRUE(t.next());
        EXPECT_EQ(t.toInt64(QStringLiteral("TRANSID")), r.transId);
        EXPECT_EQ(t.toInt(QStringLiteral("SUBSID")), 7);
        EXPECT_EQ(t.toInt(QStringLiteral("TRANSTYPE")), 1);
        EXPECT_EQ(t.toInt(QStringLiteral("WID")), 1);
        EXPECT_EQ(t.date(QStringLiteral("TDATE")), QDate(2026, 1, 5));
        EXPECT_EQ(t.money(QStringLiteral("TOTAL")), cur(c.total));
        // SUBTOTAL equals TOTAL because the cases have no taxes.
        EXPECT_EQ(t.money(QStringLiteral("SUBTOTAL")), cur(c.total));
        EXPECT_EQ(t.money(QStringLiteral("CASH")), cur(c.cash));
        EXPECT_EQ(t.money(QStringLiteral("CCARD")), cur(c.ccard));
        // The debit card case puts its 3.00 in CHECKS, and the DEBIT column stays 0.
        EXPECT_EQ(t.money(QStringLiteral("CHECKS")), cur(c.checks));
        EXPECT_EQ(t.money(QStringLiteral("OTHER")), cur(c.other));
        // TENDERED follows the table: 5 in the cash cases that open the calculator, 1 for the part
        // credit card payment, 3 for debit and other, and 0 for the prepaid and negative cases.
        EXPECT_EQ(t.money(QStringLiteral("TENDERED")), cur(c.tenderedCol));
        EXPECT_EQ(t.money(QStringLiteral("CHANGE")), cur(c.changeCol));
        // The account side of the payment: the 2.00 overpaid goes to CREDIT, the 2.00 left owing
        // in the credit card case goes to DEBIT as -2.
        EXPECT_EQ(t.money(QStringLiteral("CREDIT")), cur(c.credit));
        EXPECT_EQ(t.money(QStringLiteral("DEBIT")), cur(c.debit));
        EXPECT_FALSE(t.next());

        // The copy is out on an unreturned FILMLOG row in every case, even when the rental cost
        // nothing.
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 0 AND FILMID = 1")), 1);
        db::Query a(s.store.db(), QStringLiteral("SELECT ITEM, TYPE, AMOUNT FROM ACCOUNTS"));
        a.exec();
        if (*c.entry) {
            ASSERT_TRUE(a.next());
            EXPECT_EQ(a.text(QStringLiteral("ITEM")), QString::fromLatin1(c.entry));
            EXPECT_EQ(a.toInt(QStringLiteral("TYPE")), c.entryType);
            EXPECT_EQ(a.money(QStringLiteral("AMOUNT")), cur(c.entryAmount));
        }
        EXPECT_FALSE(a.next());
        EXPECT_EQ(s.money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")), cur(c.balance));
        EXPECT_EQ(r.balanceAfter, cur(c.balance));
        // Every case ends at 0 prepaid rentals; in the prepaid case the posting spends the one
        // stored, 1 → 0.
        EXPECT_EQ(s.count(QStringLiteral("SELECT PRERENTALS FROM SUBSCRIBERS WHERE SUBSID = 7")), 0);
    }
}

// The fixture is also the RentalStore, so tests call store, count, money, text and addItem
// directly. It keeps the prompter, the desk and the recording printer and drawer shared by a
// test's steps.
class CheckoutTest : public ::testing::Test, public test::RentalStore {
protected:
    // A basket of every kind: V1 rented on a prepaid rental, V2 rented with
    // offer 1's free rental, the for-sale copy S1, 8 of product P1 (stock
    // 10, reorder level 2) and a bundle of 5 prepaid rentals for 20.00.
    RentalDesk& fullBasket()
    {
        // Copy 20, reference S1, marked "For Sale" at 4.99; scanning it makes a sale line rather
        // than a rental.
        addItem(20, "S1", "Old Film", 3, 1, "For Sale", "4.99");
        store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET PRERENTALS = 1 WHERE SUBSID = 7"));
        store.exec(QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (7, 6)"));
        store.exec(QStringLiteral("UPDATE OFFERS SET OFFER1DAYS = 5"));
        desk = std::make_unique<RentalDesk>(store.session(), 7, 1, 2);
        // Answers are taken in order: Yes takes the prepaid rental for V1, and Cancel turns down
        // offer 1 for that line.
        prompter.boxes.answer(Answer::Yes).answer(Answer::Cancel); // V1: the prepaid rental, not offer 1
        EXPECT_TRUE(desk->addItem(QStringLiteral("V1"), prompter));
        // V2 gets a single answer: Ok takes offer 1's free rental.
        prompter.boxes.answer(Answer::Ok);   // V2: the free rental of offer 1
        EXPECT_TRUE(desk->addItem(QStringLiteral("V2"), prompter));
        EXPECT_TRUE(desk->addItem(QStringLiteral("S1"), prompter));
        // 8 × 1.50 = 12.00, and stock 10 − 8 leaves 2, the reorder level.
        desk->addProduct(ProductChoice{1, QStringLiteral("p1"), QStringLiteral("Popcorn"), cur("1.50"), 8});
        desk->addPrepaid(5, cur("20"), cur("0"), cur("0"));
        // Drops any unused answers so the test's own box checks start from an empty queue.
        prompter.boxes.clear();
        return *desk;
    }

    // The Yes/No goes to the delete-sold question, which the basket asks because of S1; then the
    // default payment is queued.
    std::optional<CheckoutAnswers> answer(bool deleteSold, Method method = Method::CreditCard)
    {
        prompter.boxes.answer(deleteSold ? Answer::Yes : Answer::No);
        prompter.payDefault();
        return askCheckout(store.session(), *desk, method, prompter);
    }

    test::ScriptedPaymentPrompter prompter;
    std::unique_ptr<RentalDesk> desk;
    RecordingPrinter printer;
    RecordingDrawer drawer;
};

TEST_F(CheckoutTest, FullBasketWritesEveryRowAndReportsAfterTheCommit)
{
    fullBasket();
    // The basket: 0 + 0 + 4.99 + 12.00 + 20.00.
    EXPECT_EQ(desk->basket().total(), cur("36.99"));
    const auto answers = answer(false);
    ASSERT_TRUE(answers);
    // The sold copy's question is the only box askCheckout shows for this basket.
    EXPECT_EQ(prompter.boxes.texts(), QStringList{kDeleteSoldQuestion});
    ASSERT_EQ(prompter.offers.size(), 1u);
    // A single payment offer, for the full basket total.
    EXPECT_EQ(prompter.offers[0].total, cur("36.99"));

    // Another counter changed the member's prepaid count meanwhile: the
    // posting adds the difference (5 bought - 1 used) to what is stored.
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET PRERENTALS = 3 WHERE SUBSID = 7"));
    const CheckoutResult r = saveCheckout(store.session(), *desk, *answers);
    ASSERT_TRUE(r.refusal.isEmpty());
    store.reopen();

    EXPECT_EQ(count(QStringLiteral("SELECT POINTS FROM TRANS")), 5);
    EXPECT_EQ(money(QStringLiteral("SELECT CCARD FROM TRANS")), cur("36.99"));
    // 3 now stored + 5 bought − 1 used = 7.
    EXPECT_EQ(count(QStringLiteral("SELECT PRERENTALS FROM SUBSCRIBERS WHERE SUBSID = 7")), 7);
    EXPECT_EQ(count(QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = 7")), 1);

    // Two rental lines, both free, the copies out with their due texts.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG WHERE TOTAL = 0 AND RETURNED = 0")), 2);
    // The due moment keeps its 18:00 time in FILMLOG.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT DUEDATE FROM FILMLOG WHERE FILMID = 1")).toDateTime().time(),
              QTime(18, 0));
    EXPECT_TRUE(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 1")).startsWith(QStringLiteral("Due: ")));
    // Copy 2 is due the day after the posting date, 2026-01-05, which is also stored as its last
    // rental.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT DUE FROM INVENTORY WHERE FILMID = 2")).toDate(), QDate(2026, 1, 6));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT LASTRENTED FROM INVENTORY WHERE FILMID = 2")).toDate(),
              QDate(2026, 1, 5));

    // The sold copy kept as "**Sold**"; the sale lines; the stock.
    EXPECT_EQ(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 20")), QStringLiteral("**Sold**"));
    // The sold copy becomes a SALES row flagged as a rental sale; the product row below is flagged
    // 0 and keeps its 12.00 subtotal.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SALES WHERE PRODID = 20 AND RENTALSALE = 1 AND QTY = 1 "
                                   "AND PRODUCT = 'Old Film' AND TOTAL = 4.99")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SALES WHERE PRODID = 1 AND RENTALSALE = 0 AND QTY = 8 "
                                   "AND PRODUCT = 'Popcorn' AND SUBTOTAL = 12")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = 1")), 2);
    // The bundle is tied to the new transaction by its TRANSID.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PREPAID WHERE PTS = 5 AND AMOUNT = 20 AND TRANSID = ") +
                    QString::number(r.transId)), 1);
    EXPECT_EQ(r.reorderProducts, QStringList{QStringLiteral("Popcorn")});

    // After the commit: the reorder message, the receipt, the drawer.
    store.exec(QStringLiteral("UPDATE PDATA SET DRWCONNECTED = 1"));
    prompter.boxes.clear();
    // true asks for the receipt; afterCheckout runs after the commit, so its message and devices
    // never hold the posting back.
    afterCheckout(store.session(), *desk, *answers, r, true, printer, drawer, prompter);
    EXPECT_EQ(prompter.boxes.texts(), QStringList{QStringLiteral("Popcorn has reached the reorder level")});
    ASSERT_EQ(printer.receipts.size(), 1u);
    const pos::Receipt& receipt = printer.receipts[0];
    EXPECT_EQ(receipt.receiptNum, QString::number(r.transId));
    ASSERT_EQ(receipt.lines.size(), 4); // two rentals, the sold copy, the product; no bundle
    // Sale lines show "X" and their quantity in place of a due text: X1 for the sold copy, X8 for
    // the 8 Popcorn.
    EXPECT_EQ(receipt.lines[2].due, QStringLiteral("X1"));
    EXPECT_EQ(receipt.lines[3].due, QStringLiteral("X8"));
    EXPECT_EQ(receipt.prepaid, QStringLiteral("5"));
    EXPECT_EQ(drawer.opened, 1);
}

TEST_F(CheckoutTest, SoldCopyDeletedWhenAskedNoReceiptUntickedNoDrawerUnplugged)
{
    fullBasket();
    // Yes to the delete-sold question removes copy 20's INVENTORY row instead of marking it
    // "**Sold**".
    const auto answers = answer(true);
    const CheckoutResult r = saveCheckout(store.session(), *desk, *answers);
    ASSERT_TRUE(r.refusal.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY WHERE FILMID = 20")), 0);
    // false means no receipt; DRWCONNECTED is left unset, so the drawer stays shut.
    afterCheckout(store.session(), *desk, *answers, r, false, printer, drawer, prompter);
    EXPECT_TRUE(printer.receipts.empty());
    EXPECT_EQ(drawer.opened, 0);
}

TEST_F(CheckoutTest, CancelledPaymentOrChangeWritesNothing)
{
    desk = std::make_unique<RentalDesk>(store.session(), 7, 0, 2);
    ASSERT_TRUE(desk->addItem(QStringLiteral("V1"), prompter));
    // A cancelled payment dialog makes askCheckout return nothing.
    prompter.payments.push_back(std::nullopt);
    EXPECT_FALSE(askCheckout(store.session(), *desk, Method::Cash, prompter));
    prompter.payDefault();
    // Payment given but the change calculator cancelled: askCheckout again returns nothing, and
    // neither attempt has written TRANS.
    prompter.changes.push_back(std::nullopt);
    EXPECT_FALSE(askCheckout(store.session(), *desk, Method::Cash, prompter));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS")), 0);
}

TEST_F(CheckoutTest, FailedPostingLeavesNoTrace)
{
    fullBasket();
    const auto answers = answer(false);
    // Every other row of the basket is written before the PREPAID insert fails, so the throw has
    // to undo all of them.
    store.failInsertsInto(QStringLiteral("PREPAID")); // the last row of the basket
    EXPECT_THROW(saveCheckout(store.session(), *desk, *answers), db::Error);
    store.reopen();
    for (const char* table : {"TRANS", "FILMLOG", "SALES", "PREPAID", "ACCOUNTS"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
    // The copies, the stock, the prepaid count and the points all keep their starting values: 1,
    // 10 and 6.
    EXPECT_EQ(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 1")), QStringLiteral("Available"));
    EXPECT_EQ(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 20")), QStringLiteral("For Sale"));
    EXPECT_EQ(count(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = 1")), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT PRERENTALS FROM SUBSCRIBERS WHERE SUBSID = 7")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = 7")), 6);
}

TEST_F(CheckoutTest, PrepaidRentalsSpentAtAnotherCounterRefuseTheCheckout)
{
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET PRERENTALS = 1 WHERE SUBSID = 7"));
    desk = std::make_unique<RentalDesk>(store.session(), 7, 1, 2);
    prompter.boxes.answer(Answer::Yes);
    ASSERT_TRUE(desk->addItem(QStringLiteral("V1"), prompter));
    const auto answers = answer(false, Method::Cash);
    // Between the answers and the posting the stored count drops from 1 to 0, while the basket
    // still uses one prepaid rental.
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET PRERENTALS = 0 WHERE SUBSID = 7"));
    const CheckoutResult r = saveCheckout(store.session(), *desk, *answers);
    EXPECT_TRUE(r.refusal.contains(QStringLiteral("prepaid rentals")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS")), 0);
    // A refusal writes nothing and leaves the copy on the shelf.
    EXPECT_EQ(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 1")), QStringLiteral("Available"));
}

// Two counters scan the same copy; the one that posts second is refused,
// names the copy and writes nothing.
TEST_F(CheckoutTest, SameCopyAtTwoCountersOnlyOneRentsIt)
{
    // A second connection stands in for another counter; the copied Session is pointed at it and
    // rents for member 8.
    const auto otherConnection = store.secondCounter();
    Session other = store.session();
    other.db = otherConnection->database();
    test::ScriptedPaymentPrompter otherPrompter;

    RentalDesk mine(store.session(), 7, 0, 2);
    RentalDesk theirs(other, 8, 0, 2);
    ASSERT_TRUE(mine.addItem(QStringLiteral("V1"), prompter));
    // The other counter types "v1" in lower case; it finds the same copy, and the refusal quotes
    // the reference as typed.
    ASSERT_TRUE(theirs.addItem(QStringLiteral("v1"), otherPrompter));
    prompter.payDefault();
    otherPrompter.payDefault();
    const auto a = askCheckout(store.session(), mine, Method::CreditCard, prompter);
    const auto b = askCheckout(other, theirs, Method::CreditCard, otherPrompter);
    ASSERT_TRUE(a && b);

    // The first posting wins, so the second one finds the copy already gone and is refused.
    EXPECT_TRUE(saveCheckout(store.session(), mine, *a).refusal.isEmpty());
    const CheckoutResult refused = saveCheckout(other, theirs, *b);
    EXPECT_EQ(refused.refusal, QStringLiteral("Item v1 (Alien) has just been rented or sold at another counter. "
                                              "Remove it from the list and check out again."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG")), 1);
    other.db = db::Database();
}

// Both counters post at the same moment: the second waits for the copy's
// row, then finds it gone from the shelf.
TEST_F(CheckoutTest, SimultaneousCheckoutsOfOneCopyPostOnce)
{
    const auto otherConnection = store.secondCounter(10);
    Session other = store.session();
    other.db = otherConnection->database();
    test::ScriptedPaymentPrompter otherPrompter;
    RentalDesk mine(store.session(), 7, 0, 2);
    RentalDesk theirs(other, 8, 0, 2);
    ASSERT_TRUE(mine.addItem(QStringLiteral("V1"), prompter));
    ASSERT_TRUE(theirs.addItem(QStringLiteral("V1"), otherPrompter));
    prompter.payDefault();
    otherPrompter.payDefault();
    const auto a = askCheckout(store.session(), mine, Method::CreditCard, prompter);
    const auto b = askCheckout(other, theirs, Method::CreditCard, otherPrompter);

    // The first counter posts inside a transaction it has not yet committed, so it still holds the
    // copy's row when the second counter starts.
    db::Transaction tx(store.db());
    ASSERT_TRUE(postCheckout(store.db(), mine, *a, 1, QDate(2026, 1, 5)).refusal.isEmpty());
    CheckoutResult second;
    other.notifier = nullptr; // the notifier lives in this thread
    // The second counter's saveCheckout runs on its own connection in another thread, so it can
    // block while this thread waits.
    test::SecondCounterRun counter(store, *otherConnection, [&] {
        // Holding its member's row it meets the copy held here: it gives
        // way, starts again, and once this commit is in finds the copy gone.
        second = saveCheckout(other, theirs, *b);
    });
    // The other counter must be blocked waiting on the first before the commit releases it.
    ASSERT_TRUE(counter.waitsForTheFirst());
    tx.commit();
    counter.join();
    // After the commit the second posting is refused, writing no TRANS row for member 8 and no
    // second FILMLOG row.
    EXPECT_FALSE(second.refusal.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS WHERE SUBSID = 8")), 0);
    other.db = db::Database();
}

} // namespace
