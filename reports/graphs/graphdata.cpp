/*
 * Builds the bar data of the revenue and rentals graphs: two statements sum TRANS by day, and the
 * daily rows are then folded into periods named by periodLabel. A std::map from label to bar
 * position merges the days of one period into one bar. Revenue adds a bar each time a new period
 * appears in the date-ordered rows. Rentals lays out every period of the range first, so periods
 * with no rentals stay at zero.
 */
#include "reports/graphs/graphdata.h"

#include <map>

namespace rk::reports {

QString periodLabel(const QDate& day, Grouping grouping, const QLocale& locale)
{
    switch (grouping) {
    case Grouping::Day: return locale.toString(day, QLocale::ShortFormat);
    // Subtracting dayOfWeek() % 7 days lands on the Sunday: a Wednesday (3) goes back 3 days, and
    // a Sunday (7 % 7 = 0) stays where it is.
    case Grouping::Week:
        // Weeks start on Sunday (Qt numbers Monday 1 ... Sunday 7).
        return QStringLiteral("Week of ") + locale.toString(day.addDays(-(day.dayOfWeek() % 7)), QLocale::ShortFormat);
    case Grouping::Month: return locale.toString(day, QStringLiteral("MMM-yyyy"));
    // Integer division maps months to quarters: June gives (6 - 1) / 3 + 1 = 2, so "Q2" followed
    // by the day's year.
    case Grouping::Quarter: return QStringLiteral("Q%1, %2").arg((day.month() - 1) / 3 + 1).arg(day.year());
    case Grouping::Year: return QString::number(day.year());
    }
    return {};
}

QString revenueByDayStatement()
{
    return QStringLiteral("SELECT TRANS.TDATE, SUM(TRANS.SUBTOTAL) AS SUBTOTAL FROM TRANS "
                          "WHERE TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto "
                          "GROUP BY TRANS.TDATE ORDER BY TRANS.TDATE ASC");
}

QString rentalsByDayStatement()
{
    return QStringLiteral("SELECT TRANS.TDATE, COUNT(*) AS RENTALS FROM TRANS "
                          "JOIN FILMLOG ON FILMLOG.TRANSID = TRANS.TRANSID "
                          "WHERE TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto "
                          "GROUP BY TRANS.TDATE ORDER BY TRANS.TDATE ASC");
}

QList<GraphBar> revenueBars(const db::Database& db, const ReportRange& range, Grouping grouping)
{
    db::Query q(db, revenueByDayStatement());
    q.bind(QStringLiteral("dfrom"), range.from).bind(QStringLiteral("dto"), range.to).exec();
    QList<GraphBar> bars;
    std::map<QString, qsizetype> index;
    while (q.next()) {
        const QString label = periodLabel(q.date(QStringLiteral("TDATE")), grouping);
        // try_emplace inserts only when the label is new, and it records the position of the bar
        // about to be added; later days of the same period find that position and add to it.
        auto [it, added] = index.try_emplace(label, bars.size());
        if (added)
            bars << GraphBar{label, 0, {}};
        bars[it->second].amount += q.money(QStringLiteral("SUBTOTAL"));
    }
    // Each height is taken once from the exact Currency total, not built up by adding doubles row
    // by row.
    for (GraphBar& b : bars)
        b.value = b.amount.toDouble();
    return bars;
}

Grouping rentalsGrouping(const ReportRange& range)
{
    // The length counts both ends: the 1st to the 30th of a month gives 29 + 1 = 30 days, so days;
    // 182 days (26 weeks) still gives weeks, and 183 gives months.
    const qint64 days = range.from.daysTo(range.to) + 1;
    if (days <= 31)
        return Grouping::Day;
    if (days <= 26 * 7)
        return Grouping::Week;
    return Grouping::Month;
}

QList<GraphBar> rentalBars(const db::Database& db, const ReportRange& range, Grouping grouping)
{
    QList<GraphBar> bars;
    std::map<QString, qsizetype> index;
    // Every period of the range, in order, before any rental is counted.
    for (QDate d = range.from; d.isValid() && d <= range.to; d = d.addDays(1)) {
        const QString label = periodLabel(d, grouping);
        // Consecutive days of one week or month yield the same label, so only the first day of
        // each period adds a bar; an invalid from date adds no bars at all.
        if (index.try_emplace(label, bars.size()).second)
            bars << GraphBar{label, 0, {}};
    }
    db::Query q(db, rentalsByDayStatement());
    q.bind(QStringLiteral("dfrom"), range.from).bind(QStringLiteral("dto"), range.to).exec();
    while (q.next()) {
        const auto it = index.find(periodLabel(q.date(QStringLiteral("TDATE")), grouping));
        // Each row's date lies in the bound range, so its label was normally seeded above; the
        // check skips any label the seeding did not make.
        if (it != index.end())
            bars[it->second].value += double(q.toInt64(QStringLiteral("RENTALS")));
    }
    return bars;
}

QString revenueGraphTitle(const ReportRange& range)
{
    return QStringLiteral("Revenue Report: ") + dateRangeText(range);
}

QString rentalsGraphTitle(const ReportRange& range)
{
    return QStringLiteral("Rentals Report: ") + dateRangeText(range);
}

} // namespace rk::reports
