// Closing the till on a store filled by the counter's own postings: the
// expected cash comes to the float plus what the cash postings put in the
// drawer less what a later void paid back, the count and the difference
// are stored, the till report prints them, and a closed shift stays as it
// was closed.

#include "counter/sales/sale.h"
#include "counter/transactions/transactions.h"
#include "demo/counterprompter.h"
#include "desk/rental/checkout.h"
#include "desk/rental/tests/rentalfixture.h"
#include "money/format.h"
#include "pos/tests/pdfread.h"
#include "reports/till.h"
#include "reports/writers.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace rk;
using namespace rk::reports;
using demo::Pay;
using money::Currency;
using test::cur;

namespace {

// Formats an amount with a grouped two-decimal pattern, so the expected report lines can be built
// from computed amounts; under the US locale set in the fixture, 1234.5 gives "1,234.50".
QString amt(Currency c) { return money::formatMoney(c, QStringLiteral("###,##0.00")); }

// Each test runs as worker 2 ("dee") in a rental store with a US English default locale. tendered
// and change add up the cash postings that pass through cashIn, so they can be compared with the
// till's own figures.
class TillTest : public ::testing::Test, public test::RentalStore {
protected:
    TillTest()
    {
        // Dates and amounts in the report depend on the default locale, for example "1/5/26 9:00
        // AM". m_locale is built before this body runs, so it holds the previous default, and the
        // destructor puts that back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Shifts belong to the logged-in worker. This row lets the report print "Dee Clerk" and
        // lets openShiftOf(..., 2) find the shift.
        store.exec(QStringLiteral("INSERT INTO WORKERS (WID, ID, FIRSTNAME, LASTNAME) VALUES (2, 'dee', 'Dee', 'Clerk')"));
        session().login.wid = 2;
        session().login.id = QStringLiteral("dee");
    }
    ~TillTest() override { QLocale::setDefault(m_locale); }

    Session& session() { return store.session(); }
    // Sets the store's clock to the given January 2026 day and hour. The open and close times of
    // the shifts in these tests follow it.
    void at(int day, int hour) { store.clock().set(QDate(2026, 1, day), QTime(hour, 0)); }

    // The drawer's takings of a transaction as posted: tendered less change
    // when paid in cash.
    Currency cashIn(qint64 transId)
    {
        db::Query q(store.db(), QStringLiteral("SELECT CASH, TENDERED, CHANGE FROM TRANS WHERE TRANSID = :t"));
        q.bind(QStringLiteral("t"), transId).exec();
        EXPECT_TRUE(q.next());
        // A posting with no cash, such as a card sale, returns zero and leaves the running totals
        // alone. For a cash posting with 10.00 tendered and 5.50 change, it adds to both totals
        // and returns 4.50 for the drawer.
        if (q.money(QStringLiteral("CASH")) == Currency())
            return Currency();
        tendered += q.money(QStringLiteral("TENDERED"));
        change += q.money(QStringLiteral("CHANGE"));
        return q.money(QStringLiteral("TENDERED")) - q.money(QStringLiteral("CHANGE"));
    }

    // Posts a popcorn sale at 1.50 each through the counter's own sale path, with the scripted
    // clerk answering. For example, qty 3 comes to 4.50. It expects no refusal and returns the new
    // transaction id.
    qint64 sell(int qty, payment::Method method)
    {
        sales::SaleBasket basket(0, 0, 1);
        basket.addProduct({1, QStringLiteral("P1"), QStringLiteral("Popcorn"), cur("1.50"), qty});
        const auto answers = sales::askSale(basket, method, clerk);
        EXPECT_TRUE(answers);
        const sales::SaleResult r = sales::saveSale(session(), basket, *answers);
        EXPECT_EQ(r.refusal, QString());
        return r.transId;
    }

    // Checks out the item with reference ref to subscriber subsId, paying in cash. pay chooses how
    // the clerk answers the payment question.
    qint64 rent(int subsId, const char* ref, Pay pay)
    {
        rental::RentalDesk desk(session(), subsId, 0, 1);
        EXPECT_TRUE(desk.addItem(QString::fromLatin1(ref), clerk));
        clerk.pay = pay;
        const auto answers = rental::askCheckout(session(), desk, payment::Method::Cash, clerk);
        EXPECT_TRUE(answers);
        const rental::CheckoutResult r = rental::saveCheckout(session(), desk, *answers);
        EXPECT_EQ(r.refusal, QString());
        return r.transId;
    }

    // Voids a posted transaction through the same ask-then-save path the counter uses. The test
    // stops if the questions are not answered.
    void voidIt(qint64 transId)
    {
        const auto answers = transactions::askVoid(store.db(), transId, clerk);
        ASSERT_TRUE(answers);
        EXPECT_EQ(transactions::saveVoid(session(), transId, *answers).refusal, QString());
    }

