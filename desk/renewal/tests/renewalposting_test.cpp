// The renewal posting on a real store: the payment cases with their exact
// rows, a renewal that costs nothing, nothing extended, the rollback of a
// failed posting, two counters on the same rental line, and the receipt
// printed after the commit (to PDF, read back with pdftotext).

#include "desk/renewal/renewalposting.h"
#include "common/dates.h"
#include "desk/renewal/tests/renewalfixture.h"
#include "pos/tests/pdfread.h"
#include "pos/tests/recordingdevices.h"
#include "testsupport/twocounters.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace rk;
using namespace rk::renewal;
using money::Currency;
using test::cur;
using test::RenewalStore;

namespace {

using test::RecordingDrawer;

// Prints each receipt to a PDF file of its own.
class PdfPrinter : public pos::ReceiptPrinter {
public:
    // Each file is named after the count printed so far (receipt1.pdf, receipt2.pdf, ...), so a
    // later receipt never overwrites an earlier one. The print moment is fixed, not read from a
    // clock.
    void print(const pos::Receipt& r) override
    {
        pos::ReceiptJob job;
        job.pdfFile = dir.filePath(QStringLiteral("receipt%1.pdf").arg(files.size() + 1));
        job.printedAt = wallTime(QDate(2026, 1, 5), QTime(12, 5));
        pos::printReceipt(r, job);
        files << job.pdfFile;
    }
    QTemporaryDir dir;
    QStringList files;
};

class RenewalPostingTest : public ::testing::Test, public RenewalStore {
protected:
    // V1 due Wednesday and V2 due Thursday, both rented by member 7 on
    // Saturday; both extended by 2 days (DAY2 4.00 each), tax 1 at 5 %.
    void extendTwo()
    {
        store.session().settings.taxRate1 = 5;
        logV1 = rentOut(1, 7, at(2026, 1, 7), QDate(2026, 1, 3));
        logV2 = rentOut(2, 7, at(2026, 1, 8), QDate(2026, 1, 3));
        desk = std::make_unique<RenewalDesk>(store.session(), 7);
        desk->load();
        desk->extend({0, 1}, 2, prompter);
    }

    int countOf(const QString& table) { return count(QStringLiteral("SELECT COUNT(*) FROM ") + table); }

    // Everything a renewal writes, as one text, to compare before and after.
    QString written()
    {
        // Starts with the row counts of TRANS, ACCOUNTS and RENEWALS. Then, for each rental line,
        // its due moment with its copy's AVAIL text and DUE date, and finally member 7's balance.
        // Equal texts before and after mean none of these changed.
        QStringList parts;
        for (const char* table : {"TRANS", "ACCOUNTS", "RENEWALS"})
            parts << QString::number(countOf(QLatin1String(table)));
        db::Query q(store.db(), QStringLiteral("SELECT F.LOGID, F.DUEDATE, I.AVAIL, I.DUE FROM FILMLOG F "
                                               "JOIN INVENTORY I ON I.FILMID = F.FILMID ORDER BY F.LOGID"));
        q.exec();
        while (q.next())
            parts << q.text(QStringLiteral("LOGID")) + q.dateTime(QStringLiteral("DUEDATE")).toString(Qt::ISODate) +
                         q.text(QStringLiteral("AVAIL")) + q.date(QStringLiteral("DUE")).toString(Qt::ISODate);
        parts << money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")).toDecimalText();
        return parts.join(QLatin1Char(';'));
    }

