// "Reprint receipt": the copy drawn from the stored rows holds the lines of
// the receipt the posting printed, read back from both PDFs.

#include "counter/sales/sale.h"
#include "counter/transactions/reprint.h"
#include "desk/rental/checkout.h"
#include "desk/rental/tests/rentalfixture.h"
#include "pos/tests/pdfread.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rk;
using payment::Method;
using test::cur;

namespace {

// Fixture over test::RentalStore. Worker 1 becomes "sam", the currency symbol becomes "$" and the
// store gets a name. receiptPaper 1 keeps reprintReceipt from refusing.
class ReprintTest : public ::testing::Test, public test::RentalStore {
protected:
    ReprintTest()
    {
        store.exec(QStringLiteral("UPDATE WORKERS SET ID = 'sam' WHERE WID = 1"));
        store.session().login.wid = 1;
        store.session().login.id = QStringLiteral("sam");
        store.session().settings.currencySymbol = QStringLiteral("$");
        store.session().settings.storeName = QStringLiteral("Corner Video");
        store.session().settings.receiptPaper = 1;
    }

    // The receipt printed to a PDF and read back, line by line, without
    // blank lines and the print time (the copy is printed later).
    QStringList printed(const pos::Receipt& r, const QString& name)
    {
        pos::ReceiptJob job;
        job.pdfFile = dir.filePath(name);
        // The original and the copy get the same print moment, so their text can be compared.
        job.printedAt = QDateTime(QDate(2026, 1, 5), QTime(12, 0));
        pos::printReceipt(r, job);
        QStringList lines;
        // simplified() collapses runs of whitespace, so lines compare by their words and not by
        // the PDF's spacing.
        for (const QString& page : test::pdfPagesText(job.pdfFile))
            for (const QString& l : page.split(QLatin1Char('\n')))
                if (!l.trimmed().isEmpty())
                    lines << l.simplified();
        return lines;
    }

    QTemporaryDir dir;
    test::ScriptedPaymentPrompter prompter;
};

// What a receipt printer was given.
struct RecordingPrinter : pos::ReceiptPrinter {
    QList<pos::Receipt> receipts;
    void print(const pos::Receipt& r) override { receipts << r; }
};

} // namespace

