// The money reports and the graphs on a day built by the counter's own
// postings: two rentals (one paid in part, one buying a prepaid bundle), a
// sale by credit card, a cash sale voided, a renewal, and a sale of the day
// before voided that day. What each posting wrote is read back right after
// it; the reports must come to the same sums.

#include "counter/accounts/accounts.h"
#include "counter/sales/sale.h"
#include "counter/transactions/transactions.h"
#include "demo/counterprompter.h"
#include "desk/renewal/renewalposting.h"
#include "desk/rental/checkout.h"
#include "desk/rental/tests/rentalfixture.h"
#include "money/format.h"
#include "pos/tests/pdfread.h"
#include "reports/graphs/graphdata.h"
#include "reports/revenue.h"
#include "reports/tests/reportstore.h"
#include "reports/writers.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rk;
using namespace rk::reports;
using demo::Pay;
using money::Currency;
using test::cur;

namespace {

// What one posting wrote.
struct Posted {
    // Key the readback is joined on; voidIt matches on it to flag the posting as voided.
    qint64 transId = 0;
    QDate date;
    int wid = 0;
    // Read one for one from the TRANS row's money columns, filled in read() through the parallel
    // columns and into arrays.
    Currency subtotal, tax1, tax2, total, cash, checks, ccard, other, credit, debit, tendered, change;
    // Sums of the SALES, FILMLOG and PREPAID lines that reference this transaction, so a test can
    // tell which kind of posting it was.
    Currency sales, rentals, prepaid;
    // Set only by voidIt; the figures stay as first read, so sum() and the tests must skip voided
    // postings themselves.
    bool voided = false;
};

// Formats an amount the way a report line is expected to show it; callers pass another pattern
// where the report formats that line differently.
QString amt(Currency c, const char* pattern = "###,##0.00")
{
    return money::formatMoney(c, QString::fromLatin1(pattern));
}

// The constructor builds the whole three-day history, so every test starts from the same store and
// the same list of Posted readbacks.
class RevenueDay : public ::testing::Test, public test::RentalStore {
protected:
    RevenueDay()
    {
        // US English fixes the expected text, such as 1/5/26 for dates and a period before the
        // cents. m_locale was constructed before this body ran, so it holds the previous default,
        // which the destructor puts back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Worker 2 is Dee; worker 3 is Gus, deleted in runTheDays after his sale so that the void
        // report shows an empty Entered By.
        store.exec(QStringLiteral("INSERT INTO WORKERS (WID, ID, FIRSTNAME, LASTNAME) VALUES (2, 'dee', 'Dee', 'Clerk')"));
        store.exec(QStringLiteral("INSERT INTO WORKERS (WID, ID, FIRSTNAME, LASTNAME) VALUES (3, 'gus', 'Gus', 'Gone')"));
        // A tax rate only in the first slot makes GST nonzero and leaves PST at 0.00 in every
        // expected line.
        session().settings.taxRate1 = 5;
        // Adds copy V4, which is rented on Tuesday.
        addItem(4, "V4", "Dune", 3);
        // Must run after the workers and the tax rate are in place, since the postings use both.
        runTheDays();
    }
    ~RevenueDay() override { QLocale::setDefault(m_locale); }

    Session& session() { return store.session(); }
    // Product P1 at 1.50 each: two make 3.00 and four make 6.00, the sub totals the sales report
    // must show.
    rental::ProductChoice popcorn(int qty) { return {1, QStringLiteral("P1"), QStringLiteral("Popcorn"), cur("1.50"), qty}; }

    // Loads the TRANS row of one posting and the sums of its line tables into a Posted and appends
    // it, so the expected report figures come from what was actually stored.
    void read(qint64 transId)
    {
        Posted p;
        p.transId = transId;
        db::Query q(store.db(), QStringLiteral("SELECT * FROM TRANS WHERE TRANSID = :t"));
        q.bind(QStringLiteral("t"), transId).exec();
        // EXPECT rather than ASSERT, so a missing row is reported with its id and the readback
        // still goes on.
        EXPECT_TRUE(q.next()) << transId;
        p.date = q.date(QStringLiteral("TDATE"));
        p.wid = int(q.toInt64(QStringLiteral("WID")));
        // The names and the targets must stay in the same order and both hold 12 entries, the
        // bound of the loop below.
        const char* columns[] = {"SUBTOTAL", "TAX1", "TAX2", "TOTAL", "CASH", "CHECKS", "CCARD", "OTHER",
                                 "CREDIT", "DEBIT", "TENDERED", "CHANGE"};
        Currency* into[] = {&p.subtotal, &p.tax1, &p.tax2, &p.total, &p.cash, &p.checks, &p.ccard, &p.other,
                            &p.credit, &p.debit, &p.tendered, &p.change};
        for (int i = 0; i < 12; ++i)
            *into[i] = q.money(QString::fromLatin1(columns[i]));
        p.sales = money(QStringLiteral("SELECT SUM(SUBTOTAL) FROM SALES WHERE TRANSREF = %1").arg(transId));
        p.rentals = money(QStringLiteral("SELECT SUM(SUBTOTAL) FROM FILMLOG WHERE TRANSID = %1").arg(transId));
        p.prepaid = money(QStringLiteral("SELECT SUM(AMOUNT) FROM PREPAID WHERE TRANSID = %1").arg(transId));
        posted.push_back(p);
    }

