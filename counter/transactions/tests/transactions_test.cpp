// Viewing and voiding on a real store. The transactions are made by the
// real postings (checkout, sale) where they exist; each void is checked
// row by row, and the member's balance must move exactly as the ledger's.

#include "counter/sales/sale.h"
#include "counter/transactions/transactions.h"
#include "desk/rental/checkout.h"
#include "desk/rental/tests/rentalfixture.h"
#include "testsupport/twocounters.h"

#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace rk;
using namespace rk::transactions;
using payment::Method;
using test::cur;
using money::Currency;

namespace {

// Fixture over test::RentalStore. Worker 1 is named Sam Clerk and logged in, Candy is added at
// 2.00 with stock 10, and copy 20 "Old Film" is put up for sale at 4.00.
class VoidTest : public ::testing::Test, public test::RentalStore {
protected:
    VoidTest()
    {
        store.exec(QStringLiteral("UPDATE WORKERS SET FIRSTNAME = 'Sam', LASTNAME = 'Clerk' WHERE WID = 1"));
        store.session().login.wid = 1;
        store.exec(QStringLiteral("INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, STOCKLEVEL, REORDERLEVEL) "
                                  "VALUES (2, 'P2', 'Candy', 2.00, 10, 0)"));
        addItem(20, "S1", "Old Film", 3, 1, "For Sale", "4.00");
    }

    // A checkout of copies V1 and V2 (6.00) for member 7, paying `paying`.
    qint64 rentTwo(const char* paying, const char* addToAccount)
    {
        rental::RentalDesk desk(store.session(), 7, 0, 2);
        EXPECT_TRUE(desk.addItem(QStringLiteral("V1"), prompter));
        EXPECT_TRUE(desk.addItem(QStringLiteral("V2"), prompter));
        // paying and addToAccount are the scripted payment answers. For example, 2.00 paid with
        // -4.00 added leaves member 7 in arrears by 4.00.
        prompter.pay(paying, addToAccount);
        const auto a = rental::askCheckout(store.session(), desk, Method::CreditCard, prompter);
        return rental::saveCheckout(store.session(), desk, *a).transId;
    }

    // Buys count prepaid rentals for 10 on member 7's desk; nothing is rented.
    qint64 buyPrepaid(int count)
    {
        rental::RentalDesk desk(store.session(), 7, 0, 2);
        desk.addPrepaid(count, cur("10"), {}, {});
        prompter.payDefault();
        const auto a = rental::askCheckout(store.session(), desk, Method::CreditCard, prompter);
        return rental::saveCheckout(store.session(), desk, *a).transId;
    }

    // A sale with no member: three Candy for 6.00, taking stock from 10 to 7, and copy 20 for
    // 4.00, paid Other. No answers whether to delete the sold copy, so the copy stays as **Sold**.
    qint64 sellCandyAndCopy()
    {
        sales::SaleBasket basket(0, 0, 2);
        basket.addProduct({2, QStringLiteral("P2"), QStringLiteral("Candy"), cur("2"), 3});
        basket.addItem(*sales::readItemForSale(store.db(), 20));
        prompter.boxes.answer(Answer::No);
        const auto a = sales::askSale(basket, Method::Other, prompter);
        return sales::saveSale(store.session(), basket, *a).transId;
    }

