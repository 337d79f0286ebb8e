#pragma once
// The rental, performance and list reports: each one's query (every value
// a bound parameter) and its layout over the one report model. The module
// keeps the date range the Reports tab copies in before each run; "today"
// and "now" come from the session's clock.

#include "reports/report.h"
#include "session/session.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace rk::reports {

struct ReportRange {
    QDate from;
    QDate to;
};

// A statement over a date range, its :dfrom and :dto bound.
db::Query rangeQuery(const db::Database& db, const QString& sql, const ReportRange& range);

// "From 6/1/2008 To 6/30/2008" (short dates).
QString dateRangeText(const ReportRange& range, const QLocale& locale = QLocale());

// The five variants of the rental list and their headings.
enum class RentalList {
    Period,   // "Rentals Report" with the date range: transactions dated in the range
    Today,    // "Today's Rentals": transactions dated today
    Current,  // "Current Rentals": every line not returned
    DueToday, // "Rentals Due Today": not returned, due today at any time
    Late      // "Late Rentals": not returned, due more than the given days before now
};

// The statement of a rental list variant (its parameters named :dfrom,
// :dto, :today, :daystart, :dayend or :cutoff).
QString rentalListStatement(RentalList kind);

class ReportModule {
public:
    explicit ReportModule(const Session& session) : m_session(session) {}

    void setRange(const ReportRange& range) { m_range = range; }
    const ReportRange& range() const { return m_range; }
    const Session& session() const { return m_session; }

    // lateDays: only for RentalList::Late (0 lists everything overdue).
    Report rentalList(RentalList kind, int lateDays = 0) const;
    Report top20() const;
    Report moviePerformance() const;
    Report renewals() const;
    Report rentalItems() const;
    Report members() const;
    Report products() const;
    Report todaysReservations() const;
    Report customersInDebt() const;
    Report customersWithCredit() const;

private:
    Report run(const Layout& layout, db::Query& q, const QString& title, const QString& subtitle) const;

    const Session& m_session;
    ReportRange m_range;
};

} // namespace rk::reports