TEST_F(ReprintTest, CheckoutSaleAndRenewalReprintHoldTheOriginalsLinesMarkedAsACopy)
{
    // A checkout of two copies and two bags of popcorn, cash with change.
    rental::RentalDesk desk(store.session(), 7, 0, 2);
    ASSERT_TRUE(desk.addItem(QStringLiteral("V1"), prompter));
    ASSERT_TRUE(desk.addItem(QStringLiteral("V2"), prompter));
    desk.addProduct(rental::ProductChoice{1, QStringLiteral("P1"), QStringLiteral("Popcorn"), cur("1.50"), 2});
    prompter.payDefault();
    // Two copies at 3.00 and two popcorn at 1.50 come to 9.00, so 20.00 tendered gives 11.00
    // change.
    prompter.tender("20.00", "11.00");
    const auto answers = rental::askCheckout(store.session(), desk, Method::Cash, prompter);
    ASSERT_TRUE(answers);
    const rental::CheckoutResult result = rental::saveCheckout(store.session(), desk, *answers);
    ASSERT_TRUE(result.refusal.isEmpty());
    // The original is built from the posting data with the same postingReceipt that the copy uses.
    const pos::Receipt original =
        pos::postingReceipt(store.session().settings, rental::receiptPosting(store.session(), desk, *answers, result));

    // A sale to a walk-in customer.
    sales::SaleBasket basket(5, 0, 2);
    basket.addProduct(rental::ProductChoice{1, QStringLiteral("P1"), QStringLiteral("Popcorn"), cur("1.50"), 3});
    // A credit-card sale of three bags, with no member.
    const auto saleAnswers = sales::askSale(basket, Method::CreditCard, prompter);
    ASSERT_TRUE(saleAnswers);
    const sales::SaleResult sold = sales::saveSale(store.session(), basket, *saleAnswers);
    const pos::Receipt saleOriginal = sales::saleReceipt(store.session(), basket, *saleAnswers, sold);

    struct Case {
        const char* name;
        qint64 transId;
        // Holds a reference to the receipts above, which outlive the loop.
        const pos::Receipt& original;
    } cases[] = {{"checkout", result.transId, original}, {"sale", sold.transId, saleOriginal}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<pos::Receipt> copy = transactions::storedReceipt(store.session(), c.transId);
        ASSERT_TRUE(copy);
        const QStringList first = printed(c.original, QStringLiteral("original.pdf"));
        QStringList again = printed(*copy, QStringLiteral("copy.pdf"));
        ASSERT_FALSE(again.isEmpty());
        // The copy differs from the original only by the mark on its first line.
        EXPECT_EQ(again.takeFirst(), QStringLiteral("*** COPY ***"));
        EXPECT_EQ(again, first);
        EXPECT_TRUE(first.join(QLatin1Char('\n')).contains(QStringLiteral("Popcorn")));
    }
    // Two rented copies and one popcorn line.
    EXPECT_TRUE(original.lines.size() == 3);

    // A renewal since moves the line's due moment; the rental's copy keeps
    // the one it was rented to, the renewal's copy shows the new one.
    store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, WID, SUBTOTAL, TOTAL, TRANSTYPE, CASH, "
                              "TENDERED) VALUES (900, 7, '2026-01-06', 1, 4, 4, 4, 4, 4)"));
    store.exec(QStringLiteral("INSERT INTO RENEWALS (RENID, TRANSID, LOGID, FILMID, RENTED, OLDDUE, NEWDUE, COST) "
                              "SELECT 1, 900, LOGID, FILMID, '2026-01-06', DUEDATE, DUEDATE + 2, 4 FROM FILMLOG "
                              "WHERE FILMID = 1"));
    // The renewal moves copy 1's due two days on, both in its RENEWALS row and in FILMLOG.
    store.exec(QStringLiteral("UPDATE FILMLOG SET DUEDATE = DUEDATE + 2 WHERE FILMID = 1"));
    // The rental's copy still shows the due moment it was rented to, taken from RENEWALS.OLDDUE.
    EXPECT_EQ(transactions::storedReceipt(store.session(), result.transId)->lines, original.lines);
    const pos::Receipt renewal = *transactions::storedReceipt(store.session(), 900);
    ASSERT_EQ(renewal.lines.size(), 1);
    EXPECT_EQ(renewal.lines[0].item, QStringLiteral("Alien"));
    // Jan 8 18:00 is the NEWDUE, two days past the rental's due.
    EXPECT_EQ(renewal.lines[0].due, pos::receiptDueText(QDateTime(QDate(2026, 1, 8), QTime(18, 0))));
    EXPECT_EQ(renewal.lines[0].price, QStringLiteral("$4.00"));
    EXPECT_EQ(renewal.paidBy, QStringLiteral("Paid-Cash:"));
    EXPECT_EQ(renewal.copyMark, QStringLiteral("*** COPY ***"));
}

TEST_F(ReprintTest, ReprintGoesToTheReceiptPrinterIsLoggedAndRefusedWithoutTillPaper)
{
    // Transaction 5 is paid only by CCARD, so its copy says "Paid-CCard:".
    store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, WID, SUBTOTAL, TOTAL, TRANSTYPE, CCARD, "
                              "TENDERED) VALUES (5, 7, '2026-01-05', 1, 3, 3, 1, 3, 3)"));
    RecordingPrinter printer;
    // It is static because the handler must be a lambda without captures, the only kind that
    // converts to QtMessageHandler.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    transactions::reprintReceipt(store.session(), 5, printer, prompter.boxes);
    // There is no transaction 6, so this call gives one warning, prints nothing and writes no log
    // line.
    transactions::reprintReceipt(store.session(), 6, printer, prompter.boxes); // no such transaction
    // The old handler is put back before the assertions, so later log output goes where it did
    // before.
    qInstallMessageHandler(previous);
    ASSERT_EQ(printer.receipts.size(), 1);
    EXPECT_EQ(printer.receipts[0].receiptNum, QStringLiteral("5"));
    EXPECT_EQ(printer.receipts[0].paidBy, QStringLiteral("Paid-CCard:"));
    // salesId comes from the worker's ID through the LOGIN alias.
    EXPECT_EQ(printer.receipts[0].salesId, QStringLiteral("sam"));
    EXPECT_EQ(logged, QStringList({"Receipt: worker sam reprinted the receipt of transaction 5"}));
    EXPECT_EQ(prompter.boxes.texts(), QStringList({"No transaction selected!"}));

    prompter.boxes.clear();
    // Any value but 1 refuses before the lookup, so the printer still holds one receipt.
    store.session().settings.receiptPaper = 2;
    transactions::reprintReceipt(store.session(), 5, printer, prompter.boxes);
    EXPECT_EQ(printer.receipts.size(), 1);
    EXPECT_EQ(prompter.boxes.texts(), QStringList({"Till paper receipt printer has not been selected!"}));
}