    // A renewal of member 7's line of V1 from its due moment to two days
    // later, as the renewal posting writes it.
    qint64 renewV1()
    {
        // Takes copy 1's FILMLOG row, whose LOGID the RENEWALS row and the FILMLOG update then
        // use.
        const qint64 log = store.scalar(QStringLiteral("SELECT LOGID FROM FILMLOG WHERE FILMID = 1")).toLongLong();
        // The id is fixed at 900, so a second call needs the first renewal voided in between.
        store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, WID, SUBTOTAL, TOTAL, TRANSTYPE, CCARD, "
                                  "CREDIT, DEBIT, POINTS) VALUES (900, 7, '2026-01-05', 1, 4, 4, 4, 4, 0, 0, 0)"));
        store.exec(QStringLiteral("INSERT INTO RENEWALS (RENID, TRANSID, LOGID, FILMID, RENTED, OLDDUE, NEWDUE, COST) "
                                  "SELECT 1, 900, LOGID, FILMID, '2026-01-05', DUEDATE, DUEDATE + 2, 4 FROM FILMLOG "
                                  "WHERE LOGID = %1").arg(log));
        store.exec(QStringLiteral("UPDATE FILMLOG SET DUEDATE = DUEDATE + 2 WHERE LOGID = %1").arg(log));
        // Marker values for AVAIL and DUE, so a later check can tell whether the void rewrote
        // them.
        store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Due: later', DUE = '2026-01-08' WHERE FILMID = 1"));
        return 900;
    }

    // Member 7's balance by the ledger: TYPE 0 entries count up, every other type counts down, and
    // each entry's taxes come off; no entries give 0.
    Currency ledgerBalance()
    {
        return money(QStringLiteral("SELECT COALESCE(SUM(IIF(TYPE = 0, AMOUNT, -AMOUNT) - TAX1 - TAX2), 0) "
                                    "FROM ACCOUNTS WHERE SUBSID = 7"));
    }
    Currency accbal() { return money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")); }

    // Posts the void directly, without askVoid; stockBack defaults to No.
    VoidResult voidIt(qint64 transId, bool stockBack = false)
    {
        return saveVoid(store.session(), transId, VoidAnswers{stockBack});
    }

    test::ScriptedPaymentPrompter prompter;
};

// One way a checkout can move member 7's account, and what its void must write to reverse it.
struct MemberCase {
    const char* name;
    const char* paying, *addToAccount; // the checkout's payment
    const char* entry;                 // the reversing entry's ITEM
    int type;
    const char* amount;
    const char* balanceMove;           // ACCBAL and the ledger balance both move by this
};

// Worked case: 6.00 due, 2.00 paid and -4.00 to account is an arrears of 4.00, so the void writes
// a CREDIT of type 0 for 4.00 and both balances rise by 4.00. Paying 8.50 leaves 2.50 credit, and
// its DEBIT of type 2 takes 2.50 off.
const MemberCase kMemberCases[] = {
    {"arrears of 4.00 taken back", "2.00", "-4.00", "CREDIT", 0, "4.00", "4.00"},
    {"credit of 2.50 taken back", "8.50", "2.50", "DEBIT", 2, "2.50", "-2.50"},
    {"no movement: a DEBIT of 0", "6.00", "0.00", "DEBIT", 2, "0", "0"},
};

TEST_F(VoidTest, RentalVoidTakesBackTheAccountMovementAndFreesTheCopies)
{
    for (const MemberCase& c : kMemberCases) {
        SCOPED_TRACE(c.name);
        const qint64 t = rentTwo(c.paying, c.addToAccount);
        ASSERT_GT(t, 0);
        const Currency balanceBefore = accbal(), ledgerBefore = ledgerBalance();
        const VoidResult r = voidIt(t);
        ASSERT_TRUE(r.refusal.isEmpty());
        EXPECT_EQ(accbal() - balanceBefore, cur(c.balanceMove));
        EXPECT_EQ(ledgerBalance() - ledgerBefore, cur(c.balanceMove));
        // Exactly one reversing entry, dated 2026-01-05.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE ITEM = '%1' AND TYPE = %2 AND AMOUNT = %3 "
                                       "AND TDATE = '2026-01-05'").arg(QString::fromLatin1(c.entry)).arg(c.type)
                            .arg(QString::fromLatin1(c.amount))), 1);
        // One audit row holds the voided id, the member, worker 1 as the voider and the full 6.00.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELTRANS WHERE DTID = %1 AND TRANSID = %2 AND SUBSID = 7 "
                                       "AND DWID = 1 AND TOTAL = 6").arg(r.dtid).arg(t)), 1);
        // One audit line per rented copy, 3.00 each, with its due date.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELDETAIL WHERE DTID = %1 AND TTYPE = 1 AND TOTAL = 3 "
                                       "AND DUEDATE = '2026-01-06'").arg(r.dtid)), 2);
        // The voided rows leave TRANS and FILMLOG.
        for (const char* table : {"TRANS WHERE TRANSID = ", "FILMLOG WHERE TRANSID = "})
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table) + QString::number(t)), 0);
        // Both copies go back on the shelf.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY WHERE FILMID IN (1, 2) AND AVAIL = 'Available'")), 2);
        // Clearing the ledger and the balance lets the next case start from zero; the freed copies
        // can be rented again.
        store.exec(QStringLiteral("DELETE FROM ACCOUNTS"));
        store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = 0"));
    }
}