    // Opens a rental desk for the subscriber with its stored PRERENTALS count, optionally sells a
    // bundle of prepaidBought rentals for 10.00, adds the copies and popcorns, then runs the
    // checkout prompt and save and reads the posting back.
    qint64 rent(int subsId, std::initializer_list<const char*> refs, Pay pay, int prepaidBought, int products)
    {
        rental::RentalDesk desk(session(), subsId, count(QStringLiteral("SELECT PRERENTALS FROM SUBSCRIBERS WHERE SUBSID = %1").arg(subsId)), 1);
        if (prepaidBought > 0)
            desk.addPrepaid(prepaidBought, cur("10.00"), Currency(), Currency());
        for (const char* ref : refs)
            EXPECT_TRUE(desk.addItem(QString::fromLatin1(ref), clerk)) << ref;
        if (products > 0)
            desk.addProduct(popcorn(products));
        // The prompter answers the payment question with this choice; Pay::Part leaves arrears,
        // which the summary test sees as a negative account debit.
        clerk.pay = pay;
        const auto answers = rental::askCheckout(session(), desk, payment::Method::Cash, clerk);
        EXPECT_TRUE(answers);
        const rental::CheckoutResult r = rental::saveCheckout(session(), desk, *answers);
        // An empty refusal means the checkout was saved.
        EXPECT_EQ(r.refusal, QString());
        read(r.transId);
        return r.transId;
    }

    // Sells qty popcorns paid by the given method through the same ask-then-save pair used at the
    // counter, then reads the posting back.
    qint64 sell(int qty, payment::Method method)
    {
        sales::SaleBasket basket(5, 0, 1);
        basket.addProduct(popcorn(qty));
        const auto sold = sales::askSale(basket, method, clerk);
        EXPECT_TRUE(sold);
        const sales::SaleResult sale = sales::saveSale(session(), basket, *sold);
        EXPECT_EQ(sale.refusal, QString());
        read(sale.transId);
        return sale.transId;
    }

    // Voids through the same prompt and save as the counter. ASSERT_TRUE leaves this function
    // early, so the Posted entries are marked only after the prompt succeeded.
    void voidIt(qint64 transId)
    {
        const auto voiding = transactions::askVoid(store.db(), transId, clerk);
        ASSERT_TRUE(voiding);
        EXPECT_EQ(transactions::saveVoid(session(), transId, *voiding).refusal, QString());
        for (Posted& p : posted)
            if (p.transId == transId)
                p.voided = true;
    }