    test::ScriptedRenewalPrompter prompter;
    std::unique_ptr<RenewalDesk> desk;
    int logV1 = 0, logV2 = 0;
};

// One payment answer and the rows it must leave. The first four texts are what the scripted money
// dialogs return; the rest are the expected TRANS columns, the ACCOUNTS entry and the member's
// balance afterwards.
struct PaymentCase {
    const char* name;
    const char* paying;       // "Paying Now:"
    const char* addToAccount;
    const char* tendered;     // the change calculator ("" when it must not open)
    const char* change;
    // TRANS
    const char* cash, *tenderedCol, *changeCol, *credit, *debit;
    // ACCOUNTS ("" when none) and the balance after (from 3.00)
    const char* entry;
    int entryType;
    const char* entryAmount;
    const char* balance;
};

// Total 8.40: 8.00 and 0.40 tax.
const PaymentCase kPaymentCases[] = {
    {"paid in full, change given", "8.40", "0.00", "10.00", "1.60", "8.4", "10", "1.6", "0", "0", "", 0, "0", "3"},
    {"part paid: arrears", "5.00", "-3.40", "5.00", "0.00", "5", "5", "0", "0", "-3.4", "ARREARS", 2, "3.4", "-0.4"},
    {"overpaid: credit", "10.00", "1.60", "10.00", "0.00", "10", "10", "0", "1.6", "0", "CREDIT", 0, "1.6", "4.6"},
    {"nothing paid: no change calculator", "0.00", "-8.40", "", "", "0", "0", "0", "0", "-8.4", "ARREARS", 2, "8.4",
     "-5.4"},
};

TEST_F(RenewalPostingTest, PaymentCasesWriteTheirExactRows)
{
    // Each case empties the four tables, sets the balance back to 3.00 and extends anew, so the
    // cases stay independent. Worked: paying 5.00 of 8.40 leaves 3.40 owed, so an ARREARS entry of
    // 3.40 and a balance of 3.00 - 3.40 = -0.40. Overpaying by 1.60 writes a CREDIT entry and
    // gives 4.60. Paying nothing gives 3.00 - 8.40 = -5.40.
    for (const PaymentCase& c : kPaymentCases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"TRANS", "FILMLOG", "ACCOUNTS", "RENEWALS"})
            store.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = 3 WHERE SUBSID = 7"));
        extendTwo();
        prompter.money.pay(c.paying, c.addToAccount);
        if (*c.tendered)
            prompter.money.tender(c.tendered, c.change);

        // askRenewal only gathers the answers; nothing reaches the store until saveRenewal below.
        const auto answers = askRenewal(store.session(), *desk, prompter);
        ASSERT_TRUE(answers);
        ASSERT_EQ(prompter.money.offers.size(), 1u);
        EXPECT_EQ(prompter.money.offers[0].total, cur("8.40"));
        // The offer carries the balance as it stood before posting, 3.00, and no total-due line.
        EXPECT_EQ(prompter.money.offers[0].balance, cur("3"));
        EXPECT_FALSE(prompter.money.offers[0].showTotalDue);
        EXPECT_EQ(prompter.money.changeDue.size(), *c.tendered ? 1u : 0u);
        // The scripted prompter keeps its offers and change requests across iterations, so they
        // are cleared for the next case's size checks.
        prompter.money.offers.clear();
        prompter.money.changeDue.clear();

        const RenewalResult r = saveRenewal(store.session(), *desk, *answers);
        ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
        // Reading back on a fresh connection shows only what was committed.
        store.reopen();

        // The headers written by rentOut are type 1, so leaving them out isolates the renewal's
        // header, which must be type 4 and the only one.
        db::Query t(store.db(), QStringLiteral("SELECT * FROM TRANS WHERE TRANSTYPE <> 1"));
        t.exec();
        ASSERT_TRUE(t.next());
        EXPECT_EQ(t.toInt64(QStringLiteral("TRANSID")), r.transId);
        EXPECT_EQ(t.toInt(QStringLiteral("TRANSTYPE")), 4);
        EXPECT_EQ(t.toInt(QStringLiteral("SUBSID")), 7);
        EXPECT_EQ(t.toInt(QStringLiteral("WID")), 1);
        EXPECT_EQ(t.date(QStringLiteral("TDATE")), QDate(2026, 1, 5));
        EXPECT_EQ(t.money(QStringLiteral("SUBTOTAL")), cur("8"));
        EXPECT_EQ(t.money(QStringLiteral("TAX1")), cur("0.4"));
        EXPECT_EQ(t.money(QStringLiteral("TAX2")), cur("0"));
        EXPECT_EQ(t.money(QStringLiteral("TOTAL")), cur("8.4"));
        EXPECT_EQ(t.money(QStringLiteral("CASH")), cur(c.cash));
        for (const char* none : {"CCARD", "CHECKS", "OTHER"})
            EXPECT_EQ(t.money(QLatin1String(none)), cur("0")) << none;
        EXPECT_EQ(t.money(QStringLiteral("TENDERED")), cur(c.tenderedCol));
        EXPECT_EQ(t.money(QStringLiteral("CHANGE")), cur(c.changeCol));
        EXPECT_EQ(t.money(QStringLiteral("CREDIT")), cur(c.credit));
        EXPECT_EQ(t.money(QStringLiteral("DEBIT")), cur(c.debit));
        EXPECT_EQ(t.toInt(QStringLiteral("POINTS")), 0);
        EXPECT_FALSE(t.next());