TEST_F(VoidTest, PrepaidPurchaseTakenBackMayGoNegative)
{
    const qint64 t = buyPrepaid(5);
    // Of the five bought, three count as used.
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET PRERENTALS = 2 WHERE SUBSID = 7")); // three used since
    const VoidResult r = voidIt(t);
    ASSERT_TRUE(r.refusal.isEmpty());
    // The void takes back all five: 2 - 5 = -3, with no floor at zero.
    EXPECT_EQ(count(QStringLiteral("SELECT PRERENTALS FROM SUBSCRIBERS WHERE SUBSID = 7")), -3);
    // The bundle's audit line keeps the count in PTS and the 10.00 price.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELDETAIL WHERE TTYPE = 3 AND PTS = 5 AND SUBTOTAL = 10 "
                                   "AND TOTAL = 10 AND DTID = %1").arg(r.dtid)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PREPAID")), 0);
}

TEST_F(VoidTest, SaleVoidPutsStockBackOnlyWhenAsked)
{
    for (bool stockBack : {true, false}) {
        SCOPED_TRACE(stockBack ? "Yes to the stock question" : "No to the stock question");
        // Puts back up for sale the copy that the previous round left as **Sold**.
        store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = 'For Sale' WHERE FILMID = 20"));
        const qint64 t = sellCandyAndCopy();
        // Three Candy bought take the stock from 10 to 7.
        EXPECT_EQ(count(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = 2")), 7);
        prompter.boxes.clear();
        // The first Yes confirms the void; the second answer replies to the stock question.
        prompter.boxes.answer(Answer::Yes).answer(stockBack ? Answer::Yes : Answer::No);
        const auto answers = askVoid(store.db(), t, prompter.boxes);
        ASSERT_TRUE(answers);
        EXPECT_EQ(prompter.boxes.texts(), (QStringList{kConfirmVoid, kStockBack}));
        const VoidResult r = saveVoid(store.session(), t, *answers);
        ASSERT_TRUE(r.refusal.isEmpty());
        // Only a Yes puts the three back, giving 10; otherwise the stock stays at 7.
        EXPECT_EQ(count(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = 2")), stockBack ? 10 : 7);
        // An audit line for the product and one for the sold copy, which stays sold.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELDETAIL WHERE DTID = %1").arg(r.dtid)), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELDETAIL WHERE DTID = %1 AND TTYPE = 2 AND RENTALSALE = 1 "
                                       "AND ITEMID = 20 AND QTY = 1 AND SUBTOTAL = 4").arg(r.dtid)), 1);
        EXPECT_TRUE(r.deletedCopies.isEmpty());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELDETAIL WHERE DTID = %1 AND TTYPE = 2 AND QTY = 3 "
                                       "AND ITEMID = 2 AND TOTAL = 6").arg(r.dtid)), 1);
        // A sale without a member is audited with SUBSID -1.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELTRANS WHERE DTID = %1 AND SUBSID = -1").arg(r.dtid)), 1);
        EXPECT_EQ(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 20")), QStringLiteral("**Sold**"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SALES")), 0);
        // The sale's rows are gone, and the ledger has no entries.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")), 0);
        // Resets the stock for the next round.
        store.exec(QStringLiteral("UPDATE PRODUCTS SET STOCKLEVEL = 10 WHERE PRODID = 2"));
    }
}