    // Sunday: a sale by Gus (since deleted), voided on Monday. Monday: Dee
    // rents twice and sells by card; the admin sells for cash and voids it
    // at once, renews and voids Sunday's sale. Tuesday: a rental.
    void runTheDays()
    {
        // Each posting takes its date from the store clock, so the clock is set before each day's
        // postings.
        store.clock().set(QDate(2026, 1, 4), QTime(16, 0));
        // The login's worker is written to each posting as its WID, so the cash-up groups by
        // whoever is logged in here.
        session().login.wid = 3;
        sundaySale = sell(1, payment::Method::Cash);

        store.clock().set(QDate(2026, 1, 5), QTime(10, 0));
        session().login.wid = 2;
        // Subscriber 7 rents V1 and V2 with two popcorns and pays only in part.
        rent(7, {"V1", "V2"}, Pay::Part, 0, 2);
        // Subscriber 8 buys a five-rental bundle for 10.00 with the rental of V3 and pays the
        // total.
        rent(8, {"V3"}, Pay::Total, 5, 0);
        sell(4, payment::Method::CreditCard);
        // Worker 1 appears as Admin in the reports.
        session().login.wid = 1;
        voidedSale = sell(3, payment::Method::Cash);
        voidIt(voidedSale);
        renewal::RenewalDesk renewing(session(), 7);
        renewing.load();
        // The renewal must extend exactly one rental or the fixture stops here.
        ASSERT_EQ(renewing.extend({0}, 2, clerk).size(), 1u);
        const auto renewed = renewal::askRenewal(session(), renewing, clerk);
        ASSERT_TRUE(renewed);
        const renewal::RenewalResult rr = renewal::saveRenewal(session(), renewing, *renewed);
        ASSERT_EQ(rr.refusal, QString());
        read(rr.transId);
        // Sunday's sale is voided on Monday, so the void report lists it under Monday while its
        // transaction date stays 1/4/26.
        voidIt(sundaySale);
        // Deleting Gus after his sale and its void is what leaves Entered By empty on the void
        // report.
        store.exec(QStringLiteral("DELETE FROM WORKERS WHERE WID = 3"));

        store.clock().set(QDate(2026, 1, 6), QTime(11, 0));
        session().login.wid = 2;
        // Tuesday's rental lies outside every Monday report but inside the three-day graph range.
        rent(8, {"V4"}, Pay::Total, 0, 0);
        // The later hour only moves the clock; the printed page's footer date comes out as 1/6/26.
        store.clock().set(QDate(2026, 1, 6), QTime(18, 0));
        // Any warning the prompter was shown during the postings fails the fixture.
        EXPECT_EQ(clerk.messages, QStringList());
    }

    // Σ of a posted figure over the transactions of `day` still standing.
    Currency sum(Currency Posted::*field, const QDate& day = QDate(2026, 1, 5)) const
    {
        // Takes any Currency field through a member pointer; for example, sum(&Posted::cash) adds
        // the cash of Monday's standing postings and leaves out the voided cash sale and Tuesday's
        // rental.
        Currency s;
        for (const Posted& p : posted)
            if (!p.voided && p.date == day)
                s += p.*field;
        return s;
    }

    // Flattens every group's rows into one line each; simplified() collapses the gaps left by
    // empty cells, which is why a void with no worker reads Entered By: Total:.
    static QStringList lines(const Report& r)
    {
        QStringList out;
        for (const Group& g : r.groups)
            for (const QStringList& row : g.rows)
                out << row.join(QLatin1Char(' ')).simplified();
        return out;
    }