        db::Query a(store.db(), QStringLiteral("SELECT ITEM, TYPE, AMOUNT, TAX1, TAX2, NOTES, TDATE FROM ACCOUNTS"));
        a.exec();
        if (*c.entry) {
            ASSERT_TRUE(a.next());
            EXPECT_EQ(a.text(QStringLiteral("ITEM")), QString::fromLatin1(c.entry));
            EXPECT_EQ(a.toInt(QStringLiteral("TYPE")), c.entryType);
            EXPECT_EQ(a.money(QStringLiteral("AMOUNT")), cur(c.entryAmount));
            // The account entry carries no tax; the tax stays on the header.
            EXPECT_EQ(a.money(QStringLiteral("TAX1")) + a.money(QStringLiteral("TAX2")), cur("0"));
            EXPECT_EQ(a.text(QStringLiteral("NOTES")), QString());
            EXPECT_EQ(a.date(QStringLiteral("TDATE")), QDate(2026, 1, 5));
        }
        EXPECT_FALSE(a.next());
        EXPECT_EQ(money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")), cur(c.balance));
        EXPECT_EQ(r.balanceAfter, cur(c.balance));

        // Each line due two days later; the copies' texts and dates follow.
        EXPECT_EQ(store.scalar(QStringLiteral("SELECT DUEDATE FROM FILMLOG WHERE LOGID = %1").arg(logV1)).toDateTime(),
                  QDateTime(QDate(2026, 1, 9), QTime(18, 0)));
        EXPECT_EQ(store.scalar(QStringLiteral("SELECT DUEDATE FROM FILMLOG WHERE LOGID = %1").arg(logV2)).toDateTime(),
                  QDateTime(QDate(2026, 1, 10), QTime(18, 0)));
        EXPECT_EQ(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 1")),
                  QStringLiteral("Due: ") + dateTimeText(at(2026, 1, 9)));
        EXPECT_EQ(store.scalar(QStringLiteral("SELECT DUE FROM INVENTORY WHERE FILMID = 2")).toDate(),
                  QDate(2026, 1, 10));
        // Renewing leaves both lines out, unreturned.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 0")), 2);

        db::Query ren(store.db(), QStringLiteral("SELECT * FROM RENEWALS ORDER BY RENID"));
        ren.exec();
        // RENEWALS holds one row per extended line, in the desk's row order. Each row records the
        // rental date, the old and new due moments, and its own cost, DAY2 4.00.
        for (int logId : {logV1, logV2}) {
            ASSERT_TRUE(ren.next());
            EXPECT_EQ(ren.toInt64(QStringLiteral("TRANSID")), r.transId);
            EXPECT_EQ(ren.toInt(QStringLiteral("LOGID")), logId);
            EXPECT_EQ(ren.toInt(QStringLiteral("FILMID")), logId == logV1 ? 1 : 2);
            EXPECT_EQ(ren.date(QStringLiteral("RENTED")), QDate(2026, 1, 3));
            EXPECT_EQ(ren.dateTime(QStringLiteral("OLDDUE")), logId == logV1 ? at(2026, 1, 7) : at(2026, 1, 8));
            EXPECT_EQ(ren.dateTime(QStringLiteral("NEWDUE")), logId == logV1 ? at(2026, 1, 9) : at(2026, 1, 10));
            EXPECT_EQ(ren.money(QStringLiteral("COST")), cur("4"));
        }
        EXPECT_FALSE(ren.next());
    }
}

