// The till receipt drawn to PDF and read back with pdftotext: where each
// value lands (in inches on the letter page), the lines, the copies and the
// page break with its repeated column header.

#include "common/clock.h"
#include "common/settings.h"
#include "desk/basket/basketreceipt.h"
#include "pos/deviceerror.h"
#include "pos/devicetests.h"
#include "pos/receipt.h"
#include "pos/tests/pdfread.h"
#include "testsupport/scriptedprompter.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using money::Currency;
using rk::pos::Receipt;
using rk::test::PdfWord;

namespace {

// Parses decimal text such as "2.50" into the Currency the postings use.
Currency cur(const char* text) { return Currency::fromDecimalText(QString::fromLatin1(text)); }

enum class Edge { Left, Right, Centre };

// A word whose left or right edge (or middle) is at x inches and whose top
// is at y inches on the page, give or take 2 points.
::testing::AssertionResult wordAt(const QList<PdfWord>& words, const QString& text, int page, Edge edge, double x,
                                  double y)
{
    // Where the same text sits on that page in the wrong place, in inches, for the failure
    // message.
    QStringList seen;
    for (const PdfWord& w : words) {
        if (w.text != text || w.page != page)
            continue;
        // Centre takes the box's midpoint, so a centred word matches whatever its width.
        const double wx = edge == Edge::Left ? w.xMin : edge == Edge::Right ? w.xMax : (w.xMin + w.xMax) / 2;
        // Inches become points at 72 per inch; x 0.25 is 18 pt, so a left edge between 16 and 20
        // pt passes.
        if (qAbs(wx - x * 72) <= 2.0 && qAbs(w.yMin - y * 72) <= 2.0)
            return ::testing::AssertionSuccess();
        seen << QStringLiteral("(%1, %2)").arg(wx / 72, 0, 'f', 3).arg(w.yMin / 72, 0, 'f', 3);
    }
    return ::testing::AssertionFailure() << "'" << text.toStdString() << "' on page " << page << " not at ("
                                         << x << ", " << y << ") in; found at " << seen.join(QStringLiteral(" ")).toStdString();
}

// A page of -1 counts the word across all pages.
int count(const QList<PdfWord>& words, const QString& text, int page = -1)
{
    int n = 0;
    for (const PdfWord& w : words)
        n += (w.text == text && (page < 0 || w.page == page)) ? 1 : 0;
    return n;
}

struct ReceiptFixture : ::testing::Test {
    QTemporaryDir dir;
    // Built before SetUp runs, so it holds the default locale the test started with, which
    // TearDown puts back.
    QLocale before;
    rk::Settings settings;

    void SetUp() override
    {
        // US English makes dates month first with two-digit years, such as 1/5/26, as every
        // assertion on dates expects.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Hyphenated values stay single words in pdftotext's word list, so wordAt can find each by
        // its exact text.
        settings.storeName = QStringLiteral("Videodrome");
        settings.address1 = QStringLiteral("12-High-Street");
        settings.address2 = QStringLiteral("Unit-4");
        settings.cityState = QStringLiteral("Springfield,");
        settings.zip = QStringLiteral("62701");
        settings.telephone = QStringLiteral("555-0142");
        settings.footerText = QStringLiteral("Come-again!");
        settings.currencySymbol = QStringLiteral("$");
    }
    void TearDown() override { QLocale::setDefault(before); }

    QString print(const Receipt& r, int copies = 1)
    {
        // Each call writes a new numbered file, so several prints in one test never overwrite each
        // other.
        const QString pdf = dir.filePath(QStringLiteral("receipt%1.pdf").arg(++m_count));
        rk::pos::ReceiptJob job;
        job.pdfFile = pdf;
        job.copies = copies;
        // A fixed afternoon moment makes the header's date and its PM time known to the
        // assertions.
        job.printedAt = QDateTime(QDate(2026, 1, 5), QTime(14, 30), Qt::UTC);
        rk::pos::printReceipt(r, job);
        return pdf;
    }