    // Opens a shift for the logged-in worker with the given float and returns its id.
    qint64 start(const char* openingFloat)
    {
        const ShiftStartResult r = saveShiftStart(session(), cur(openingFloat));
        EXPECT_EQ(r.refusal, QString());
        return r.shiftId;
    }

    // The count of `total` in notes and coins, largest first.
    static TillCount countOf(Currency total)
    {
        TillCount c;
        Currency left = total;
        for (const Currency& d : denominations()) {
            int n = 0;
            while (left >= d) {
                left -= d;
                ++n;
            }
            c.pieces << qMakePair(d, n);
        }
        return c;
    }

    demo::CounterPrompter clerk;
    Currency tendered, change;
    QLocale m_locale;
};

} // namespace

TEST_F(TillTest, ShiftWithSalesChangeAnAccountPaymentAndVoidsClosesTwoShortAndPrintsIt)
{
    // Sunday's shift: a cash sale; closed in the evening.
    at(4, 9);
    // Sunday's float is 50.00, and a sale of 3 at 1.50 puts 4.50 in the drawer. The count then
    // matches the expected total, so over/short is zero.
    const qint64 sunday = start("50.00");
    const qint64 sundaySale = sell(3, payment::Method::Cash);
    const Currency sundayCash = cashIn(sundaySale);
    at(4, 18);
    const Currency sundayExpected = cur("50.00") + sundayCash;
    const CloseResult sundayClosed = saveShiftClose(session(), sunday, countOf(sundayExpected));
    ASSERT_EQ(sundayClosed.refusal, QString());
    EXPECT_EQ(sundayClosed.shift.overShort, Currency());
    // The totals are cleared so that Monday's cash taken and change given start from zero.
    tendered = change = Currency();

    // Monday: float 100; two cash sales with change, a rental settling
    // what the member owes (a payment on account), a card sale (not cash),
    // a cash sale voided at once (never counted), and Sunday's sale voided:
    // its cash goes back out of Monday's drawer.
    at(5, 9);
    const qint64 monday = start("100.00");
    // A second start while this worker's shift is open is refused, and the open shift is left as
    // it is.
    EXPECT_EQ(saveShiftStart(session(), cur("10")).refusal, kShiftAlreadyOpen);
    // Member 7 owes 4. Paying with Pay::Settle collects that debt in the rental's cash, which
    // brings ACCBAL back to zero.
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = -4 WHERE SUBSID = 7"));
    Currency drawer = cur("100.00");
    drawer += cashIn(sell(2, payment::Method::Cash));
    drawer += cashIn(sell(5, payment::Method::Cash));
    const qint64 settled = rent(7, "V1", Pay::Settle);
    EXPECT_EQ(money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")), Currency());
    drawer += cashIn(settled);
    // The card sale is not passed to cashIn, so neither the drawer nor the totals include it.
    sell(1, payment::Method::CreditCard);
    // cashIn reads the sale that is voided at once, and then the totals are put back. The till
    // figures are expected to leave out a transaction that was voided within the same shift it was
    // posted in.
    const Currency takenBefore = tendered, changeBefore = change;
    const qint64 voidedAtOnce = sell(4, payment::Method::Cash);
    cashIn(voidedAtOnce);
    tendered = takenBefore;
    change = changeBefore;
    voidIt(voidedAtOnce);
    // Sunday's shift has already closed with this sale's cash in it, so voiding it on Monday
    // counts as cash paid out of Monday's drawer.
    voidIt(sundaySale);
    drawer -= sundayCash;

    // What the drawer should hold, as the close window shows it.
    at(5, 18);
    // These are the figures the close window shows: the open shift, counted up to today and up to
    // the current void key. They are the same inputs postShiftClose uses.
    const TillShift open = *openShiftOf(store.db(), 2);
    const TillFigures f = tillFigures(store.db(), open, QDate(2026, 1, 5), db::currentKey(store.db(), "GEN_DELTRANS_ID"));
    EXPECT_EQ(f.openingFloat, cur("100.00"));
    EXPECT_EQ(f.cashTaken, tendered);
    EXPECT_EQ(f.changeGiven, change);
    EXPECT_EQ(f.paidOut, sundayCash);
    EXPECT_EQ(f.expected(), drawer);
    // Checks that the scenario really gives change, so a mistake in handling change could not pass
    // unnoticed.
    EXPECT_GT(f.changeGiven, Currency());

    // Counted 2.00 short, by denomination.
    const TillCount counted = countOf(drawer - cur("2.00"));
    const CloseResult closed = saveShiftClose(session(), monday, counted);
    ASSERT_EQ(closed.refusal, QString());
    EXPECT_EQ(closed.shift.expected, drawer);
    EXPECT_EQ(closed.shift.counted, drawer - cur("2.00"));
    EXPECT_EQ(closed.shift.overShort, cur("-2.00"));
    EXPECT_EQ(closed.shift.counts, counted.text());
    // Closing clears OPENWID, and openShiftOf searches by that column, so the worker no longer has
    // an open shift.
    EXPECT_FALSE(openShiftOf(store.db(), 2));

    // Sunday's closed shift kept its figures; the store refuses to change
    // either closed shift, and the later void is not counted twice.
    EXPECT_EQ(findShift(store.db(), sunday)->expected, sundayExpected);
    EXPECT_THROW(store.exec(QStringLiteral("UPDATE TILLSHIFTS SET COUNTED = 0 WHERE SHIFTID = %1").arg(monday)),
                 db::Error);
    // Closing the shift again is refused, because the lock step in postShiftClose finds no open
    // row.
    EXPECT_EQ(saveShiftClose(session(), monday, counted).refusal, kShiftClosedElsewhere);
    // A new start on the same day is refused, because a shift of this worker already has a TODATE
    // of today.
    EXPECT_EQ(saveShiftStart(session(), cur("10")).refusal, kShiftClosedToday);

    // The till report, read back from its PDF.
    const Report report = tillReport(session(), closed.shift);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("till.pdf"));
    writeReportFile(report, FileFormat::Pdf, pdf);
    const QStringList pages = test::pdfPagesText(pdf);
    ASSERT_EQ(pages.size(), 1);
    // pdftotext spaces text by column position, so blank lines are dropped and runs of spaces are
    // squeezed before comparing.
    QStringList printed;
    for (const QString& l : pages[0].split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            printed << l.simplified();
    QStringList countLines;
    // The counts text is rebuilt as one line per denomination, with "Drawer count: " on the first
    // line only, the same way tillReport splits it.
    for (const QString& part : counted.text().split(QStringLiteral(", ")))
        countLines << (countLines.isEmpty() ? QStringLiteral("Drawer count: ") : QString()) + part;
    EXPECT_EQ(printed, QStringList({
                           "Till Report",
                           "Dee Clerk: 1/5/26 9:00 AM To 1/5/26 6:00 PM",
                           "Opening float: 100.00",
                           "Cash taken: " + amt(tendered),
                           "Change given: " + amt(change),
                           "Cash paid out (voids): " + amt(sundayCash),
                           "Expected cash: " + amt(drawer),
                           "Counted cash: " + amt(drawer - cur("2.00")),
                           "Over/short: -2.00",
                       }) + countLines + QStringList{QStringLiteral("Page 1 1/5/26")});
}

TEST(TillCount, OneAmountOrPiecesByDenomination)
{
    TillCount pieces;
    // The zero count for 5 is left out of the text. The total is 20 x 3 + 0.25 x 4 = 61.00.
    pieces.pieces = {{cur("20"), 3}, {cur("0.25"), 4}, {cur("5"), 0}};
    EXPECT_EQ(pieces.total(), cur("61.00"));
    EXPECT_EQ(pieces.text(), QStringLiteral("20.00 x 3, 0.25 x 4"));
    TillCount one = pieces;
    // A single counted amount takes over from the pieces for both the total and the text.
    one.oneAmount = cur("58.35");
    EXPECT_EQ(one.total(), cur("58.35"));
    EXPECT_EQ(one.text(), QStringLiteral("counted as one amount"));
    EXPECT_EQ(denominations().first(), cur("100"));
    EXPECT_EQ(denominations().last(), cur("0.01"));
}

TEST_F(TillTest, FailedStartWritesNothing)
{
    at(5, 9);
    // The TILLSHIFTS insert fails. After reconnecting, the table is empty, which shows the start's
    // transaction wrote nothing.
    store.failInsertsInto(QStringLiteral("TILLSHIFTS"));
    EXPECT_THROW(saveShiftStart(session(), cur("20")), db::Error);
    store.reopen();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TILLSHIFTS")), 0);
}

TEST_F(TillTest, FailedCloseKeepsTheShiftOpen)
{
    at(5, 9);
    const qint64 shift = start("20.00");
    sell(2, payment::Method::Cash);
    at(5, 17);
    // The close's update of COUNTED fails. The earlier step that cleared OPENWID was in the same
    // transaction, so the shift is still found as open after reconnecting.
    store.failChangesOf(QStringLiteral("TILLSHIFTS"), QStringLiteral("COUNTED"));
    TillCount c;
    c.oneAmount = cur("23.15");
    EXPECT_THROW(saveShiftClose(session(), shift, c), db::Error);
    store.reopen();
    const std::optional<TillShift> still = openShiftOf(store.db(), 2);
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->closed);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TILLSHIFTS WHERE CLOSED IS NULL AND COUNTED IS NULL")), 1);
}

