#pragma once
// The report list of the Reports tab: its entries in their fixed order, which of them this build runs, the report behind each, and the
// date ranges of the "Date Range" buttons.

#include "reports/reportmodule.h"

#include <QList>
#include <QString>
#include <optional>

namespace rk::reports {

// The entries by their place in the list.
enum class Entry {
    Revenue, Overdue, DueToday, Top20, Products, Current, TodaysRentals, Members, RentalItems,
    TodaysReservations, SaleRevenue, Debt, Period, Prepaid, Voided, Credit, MoviePerformance, Renewals,
    RevenueGraph, RentalsGraph, CashUp
};
inline constexpr int kEntryCount = 21;

struct EntryInfo {
    Entry entry;
    QString caption;
    bool graph = false;     // the graph icon instead of the report icon
    bool available = false; // a report of this build runs it
};

// The entries in list order: the twenty of the report list, then the
// cash-up.
const QList<EntryInfo>& reportEntries();

// The filled report of an available entry, nullopt for the graphs (their
// windows show them) and the entries without a report.
// `lateDays` is the overdue report's lateness (0: everything overdue).
std::optional<Report> entryReport(const ReportModule& module, Entry entry, int lateDays = 0);

// The "Date Range" buttons in their order on the tab.
enum class RangeButton { YearToDate, Today, MonthToDate, Last4Weeks, ThisWeek, Custom };

// The range a button sets; nullopt for "Custom" (the pickers stay as they are).
std::optional<ReportRange> buttonRange(RangeButton button, const QDate& today);

// The lateness the overdue report reads from the typed number of days:
// the text's integer, or std::invalid_argument ("'x' is not a valid
// integer value").
int lateDaysFromText(const QString& text);

} // namespace rk::reports