    // A one-day range covering Monday only.
    const ReportRange monday{QDate(2026, 1, 5), QDate(2026, 1, 5)};
    // Scripted answers for every prompt; its pay field steers checkout payment and its messages
    // collect anything shown during the postings.
    demo::CounterPrompter clerk;
    std::vector<Posted> posted;
    // Kept so the tests can find the two voided postings again.
    qint64 sundaySale = 0, voidedSale = 0;
    QLocale m_locale;
};

TEST_F(RevenueDay, RevenueSummaryComesToWhatWasPosted)
{
    // The report is checked line by line against sums of the Posted readbacks, so it must agree
    // with what the postings stored.
    const Report r = revenueSummary(session(), monday);
    EXPECT_EQ(r.title, QStringLiteral("Revenue Summary"));
    EXPECT_EQ(r.subtitle, QStringLiteral("From 1/5/26 To 1/5/26"));

    // The local called debit holds the CHECKS column, printed as Debit Cards; Posted::debit is a
    // separate column, used below for Received against Account.
    const Currency cash = sum(&Posted::cash), debit = sum(&Posted::checks), card = sum(&Posted::ccard),
                   other = sum(&Posted::other), payments = cash + debit + card + other;
    const Currency sales = sum(&Posted::sales), rentals = sum(&Posted::rentals), prepaid = sum(&Posted::prepaid),
                   revenue = sum(&Posted::subtotal);
    // The day's postings as they should be: the bundle sold, the card sale
    // of four popcorns and the two sold with the rental, a renewal charged.
    EXPECT_EQ(prepaid, cur("10.00"));
    // 9.00 is 2 × 1.50 with the rental plus 4 × 1.50 by card; the voided three popcorns are left
    // out.
    EXPECT_EQ(sales, cur("9.00"));
    EXPECT_GT(rentals, Currency());
    EXPECT_GT(revenue - sales - rentals - prepaid, Currency()); // the renewal
    EXPECT_LT(sum(&Posted::debit), Currency());                  // the part payment's arrears
    EXPECT_GT(card, Currency());

    // Late fees and other revenue are whatever of the subtotal is not sales, rentals or prepaid,
    // here the renewal.
    const QStringList expected = {
        "Payments Received:",
        "Cash: " + amt(cash),
        "Debit Cards: " + amt(debit),
        "Credit Cards: " + amt(card),
        "Other: " + amt(other),
        "Total Payments Received: " + amt(payments),
        "Revenue Received:",
        "Total Sales: " + amt(sales),
        "Rental Revenue: " + amt(rentals),
        "Prepaid Rentals Sold: " + amt(prepaid),
        "Late Fees and other Revenue: " + amt(revenue - prepaid - sales - rentals),
        "Total Revenue Received: " + amt(revenue, "#,##0.00"),
        "Payments Summary:",
        "Total Payments: " + amt(payments),
        "Received against Account: " + amt(sum(&Posted::debit)),
        "Credited to Account: " + amt(sum(&Posted::credit)),
        "Total: " + amt(payments - sum(&Posted::credit) - sum(&Posted::debit)),
        "Revenue Summary:",
        "Total Revenue: " + amt(revenue),
        "GST: " + amt(sum(&Posted::tax1)),
        "PST: " + amt(sum(&Posted::tax2)),
        "Total: " + amt(sum(&Posted::total)),
    };
    EXPECT_EQ(lines(r), expected);
    // Makes sure the GST line is not trivially 0.00.
    EXPECT_NE(sum(&Posted::tax1), Currency());

    // The same on the printed page.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("rev.pdf"));
    // Writing the same Report to PDF and reading its text back checks that the page shows the
    // lines the report holds.
    writeReportFile(r, FileFormat::Pdf, pdf);
    const QStringList pages = test::pdfPagesText(pdf);
    // The whole summary must fit on one page.
    ASSERT_EQ(pages.size(), 1);
    QStringList printed;
    for (const QString& l : pages[0].split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            printed << l.simplified();
    // The page opens with title and subtitle and ends with a footer holding the page number and
    // the clock's date.
    EXPECT_EQ(printed, QStringList({"Revenue Summary", "From 1/5/26 To 1/5/26"}) + expected
                           + QStringList{QStringLiteral("Page 1 1/6/26")});

    // A day without transactions: every amount 0.00.
    const Report empty = revenueSummary(session(), {QDate(2026, 1, 7), QDate(2026, 1, 7)});
    // On an empty day each line is either a heading ending in a colon or an amount of 0.00.
    for (const QString& l : lines(empty))
        EXPECT_TRUE(l.endsWith(QLatin1String(":")) || l.endsWith(QLatin1String(" 0.00"))) << l.toStdString();
}

TEST_F(RevenueDay, SaleLinesPrepaidBundlesAndVoidsOfTheRange)
{
    // Sales: the two popcorns of the rental and the card sale; the voided
    // cash sale is gone.
    const Report s = salesRevenue(session(), monday);
    // The column captions fix the order of the row cells checked below.
    EXPECT_EQ(s.title, QStringLiteral("Sales Revenue"));
    QStringList captions;
    for (const Column& c : s.columns)
        captions << c.caption;
    EXPECT_EQ(captions, QStringList({"Date", "Item #", "Item", "Qty", "Sub Total", "GST", "PST", "Total"}));
    const QStringList rows = lines(s);
    // Two sale lines and the sums row; the voided sale's line is not counted.
    ASSERT_EQ(rows.size(), 3);
    // The rental's popcorn line takes its tax and total from the SALES row of subscriber 7's
    // transaction; PST is 0.00 as no second rate is set.
    EXPECT_EQ(rows[0], QStringLiteral("1/5/26 P1 Popcorn 2 3.00 ") + amt(money(QStringLiteral(
                           "SELECT SALES.TAX1 FROM SALES JOIN TRANS ON TRANS.TRANSID = SALES.TRANSREF WHERE TRANS.SUBSID = 7")))
                           + QStringLiteral(" 0.00 ")
                           + amt(money(QStringLiteral("SELECT SALES.TOTAL FROM SALES JOIN TRANS ON TRANS.TRANSID = "
                                                      "SALES.TRANSREF WHERE TRANS.SUBSID = 7"))));
    // Only the fixed part of the card sale line is checked; its taxes are covered by the sums row.
    EXPECT_TRUE(rows[1].startsWith(QLatin1String("1/5/26 P1 Popcorn 4 6.00 "))) << rows[1].toStdString();
    Currency tax1, total;
    for (const Posted& p : posted)
        if (!p.voided && p.date == monday.from && p.sales != Currency()) {
            tax1 += money(QStringLiteral("SELECT SUM(TAX1) FROM SALES WHERE TRANSREF = %1").arg(p.transId));
            total += money(QStringLiteral("SELECT SUM(TOTAL) FROM SALES WHERE TRANSREF = %1").arg(p.transId));
        }
    // The sums row's empty cells collapse away; 6 is 2 + 4 popcorns and 9.00 is 3.00 + 6.00.
    EXPECT_EQ(rows[2], QStringLiteral("6 9.00 %1 0.00 %2").arg(amt(tax1, "0.00"), amt(total, "0.00")));
    EXPECT_EQ(s.footer.value(0).label, QStringLiteral("Number of sales"));
    // Two sale postings, not the six items.
    EXPECT_EQ(s.footer.value(0).value, QStringLiteral("2"));

    // Prepaid: Bob's bundle under his transaction.
    const Report p = prepaidSales(session(), monday);
    EXPECT_EQ(p.title, QStringLiteral("Prepaid Rental Sales Report"));
    ASSERT_EQ(p.groups.size(), 1);
    qint64 bundleTrans = 0;
    for (const Posted& x : posted)
        if (x.prepaid != Currency())
            bundleTrans = x.transId;
    EXPECT_EQ(test::ReportStore::headerText(p.groups[0]),
              QStringLiteral("Name: Bob Ray Tel:  ID: M8 Trans #: %1").arg(bundleTrans));
    // Row of date, rentals bought and amount paid: five for 10.00.
    EXPECT_EQ(p.groups[0].rows, QList<QStringList>({{"1/5/26", "5", "10.00"}}));

    // Voids by the day voided: Monday's own and Sunday's, entered by the
    // deleted worker; a sale has no customer.
    const Report v = voidedTransactions(session(), monday);
    EXPECT_EQ(v.title, QStringLiteral("Voided Transactions"));
    ASSERT_EQ(v.groups.size(), 2);
    // Returns a copy of the matching posting, or an empty Posted when none matches.
    auto voided = [&](qint64 id) {
        for (const Posted& x : posted)
            if (x.transId == id)
                return x;
        return Posted{};
    };
    const Posted own = voided(voidedSale), sunday = voided(sundaySale);
    // Monday's own void comes first and Sunday's second; both sales had no subscriber, so the
    // customer lines are empty.
    const QStringList expected = {
        QStringLiteral("Trans #: %1 Sub Total: %2").arg(voidedSale).arg(amt(own.subtotal, "#,##0.00")),
        QStringLiteral("Trans. Date: 1/5/26 GST %1").arg(amt(own.tax1, "#,##0.00")),
        QStringLiteral("Date Voided: 1/5/26 PST 0.00"),
        QStringLiteral("Entered By: Admin Total: %1").arg(amt(own.total, "#,##0.00")),
        QStringLiteral("Voided By: Admin"),
        QStringLiteral("Customer ID:"),
        QStringLiteral("Cust. Name:"),
        QStringLiteral("Trans #: %1 Sub Total: %2").arg(sundaySale).arg(amt(sunday.subtotal, "#,##0.00")),
        QStringLiteral("Trans. Date: 1/4/26 GST %1").arg(amt(sunday.tax1, "#,##0.00")),
        QStringLiteral("Date Voided: 1/5/26 PST 0.00"),
        QStringLiteral("Entered By: Total: %1").arg(amt(sunday.total, "#,##0.00")),
        QStringLiteral("Voided By: Admin"),
        QStringLiteral("Customer ID:"),
        QStringLiteral("Cust. Name:"),
    };
    EXPECT_EQ(lines(v), expected);
    // Sunday itself voided nothing.
    EXPECT_TRUE(voidedTransactions(session(), {QDate(2026, 1, 4), QDate(2026, 1, 4)}).groups.isEmpty());
}

TEST_F(RevenueDay, CashUpCountsTheDrawerByWorkerLessVoids)
{
    const QList<CashUpLine> l = cashUpLines(store.db(), monday);
    // Dee: two cash rentals and a card sale; the admin: the renewal in
    // cash, the voided sale no more.
    Currency postedCash, voidedCash;
    // postedCash includes voided postings and voidedCash holds their share, so the difference is
    // the cash still standing.
    for (const Posted& p : posted)
        if (p.date == monday.from) {
            postedCash += p.cash;
            if (p.voided)
                voidedCash += p.cash;
        }
    // The check below would be vacuous if the voided sale had taken no cash.
    ASSERT_GT(voidedCash, Currency());
    Currency cash;
    QStringList seen;
    for (const CashUpLine& x : l) {
        seen << QStringLiteral("%1 %2 %3").arg(x.worker, paymentKindName(x.kind)).arg(x.transactions);
        if (x.kind == PaymentKind::Cash)
            cash += x.taken;
    }
    // One line per worker and kind with its transaction count; Admin's single cash transaction is
    // the renewal, the voided sale no longer counted.
    EXPECT_EQ(seen, QStringList({"Admin Cash 1", "Dee Clerk Cash 2", "Dee Clerk Credit Card 1"}));
    EXPECT_EQ(cash, postedCash - voidedCash);
    // Each line is recomputed from Dee's or the admin's standing Monday postings that took money
    // of that kind; for Dee's cash line these are her two rentals.
    for (const CashUpLine& x : l) {
        Currency tendered, change, taken;
        for (const Posted& p : posted)
            if (!p.voided && p.date == monday.from && p.wid == x.wid
                && (x.kind == PaymentKind::Cash ? p.cash : p.ccard) != Currency()) {
                tendered += p.tendered;
                change += p.change;
                taken += x.kind == PaymentKind::Cash ? p.cash : p.ccard;
            }
        EXPECT_EQ(x.taken, taken) << x.worker.toStdString();
        EXPECT_EQ(x.tendered, tendered) << x.worker.toStdString();
        EXPECT_EQ(x.change, change) << x.worker.toStdString();
    }

    const Report r = cashUp(session(), monday);
    // One group per worker, Admin first.
    ASSERT_EQ(r.groups.size(), 2);
    EXPECT_EQ(test::ReportStore::headerText(r.groups[0]), QStringLiteral("Worker: Admin"));
    // Dee's two kinds and her total.
    Currency deeTaken, deeTendered, deeChange;
    for (const CashUpLine& x : l)
        if (x.wid == 2) {
            deeTaken += x.taken;
            deeTendered += x.tendered;
            deeChange += x.change;
        }
    ASSERT_EQ(r.groups[1].rows.size(), 3);
    // Dee's total row adds her cash and card lines: 2 + 1 = 3 transactions.
    EXPECT_EQ(r.groups[1].rows[2], QStringList({"Total", "3", amt(deeTaken), amt(deeTendered), amt(deeChange)}));
    // The total row is the third and only it is checked for bold.
    EXPECT_TRUE(r.groups[1].style(2).bold);
    EXPECT_EQ(r.footer.value(0).label, QStringLiteral("Cash:"));
    // The footer's first line is the cash left after voids.
    EXPECT_EQ(r.footer.value(0).value, amt(postedCash - voidedCash));
    QStringList footer;
    for (const FooterLine& f : r.footer)
        footer << f.label + QLatin1Char(' ') + f.value;
    // Monday saw two voids: the admin's cash sale and Sunday's sale.
    EXPECT_TRUE(footer.contains(QStringLiteral("Voided transactions: 2")));
}

TEST_F(RevenueDay, GraphBarsAreTheSqlSumsPerPeriod)
{
    const ReportRange days{QDate(2026, 1, 4), QDate(2026, 1, 6)};
    // The plain SQL sum over TRANS by date, with no other filter, is what each bar is compared
    // with.
    auto sqlSum = [&](const QDate& from, const QDate& to) {
        return money(QStringLiteral("SELECT SUM(SUBTOTAL) FROM TRANS WHERE TDATE >= '%1' AND TDATE <= '%2'")
                         .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
    };
    const QList<GraphBar> month = revenueBars(store.db(), days, Grouping::Month);
    ASSERT_EQ(month.size(), 1);
    EXPECT_EQ(month[0].label, QStringLiteral("Jan-2026"));
    // The three days form a single month bar equal to their SQL sum.
    EXPECT_EQ(month[0].amount, sqlSum(days.from, days.to));
    EXPECT_GT(month[0].amount, Currency());

    // A transaction of the year before: two years, two bars adding up.
    store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, TRANSTYPE, SUBTOTAL, TOTAL) "
                              "VALUES (900, 7, '2025-05-02', 2, -2.25, -2.25)"));
    const ReportRange years{QDate(2025, 1, 1), QDate(2026, 12, 31)};
    const QList<GraphBar> year = revenueBars(store.db(), years, Grouping::Year);
    ASSERT_EQ(year.size(), 2);
    EXPECT_EQ(year[0].label, QStringLiteral("2025"));
    // 2025 holds only that transaction.
    EXPECT_EQ(year[0].amount, cur("-2.25"));
    EXPECT_EQ(year[1].amount, sqlSum(QDate(2026, 1, 1), QDate(2026, 12, 31)));
    EXPECT_EQ(year[0].amount + year[1].amount, sqlSum(years.from, years.to));
    const QList<GraphBar> quarter = revenueBars(store.db(), years, Grouping::Quarter);
    ASSERT_EQ(quarter.size(), 2);
    // May falls in Q2; quarters with no transactions get no bar.
    EXPECT_EQ(quarter[0].label, QStringLiteral("Q2, 2025"));
    EXPECT_EQ(quarter[1].label, QStringLiteral("Q1, 2026"));
    // A range with no transactions gives no bars at all.
    EXPECT_TRUE(revenueBars(store.db(), {QDate(2024, 1, 1), QDate(2024, 2, 1)}, Grouping::Month).isEmpty());

