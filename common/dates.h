#pragma once
// Dates typed into a box: the workstation's short date form with a two- or
// four-digit year, or ISO "YYYY-MM-DD".

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace rk {

// The dates a box takes: none before 1 Jan 1800 (old enough for any film's
// release) or after 31 Dec 2199.
inline const QDate kEarliestTypedDate(1800, 1, 1);
inline const QDate kLatestTypedDate(2199, 12, 31);

// The date in `text`, or nullopt: the whole text must be the date (blanks
// around it aside), within the range above. A two-digit year is taken in the century
// that puts the date within 80 years before and 20 years after `today`
// ("1/2/25" read on 12 Dec 2026 is 2 Jan 2025; "3/4/60" is 4 Mar 1960).
std::optional<QDate> readTypedDate(const QString& text, const QDate& today, const QLocale& locale = QLocale());

// The form a refused date is expected in, for the message ("M/d/yyyy or
// yyyy-MM-dd").
QString typedDateForms(const QLocale& locale = QLocale());
// The range a typed date must fall in, for the message ("from 1/1/1800 to
// 12/31/2199").
QString typedDateRange(const QLocale& locale = QLocale());

// A date-time as the workstation writes it: its short date, a blank and
// the time ("h:mm AM"); the time is left out at exactly midnight.
QString dateTimeText(const QDateTime& moment, const QLocale& locale = QLocale());

} // namespace rk
