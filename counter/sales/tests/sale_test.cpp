// The sale on a real store: the basket's lines and display texts, the
// questions, the posting with its exact rows for each payment, the reorder
// message, receipt and drawer after the commit, the rollback of a failed
// posting, two counters selling at once, and the product entry's checks and
// stock adjustment.

#include "catalogue/products/productentry.h"
#include "counter/sales/sale.h"
#include "desk/rental/checkout.h"
#include "desk/rental/tests/rentalfixture.h"
#include "pos/tests/pdfread.h"
#include "pos/tests/recordingdevices.h"
#include "testsupport/twocounters.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace rk;
using namespace rk::sales;
using payment::Method;
using test::cur;
using money::Currency;

namespace {

using test::RecordingDrawer;
using test::RecordingPrinter;

// PRODID 2 typed as lower-case p2 at 2.50 each; it matches the PRODUCTS row with ID 'P2' that the
// fixture inserts.
rental::ProductChoice candy(int qty) { return {2, QStringLiteral("p2"), QStringLiteral("Candy"), cur("2.50"), qty}; }

class SaleTest : public ::testing::Test, public test::RentalStore {
protected:
    // Taxes are 5 % and 0. Candy starts with stock 3 at reorder level 3, so selling one unit
    // reaches the level. Copy 20 is "For Sale" at 4.99 and copy 21 "Available" at 2.00; both count
    // as on the shelf.
    SaleTest()
    {
        store.session().settings.taxRate1 = 5;
        store.session().settings.taxRate2 = 0;
        store.exec(QStringLiteral("INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, STOCKLEVEL, REORDERLEVEL) "
                                  "VALUES (2, 'P2', 'Candy', 2.50, 3, 3)"));
        addItem(20, "S1", "Old Film", 3, 1, "For Sale", "4.99");
        addItem(21, "S2", "Older Film", 3, 1, "Available", "2.00");
    }

    // Dereferences without checking, so it is used only for ids the fixture created.
    ItemForSale item(int filmId) { return *readItemForSale(store.db(), filmId); }

    // Scripts the answers askSale will ask for: the delete question only when a rental item was
    // ever added, and for cash a tender of 100 with change 0. The answers must be given; they are
    // then saved in a transaction of their own.
    SaleResult sell(SaleBasket& basket, Method method, bool deleteSold = false)
    {
        if (basket.rentalItemAdded())
            prompter.boxes.answer(deleteSold ? Answer::Yes : Answer::No);
        if (method == Method::Cash)
            prompter.tender("100", "0");
        const auto answers = askSale(basket, method, prompter);
        EXPECT_TRUE(answers);
        return saveSale(store.session(), basket, *answers);
    }

