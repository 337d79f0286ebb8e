// The reports' rows on a small fixed store: which lines each rental list
// takes, its groups and headings; Top 20 beyond twenty titles; movie
// performance, renewals, reservations, the master lists and the balances.

#include "reports/tests/reportstore.h"
#include "reports/reportmodule.h"

using namespace rk;
using namespace rk::reports;

namespace {

using ListTest = test::ReportStore;

// Hour 12 by default matches the fixture's "now", so due dates a whole number of days away are
// that many days late.
QDateTime at(int y, int m, int d, int h = 12) { return wallTime(QDate(y, m, d), QTime(h, 0)); }

// Puts six titles on five transactions, with due dates set around the fixture's now. Two lines are
// a month overdue, two fall due today on either side of noon, one is already returned and one is
// due three days ahead.
class RentalListTest : public test::ReportStore {
protected:
    RentalListTest()
    {
        item(1, QStringLiteral("V1"), QStringLiteral("Alien"), 3);
        item(2, QStringLiteral("V2"), QStringLiteral("Brazil"), 3);
        item(3, QStringLiteral("V3"), QStringLiteral("Casablanca"), 4);
        item(4, QStringLiteral("V4"), QStringLiteral("Dune"), 3);
        item(5, QStringLiteral("V5"), QStringLiteral("Fargo"), 3);
        item(6, QStringLiteral("V6"), QStringLiteral("Eraser"), 3);
        trans(1, 7, QDate(2025, 12, 1));
        line(1, 1, at(2025, 12, 5));           // 31 days late
        trans(2, 8, QDate(2025, 12, 3));
        line(2, 2, at(2025, 12, 7));           // 29 days late
        trans(3, 7, QDate(2026, 1, 3));
        line(3, 3, at(2026, 1, 5, 9));         // due earlier today
        trans(4, 8, QDate(2026, 1, 5));
        line(4, 4, at(2026, 1, 5, 23));        // due later today
        line(4, 5, at(2026, 1, 5, 10), true);  // due today, back already
        trans(5, 7, QDate(2026, 1, 5));
        // Due three days ahead: out, but neither late nor due today.
        line(5, 6, at(2026, 1, 8));
    }
};

// Each case pairs a list variant and its lateness days with a range, the expected title and the
// expected refs in order.
TEST_F(RentalListTest, EachVariantTakesItsLinesUnderItsHeading)
{
    struct Case {
        RentalList kind;
        int lateDays;
        QDate from, to;
        const char* title;
        QStringList refs;
    };
    // A null date, for the variants that do not read the range.
    const QDate none;
    // Late takes lines past due by more than lateDays: 30 keeps only the 31-day line and 0 adds
    // the line due three hours ago. DueToday leaves out the returned line. Today takes every line
    // on today's transactions, the returned one included. Period matches transaction dates
    // inclusively at both ends.
    const Case cases[] = {
        {RentalList::Late, 30, none, none, "Late Rentals", {"V1"}},
        {RentalList::Late, 7, none, none, "Late Rentals", {"V1", "V2"}},
        {RentalList::Late, 0, none, none, "Late Rentals", {"V1", "V2", "V3"}},
        {RentalList::DueToday, 0, none, none, "Rentals Due Today", {"V3", "V4"}},
        {RentalList::Current, 0, none, none, "Current Rentals", {"V1", "V2", "V3", "V4", "V6"}},
        {RentalList::Today, 0, none, none, "Today's Rentals", {"V4", "V6", "V5"}},
        {RentalList::Period, 0, QDate(2026, 1, 3), QDate(2026, 1, 3), "Rentals Report", {"V3"}},
        {RentalList::Period, 0, QDate(2025, 12, 1), QDate(2025, 12, 3), "Rentals Report", {"V1", "V2"}},
    };
    ReportModule module(store.session());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.lateDays));
        // The range is set on every pass, so a Period case never sees the range of an earlier
        // case.
        module.setRange({c.from, c.to});
        const Report r = module.rentalList(c.kind, c.lateDays);
        EXPECT_EQ(r.title, QString::fromUtf8(c.title));
        EXPECT_EQ(column(r), c.refs);
        // Only Period shows the range as a subtitle; the other variants leave it empty.
        EXPECT_EQ(r.subtitle, c.kind == RentalList::Period ? dateRangeText(module.range()) : QString());
        EXPECT_TRUE(r.footer.isEmpty());
    }
}