// A copy sold with "delete" cannot come back: the void says so, and the
// audit keeps the copy's line with the rest.
TEST_F(VoidTest, VoidOfASaleWhoseCopyWasDeletedSaysSoAndKeepsItsLine)
{
    sales::SaleBasket basket(0, 0, 2);
    basket.addItem(*sales::readItemForSale(store.db(), 20));
    // Yes to the delete question removes the copy's INVENTORY row at save time.
    prompter.boxes.answer(Answer::Yes); // delete the sold copy
    const auto a = sales::askSale(basket, Method::Other, prompter);
    ASSERT_TRUE(a);
    // The destructive question defaults to No.
    EXPECT_EQ(prompter.boxes.last().buttons, Answer::Yes | Answer::No | Answer::NoByDefault);
    const qint64 t = sales::saveSale(store.session(), basket, *a).transId;
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY WHERE FILMID = 20")), 0);

    const VoidResult r = voidIt(t);
    ASSERT_TRUE(r.refusal.isEmpty());
    // The void names the copy it cannot put back, by the title kept with the sale.
    EXPECT_EQ(r.deletedCopies, QStringList{QStringLiteral("Old Film")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELDETAIL WHERE DTID = %1 AND TTYPE = 2 AND RENTALSALE = 1 "
                                   "AND ITEMID = 20 AND TOTAL = 4").arg(r.dtid)), 1);
    test::ScriptedPrompter shown;
    // afterVoid adds the note about deleted copies after the usual confirmation.
    afterVoid(shown, r);
    EXPECT_EQ(shown.texts(),
              (QStringList{QStringLiteral("Transaction voided!"),
                           QStringLiteral("The sold rental item(s) Old Film had been deleted from the database when "
                                          "sold and cannot be put back. Their lines are kept with the voided "
                                          "transaction; add the item(s) again if they are back in the store.")}));
}