    test::ScriptedPaymentPrompter prompter;
    RecordingPrinter printer;
    RecordingDrawer drawer;
};

// One payment method, what the change calculator is given, and the TRANS columns the posting must
// fill.
struct PaymentCase {
    const char* name;
    Method method;
    const char* tendered, *change; // the change calculator ("" when it must not open)
    const char* cash, *ccard, *checks, *other, *tenderedCol, *changeCol;
};

// Two units of Candy at 2.50, tax 5 % and 0: 5.00 + 0.25 = 5.25.
const PaymentCase kPaymentCases[] = {
    {"cash", Method::Cash, "10.00", "4.75", "5.25", "0", "0", "0", "10", "4.75"},
    {"credit card", Method::CreditCard, "", "", "0", "5.25", "0", "0", "5.25", "0"},
    {"debit card in CHECKS", Method::DebitCard, "", "", "0", "0", "5.25", "0", "5.25", "0"},
    {"other", Method::Other, "", "", "0", "0", "0", "5.25", "5.25", "0"},
};

TEST_F(SaleTest, EachPaymentWritesItsColumnOfTheHeader)
{
    // Each case starts with empty SALES and TRANS; stock is set back to 3 at the end of the loop,
    // so every case sells from the same level.
    for (const PaymentCase& c : kPaymentCases) {
        SCOPED_TRACE(c.name);
        store.exec(QStringLiteral("DELETE FROM SALES"));
        store.exec(QStringLiteral("DELETE FROM TRANS"));
        SaleBasket basket(5, 0, 2);
        basket.addProduct(candy(2));
        EXPECT_EQ(basket.basket().subtotal(), cur("5.00"));
        EXPECT_EQ(basket.basket().tax1Total(), cur("0.25"));
        EXPECT_EQ(basket.basket().tax2Total(), cur("0"));
        // Only cash opens the change calculator, and it must have been shown the total due, 5.25.
        if (*c.tendered)
            prompter.tender(c.tendered, c.change);
        const auto answers = askSale(basket, c.method, prompter);
        ASSERT_TRUE(answers);
        if (*c.tendered) {
            ASSERT_FALSE(prompter.changeDue.empty());
            EXPECT_EQ(prompter.changeDue.back(), cur("5.25"));
        }
        const SaleResult r = saveSale(store.session(), basket, *answers);
        ASSERT_TRUE(r.refusal.isEmpty());
        const QString where = QStringLiteral(" FROM TRANS WHERE TRANSID = ") + QString::number(r.transId);
        // The header carries SUBSID -1, TRANSTYPE 2 and the total 5.25; only the chosen method's
        // column holds the amount, debit cards included in CHECKS. TENDERED and CHANGE come from
        // the calculator for cash and equal the total and 0 otherwise.
        EXPECT_EQ(count(QStringLiteral("SELECT SUBSID") + where), -1);
        EXPECT_EQ(count(QStringLiteral("SELECT TRANSTYPE") + where), 2);
        EXPECT_EQ(money(QStringLiteral("SELECT TOTAL") + where), cur("5.25"));
        EXPECT_EQ(money(QStringLiteral("SELECT CASH") + where), cur(c.cash));
        EXPECT_EQ(money(QStringLiteral("SELECT CCARD") + where), cur(c.ccard));
        EXPECT_EQ(money(QStringLiteral("SELECT CHECKS") + where), cur(c.checks));
        EXPECT_EQ(money(QStringLiteral("SELECT OTHER") + where), cur(c.other));
        EXPECT_EQ(money(QStringLiteral("SELECT TENDERED") + where), cur(c.tenderedCol));
        EXPECT_EQ(money(QStringLiteral("SELECT CHANGE") + where), cur(c.changeCol));
        EXPECT_EQ(money(QStringLiteral("SELECT DEBIT + CREDIT + POINTS") + where), cur("0"));
        // One SALES row for both Candy units: subtotal 2 x 2.50 = 5, tax 5 % = 0.25, total 5.25,
        // not a rental sale.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SALES WHERE TRANSREF = ") + QString::number(r.transId) +
                        QStringLiteral(" AND QTY = 2 AND SUBTOTAL = 5 AND TAX1 = 0.25 AND TOTAL = 5.25 AND "
                                       "RENTALSALE = 0 AND PRODUCT = 'Candy'")),
                  1);
        store.exec(QStringLiteral("UPDATE PRODUCTS SET STOCKLEVEL = 3 WHERE PRODID = 2"));
    }
}