    // Rentals per day, every day of the range shown.
    const QList<GraphBar> rentals = rentalBars(store.db(), days, rentalsGrouping(days));
    ASSERT_EQ(rentals.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QDate d = days.from.addDays(i);
        EXPECT_EQ(rentals[i].label, QLocale().toString(d, QLocale::ShortFormat));
        EXPECT_EQ(rentals[i].value, count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG JOIN TRANS ON TRANS.TRANSID = "
                                                         "FILMLOG.TRANSID WHERE TRANS.TDATE = '%1'")
                                              .arg(d.toString(Qt::ISODate))));
    }
    // Monday's two rentals took V1 and V2, then V3.
    EXPECT_EQ(rentals[1].value, 3); // Monday: V1, V2, V3
    // The grouping follows the range's length.
    EXPECT_EQ(rentalsGrouping({QDate(2026, 1, 1), QDate(2026, 1, 31)}), Grouping::Day);
    EXPECT_EQ(rentalsGrouping({QDate(2026, 1, 1), QDate(2026, 2, 1)}), Grouping::Week);
    EXPECT_EQ(rentalsGrouping({QDate(2026, 1, 1), QDate(2026, 12, 31)}), Grouping::Month);
    // 7 January 2026 is a Wednesday and its week is labelled by Sunday the 4th.
    EXPECT_EQ(periodLabel(QDate(2026, 1, 7), Grouping::Week), QStringLiteral("Week of 1/4/26"));
}

} // namespace