// A basket that bought five prepaid rentals and used one of them: the void
// takes back the five and gives back the one, so the count is as before.
TEST_F(VoidTest, BundleBoughtAndUsedInOneBasketIsUndoneWhole)
{
    // Worked count: 2 held, 5 bought and 1 used on V1 give 6. The void takes the 5 back and
    // returns the 1, leaving 2.
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET PRERENTALS = 2 WHERE SUBSID = 7"));
    rental::RentalDesk desk(store.session(), 7, 2, 2);
    desk.addPrepaid(5, cur("10"), {}, {});
    prompter.boxes.answer(Answer::Yes); // "You have prepaid rentals. Do you want to use it?"
    ASSERT_TRUE(desk.addItem(QStringLiteral("V1"), prompter));
    ASSERT_EQ(desk.prepaid().used, 1);
    prompter.payDefault();
    const auto a = rental::askCheckout(store.session(), desk, Method::CreditCard, prompter);
    ASSERT_TRUE(a);
    const qint64 t = rental::saveCheckout(store.session(), desk, *a).transId;
    ASSERT_EQ(count(QStringLiteral("SELECT PRERENTALS FROM SUBSCRIBERS WHERE SUBSID = 7")), 6);

    ASSERT_TRUE(voidIt(t).refusal.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT PRERENTALS FROM SUBSCRIBERS WHERE SUBSID = 7")), 2);
}

TEST_F(VoidTest, NoToTheConfirmationAndNoProductQuestionForARental)
{
    const qint64 t = rentTwo("6.00", "0.00");
    prompter.boxes.clear();
    // No to the confirmation gives nullopt. A rental is never asked the stock question, so a
    // single Yes gives answers.
    prompter.boxes.answer(Answer::No);
    EXPECT_FALSE(askVoid(store.db(), t, prompter.boxes));
    prompter.boxes.answer(Answer::Yes);
    EXPECT_TRUE(askVoid(store.db(), t, prompter.boxes));
    EXPECT_EQ(prompter.boxes.texts(), (QStringList{kConfirmVoid, kConfirmVoid}));
}

TEST_F(VoidTest, RenewalVoidRestoresTheDueMomentOnlyWhileItStillHolds)
{
    rentTwo("6.00", "0.00");
    // The due moment is read before the renewal moves it two days on.
    const QDateTime due = store.scalar(QStringLiteral("SELECT DUEDATE FROM FILMLOG WHERE FILMID = 1")).toDateTime();
    const qint64 t = renewV1();
    // The line still holds the renewal's NEWDUE, so the void puts the old due back, rewrites AVAIL
    // with a "Due: " text other than the marker, restores DUE and drops the RENEWALS row.
    ASSERT_TRUE(voidIt(t).refusal.isEmpty());
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT DUEDATE FROM FILMLOG WHERE FILMID = 1")).toDateTime(), due);
    EXPECT_TRUE(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 1")).startsWith(QStringLiteral("Due: ")));
    EXPECT_NE(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 1")), QStringLiteral("Due: later"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT DUE FROM INVENTORY WHERE FILMID = 1")).toDate(), due.date());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RENEWALS")), 0);

    // Renewed again after this renewal: the line keeps its later due moment.
    renewV1();
    // A later move of the due date stands for a renewal after this one, so the void leaves DUEDATE
    // and the AVAIL marker alone.
    store.exec(QStringLiteral("UPDATE FILMLOG SET DUEDATE = DUEDATE + 1 WHERE FILMID = 1"));
    const QDateTime later = store.scalar(QStringLiteral("SELECT DUEDATE FROM FILMLOG WHERE FILMID = 1")).toDateTime();
    ASSERT_TRUE(voidIt(900).refusal.isEmpty());
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT DUEDATE FROM FILMLOG WHERE FILMID = 1")).toDateTime(), later);
    EXPECT_EQ(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 1")), QStringLiteral("Due: later"));
}

// A copy returned and rented since by another member stays out when the
// first rental is voided.
TEST_F(VoidTest, CopyOutWithAnotherMemberStaysOut)
{
    const qint64 first = rentTwo("6.00", "0.00");
    // The first rental is returned and both copies are shelved, then member 8 rents V1.
    store.exec(QStringLiteral("UPDATE FILMLOG SET RETURNED = 1 WHERE TRANSID = %1").arg(first));
    store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Available' WHERE FILMID IN (1, 2)"));
    rental::RentalDesk desk(store.session(), 8, 0, 2);
    ASSERT_TRUE(desk.addItem(QStringLiteral("V1"), prompter));
    prompter.payDefault();
    rental::saveCheckout(store.session(), desk, *rental::askCheckout(store.session(), desk, Method::Other, prompter));

    ASSERT_TRUE(voidIt(first).refusal.isEmpty());
    // Copy 1 stays out with member 8, and copy 2, already returned, stays Available.
    EXPECT_TRUE(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 1")).startsWith(QStringLiteral("Due: ")));
    EXPECT_EQ(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 2")), QStringLiteral("Available"));
}

TEST_F(VoidTest, FailedVoidLeavesEveryRowAsItWas)
{
    const qint64 t = rentTwo("2.00", "-4.00");
    const qint64 p = buyPrepaid(5);
    Q_UNUSED(p);
    // Inserting the reversing ledger entry fails, and the void throws db::Error.
    store.failInsertsInto(QStringLiteral("ACCOUNTS")); // the reversing entry, late in the void
    EXPECT_THROW(voidIt(t), db::Error);
    // After reopening, every checked row is as it was before the void: no audit rows, the rental's
    // rows in place, ACCBAL at -4 and both copies still out.
    store.reopen();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELTRANS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELDETAIL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG WHERE TRANSID = %1").arg(t)), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS WHERE TRANSID = %1").arg(t)), 1);
    EXPECT_EQ(accbal(), cur("-4"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY WHERE AVAIL STARTING WITH 'Due: '")), 2);
}

// Two counters void the same transaction: the second waits, then finds it
// gone; the balance moves once.
TEST_F(VoidTest, VoidAtTwoCountersHappensOnce)
{
    // Each void of this rental would take back the arrears of 4.00.
    const qint64 t = rentTwo("2.00", "-4.00");
    const auto otherConnection = store.secondCounter(10);
    const db::Database other = otherConnection->database();
    // The first counter's database transaction stays open across its void.
    db::Transaction tx(store.db());
    ASSERT_TRUE(postVoid(store.db(), t, {}, 1, QDate(2026, 1, 5)).refusal.isEmpty());
    VoidResult second;
    // The second counter voids the same id on its own connection and commits only when it is not
    // refused.
    test::SecondCounterRun counter(store, *otherConnection, [&] {
        db::Transaction theirTx(other);
        second = postVoid(other, t, {}, 1, QDate(2026, 1, 5));
        if (second.refusal.isEmpty())
            theirTx.commit();
    });
    // The second counter must be blocked by the first counter's open write before the first one
    // commits.
    ASSERT_TRUE(counter.waitsForTheFirst());
    tx.commit();
    counter.join();
    // After the commit, the second counter finds the row gone and refuses with the id in the
    // message.
    EXPECT_EQ(second.refusal, QStringLiteral("Transaction %1 no longer exists: it has been voided at another counter.")
                                  .arg(t));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DELTRANS")), 1);
    // The arrears of -4.00 plus 4.00, once, bring the balance to 0.
    EXPECT_EQ(accbal(), cur("0"));
}

TEST_F(VoidTest, ViewListsTheLinesOfEachKindInOrder)
{
    const qint64 rental = rentTwo("6.00", "0.00");
    const qint64 sale = sellCandyAndCopy();
    const qint64 prepaid = buyPrepaid(5);

    const auto r = viewTransaction(store.db(), rental);
    ASSERT_TRUE(r);
    // The customer is member 7's name, and the worker is the full name the fixture set.
    EXPECT_EQ(r->customer, QStringLiteral("Ann Lee"));
    EXPECT_EQ(r->worker, QStringLiteral("Sam Clerk"));
    EXPECT_EQ(r->date, QDate(2026, 1, 5));
    ASSERT_EQ(r->lines.size(), 2);
    // Lines follow the checkout's order: V2 "Brazil" at 3.00 comes second.
    EXPECT_EQ(r->lines[1].reference, QStringLiteral("V2"));
    EXPECT_EQ(r->lines[1].item, QStringLiteral("Brazil"));
    EXPECT_EQ(r->lines[1].amount, cur("3"));

    const auto s = viewTransaction(store.db(), sale);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->customer, kSaleCustomer);
    ASSERT_EQ(s->lines.size(), 2);
    // Copies come before products, and a sold copy shows its title followed by "  **Sold".
    EXPECT_EQ(s->lines[0].item, QStringLiteral("Old Film  **Sold")); // copies before products
    EXPECT_EQ(s->lines[1].reference, QStringLiteral("P2"));
    EXPECT_EQ(s->lines[1].amount, cur("6"));
    // The sold copy deleted from the database: shown by its sale's name;
    // a deleted product's line is left out.
    store.exec(QStringLiteral("DELETE FROM INVENTORY WHERE FILMID = 20"));
    store.exec(QStringLiteral("DELETE FROM PRODUCTS WHERE PRODID = 2"));
    const auto s2 = viewTransaction(store.db(), sale);
    ASSERT_EQ(s2->lines.size(), 1);
    EXPECT_EQ(s2->lines[0].reference, QStringLiteral("-"));
    EXPECT_EQ(s2->lines[0].item, QStringLiteral("Old Film  **Sold"));

    const auto p = viewTransaction(store.db(), prepaid);
    ASSERT_EQ(p->lines.size(), 1);
    EXPECT_EQ(p->lines[0].item, QStringLiteral("PURCHASED PREPAID RENTALS 5"));
    // An unknown id gives nullopt.
    EXPECT_FALSE(viewTransaction(store.db(), 12345));

    // Newest first, up to the count. A third argument lists only the transactions before it, here
    // the rental.
    EXPECT_EQ(recentTransactions(store.db(), 2), (QList<qint64>{prepaid, sale}));
    EXPECT_EQ(recentTransactions(store.db(), 5, sale), (QList<qint64>{rental}));
}

} // namespace