// NATURAL in a query plan means a full scan of that table. Each variant must reach FILMLOG and
// TRANS through an index.
TEST_F(RentalListTest, EachVariantReadsThroughAnIndex)
{
    for (RentalList kind : {RentalList::Period, RentalList::Today, RentalList::Current, RentalList::DueToday,
                            RentalList::Late}) {
        const QString plan = db::Query(store.db(), rentalListStatement(kind)).plan();
        SCOPED_TRACE(plan.toStdString());
        EXPECT_FALSE(plan.contains(QStringLiteral("FILMLOG NATURAL")));
        EXPECT_FALSE(plan.contains(QStringLiteral("TRANS NATURAL")));
    }
    // The lines still out are found first, whatever the table sizes say.
    EXPECT_TRUE(db::Query(store.db(), rentalListStatement(RentalList::Current))
                    .plan()
                    .contains(QStringLiteral("JOIN (FILMLOG INDEX (IX_FILMLOG_RET_DUE)")));
}

// Today's lines in title order are Dune (transaction 4), Eraser (5) and Fargo (4). A new group
// starts whenever the transaction changes, so transaction 4 gets two groups with the same header.
TEST_F(RentalListTest, AGroupStartsAtEveryChangeOfTransaction)
{
    ReportModule module(store.session());
    const Report r = module.rentalList(RentalList::Today);
    // Dune (4), Eraser (5), Fargo (4): the titles interleave the two transactions.
    ASSERT_EQ(r.groups.size(), 3);
    EXPECT_EQ(headerText(r.groups[0]), QStringLiteral("Name: Bob Ray Tel: 555-0108 ID: M8 Trans #: 4"));
    EXPECT_EQ(headerText(r.groups[1]), QStringLiteral("Name: Ann Lee Tel: 555-0107 ID: M7 Trans #: 5"));
    EXPECT_EQ(headerText(r.groups[2]), headerText(r.groups[0]));
    // The column captions are repeated under each group header rather than printed once.
    EXPECT_TRUE(r.captionsPerGroup);
    QStringList captions;
    for (const Column& c : r.columns)
        captions << c.caption;
    EXPECT_EQ(captions, QStringList({"Ref #", "Title", "Rented", "Due"}));
    // Rented is a date only; Due carries the time, here 11 PM.
    EXPECT_EQ(r.groups[0].rows[0], QStringList({"V4", "Dune", "1/5/26", "1/5/26 11:00 PM"}));
}

// Adds one more Dune rental inside the range and a Casablanca rental after it. The report counts
// rentals per title within each category.
TEST_F(RentalListTest, MoviePerformanceCountsByCategoryInTheRange)
{
    trans(6, 9, QDate(2026, 1, 4));
    line(6, 4, at(2026, 1, 6));
    trans(7, 9, QDate(2026, 1, 6)); // after the range
    line(7, 3, at(2026, 1, 8));
    ReportModule module(store.session());
    module.setRange({QDate(2026, 1, 3), QDate(2026, 1, 5)});
    const Report r = module.moviePerformance();
    EXPECT_EQ(r.title, QStringLiteral("Movie Performance Report"));
    EXPECT_EQ(r.subtitle, QStringLiteral("From 1/3/26 To 1/5/26"));
    ASSERT_EQ(r.groups.size(), 2);
    EXPECT_EQ(headerText(r.groups[0]), QStringLiteral("Name: Classic"));
    // The third cell is the item's LASTRENTED, set by item(), not a rental date.
    EXPECT_EQ(r.groups[0].rows, QList<QStringList>({{"V3", "Casablanca", "1/2/26", "1"}}));
    EXPECT_EQ(headerText(r.groups[1]), QStringLiteral("Name: New"));
    // The Classic group has only V3, since the Casablanca rental after the range is not counted.
    // In New, Dune comes first with two rentals.
    EXPECT_EQ(column(r), QStringList({"V3", "V4", "V5", "V6"})); // Dune twice first, then by title
    EXPECT_EQ(r.groups[1].rows[0].last(), QStringLiteral("2"));
}

