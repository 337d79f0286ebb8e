#pragma once
// "Now" and "today" for every operation.
//
// Store times are wall-clock times: a due moment is a date plus the store's
// return time, with no time-zone arithmetic. They are held as QDateTime with
// the Qt::UTC spec so that no local daylight-saving gap or overlap can shift
// or invalidate them; the database layer binds and reads them the same way.

#include <QDateTime>

namespace rk {

// A wall-clock moment from a date and a time of day.
inline QDateTime wallTime(const QDate& date, const QTime& time = QTime(0, 0))
{
    return QDateTime(date, time, Qt::UTC);
}

class Clock {
public:
    virtual ~Clock();
    virtual QDateTime now() const = 0; // wall time (Qt::UTC spec)
    QDate today() const { return now().date(); }
};

// The computer's local wall clock.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

// A clock that stands still where a test (or a replay) puts it.
class FixedClock final : public Clock {
public:
    explicit FixedClock(const QDateTime& at = wallTime(QDate(2026, 1, 5), QTime(12, 0)))
        : m_now(at) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& at) { m_now = wallTime(at.date(), at.time()); }
    void set(const QDate& d, const QTime& t = QTime(12, 0)) { m_now = wallTime(d, t); }

private:
    QDateTime m_now;
};

} // namespace rk