    // A rental of two items, with a product and a rental item sold in the
    // same basket and a bundle of prepaid rentals bought.
    rk::pos::ReceiptPosting posting()
    {
        using namespace rk::basket;
        // Five basket lines: two rentals, a prepaid bundle, one product and a rental item sold
        // outright.
        std::vector<TransDat> basket(5);
        basket[0].kind = kRentalItemLine;
        basket[0].title = QStringLiteral("Casablanca");
        basket[0].dueDate = QDateTime(QDate(2026, 1, 7), QTime(23, 0), Qt::UTC);
        basket[0].price = cur("2.50");
        basket[1].kind = kRentalItemLine;
        basket[1].title = QStringLiteral("Vertigo");
        // Due exactly at midnight, so its row shows the date without a time.
        basket[1].dueDate = QDateTime(QDate(2026, 1, 8), QTime(0, 0), Qt::UTC);
        basket[1].price = cur("2.00");
        basket[2].kind = kPrepaidBundleLine;
        basket[2].title = QStringLiteral("Bundle-of-ten");
        basket[2].itemId = 10;
        basket[2].price = cur("15.00");
        basket[3].kind = kProductLine;
        basket[3].title = QStringLiteral("Popcorn");
        basket[3].qty = 1;
        basket[3].price = cur("1.25");
        basket[4].kind = kRentalItemLine;
        // sold turns this rental item into a sale row, printed with X and a quantity instead of a
        // due moment.
        basket[4].sold = true;
        basket[4].title = QStringLiteral("Jaws");
        basket[4].price = cur("4.99");

        rk::pos::ReceiptPosting p;
        p.memberId = QStringLiteral("M1001");
        p.firstName = QString(); // no first name: the name begins with a blank
        p.lastName = QStringLiteral("Garcia");
        p.balanceAfter = cur("-5.25");
        p.transId = 4711;
        // The subtotal includes the bundle: 2.50 + 2.00 + 15.00 + 1.25 + 4.99 = 25.74.
        p.subtotal = cur("25.74");
        p.tax1 = cur("1.29");
        p.tax2 = cur("0.26");
        // Paid is 25.74 + 1.29 + 0.26 = 27.29, and 30 tendered less 27.29 gives the change 2.71.
        p.tendered = 30;
        p.change = 2.71;
        p.paid = 27.29;
        // A debit card payment prints as Paid-Check:.
        p.payment = rk::pos::PaymentChoice::DebitCard;
        p.prepaidShown = QStringLiteral("12");
        p.workerId = QStringLiteral("kim");
        p.tax1Label = QStringLiteral("GST");
        p.tax2Label = QStringLiteral("PST");
        // receiptLines builds the rows from the basket; the bundle yields none, as the layout test
        // checks.
        p.lines = receiptLines(basket, settings.currencySymbol);
        return p;
    }

private:
    int m_count = 0;
};

} // namespace

