/*
 * Loads the store's single CLOSDAYS row into a ClosingDays and answers weekday questions against
 * it. Weekdays are numbered Sunday = 1 through Saturday = 7 both for dates, via weekdayNumber, and
 * for the START text, via weekdayFromName, so the per-day arrays are indexed by that number minus
 * one.
 */
#include "desk/pricing/closingdays.h"

#include "db/query.h"

namespace rk::pricing {

// Example: Sunday is 7 % 7 + 1 = 1, Monday is 1 % 7 + 1 = 2, and Saturday is 6 % 7 + 1 = 7.
int weekdayNumber(const QDate& date)
{
    // Qt counts Monday = 1 ... Sunday = 7.
    return date.dayOfWeek() % 7 + 1;
}

int weekdayFromName(const QString& name)
{
    static const char* const names[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    const QString n = name.trimmed().toLower();
    // At least three letters are required and matching is by prefix, so "Saturday" gives 7 while
    // "Sa", or any unknown name, gives 0.
    if (n.size() < 3)
        return 0;
    for (int i = 0; i < 7; ++i)
        if (n.startsWith(QLatin1String(names[i])))
            return i + 1;
    return 0;
}

QTime ClosingDays::returnTimeOn(const QDate& date) const
{
    const QTime t = returnTime[weekdayNumber(date) - 1];
    // A stored time that is not valid falls back to midnight.
    return t.isValid() ? t : QTime(0, 0);
}

// Only a START naming Friday or Saturday produces weekend days (Friday through Sunday, or Saturday
// and Sunday); any other START, including one that cannot be read, produces none, and ENDD is not
// consulted.
bool ClosingDays::isWeekendDay(const QDate& date) const
{
    const int w = weekdayNumber(date);
    const int first = weekdayFromName(start);
    if (first == 6) // Friday
        return w == 6 || w == 7 || w == 1;
    if (first == 7) // Saturday
        return w == 7 || w == 1;
    return false;
}

// Only the first row is read, and a missing row throws. A day counts as closed only when its
// column holds exactly 1.
ClosingDays ClosingDays::load(const db::Database& db)
{
    db::Query q(db, QStringLiteral(
                        "SELECT SUN, MON, TUE, WED, THUR, FRI, SAT, \"START\", ENDD, TAX1, TAX2, ALWAYSDEFAULT, "
                        "RETSUN, RETMON, RETTUE, RETWED, RETTHUR, RETFRI, RETSAT FROM CLOSDAYS"));
    q.exec();
    if (!q.next())
        throw db::Error(QStringLiteral("The store's closing days are missing (no CLOSDAYS row)."));
    static const char* const day[] = {"SUN", "MON", "TUE", "WED", "THUR", "FRI", "SAT"};
    ClosingDays c;
    for (int i = 0; i < 7; ++i) {
        c.closed[i] = q.toInt(QLatin1String(day[i])) == 1;
        c.returnTime[i] = q.time(QStringLiteral("RET") + QLatin1String(day[i]));
    }
    c.start = q.text(QStringLiteral("START")).trimmed();
    c.endd = q.text(QStringLiteral("ENDD")).trimmed();
    c.alwaysDefault = q.toInt(QStringLiteral("ALWAYSDEFAULT")) != 0;
    c.tax1Label = q.text(QStringLiteral("TAX1"));
    c.tax2Label = q.text(QStringLiteral("TAX2"));
    return c;
}

} // namespace rk::pricing