namespace {

using SalesLookup = test::ReportStore;

// How a sale line names its item: a copy by title and reference, or by
// the line's stored text once the copy is gone; a product by name and ID,
// or nothing once it is gone.
TEST_F(SalesLookup, ItemNamesFollowWhatIsStillInTheStore)
{
    // Copy V1 exists as Alien; no copy 2 is created, so the second case stands for a deleted copy.
    item(1, QStringLiteral("V1"), QStringLiteral("Alien"), 3);
    exec("INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, STOCKLEVEL, REORDERLEVEL) VALUES (5, 'P5', 'Soda', 1, 1, 0)");
    trans(1, -1, QDate(2026, 1, 5));
    // Each case is one SALES line: the ID it refers to, whether it is a rental copy sold, the
    // stored product text, and the item number and item the report must show.
    const struct {
        int prodId;
        int rentalSale;
        const char* product;
        const char* itemNum;
        const char* item;
    } cases[] = {
        {1, 1, "Alien (sold)", "V1", "Alien"},
        {2, 1, "Brazil (sold)", "", "Brazil (sold)"}, // copy deleted since
        {5, 0, "Soda", "P5", "Soda"},
        {6, 0, "Chips", "", ""},                      // product deleted since
    };
    // Each line sells one unit at 2.00 with no tax, on transaction 1.
    for (const auto& c : cases)
        db::Query(store.db(), QStringLiteral("INSERT INTO SALES (TRANSREF, PRODID, QTY, SUBTOTAL, TOTAL, RENTALSALE, "
                                             "PRODUCT) VALUES (1, :p, 1, 2, 2, :r, :t)"))
            .bind(QStringLiteral("p"), c.prodId)
            .bind(QStringLiteral("r"), c.rentalSale)
            .bind(QStringLiteral("t"), QString::fromLatin1(c.product))
            .exec();
    const Report r = salesRevenue(store.session(), {QDate(2026, 1, 5), QDate(2026, 1, 5)});
    // Four lines and the sums row, all in one group.
    ASSERT_EQ(r.rowCount(), 5); // four lines and the sums
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].product);
        EXPECT_EQ(r.groups[0].rows[i][1], QString::fromLatin1(cases[i].itemNum));
        EXPECT_EQ(r.groups[0].rows[i][2], QString::fromLatin1(cases[i].item));
    }
    // Sums: 4 units and 4 × 2.00 = 8.00, taxes 0.00.
    EXPECT_EQ(r.groups[0].rows[4], QStringList({"", "", "", "4", "8.00", "0.00", "0.00", "8.00"}));
    EXPECT_TRUE(r.groups[0].style(4).bold);
}

} // namespace