TEST_F(ReceiptFixture, EveryValueLandsWhereTheLayoutPutsIt)
{
    const Receipt r = rk::pos::postingReceipt(settings, posting());
    EXPECT_EQ(r.name, QStringLiteral(" Garcia"));
    // The city and the zip are joined by two blanks.
    EXPECT_EQ(r.add3, QStringLiteral("Springfield,  62701"));
    const QList<PdfWord> w = rk::test::pdfWords(print(r));

    // The column: left 0.25, top 0.07. Header band.
    const double L = 0.25, T = 0.07, centre = L + 2.59 / 2;
    // Centred header lines are checked by their midpoint: 0.25 + 2.59 / 2 = 1.545 in.
    EXPECT_TRUE(wordAt(w, QStringLiteral("Videodrome"), 0, Edge::Centre, centre, T + 0.27));
    EXPECT_TRUE(wordAt(w, QStringLiteral("12-High-Street"), 0, Edge::Centre, centre, T + 0.445));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Unit-4"), 0, Edge::Centre, centre, T + 0.62));
    EXPECT_TRUE(wordAt(w, QStringLiteral("555-0142"), 0, Edge::Centre, centre, T + 0.97));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Customer"), 0, Edge::Left, L, T + 1.24));
    // The customer values start 0.86 in to the right of their labels.
    EXPECT_TRUE(wordAt(w, QStringLiteral("M1001"), 0, Edge::Left, L + 0.86, T + 1.24));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Name:"), 0, Edge::Left, L, T + 1.38));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Receipt#:"), 0, Edge::Left, L, T + 1.52));
    EXPECT_TRUE(wordAt(w, QStringLiteral("4711"), 0, Edge::Left, L + 0.86, T + 1.52));
    EXPECT_TRUE(wordAt(w, QStringLiteral("1/5/26"), 0, Edge::Left, L, T + 1.8));
    // The header's time is right-aligned, so its last word, PM, ends at 0.25 + 2.5 = 2.75 in.
    EXPECT_TRUE(wordAt(w, QStringLiteral("PM"), 0, Edge::Right, L + 2.5, T + 1.8));
    // The name keeps its leading blank: it starts one blank's width right
    // of the other values (a blank of 8-point Liberation Sans is 2.2 pt).
    for (const PdfWord& garcia : w) {
        if (garcia.text == QStringLiteral("Garcia")) {
            // The name's first visible letter sits one blank's width right of the value column,
            // within 0.6 pt.
            EXPECT_NEAR(garcia.xMin - (L + 0.86) * 72, 2.2, 0.6);
        }
    }
    // "Springfield," and the zip two blanks apart on one centred line.
    for (const PdfWord& city : w) {
        if (city.text == QStringLiteral("Springfield,")) {
            // Only the line's height is checked, 0.795 in below the column top.
            EXPECT_NEAR(city.yMin, (T + 0.795) * 72, 2.0);
        }
    }

    // Column header, then four lines (the bundle has none).
    const double H = T + 1.95;
    // The column header is 1.95 in below the column top, its texts a further 0.03 in down: 0.07 +
    // 1.95 + 0.03 = 2.05 in.
    EXPECT_TRUE(wordAt(w, QStringLiteral("Due"), 0, Edge::Left, L + 0.03, H + 0.03));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Item"), 0, Edge::Left, L + 0.53, H + 0.03));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Price"), 0, Edge::Right, L + 1.95 + 0.58, H + 0.03));
    const double B = H + 0.17;
    // Rows are 0.17 in apart, the first 0.17 in under the header, each row's text 0.02 in below
    // the row's top.
    EXPECT_TRUE(wordAt(w, QStringLiteral("1/7/26"), 0, Edge::Left, L + 0.03, B + 0.02));
    // Prices are right-aligned, ending 0.25 + 2.01 + 0.54 = 2.80 in from the left edge.
    EXPECT_TRUE(wordAt(w, QStringLiteral("$2.50"), 0, Edge::Right, L + 2.01 + 0.54, B + 0.02));
    EXPECT_TRUE(wordAt(w, QStringLiteral("1/8/26"), 0, Edge::Left, L + 0.03, B + 0.17 + 0.02));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Vertigo"), 0, Edge::Left, L + 0.54, B + 0.17 + 0.02));
    // Sold rows print X and the quantity in the Due column.
    EXPECT_TRUE(wordAt(w, QStringLiteral("X1"), 0, Edge::Left, L + 0.03, B + 0.34 + 0.02));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Popcorn"), 0, Edge::Left, L + 0.54, B + 0.34 + 0.02));
    EXPECT_TRUE(wordAt(w, QStringLiteral("$1.25"), 0, Edge::Right, L + 2.55, B + 0.34 + 0.02));
    EXPECT_TRUE(wordAt(w, QStringLiteral("X1"), 0, Edge::Left, L + 0.03, B + 0.51 + 0.02));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Jaws"), 0, Edge::Left, L + 0.54, B + 0.51 + 0.02));
    // The bundle leaves no trace: neither its title nor its price prints.
    EXPECT_EQ(count(w, QStringLiteral("Bundle-of-ten")), 0);
    EXPECT_EQ(count(w, QStringLiteral("$15.00")), 0);

    // Totals band.
    const double S = B + 4 * 0.17;
    // The totals band starts under the four rows; its amounts end at 0.25 + 0.64 + 0.85 = 1.74 in.
    EXPECT_TRUE(wordAt(w, QStringLiteral("Sub"), 0, Edge::Left, L, S + 0.05));
    EXPECT_TRUE(wordAt(w, QStringLiteral("$25.74"), 0, Edge::Right, L + 0.64 + 0.85, S + 0.05));
    EXPECT_TRUE(wordAt(w, QStringLiteral("GST"), 0, Edge::Left, L, S + 0.22));
    EXPECT_TRUE(wordAt(w, QStringLiteral("$1.29"), 0, Edge::Right, L + 1.49, S + 0.22));
    EXPECT_TRUE(wordAt(w, QStringLiteral("PST"), 0, Edge::Left, L, S + 0.39));
    EXPECT_TRUE(wordAt(w, QStringLiteral("$0.26"), 0, Edge::Right, L + 1.49, S + 0.39));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Total:"), 0, Edge::Left, L, S + 0.56));
    EXPECT_TRUE(wordAt(w, QStringLiteral("$27.29"), 0, Edge::Right, L + 1.49, S + 0.56));
    // The payment figures form a second column starting 0.9 in further right, their amounts ending
    // at 0.25 + 1.54 + 0.9 = 2.69 in.
    const double R = L + 1.54 + 0.9;
    EXPECT_TRUE(wordAt(w, QStringLiteral("Tendered:"), 0, Edge::Left, L + 0.9, S + 0.76));
    EXPECT_TRUE(wordAt(w, QStringLiteral("$30.00"), 0, Edge::Right, R, S + 0.76));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Change:"), 0, Edge::Left, L + 0.9, S + 0.93));
    EXPECT_TRUE(wordAt(w, QStringLiteral("$2.71"), 0, Edge::Right, R, S + 0.93));
    // The debit card label carries the amount paid, the same $27.29 as the total.
    EXPECT_TRUE(wordAt(w, QStringLiteral("Paid-Check:"), 0, Edge::Left, L + 0.9, S + 1.10));
    EXPECT_TRUE(wordAt(w, QStringLiteral("$27.29"), 0, Edge::Right, R, S + 1.10));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Acc."), 0, Edge::Left, L + 0.9, S + 1.27));
    // A negative balance prints the minus sign before the currency symbol.
    EXPECT_TRUE(wordAt(w, QStringLiteral("-$5.25"), 0, Edge::Right, R, S + 1.27));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Prepaid"), 0, Edge::Left, L + 0.9, S + 1.50));
    // The prepaid figure prints exactly as the window showed it, with no currency symbol.
    EXPECT_TRUE(wordAt(w, QStringLiteral("12"), 0, Edge::Right, R, S + 1.50));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Salesman"), 0, Edge::Left, L + 0.1, S + 1.72));
    EXPECT_TRUE(wordAt(w, QStringLiteral("kim"), 0, Edge::Right, L + 0.74 + 0.62, S + 1.72));
    EXPECT_TRUE(wordAt(w, QStringLiteral("Signature:"), 0, Edge::Left, L + 0.1, S + 2.59));
    // Forty asterisks under the signature label, which pdftotext reads as one word.
    EXPECT_TRUE(wordAt(w, QString(40, QLatin1Char('*')), 0, Edge::Left, L + 0.11, S + 2.78));
    // The footer is centred at 0.25 + 0.14 + 1.11 = 1.50 in.
    EXPECT_TRUE(wordAt(w, QStringLiteral("Come-again!"), 0, Edge::Centre, L + 0.14 + 1.11, S + 2.92));
}