TEST_F(SaleTest, ProductsAndACopyPostedThenReorderReceiptAndDrawer)
{
    SaleBasket basket(5, 0, 2);
    basket.addProduct(candy(1));
    // Popcorn is PRODID 1; the level 8 asserted below after two sold means a stored level of 10.
    basket.addProduct({1, QStringLiteral("P1"), QStringLiteral("Popcorn"), cur("1.50"), 2});
    ASSERT_TRUE(basket.addItem(item(20)));
    // The drawer counts as connected only after this update, so afterSale opens it.
    store.exec(QStringLiteral("UPDATE PDATA SET DRWCONNECTED = 1"));
    const SaleResult r = sell(basket, Method::Cash);
    ASSERT_TRUE(r.refusal.isEmpty());
    // Before the commit only the delete question was shown; the reorder message waits for
    // afterSale.
    EXPECT_EQ(prompter.boxes.texts(), QStringList{rental::kDeleteSoldQuestion}); // nothing else before the commit
    store.reopen();

    // One SALES row per line, in the basket's order.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SALES WHERE TRANSREF = %1").arg(r.transId)), 3);
    // SALESID order follows the order of the basket's lines: two products, then the copy.
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(PRODUCT, '|') FROM (SELECT PRODUCT FROM SALES ORDER BY SALESID)")),
              QStringLiteral("Candy|Popcorn|Old Film"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SALES WHERE PRODID = 20 AND RENTALSALE = 1 AND QTY = 1 "
                                   "AND SUBTOTAL = 4.99")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = 2")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = 1")), 8);
    // deleteSold was false, so the copy stays in INVENTORY marked "**Sold**".
    EXPECT_EQ(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 20")), QStringLiteral("**Sold**"));
    // Candy: level 3, reorder 3, one sold: 2 <= 3. Popcorn: 8 above 2.
    EXPECT_EQ(r.reorderProducts, QStringList{QStringLiteral("Candy")});

    prompter.boxes.clear();
    // afterSale runs with printing asked; the reorder message is its only box, and the drawer
    // opens once.
    afterSale(store.session(), basket, SaleAnswers{false, {Method::Cash, cur("10.24"), {}, cur("20"), cur("9.76")}},
              r, true, printer, drawer, prompter);
    EXPECT_EQ(prompter.boxes.texts(), QStringList{QStringLiteral("Candy has reached the reorder level")});
    EXPECT_EQ(drawer.opened, 1);
    ASSERT_EQ(printer.receipts.size(), 1u);
    const pos::Receipt& receipt = printer.receipts[0];
    // The receipt number is the TRANS key; with no member there is no id or account balance, and
    // each line's due text is X followed by its quantity.
    EXPECT_EQ(receipt.receiptNum, QString::number(r.transId));
    EXPECT_TRUE(receipt.id.isEmpty());
    EXPECT_TRUE(receipt.accBal.isEmpty());
    ASSERT_EQ(receipt.lines.size(), 3);
    EXPECT_EQ(receipt.lines[0].due, QStringLiteral("X1"));
    EXPECT_EQ(receipt.lines[1].due, QStringLiteral("X2"));
    EXPECT_EQ(receipt.lines[2].due, QStringLiteral("X1"));
    EXPECT_EQ(receipt.lines[2].item, QStringLiteral("Old Film"));
}

TEST_F(SaleTest, SoldCopyDeletedWhenAskedNoReceiptUnlessTickedAndOnTillPaper)
{
    // No taxes; the copy is sold for Other and the delete question is answered Yes.
    SaleBasket basket(0, 0, 2);
    ASSERT_TRUE(basket.addItem(item(20)));
    const SaleResult r = sell(basket, Method::Other, true);
    ASSERT_TRUE(r.refusal.isEmpty());
    // With deleteSold the copy's INVENTORY row is removed instead of marked.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY WHERE FILMID = 20")), 0);
    const SaleAnswers a{true, {Method::Other, cur("4.99"), {}, cur("4.99"), {}}};
    // First run: box not ticked. Second run: ticked, but receiptPaper 0 is not till paper. Neither
    // prints, and the drawer was never set connected in this test, so it stays shut.
    afterSale(store.session(), basket, a, r, false, printer, drawer, prompter);
    store.session().settings.receiptPaper = 0;
    afterSale(store.session(), basket, a, r, true, printer, drawer, prompter);
    EXPECT_TRUE(printer.receipts.empty());
    EXPECT_EQ(drawer.opened, 0);
}