// The range is one day, holding transaction 8 with its 3.25 total. Transaction 9 comes before it,
// so renewal 3 is left out.
TEST_F(RentalListTest, RenewalsOfTheRangeGroupedByTransaction)
{
    trans(8, 7, QDate(2026, 1, 4), "3.25");
    trans(9, 8, QDate(2025, 12, 20), "1.00"); // before the range
    exec("INSERT INTO RENEWALS (RENID, TRANSID, FILMID, RENTED, OLDDUE, NEWDUE) "
         "VALUES (1, 8, 3, '2026-01-03', '2026-01-05 09:00', '2026-01-07 09:00')");
    exec("INSERT INTO RENEWALS (RENID, TRANSID, FILMID, RENTED, OLDDUE, NEWDUE) "
         "VALUES (2, 8, 1, '2025-12-01', '2025-12-05 12:00', '2026-01-09 12:00')");
    exec("INSERT INTO RENEWALS (RENID, TRANSID, FILMID, RENTED, OLDDUE, NEWDUE) "
         "VALUES (3, 9, 2, '2025-12-03', '2025-12-07 12:00', '2025-12-21 12:00')");
    ReportModule module(store.session());
    module.setRange({QDate(2026, 1, 4), QDate(2026, 1, 4)});
    const Report r = module.renewals();
    EXPECT_EQ(r.title, QStringLiteral("Renewed Rentals Report"));
    ASSERT_EQ(r.groups.size(), 1);
    EXPECT_EQ(headerText(r.groups[0]), QStringLiteral("ID: M7 Name: Ann Lee Trans #: 8 Renewed on: 1/4/26 Total: 3.25"));
    // Each row shows the item, the RENTED date and the old and new due date-times from RENEWALS.
    EXPECT_EQ(r.groups[0].rows,
              QList<QStringList>({{"V1", "Alien", "12/1/25", "12/5/25 12:00 PM", "1/9/26 12:00 PM"},
                                  {"V3", "Casablanca", "1/3/26", "1/5/26 9:00 AM", "1/7/26 9:00 AM"}}));
}