TEST_F(ReceiptFixture, OneRowPerRentedOrSoldItem)
{
    const Receipt r = rk::pos::postingReceipt(settings, posting());
    const QStringList pages = rk::test::pdfPagesText(print(r));
    ASSERT_EQ(pages.size(), 1);
    // The rows between the column header and the totals.
    const QStringList text = pages[0].split(QLatin1Char('\n'));
    QStringList rows;
    bool inLines = false;
    for (const QString& line : text) {
        const QString row = line.simplified();
        if (row.startsWith(QLatin1String("Sub Total:")))
            break;
        if (inLines && !row.isEmpty())
            rows << row;
        inLines = inLines || row == QLatin1String("Due Item Price");
    }
    // Joining with '|' compares all rows in one assertion and shows both whole lists when they
    // differ.
    EXPECT_EQ(rows.join(QLatin1Char('|')).toStdString(),
              QStringList({QStringLiteral("1/7/26 11:00 PM Casablanca $2.50"),
                           QStringLiteral("1/8/26 Vertigo $2.00"), // due at midnight: the date alone
                           QStringLiteral("X1 Popcorn $1.25"), QStringLiteral("X1 Jaws $4.99")})
                  .join(QLatin1Char('|'))
                  .toStdString());
}

// A due moment wider than the Due column prints whole, whatever its width:
// the title moves right instead.
TEST_F(ReceiptFixture, DueMomentsWiderThanTheColumnPrintWhole)
{
    Receipt r = rk::pos::postingReceipt(settings, posting());
    // The rows are replaced by five due moments of different widths, from one-digit month and day
    // up to two-digit ones with late times.
    r.lines.clear();
    QStringList expected;
    for (const QDateTime& due : {QDateTime(QDate(2026, 1, 9), QTime(18, 0), Qt::UTC),
                                 QDateTime(QDate(2026, 1, 10), QTime(18, 0), Qt::UTC),
                                 QDateTime(QDate(2026, 10, 10), QTime(10, 0), Qt::UTC),
                                 QDateTime(QDate(2026, 12, 31), QTime(23, 59), Qt::UTC),
                                 QDateTime(QDate(2026, 11, 28), QTime(1, 5), Qt::UTC)}) {
        r.lines << rk::pos::rentedLine(due, QStringLiteral("Vertigo"), cur("2"), QStringLiteral("$"));
        // The expected text comes from receiptDueText itself, so only the printing of the whole
        // text is under test, not its format.
        expected << rk::pos::receiptDueText(due) + QStringLiteral(" Vertigo $2.00");
    }
    QStringList rows;
    // value(0) gives an empty text when the PDF has no page, so the comparison then fails instead
    // of crashing.
    for (const QString& line : rk::test::pdfPagesText(print(r)).value(0).split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("Vertigo")))
            rows << line.simplified();
    EXPECT_EQ(rows.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
}

