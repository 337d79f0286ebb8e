/*
 * Holds the list of the Reports tab and the small decisions around it: the fixed list of entries,
 * which builder makes each entry's Report, the date range behind each range button, and turning
 * the late-days text into a number. Entries drawn as graphs have no Report here and give an empty
 * result.
 */
#include "reports/reportlist.h"

#include "reports/revenue.h"

#include <stdexcept>

namespace rk::reports {

const QList<EntryInfo>& reportEntries()
{
    // The list is built once, on first use, and then shared; callers see the entries in this
    // order. The first flag is true only for the two graph entries, and the second flag is true
    // for all of them.
    static const QList<EntryInfo> entries = {
        {Entry::Revenue, QStringLiteral("Revenue Report"), false, true},
        {Entry::Overdue, QStringLiteral("Overdue Rentals"), false, true},
        {Entry::DueToday, QStringLiteral("Rentals due today"), false, true},
        {Entry::Top20, QStringLiteral("Top 20 Rental Items"), false, true},
        {Entry::Products, QStringLiteral("Products List"), false, true},
        {Entry::Current, QStringLiteral("Current Rentals"), false, true},
        {Entry::TodaysRentals, QStringLiteral("Today's Rentals"), false, true},
        {Entry::Members, QStringLiteral("Members List"), false, true},
        {Entry::RentalItems, QStringLiteral("Rental items"), false, true},
        {Entry::TodaysReservations, QStringLiteral("Today's Reservations"), false, true},
        {Entry::SaleRevenue, QStringLiteral("Sale Revenue"), false, true},
        {Entry::Debt, QStringLiteral("Customers with debt"), false, true},
        {Entry::Period, QStringLiteral("Rentals over period"), false, true},
        {Entry::Prepaid, QStringLiteral("Prepaid Rental Sales"), false, true},
        {Entry::Voided, QStringLiteral("Voided transactions by date voided"), false, true},
        {Entry::Credit, QStringLiteral("Customers with credit on Account"), false, true},
        {Entry::MoviePerformance, QStringLiteral("Movie Performance over time"), false, true},
        {Entry::Renewals, QStringLiteral("Rental Renewal Report"), false, true},
        {Entry::RevenueGraph, QStringLiteral("Revenue over time"), true, true},
        {Entry::RentalsGraph, QStringLiteral("Rentals over time"), true, true},
        {Entry::CashUp, QStringLiteral("Cash-up by payment and worker"), false, true},
    };
    return entries;
}

std::optional<Report> entryReport(const ReportModule& module, Entry entry, int lateDays)
{
    // Only Overdue uses lateDays. The list reports come from the module's own builders, and the
    // revenue-style ones are built from the module's session and range.
    switch (entry) {
    case Entry::Overdue: return module.rentalList(RentalList::Late, lateDays);
    case Entry::DueToday: return module.rentalList(RentalList::DueToday);
    case Entry::Top20: return module.top20();
    case Entry::Products: return module.products();
    case Entry::Current: return module.rentalList(RentalList::Current);
    case Entry::TodaysRentals: return module.rentalList(RentalList::Today);
    case Entry::Members: return module.members();
    case Entry::RentalItems: return module.rentalItems();
    case Entry::TodaysReservations: return module.todaysReservations();
    case Entry::Debt: return module.customersInDebt();
    case Entry::Period: return module.rentalList(RentalList::Period);
    case Entry::Credit: return module.customersWithCredit();
    case Entry::MoviePerformance: return module.moviePerformance();
    case Entry::Renewals: return module.renewals();
    case Entry::Revenue: return revenueSummary(module.session(), module.range());
    case Entry::SaleRevenue: return salesRevenue(module.session(), module.range());
    case Entry::Prepaid: return prepaidSales(module.session(), module.range());
    case Entry::Voided: return voidedTransactions(module.session(), module.range());
    case Entry::CashUp: return cashUp(module.session(), module.range());
    case Entry::RevenueGraph:
    // The graph entries fall through to nullopt, as does any value outside the listed enumerators.
    case Entry::RentalsGraph: break;
    }
    return std::nullopt;
}

std::optional<ReportRange> buttonRange(RangeButton button, const QDate& today)
{
    switch (button) {
    case RangeButton::Today: return ReportRange{today, today};
    // Year to date and month to date start on the first day of today's year or month and run to
    // today, both ends included.
    case RangeButton::YearToDate: return ReportRange{QDate(today.year(), 1, 1), today};
    case RangeButton::MonthToDate: return ReportRange{QDate(today.year(), today.month(), 1), today};
    // Going 28 days back, with both ends included, makes a range of 29 days.
    case RangeButton::Last4Weeks: return ReportRange{today.addDays(-28), today};
    case RangeButton::ThisWeek:
        // Back to the most recent Sunday (Qt counts Monday 1 ... Sunday 7).
        return ReportRange{today.addDays(-(today.dayOfWeek() % 7)), today};
    // Custom has no range of its own, so it gives nullopt.
    case RangeButton::Custom: break;
    }
    return std::nullopt;
}

int lateDaysFromText(const QString& text)
{
    bool ok = false;
    // Surrounding spaces are dropped first, so " 7 " gives 7; empty text or text with other
    // characters fails. Negative numbers are accepted.
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return n;
}

} // namespace rk::reports