TEST_F(SaleTest, BasketLinesPricesAndDisplayTexts)
{
    // Display type 1: line one shows the subtotal, line two the last line's title and amount, each
    // 20 characters wide, e.g. 5 + 11 spaces + 4.
    SaleBasket basket(5, 0, 1);
    basket.addProduct(candy(2));
    EXPECT_EQ(basket.poleTexts().line1, QStringLiteral("SubTotal:       5.00"));
    EXPECT_EQ(basket.poleTexts().line2, QStringLiteral("Candy           5.00"));
    ASSERT_TRUE(basket.addItem(item(20)));
    // The same copy is refused, so the basket still has two lines.
    EXPECT_FALSE(basket.addItem(item(20))) << "the same copy twice";
    EXPECT_EQ(basket.basket().size(), 2);

    // A new price replaces the whole line, whatever its quantity.
    basket.changePrice(0, cur("4"));
    // Tax follows the new price: 4 x 5 % = 0.20. The copy's line is 4.99 with tax 0.2495, which
    // the total keeps unrounded.
    EXPECT_EQ(basket.basket().line(0).price, cur("4"));
    EXPECT_EQ(basket.basket().line(0).tax1, cur("0.20"));
    EXPECT_EQ(basket.basket().total(), cur("4.20") + cur("4.99") + cur("0.2495"));

    // Removing empties the line texts; the copy's flag stays.
    basket.removeLine(1);
    // The flag stays true after the copy's line is removed, so askSale still asks the delete
    // question.
    EXPECT_TRUE(basket.rentalItemAdded());
    EXPECT_EQ(basket.poleTexts().line2, QString());

    // Display type 2: line one shows the last line's title, line two its quantity and amount; 3 x
    // 2.50 = 7.50.
    SaleBasket other(0, 0, 2);
    other.addProduct(candy(3));
    EXPECT_EQ(other.poleTexts().line1, QStringLiteral("Candy               "));
    EXPECT_EQ(other.poleTexts().line2, QStringLiteral("3               7.50"));
    // Adding the 2.00 copy switches both texts to its line, quantity 1.
    other.addItem(item(21));
    EXPECT_EQ(other.poleTexts().line2, QStringLiteral("1               2.00"));
}

TEST_F(SaleTest, EmptyBasketOrCancelledChangeCalculatorWritesNothing)
{
    // A copy added and removed again: the delete question is still asked,
    // then the empty basket stays in the window.
    SaleBasket basket(0, 0, 2);
    basket.addItem(item(20));
    basket.removeLine(0);
    prompter.boxes.answer(Answer::Yes);
    // The delete question is answered, then the empty basket gives nullopt without opening the
    // change calculator.
    EXPECT_FALSE(askSale(basket, Method::Cash, prompter));
    EXPECT_EQ(prompter.boxes.texts(), QStringList{rental::kDeleteSoldQuestion});
    EXPECT_TRUE(prompter.changeDue.empty());

    basket.addProduct(candy(1));
    prompter.boxes.answer(Answer::No);
    // A nullopt change answer cancels the calculator: no TRANS row is written, and the basket
    // keeps its line.
    prompter.changes.push_back(std::nullopt);
    EXPECT_FALSE(askSale(basket, Method::Cash, prompter));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS")), 0);
    EXPECT_EQ(basket.basket().size(), 1);
}