TEST_F(ReceiptFixture, CopiesAreWholeReceiptsInOneDocument)
{
    const Receipt r = rk::pos::postingReceipt(settings, posting());
    const QString pdf = print(r, 3);
    const QList<PdfWord> w = rk::test::pdfWords(pdf);
    // Three copies give three pages, each a whole receipt with the store header, the line and the
    // signature.
    EXPECT_EQ(rk::test::pdfPagesText(pdf).size(), 3);
    for (int page = 0; page < 3; ++page) {
        EXPECT_TRUE(wordAt(w, QStringLiteral("Videodrome"), page, Edge::Centre, 0.25 + 2.59 / 2, 0.07 + 0.27));
        EXPECT_EQ(count(w, QStringLiteral("Casablanca"), page), 1);
        EXPECT_EQ(count(w, QStringLiteral("Signature:"), page), 1);
    }
    // One copy gives a single page.
    EXPECT_EQ(rk::test::pdfPagesText(print(r, 1)).size(), 1);
}

TEST_F(ReceiptFixture, ALongReceiptRepeatsTheColumnHeaderOnItsNextPage)
{
    Receipt r = rk::pos::postingReceipt(settings, posting());
    r.lines.clear();
    // Forty rows are more than the 25 that fit on a first page.
    for (int i = 1; i <= 40; ++i)
        r.lines << rk::pos::ReceiptLine{QStringLiteral("X1"), QStringLiteral("Title-%1").arg(i), QStringLiteral("$1.00")};
    const QString pdf = print(r, 2);
    const QList<PdfWord> w = rk::test::pdfWords(pdf);
    ASSERT_EQ(rk::test::pdfPagesText(pdf).size(), 4); // two copies of two pages

    // 25 lines fit under the header on the first page; the rest follow the
    // column header at the top of the second, then the totals.
    const double L = 0.25, T = 0.07;
    for (int page : {0, 2}) {
        // Title-25 is row index 24: 0.07 + 1.95 + 0.17 + 24 × 0.17 + 0.02 = 6.29 in from the top.
        EXPECT_TRUE(wordAt(w, QStringLiteral("Title-25"), page, Edge::Left, L + 0.54, T + 1.95 + 0.17 + 24 * 0.17 + 0.02));
        EXPECT_EQ(count(w, QStringLiteral("Title-26"), page), 0);
        // On the following page the column header sits at the column top, 0.03 in down, with no
        // store header above it.
        EXPECT_TRUE(wordAt(w, QStringLiteral("Due"), page + 1, Edge::Left, L + 0.03, T + 0.03));
        EXPECT_TRUE(wordAt(w, QStringLiteral("Price"), page + 1, Edge::Right, L + 2.53, T + 0.03));
        EXPECT_TRUE(wordAt(w, QStringLiteral("Title-26"), page + 1, Edge::Left, L + 0.54, T + 0.17 + 0.02));
        // Title-40 is the fifteenth row there, index 14.
        EXPECT_TRUE(wordAt(w, QStringLiteral("Title-40"), page + 1, Edge::Left, L + 0.54, T + 0.17 + 14 * 0.17 + 0.02));
        // The totals begin after those 15 rows, with the band's own 0.05 in offset.
        EXPECT_TRUE(wordAt(w, QStringLiteral("Sub"), page + 1, Edge::Left, L, T + 0.17 + 15 * 0.17 + 0.05));
        // All rows are sales marked X1, so the only Due on the first page is the column header.
        EXPECT_EQ(count(w, QStringLiteral("Due"), page), 1);
        EXPECT_EQ(count(w, QStringLiteral("Videodrome"), page + 1), 0);
    }
}