// Title tN is rented N times. Despite the name, all 23 titles are listed, ranked by count with the
// most rented first.
TEST_F(ListTest, Top20ListsEveryTitleNumberedOnWithTheTotal)
{
    // 23 titles: T01 rented once ... T23 23 times, one more copy of T05 in
    // another genre, and a rental outside the range.
    int transId = 0;
    for (int t = 1; t <= 23; ++t) {
        // Titles are padded to two digits, so "T05" sorts and compares as text.
        item(t, QStringLiteral("R%1").arg(t), QStringLiteral("T%1").arg(t, 2, 10, QLatin1Char('0')), 3,
             QStringLiteral("Drama"));
        for (int n = 0; n < t; ++n) {
            // n % 5 spreads the rentals over the range's five days.
            trans(++transId, 7, QDate(2026, 1, 1 + n % 5));
            line(transId, t, at(2026, 1, 9));
        }
    }
    // One more T23 rental on the day after the range, which the count must leave out.
    trans(++transId, 8, QDate(2026, 1, 6));
    line(transId, 23, at(2026, 1, 9));
    reports::ReportModule module(store.session());
    module.setRange({QDate(2026, 1, 1), QDate(2026, 1, 5)});
    const reports::Report r = module.top20();
    EXPECT_EQ(r.title, QStringLiteral("Top 20 Rental Items"));
    ASSERT_EQ(r.rowCount(), 23);
    const QStringList positions = column(r, 0), titles = column(r, 1), counts = column(r, 3);
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(positions[i], QString::number(i + 1));
        EXPECT_EQ(titles[i], QStringLiteral("T%1").arg(23 - i, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(counts[i], QString::number(23 - i));
    }
    ASSERT_EQ(r.footer.size(), 1);
    EXPECT_EQ(r.footer[0].label, QStringLiteral("Total number of Rentals:"));
    // The footer counts rentals in the range: 1 + 2 + ... + 23 = 23·24/2 = 276.
    EXPECT_EQ(r.footer[0].value, QString::number(23 * 24 / 2));
}

// A positive ACCBAL is credit and a negative one is debt; M9 at zero is in neither list. Debt
// amounts lose their minus sign.
TEST_F(ListTest, BalancesSplitIntoDebtAndCreditWithoutTheSign)
{
    exec("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, ACCBAL) VALUES (10, 'M10', 'Dee', 'Abe', -1234.5)");
    reports::ReportModule module(store.session());
    const reports::Report credit = module.customersWithCredit();
    EXPECT_EQ(credit.title, QStringLiteral("Customers with Credit"));
    EXPECT_EQ(credit.groups.value(0).rows, QList<QStringList>({{"M8", "Bob Ray", "12.50"}}));
    const reports::Report debt = module.customersInDebt();
    EXPECT_EQ(debt.title, QStringLiteral("Customers in Debt"));
    EXPECT_EQ(debt.groups.value(0).rows,
              QList<QStringList>({{"M10", "Dee Abe", "1,234.50"}, {"M7", "Ann Lee", "0.40"}}));
    ASSERT_EQ(debt.footer.size(), 2);
    EXPECT_EQ(debt.footer[0].label, QStringLiteral("Total number of Customers:"));
    EXPECT_EQ(debt.footer[0].value, QStringLiteral("2"));
    EXPECT_EQ(debt.footer[1].label, QStringLiteral("Total:"));
    // The total is 1,234.50 + 0.40 = 1,234.90, again without the sign.
    EXPECT_EQ(debt.footer[1].value, QStringLiteral("1,234.90"));
}

// Titles, products and reservations are inserted out of order, so the expected rows check each
// list's sort. Only reservations whose RENTALDATE is today are listed.
TEST_F(ListTest, MasterListsAndTodaysReservations)
{
    item(1, QStringLiteral("V1"), QStringLiteral("Zulu"), 3);
    item(2, QStringLiteral("V2"), QStringLiteral("Alien"), 3);
    exec("INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, STOCKLEVEL, REORDERLEVEL) VALUES (2, 'P2', 'Soda', 1234.5, 10, 2)");
    exec("INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, STOCKLEVEL, REORDERLEVEL) VALUES (1, 'P1', 'Candy', 0.5, 3, 1)");
    exec("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE, DUEDATE) VALUES (1, 8, 1, '2026-01-05', '2026-01-07')");
    exec("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE, DUEDATE) VALUES (2, 7, 2, '2026-01-05', '2026-01-06')");
    exec("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE, DUEDATE) VALUES (3, 9, 2, '2026-01-06', '2026-01-08')");
    reports::ReportModule module(store.session());

    const struct {
        reports::Report report;
        const char* title;
        QList<QStringList> rows;
        const char* countLabel;
    } cases[] = {
        {module.rentalItems(), "Rental Items",
         {{"V2", "Alien", "Shelf A", "1/2/26"}, {"V1", "Zulu", "Shelf A", "1/2/26"}}, "Total number of Rental Items:"},
        {module.members(), "Customers",
         {{"M7", "Ann Lee", "555-0107", "1 Elm St", "-0.40"},
          {"M8", "Bob Ray", "555-0108", "2 Oak St", "12.50"},
          {"M9", "Cid Moe", "555-0109", "3 Ash St", "0.00"}},
         "Total number of Customers:"},
        {module.products(), "Products",
         {{"P1", "Candy", "0.50", "3", "1"}, {"P2", "Soda", "1,234.50", "10", "2"}}, "Total number of Products:"},
        {module.todaysReservations(), "Today's Reservations",
         {{"V2", "Alien", "M7", "Ann Lee", "1/5/26", "1/6/26"}, {"V1", "Zulu", "M8", "Bob Ray", "1/5/26", "1/7/26"}},
         "Total number of Reservations:"},
    };
    // Each master list has a single group, and its one footer counts that group's rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.report.title, QString::fromUtf8(c.title));
        ASSERT_EQ(c.report.groups.size(), 1);
        EXPECT_EQ(c.report.groups[0].rows, c.rows);
        ASSERT_EQ(c.report.footer.size(), 1);
        EXPECT_EQ(c.report.footer[0].label, QString::fromUtf8(c.countLabel));
        EXPECT_EQ(c.report.footer[0].value, QString::number(c.rows.size()));
    }
}

} // namespace