// Two counters at once: one worker's shift is opened once and closed once.
TEST_F(TillTest, TwoCountersOpeningOrClosingTheSameShift)
{
    at(5, 9);
    const auto otherConnection = store.secondCounter(5);
    // Makes a copy of the session that runs on the second counter's connection, so the two
    // counters use separate transactions.
    Session other = store.session();
    other.db = otherConnection->database();

    ShiftStartResult theirs;
    {
        // The first connection inserts an open shift and keeps the transaction open. The other
        // counter's start runs during the 300 ms wait and only gets its answer after the commit,
        // which is a refusal that leaves one row.
        db::Transaction tx(store.db());
        db::Query(store.db(), QStringLiteral("INSERT INTO TILLSHIFTS (SHIFTID, WID, OPENWID, OPENED, FROMDATE, OPENFLOAT) "
                                             "VALUES (GEN_ID(GEN_TILLSHIFTS_ID, 1), 2, 2, '2026-01-05 09:00', "
                                             "'2026-01-05', 30)"))
            .exec();
        std::thread counter([&] { theirs = saveShiftStart(other, cur("40")); });
        QThread::msleep(300);
        tx.commit();
        counter.join();
    }
    EXPECT_EQ(theirs.refusal, kShiftAlreadyOpen);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TILLSHIFTS")), 1);
    const qint64 shift = openShiftOf(store.db(), 2)->shiftId;

    TillCount c;
    c.oneAmount = cur("30");
    CloseResult second;
    {
        // The first connection closes the shift inside an open transaction. The other counter's
        // close waits on the locked row, then finds it closed and is refused.
        db::Transaction tx(store.db());
        ASSERT_EQ(postShiftClose(store.db(), shift, c, QDateTime(QDate(2026, 1, 5), QTime(17, 0))).refusal, QString());
        std::thread counter([&] { second = saveShiftClose(other, shift, c); });
        QThread::msleep(300);
        tx.commit();
        counter.join();
    }
    EXPECT_EQ(second.refusal, kShiftClosedElsewhere);
    // The float is 30 and nothing was posted, so the expected cash is 30. A count of 30 gives 0,
    // which shows that only one close's figures were stored.
    EXPECT_EQ(money(QStringLiteral("SELECT OVERSHORT FROM TILLSHIFTS")), Currency());
}