TEST_F(ReceiptFixture, LongTitlesStopBeforeThePrice)
{
    Receipt r = rk::pos::postingReceipt(settings, posting());
    // A single sold row whose title is far wider than the item column.
    r.lines = {{QStringLiteral("X2"), QStringLiteral("The Discreet Charm of the Bourgeoisie Collector's Edition"),
                QStringLiteral("$19.98")}};
    const QList<PdfWord> w = rk::test::pdfWords(print(r));
    double titleEnd = 0, priceStart = 0;
    for (const PdfWord& word : w) {
        if (word.text == QStringLiteral("$19.98"))
            priceStart = word.xMin;
        else if (qAbs(word.yMin - (0.07 + 1.95 + 0.17 + 0.02) * 72) < 2 && word.text != QStringLiteral("X2"))
            titleEnd = qMax(titleEnd, word.xMax);
    }
    ASSERT_GT(priceStart, 0);
    // The title stops at 0.25 + 0.54 + 1.44 = 2.23 in, with half a point to spare.
    EXPECT_LE(titleEnd, (0.25 + 0.54 + 1.44) * 72 + 0.5);
    EXPECT_LT(titleEnd, priceStart);
}

TEST(ReceiptPrinter, AnUnknownPrinterIsAFailureNotTheDefaultPrinter)
{
    rk::pos::ReceiptJob job;
    job.printerName = QStringLiteral("No-Such-Printer");
    // A printer name the print system does not know throws DeviceError instead of falling back to
    // the default printer.
    EXPECT_THROW(rk::pos::printReceipt(Receipt{}, job), rk::pos::DeviceError);

    rk::Settings s;
    s.receiptPrinter = QStringLiteral("No-Such-Printer");
    rk::FixedClock clock;
    rk::test::ScriptedPrompter prompter;
    // The till printer catches that failure and shows the error text instead of throwing.
    rk::pos::TillReceiptPrinter(s, clock, prompter).print(Receipt{});
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Error printing receipt! To setup receipt printer go to file options")});
}