namespace {

// Payments on account taken in the account window, one case per kind, and
// a credit that was not paid (a correction): the cash-up counts the money
// taken, by kind and worker, and the revenue summary credits it to the
// accounts, so its totals still agree.
struct AccountPaymentCase {
    // Shown through SCOPED_TRACE so a failure names its case.
    const char* name;
    // An empty method marks a credit with no money taken, a correction.
    std::optional<payment::Method> paidBy;
    // Text parsed by cur(); the paid amounts add to 23.85, and with the 99.00 correction to
    // 122.85.
    const char* amount;
};

const AccountPaymentCase kAccountPayments[] = {
    {"cash", payment::Method::Cash, "12.00"},
    {"cash again", payment::Method::Cash, "0.50"},
    {"credit card", payment::Method::CreditCard, "7.25"},
    {"debit card", payment::Method::DebitCard, "3.00"},
    {"other", payment::Method::Other, "1.10"},
    {"not paid: a correction", std::nullopt, "99.00"},
};

class AccountPayments : public ::testing::Test, public test::RentalStore {
protected:
    AccountPayments()
    {
        // Same locale setup as RevenueDay, restored from m_locale in the destructor.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        store.exec(QStringLiteral("INSERT INTO WORKERS (WID, ID, FIRSTNAME, LASTNAME) VALUES (2, 'dee', 'Dee', 'Clerk')"));
        // Every payment is taken under Dee, so the cash-up shows them in her group.
        store.session().login.wid = 2;
    }
    ~AccountPayments() override { QLocale::setDefault(m_locale); }
    QLocale m_locale;
};

} // namespace