TEST_F(SaleTest, FailedPostingLeavesNoTrace)
{
    SaleBasket basket(5, 0, 2);
    basket.addProduct(candy(1));
    ASSERT_TRUE(basket.addItem(item(20)));
    prompter.boxes.answer(Answer::No);
    const auto answers = askSale(basket, Method::CreditCard, prompter);
    // Every insert into SALES now fails, so saveSale throws db::Error after writing the header;
    // the header, the stock change and the copy's mark are all rolled back.
    store.failInsertsInto(QStringLiteral("SALES"));
    EXPECT_THROW(saveSale(store.session(), basket, *answers), db::Error);
    store.reopen();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = 2")), 3);
    EXPECT_EQ(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 20")), QStringLiteral("For Sale"));
}

// Two counters post sales at the same time, each in its own open
// transaction: every sale's lines carry its own key.
TEST_F(SaleTest, SalesAtTwoCountersKeepTheirOwnLines)
{
    // A second counter on its own connection, used below with its own transaction.
    const auto otherConnection = store.secondCounter(10);
    const db::Database other = otherConnection->database();
    SaleBasket mine(0, 0, 2), theirs(0, 0, 2);
    mine.addProduct(candy(1));
    mine.addProduct(candy(1));
    theirs.addProduct({1, QStringLiteral("P1"), QStringLiteral("Popcorn"), cur("1.50"), 1});
    const SaleAnswers a{false, {Method::Other, cur("5"), {}, cur("5"), {}}};
    const SaleAnswers b{false, {Method::Other, cur("1.50"), {}, cur("1.50"), {}}};

    // Both transactions are open at once and B commits first; each header's key comes from its own
    // insert, so each sale's lines carry only their own key.
    db::Transaction txA(store.db());
    const SaleResult ra = postSale(store.db(), mine, a, 1, QDate(2026, 1, 5));
    db::Transaction txB(other);
    const SaleResult rb = postSale(other, theirs, b, 1, QDate(2026, 1, 5));
    txB.commit();
    txA.commit();
    ASSERT_NE(ra.transId, rb.transId);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SALES WHERE TRANSREF = %1 AND PRODUCT = 'Candy'").arg(ra.transId)), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SALES WHERE TRANSREF = %1 AND PRODUCT = 'Popcorn'").arg(rb.transId)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SALES")), 3);
    // Two Candy units sold from 3 leave 1, and Popcorn's sale does not touch it: stock is lowered
    // relatively.
    EXPECT_EQ(count(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = 2")), 1);
}

// The same copy sold at two counters: the second waits for the first,
// then finds it sold and writes nothing.
TEST_F(SaleTest, CopySoldAtTwoCountersIsSoldOnce)
{
    const auto otherConnection = store.secondCounter(10);
    const db::Database other = otherConnection->database();
    SaleBasket mine(0, 0, 2), theirs(0, 0, 2);
    // Both baskets hold copy 20.
    mine.addItem(item(20));
    theirs.addItem(item(20));
    const SaleAnswers a{false, {Method::Other, cur("4.99"), {}, cur("4.99"), {}}};

    // This counter holds the copy inside an open transaction while the second counter runs on
    // another thread.
    db::Transaction tx(store.db());
    ASSERT_TRUE(postSale(store.db(), mine, a, 1, QDate(2026, 1, 5)).refusal.isEmpty());
    SaleResult second;
    Session otherSession = store.session();
    otherSession.db = other;
    otherSession.notifier = nullptr; // the notifier lives in this thread
    test::SecondCounterRun counter(store, *otherConnection, [&] {
        // Holding its own header it meets the copy held here: it gives way,
        // starts again, and once this commit is in finds the copy sold.
        second = saveSale(otherSession, theirs, a);
    });
    // The second counter must be blocked on the held copy before this commit releases it.
    ASSERT_TRUE(counter.waitsForTheFirst());
    tx.commit();
    counter.join();
    // The refusal names the copy by ref and title, and the second counter left neither header nor
    // line.
    EXPECT_EQ(second.refusal, QStringLiteral("Item S1 (Old Film) has just been rented or sold at another counter. "
                                             "Remove it from the list and check out again."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SALES")), 1);
    otherSession.db = db::Database();
}

TEST_F(SaleTest, CopyOffTheShelfIsNamedBeforeItIsAdded)
{
    // A due-back text in AVAIL means the copy is out, so it is not on the shelf.
    addItem(22, "S3", "Out Film", 3, 1, "Due: 1/6/2026 6:00 PM", "3.00");
    EXPECT_FALSE(item(22).onShelf());
    EXPECT_TRUE(item(20).onShelf());
    EXPECT_TRUE(item(21).onShelf());
    EXPECT_EQ(notOnShelfMessage(item(22)),
              QStringLiteral("Item S3 (Out Film) cannot be sold: it is not on the shelf (Due: 1/6/2026 6:00 PM)."));
    // An unknown FILMID reads as nullopt.
    EXPECT_FALSE(readItemForSale(store.db(), 99));

    // Scanned for a sale: gone, off the shelf, twice; only the first copy on
    // the shelf makes a line.
    SaleBasket basket(0, 0, 2);
    test::ScriptedPaymentPrompter scanner;
    EXPECT_FALSE(addItemForSale(basket, store.db(), 99, scanner));
    EXPECT_FALSE(addItemForSale(basket, store.db(), 22, scanner));
    EXPECT_EQ(addItemForSale(basket, store.db(), 20, scanner), 0);
    EXPECT_FALSE(addItemForSale(basket, store.db(), 20, scanner));
    // Each refused scan shows exactly one warning, in the order the scans were made.
    EXPECT_EQ(scanner.boxes.texts(), QStringList({QStringLiteral("Item not in database?"), notOnShelfMessage(item(22)),
                                                   kAlreadyAdded}));
    EXPECT_EQ(basket.basket().lines().size(), 1);
}

TEST_F(SaleTest, SaleReceiptPrintedToPdf)
{
    SaleBasket basket(5, 0, 2);
    basket.addProduct(candy(2));
    ASSERT_TRUE(basket.addItem(item(20)));
    const SaleResult r = sell(basket, Method::CreditCard);
    ASSERT_TRUE(r.refusal.isEmpty());
    // The same answers a credit card sale would give: the basket's total, also as the tendered
    // amount.
    const SaleAnswers a{false, {Method::CreditCard, basket.basket().total(), {}, basket.basket().total(), {}}};
    QTemporaryDir dir;
    pos::ReceiptJob job;
    // Printed to a PDF file at a fixed time so its text can be read back and searched.
    job.pdfFile = dir.filePath(QStringLiteral("sale.pdf"));
    job.printedAt = QDateTime(QDate(2026, 1, 5), QTime(12, 0));
    pos::printReceipt(saleReceipt(store.session(), basket, a, r), job);
    const QString page = test::pdfPagesText(job.pdfFile).join(QString());
    EXPECT_TRUE(page.contains(QStringLiteral("X2"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Candy")));
    EXPECT_TRUE(page.contains(QStringLiteral("Old Film")));
    EXPECT_TRUE(page.contains(QStringLiteral("Paid-CCard:")));
    EXPECT_TRUE(page.contains(QString::number(r.transId)));
    // 5.00 + 4.99 = 9.99; tax 5 %: 0.4995 -> total 10.49 as printed.
    EXPECT_TRUE(page.contains(QStringLiteral("9.99")));
    EXPECT_TRUE(page.contains(QStringLiteral("10.49")));
}

struct EntryCase {
    const char* id;
    const char* qty;
    const char* message; // "" when accepted
};

TEST_F(SaleTest, ProductEntryChecksInOrder)
{
    // Each bad entry yields exactly one message: 0 and an empty quantity share the quantity
    // message, an unknown id and a quantity above the stock of 3 have their own. 'p2' finds P2,
    // and 3 equals the stock, so it is accepted.
    const EntryCase cases[] = {
        {"P2", "0", "Quantity cannot be less than 0!"},
        {"P2", "", "Quantity cannot be less than 0!"},
        {"nope", "1", "The id you have entered doesn't exist!"},
        {"P2", "4", "The quantity is more than the StockLevel!"},
        {"p2", "3", ""},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + "/" + c.qty);
        prompter.boxes.clear();
        const auto entry = catalogue::checkSaleEntry(store.db(), QString::fromLatin1(c.id),
                                                     QString::fromLatin1(c.qty), prompter.boxes);
        if (*c.message) {
            EXPECT_FALSE(entry);
            EXPECT_EQ(prompter.boxes.texts(), QStringList{QString::fromLatin1(c.message)});
        } else {
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->prodId, 2);
            EXPECT_EQ(entry->qty, 3);
            EXPECT_EQ(entry->price, cur("2.50"));
        }
    }
}

TEST_F(SaleTest, DeliveredStockAddsToTheStoredLevel)
{
    // Delivered units add to the stored level: 2 + 5 = 7. A zero quantity or an unknown id is
    // refused and leaves the level at 7.
    store.exec(QStringLiteral("UPDATE PRODUCTS SET STOCKLEVEL = 2 WHERE PRODID = 2"));
    EXPECT_TRUE(catalogue::addDeliveredStock(store.db(), QStringLiteral("P2"), QStringLiteral("5"), prompter.boxes));
    EXPECT_EQ(count(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = 2")), 7);
    EXPECT_FALSE(catalogue::addDeliveredStock(store.db(), QStringLiteral("P2"), QStringLiteral("0"), prompter.boxes));
    EXPECT_FALSE(catalogue::addDeliveredStock(store.db(), QStringLiteral("X"), QStringLiteral("1"), prompter.boxes));
    EXPECT_EQ(count(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = 2")), 7);
}

} // namespace
