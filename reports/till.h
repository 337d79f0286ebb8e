#pragma once
// Closing the till: a worker's shift opens with a float and closes with
// the drawer counted. The expected cash is the float plus the cash taken
// less the change given, both the cash-up's own figures (cashUpLines) for
// the worker over the shift's days, less the cash paid back by voids of
// transactions no open shift counts any more (a transaction of a closed
// shift voided later: it shows in the shift of the worker who voids it).
//
// A shift covers whole days (TRANS keeps the date of a transaction, not
// its time): it counts the worker's transactions from the day it opened to
// the day it closes, so a worker opens the next shift on a later day. A
// closed shift's row keeps its figures; the store refuses any change to it.
//
//   auto start = saveShiftStart(session, float);        // refusal or the shift
//   ... the day's postings ...
//   TillFigures f = tillFigures(db, shift, today);       // what the drawer should hold
//   CloseResult r = saveShiftClose(session, id, count);  // one transaction
//   outputReport(tillReport(session, r.shift));          // after the commit

#include "money/currency.h"
#include "reports/report.h"
#include "session/session.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <optional>

namespace rk::reports {

struct TillShift {
    qint64 shiftId = 0;
    int wid = 0;
    QString worker;           // "first last", or "Worker N"
    QDateTime opened;
    QDate fromDate;
    qint64 firstDtid = 0;     // GEN_DELTRANS_ID when the shift opened
    money::Currency openingFloat;
    bool closed = false;
    QDateTime closedAt;
    QDate toDate;
    qint64 lastDtid = 0;      // GEN_DELTRANS_ID when it closed
    money::Currency cashTaken, changeGiven, paidOut, expected, counted, overShort;
    QString counts;           // the count as entered (TillCount::text)
};

std::optional<TillShift> findShift(const db::Database& db, qint64 shiftId);
// The worker's open shift, if any.
std::optional<TillShift> openShiftOf(const db::Database& db, int wid);

struct ShiftStartResult {
    QString refusal; // not empty: nothing was written
    qint64 shiftId = 0;
};
// Opens a shift for the logged-in worker with the opening float. Refused
// when the worker has a shift open (also one opened at another counter a
// moment ago) or closed one today.
ShiftStartResult saveShiftStart(Session& session, money::Currency openingFloat);

struct TillFigures {
    money::Currency openingFloat, cashTaken, changeGiven, paidOut;
    money::Currency expected() const { return openingFloat + cashTaken - changeGiven - paidOut; }
};
// The shift's figures up to `to` (today while it is open), voids up to
// `lastDtid` (the generator's current value while open).
TillFigures tillFigures(const db::Database& db, const TillShift& shift, const QDate& to, qint64 lastDtid);

// The drawer as counted: pieces by denomination, or one amount.
struct TillCount {
    QList<QPair<money::Currency, int>> pieces; // denomination, how many
    std::optional<money::Currency> oneAmount;
    money::Currency total() const;
    QString text() const; // "20.00 x 3, 0.25 x 4", or "counted as one amount"
};
// The notes and coins the count offers, largest first.
const QList<money::Currency>& denominations();

struct CloseResult {
    QString refusal; // not empty: nothing was written
    TillShift shift; // the closed shift as stored
};
// Inside the caller's transaction: takes the open shift (a shift closed
// meanwhile at another counter is refused), works out its figures and
// stores them with the count, closed at `now`.
CloseResult postShiftClose(const db::Database& db, qint64 shiftId, const TillCount& count, const QDateTime& now);
// The same in a transaction of its own; notifies Transactions.
CloseResult saveShiftClose(Session& session, qint64 shiftId, const TillCount& count);

// "Till Report": the closed shift's figures and count.
Report tillReport(const Session& session, const TillShift& shift);

inline const QString kShiftAlreadyOpen = QStringLiteral("A till shift is already open for you. Close it first.");
inline const QString kShiftClosedToday =
    QStringLiteral("Your last till shift was closed today. A new shift can be started tomorrow.");
inline const QString kNoOpenShift = QStringLiteral("No till shift is open for you. Start one first.");
inline const QString kShiftClosedElsewhere = QStringLiteral("This till shift has been closed at another counter.");

} // namespace rk::reports