TEST_F(AccountPayments, CashUpCountsPaymentsOnAccountByKindReadBackFromThePdf)
{
    for (const AccountPaymentCase& c : kAccountPayments) {
        SCOPED_TRACE(c.name);
        accounts::NewItem item;
        item.type = code::AccountEntry::Credit;
        item.amount = cur(c.amount);
        item.comment = QStringLiteral("Paid at the counter");
        item.paidBy = c.paidBy;
        // All six credits go to subscriber 7; a refusal stops the test at that case.
        ASSERT_TRUE(accounts::saveNewItem(store.session(), 7, item).refusal.isEmpty());
    }
    // The ledger entries are as before: six credits, the balance their sum.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE ITEM = 'CREDIT' AND TYPE = 0")), 6);
    // The balance is the sum of all six credits: 12.00 + 0.50 + 7.25 + 3.00 + 1.10 + 99.00 =
    // 122.85.
    EXPECT_EQ(money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")), cur("122.85"));

    const ReportRange day{QDate(2026, 1, 5), QDate(2026, 1, 5)};
    const Report r = cashUp(store.session(), day);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cashup.pdf"));
    writeReportFile(r, FileFormat::Pdf, pdf);
    const QStringList pages = test::pdfPagesText(pdf);
    ASSERT_FALSE(pages.isEmpty());
    QStringList printed;
    // All pages are joined before splitting, so a line counts wherever it was printed.
    for (const QString& l : pages.join(QLatin1Char('\n')).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            printed << l.simplified();
    // Dee's lines: payment, transactions, taken, tendered, change.
    for (const char* line : {"Worker: Dee Clerk", "Cash 2 12.50 12.50 0.00", "Credit Card 1 7.25 7.25 0.00",
                             "Debit Card 1 3.00 3.00 0.00", "Other 1 1.10 1.10 0.00", "Total 5 23.85 23.85 0.00",
                             "Cash: 12.50", "Credit Card: 7.25", "Debit Card: 3.00", "Other: 1.10",
                             "Total taken: 23.85", "Cash tendered less change: 12.50", "Transactions paid: 5"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(line))) << line << "\n"
                                                                  << printed.join(QLatin1Char('\n')).toStdString();

    // The revenue summary: the money is received and credited to accounts;
    // no revenue, and its payments summary still comes to the revenue total.
    const RevenueSums s = revenueSums(store.db(), day);
    EXPECT_EQ(s.cash, cur("12.50"));
    EXPECT_EQ(s.creditCards, cur("7.25"));
    EXPECT_EQ(s.debitCards, cur("3.00"));
    EXPECT_EQ(s.other, cur("1.10"));
    EXPECT_EQ(s.credited, cur("23.85"));
    EXPECT_EQ(s.totalRevenue, Currency());
    // With no revenue, the payments summary must come out equal to the revenue total.
    EXPECT_EQ(s.paymentsSummary(), s.total);
}