namespace {

// Keeps the receipts it is asked to print.
struct RecordingPrinter : rk::pos::ReceiptPrinter {
    // Keeps each receipt, so the test can inspect what testReceiptPrinter built without printing.
    QList<Receipt> printed;
    void print(const Receipt& r) override { printed << r; }
};

} // namespace

TEST(TestReceipt, ChecksThePageThenPrintsTheSample)
{
    rk::Settings live;
    live.cityState = QStringLiteral("Springfield");
    live.zip = QStringLiteral("62701");
    live.receiptPrinter = QStringLiteral("Old");
    live.storeName = QStringLiteral("Videodrome");
    live.footerText = QStringLiteral("Be kind, rewind");
    live.currencySymbol = QStringLiteral("$");
    RecordingPrinter printer;
    rk::test::ScriptedPrompter prompter;

    rk::pos::ReceiptPage page;
    page.tillPaper = false;
    page.printer = QStringLiteral("POS-80");
    page.feedLinesText = QStringLiteral("3");
    // Without till paper the page is refused before its feed-lines field is even read.
    EXPECT_FALSE(rk::pos::testReceiptPrinter(page, live, printer, prompter));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Till paper receipt printer has not been selected!")});

    prompter.clear();
    page.tillPaper = true;
    page.feedLinesText = QStringLiteral("three");
    EXPECT_FALSE(rk::pos::testReceiptPrinter(page, live, printer, prompter));
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("Quorvane|Invalid value in the bottom feed lines field!"));
    EXPECT_TRUE(printer.printed.isEmpty());
    // A refused page leaves the live printer choice as it was.
    EXPECT_EQ(live.receiptPrinter, QStringLiteral("Old"));

    // A count outside 0..20 is refused with the range.
    prompter.clear();
    page.feedLinesText = QStringLiteral("25");
    EXPECT_FALSE(rk::pos::testReceiptPrinter(page, live, printer, prompter));
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.last().detail, QStringLiteral("Type a whole number from 0 to 20."));
    EXPECT_TRUE(printer.printed.isEmpty());

    // The printer choice, the control codes and the count go to the live
    // settings.
    prompter.clear();
    // Blanks around the count and the control codes are trimmed, and the trimmed count is written
    // back into the page.
    page.feedLinesText = QStringLiteral(" 0 ");
    page.controlBefore = QStringLiteral("  27+64 ");
    EXPECT_TRUE(rk::pos::testReceiptPrinter(page, live, printer, prompter));
    EXPECT_EQ(page.feedLinesText, QStringLiteral("0"));
    EXPECT_EQ(live.bottomFeedLines, 0);
    EXPECT_EQ(live.receiptPrinter, QStringLiteral("POS-80"));
    EXPECT_EQ(live.controlBefore, QStringLiteral("27+64"));
    ASSERT_EQ(printer.printed.size(), 1);
    const Receipt& r = printer.printed[0];
    // The store's own name and footer; figures that add up.
    EXPECT_EQ(r.storeName, QStringLiteral("Videodrome"));
    EXPECT_EQ(r.add3, QStringLiteral("Springfield  62701"));
    // The sample receipt has one rental row with a due date and no time.
    EXPECT_EQ(r.lines, (QList<rk::pos::ReceiptLine>{{QStringLiteral("6/2/2008"), QStringLiteral("Casablanca"),
                                                     QStringLiteral("$1.50")}}));
    EXPECT_EQ(r.subtotal, QStringLiteral("$1.50"));
    // The sample's figures add up: 1.50 + 0.05 + 0.10 = 1.65 total, and 2.00 - 1.65 = 0.35 change.
    EXPECT_EQ(r.tax1Val, QStringLiteral("$0.05"));
    EXPECT_EQ(r.tax2Val, QStringLiteral("$0.10"));
    EXPECT_EQ(r.total, QStringLiteral("$1.65"));
    EXPECT_EQ(r.tendered, QStringLiteral("$2.00"));
    EXPECT_EQ(r.change, QStringLiteral("$0.35"));
    EXPECT_EQ(r.paid, QStringLiteral("$1.65"));
    EXPECT_EQ(r.footerText, QStringLiteral("Be kind, rewind"));
}
