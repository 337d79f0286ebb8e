#pragma once
// The figures behind the two graphs of the Reports tab: revenue (Σ
// TRANS.SUBTOTAL) and rentals (FILMLOG lines of TRANS) per period of a date
// range. The database sums by day through TRANS's date index; the days are
// then gathered into months, quarters, years or weeks here.

#include "db/query.h"
#include "money/currency.h"
#include "reports/reportmodule.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

namespace rk::reports {

enum class Grouping { Day, Week, Month, Quarter, Year };

// The label of the period holding `day`: "Jun-2008" (Month), "2008"
// (Year), "Q2, 2008" (Quarter), the short date (Day), "Week of " and the
// short date of the period's Sunday (Week).
QString periodLabel(const QDate& day, Grouping grouping, const QLocale& locale = QLocale());

struct GraphBar {
    QString label;
    double value = 0;          // the bar's height
    money::Currency amount;    // revenue bars: the exact sum
};

// Revenue per period, one bar per label in the order the days first give
// it; periods without transactions have no bar.
QList<GraphBar> revenueBars(const db::Database& db, const ReportRange& range, Grouping grouping);

// The grouping of the rentals graph by the range's length: days up to 31
// days, weeks up to 26 weeks, months beyond.
Grouping rentalsGrouping(const ReportRange& range);

// Rentals (FILMLOG lines) per period of `grouping`: every period of the
// range has its bar, none rented counting 0.
QList<GraphBar> rentalBars(const db::Database& db, const ReportRange& range, Grouping grouping);

// "Revenue Report: From 6/1/08 To 6/30/08" and "Rentals Report: From ...".
QString revenueGraphTitle(const ReportRange& range);
QString rentalsGraphTitle(const ReportRange& range);

// The statements the graphs sum with (:dfrom, :dto), for the benchmark.
QString revenueByDayStatement();
QString rentalsByDayStatement();

} // namespace rk::reports
