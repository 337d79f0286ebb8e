#pragma once
// The store's closing days, weekend rental days and return times (the one
// CLOSDAYS row), as the desk reads them at the time of use.

#include <QDate>
#include "db/connection.h"
#include <QString>
#include <QTime>
#include <array>

namespace rk::pricing {

// Weekday number of a date: 1 = Sunday, 2 = Monday ... 7 = Saturday.
int weekdayNumber(const QDate& date);

// Weekday number named by a CLOSDAYS day text ("Sun" ... "Sat", letter
// case and blanks ignored); 0 when the text names no weekday.
int weekdayFromName(const QString& name);

struct ClosingDays {
    std::array<bool, 7> closed{};     // by weekday number - 1 (Sunday first)
    std::array<QTime, 7> returnTime{}; // by weekday number - 1; invalid = not set
    QString start;                    // first weekend day: "Fri" or "Sat"
    QString endd;                     // weekend return day: "Sat", "Sun" or "Mon"
    bool alwaysDefault = false;
    QString tax1Label;
    QString tax2Label;

    bool isClosed(const QDate& date) const { return closed[weekdayNumber(date) - 1]; }
    // The time by which an item due on `date` must be back (00:00 when not set).
    QTime returnTimeOn(const QDate& date) const;
    // Weekday number of ENDD; 0 when it names none.
    int weekendEndWeekday() const { return weekdayFromName(endd); }
    // True when `date` lies in the weekend START opens: START "Fri" and a
    // Friday, Saturday or Sunday, or START "Sat" and a Saturday or Sunday.
    bool isWeekendDay(const QDate& date) const;

    // Reads the CLOSDAYS row; throws db::Error when there is none.
    static ClosingDays load(const db::Database& db);
};

} // namespace rk::pricing