#include "reports/tillwindows.h"
#include "testsupport/scriptedprompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TEST(TillWindows, CloseDialogCountsPiecesOrOneAmountAgainstTheExpectedCash)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    test::ScriptedPrompter prompter;
    TillShift shift;
    shift.worker = QStringLiteral("Dee Clerk");
    // The fields are opening float, cash taken, change given and paid out, giving 100 + 50 - 10 -
    // 5.
    const TillFigures f{cur("100"), cur("50"), cur("10"), cur("5")}; // expected 135.00
    TillCloseDialog dialog(shift, f, nullptr, &prompter);
    ASSERT_EQ(dialog.pieceBoxes().size(), denominations().size());
    // The boxes follow the order of denominations(), so these pieces come to 100 + 20 + 2 x 5 =
    // 130, which is 5.00 under 135.
    dialog.pieceBoxes()[0]->setValue(1); // 100
    dialog.pieceBoxes()[2]->setValue(1); // 20
    dialog.pieceBoxes()[4]->setValue(2); // 5
    EXPECT_EQ(dialog.countedLabel()->text(), QStringLiteral("130.00"));
    if (qEnvironmentVariableIsSet("RK_SHOTS")) // a picture of the window to look at
        dialog.grab().save(qEnvironmentVariable("RK_SHOTS") + QStringLiteral("/close-till.png"));
    EXPECT_EQ(dialog.differenceLabel()->text(), QStringLiteral("-5.00"));

    // Typing one amount disables the piece boxes, and that amount is then compared with the
    // expected cash instead.
    dialog.amountEdit()->setText(QStringLiteral("135"));
    EXPECT_FALSE(dialog.pieceBoxes()[0]->isEnabled());
    EXPECT_EQ(dialog.differenceLabel()->text(), QStringLiteral("0.00"));
    // Text that will not parse as an amount keeps the dialog open and shows one message through
    // the prompter.
    dialog.amountEdit()->setText(QStringLiteral("1x5"));
    dialog.closeButton()->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.texts(), QStringList({"Invalid amount entered!"}));

    // Clearing the amount turns the boxes back on. The accepted count then comes from the pieces,
    // 130, with no single amount set.
    dialog.amountEdit()->clear();
    EXPECT_TRUE(dialog.pieceBoxes()[0]->isEnabled());
    dialog.closeButton()->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.count());
    EXPECT_EQ(dialog.count()->total(), cur("130"));
    EXPECT_FALSE(dialog.count()->oneAmount);
}