TEST_F(RenewalPostingTest, FreeRenewalWritesNoHeaderAndItsRowsCarryTransactionZero)
{
    // With DAY2 at 0 the total is 0. So no change calculator opens, no header or account entry is
    // written, and transId stays 0, while the due dates still move.
    store.exec(QStringLiteral("UPDATE MEDIACATEGORY SET DAY2 = 0"));
    extendTwo();
    prompter.money.payDefault();
    const auto answers = askRenewal(store.session(), *desk, prompter);
    ASSERT_TRUE(answers);
    EXPECT_TRUE(prompter.money.changeDue.empty());
    const RenewalResult r = saveRenewal(store.session(), *desk, *answers);
    ASSERT_TRUE(r.refusal.isEmpty());
    EXPECT_EQ(r.transId, 0);
    EXPECT_EQ(countOf(QStringLiteral("TRANS")), 2); // the two rentals only
    EXPECT_EQ(countOf(QStringLiteral("ACCOUNTS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RENEWALS WHERE TRANSID = 0 AND COST = 0")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG WHERE DUEDATE >= '2026-01-09 18:00'")), 2);
}

TEST_F(RenewalPostingTest, NothingExtendedWritesNothing)
{
    rentOut(1, 7, at(2026, 1, 7));
    RenewalDesk unchanged(store.session(), 7);
    unchanged.load();
    const QString before = written();
    // Default answers are enough here. With no row extended, the posting is not refused, returns
    // transaction 0 and an empty renewed list, and written() stays unchanged.
    const RenewalResult r = saveRenewal(store.session(), unchanged, RenewalAnswers{});
    EXPECT_TRUE(r.refusal.isEmpty());
    EXPECT_EQ(r.transId, 0);
    EXPECT_TRUE(r.renewed.empty());
    EXPECT_EQ(written(), before);
}

TEST_F(RenewalPostingTest, CancelledPaymentOrChangeWritesNothing)
{
    extendTwo();
    const QString before = written();
    // First the payment dialog is cancelled; then a payment is given but the change calculator is
    // cancelled. Either way askRenewal returns no answers.
    prompter.money.payments.push_back(std::nullopt);
    EXPECT_FALSE(askRenewal(store.session(), *desk, prompter));
    prompter.money.payDefault();
    prompter.money.changes.push_back(std::nullopt);
    EXPECT_FALSE(askRenewal(store.session(), *desk, prompter));
    // Asking alone writes nothing, whether the dialogs are cancelled early or late.
    EXPECT_EQ(written(), before);
}

TEST_F(RenewalPostingTest, FailedPostingLeavesNoTrace)
{
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = 3 WHERE SUBSID = 7"));
    extendTwo();
    // A part payment, so the posting would write a header, an ARREARS entry and a balance change,
    // and the rollback must undo all three.
    prompter.money.pay("5.00", "-3.40"); // a header, an account entry and the balance
    prompter.money.tender("5.00", "0.00");
    const auto answers = askRenewal(store.session(), *desk, prompter);
    ASSERT_TRUE(answers);
    // The snapshot is taken after the dialogs, so only the writes made by saveRenewal are in
    // question.
    const QString before = written();
    store.failInsertsInto(QStringLiteral("RENEWALS")); // the last row of the second line
    // saveRenewal lets the db::Error through. The reopened store then shows that every earlier
    // write of the same posting was rolled back.
    EXPECT_THROW(saveRenewal(store.session(), *desk, *answers), db::Error);
    store.reopen();
    EXPECT_EQ(written(), before);
}

// Between Extend and OK another counter takes the copy back: the renewal
// is refused, names the copy and writes nothing.
TEST_F(RenewalPostingTest, CopyReturnedAtAnotherCounterIsNotRenewed)
{
    extendTwo();
    prompter.money.payDefault();
    prompter.money.tender("10.00", "1.60");
    const auto answers = askRenewal(store.session(), *desk, prompter);
    ASSERT_TRUE(answers);

    // A second connection marks V2 returned, as another counter would, after the answers were
    // taken but before the posting.
    const auto otherCounter = store.secondCounter();
    db::Query(otherCounter->database(), QStringLiteral("UPDATE FILMLOG SET RETURNED = 1 WHERE LOGID = :l"))
        .bind(QStringLiteral("l"), logV2)
        .exec();
    const QString before = written();
    const RenewalResult r = saveRenewal(store.session(), *desk, *answers);
    EXPECT_EQ(r.refusal, QStringLiteral("Item V2 (Brazil) was returned or renewed at another counter meanwhile. "
                                        "Nothing was renewed; the list now shows what is still out."));
    // The refusal covers the whole posting: V1, which is still out, is not renewed either.
    EXPECT_EQ(written(), before);
    EXPECT_EQ(countOf(QStringLiteral("RENEWALS")), 0);
}

// Two counters renew the same line at the same moment: the second waits
// for the line, then finds it renewed and writes nothing; the due date
// moves once and is paid once.
TEST_F(RenewalPostingTest, SimultaneousRenewalsOfOneLinePostOnce)
{
    extendTwo();
    // The other session shares the store's settings but posts on its own connection. Its desk
    // extends V1 by 1 day: DAY1 3.00 plus 5 % tax is 3.15.
    const auto otherConnection = store.secondCounter(10);
    Session other = store.session();
    other.db = otherConnection->database();
    RenewalDesk theirs(other, 7);
    theirs.load();
    theirs.extend({0}, 1, prompter);
    // The queued answers are consumed in call order: the first pair pays this counter's 8.40, the
    // second pair the other counter's 3.15.
    prompter.money.payDefault();
    prompter.money.tender("8.40", "0.00");
    prompter.money.payDefault();
    prompter.money.tender("3.15", "0.00");
    const auto mine = askRenewal(store.session(), *desk, prompter);
    const auto their = askRenewal(other, theirs, prompter);
    ASSERT_TRUE(mine && their);

    // Posts inside an open transaction, so this counter holds V1's line until the commit below.
    db::Transaction tx(store.db());
    ASSERT_TRUE(postRenewal(store.db(), *desk, *mine, 1, QDate(2026, 1, 5)).refusal.isEmpty());
    RenewalResult second;
    // The second counter posts in a thread of its own and commits only if it was not refused.
    test::SecondCounterRun counter(store, *otherConnection, [&] {
        db::Transaction theirTx(other.db);
        second = postRenewal(other.db, theirs, *their, 1, QDate(2026, 1, 5));
        if (second.refusal.isEmpty())
            theirTx.commit();
    });
    // Checks that the second counter is blocked on the held line before the first counter commits.
    ASSERT_TRUE(counter.waitsForTheFirst());
    tx.commit();
    counter.join();
    // Once unblocked, the second counter finds V1 already renewed and is refused with the
    // line-changed message for that row.
    EXPECT_EQ(second.refusal, lineChangedMessage(theirs.rows()[0]));
    // Only the first posting's two rows and one header exist. V1's due moment is Friday 18:00 from
    // its 2 days, not moved a further day.
    EXPECT_EQ(countOf(QStringLiteral("RENEWALS")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS WHERE TRANSTYPE = 4")), 1);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT DUEDATE FROM FILMLOG WHERE LOGID = %1").arg(logV1)).toDateTime(),
              QDateTime(QDate(2026, 1, 9), QTime(18, 0)));
    other.db = db::Database();
}

class RenewalReceiptTest : public RenewalPostingTest {
protected:
    void SetUp() override
    {
        // US English makes the receipt's dates read like 1/9/26 6:00 PM. TearDown restores the
        // default locale captured when the fixture was built.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Settings& s = store.session().settings;
        s.storeName = QStringLiteral("Videodrome");
        s.currencySymbol = QStringLiteral("$");
        // With receiptPaper at 1 a receipt prints; NoReceiptUntickedOrNotOnTillPaper shows that 2
        // prints none.
        s.receiptPaper = 1;
        store.session().login.id = QStringLiteral("kim");
        // Marks the cash drawer as connected; the tests then expect afterRenewal to open it.
        store.exec(QStringLiteral("UPDATE PDATA SET DRWCONNECTED = 1"));
    }
    void TearDown() override { QLocale::setDefault(m_before); }

    // Extends V1 and V2, answers the dialogs with the given texts and posts. The answers are kept
    // so afterRenewal can be handed the same ones.
    RenewalResult renew(const char* paying, const char* addToAccount, const char* tendered, const char* change)
    {
        extendTwo();
        prompter.money.pay(paying, addToAccount);
        if (*tendered)
            prompter.money.tender(tendered, change);
        answers = askRenewal(store.session(), *desk, prompter);
        return saveRenewal(store.session(), *desk, *answers);
    }

    std::optional<RenewalAnswers> answers;
    PdfPrinter printer;
    RecordingDrawer drawer;

private:
    QLocale m_before;
};

TEST_F(RenewalReceiptTest, OneLinePerRenewedItemWithItsNewDueAndCost)
{
    // Overpays the 8.40 with 10.00 and puts 1.60 on the account, so the receipt shows 10.00
    // tendered and a balance of 1.60.
    const RenewalResult r = renew("10.00", "1.60", "10.00", "0.00");
    ASSERT_TRUE(r.refusal.isEmpty());
    // Asking for a receipt writes exactly one PDF and opens the drawer once.
    afterRenewal(store.session(), *desk, *answers, r, true, printer, drawer);
    ASSERT_EQ(printer.files.size(), 1);
    EXPECT_EQ(drawer.opened, 1);
    const QStringList pages = test::pdfPagesText(printer.files[0]);
    ASSERT_EQ(pages.size(), 1);
    const QString page = pages[0];
    // Each line: the new due moment, the title, the cost.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("1/9/26 6:00 PM\\s+Alien\\s+\\$4\\.00"))))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("1/10/26 6:00 PM\\s+Brazil\\s+\\$4\\.00"))))
        << page.toStdString();
    for (const char* figure : {"Sub Total: $8.00", "Total: $8.40", "Tendered: $10.00", "Paid-Cash: $10.00",
                               "Acc. Balance: $1.60", "Salesman ID: kim"})
        EXPECT_TRUE(page.simplified().contains(QLatin1String(figure))) << figure << "\n" << page.toStdString();
    // The receipt number is the renewal header's TRANSID.
    EXPECT_TRUE(page.simplified().contains(QStringLiteral("Receipt#: ") + QString::number(r.transId)));
    EXPECT_TRUE(page.contains(QStringLiteral("Videodrome")));
}

TEST_F(RenewalReceiptTest, NoReceiptUntickedOrNotOnTillPaper)
{
    const RenewalResult r = renew("8.40", "0.00", "8.40", "0.00");
    // First with the box unticked, then ticked but with receiptPaper 2. Neither prints, yet each
    // opens the drawer.
    afterRenewal(store.session(), *desk, *answers, r, false, printer, drawer);
    store.session().settings.receiptPaper = 2;
    afterRenewal(store.session(), *desk, *answers, r, true, printer, drawer);
    EXPECT_TRUE(printer.files.isEmpty());
    EXPECT_EQ(drawer.opened, 2); // the drawer opens whatever the receipt
}

// The counter's own printer on a printer that does not exist: the clerk is
// told, and the renewal stays written.
TEST_F(RenewalReceiptTest, APrinterFailureDoesNotUndoTheRenewal)
{
    const RenewalResult r = renew("8.40", "0.00", "8.40", "0.00");
    // A printer name that does not exist, driven through the till printer, which reports its
    // failure through the boxes prompter.
    store.session().settings.receiptPrinter = QStringLiteral("No Such Printer 4711");
    test::ScriptedPrompter boxes;
    pos::TillReceiptPrinter till(store.session().settings, *store.session().clock, boxes);
    afterRenewal(store.session(), *desk, *answers, r, true, till, drawer);
    EXPECT_EQ(boxes.texts(), QStringList{pos::kReceiptErrorText});
    // Reopened to show that the posting stays committed after the print failure.
    store.reopen();
    EXPECT_EQ(countOf(QStringLiteral("RENEWALS")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS WHERE TRANSTYPE = 4")), 1);
}

} // namespace
