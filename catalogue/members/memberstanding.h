#pragma once
// A member's standing as the member and rental windows show it: the rental
// lines not yet returned, those of them due by now, and the balance.

#include "money/currency.h"

#include <QDateTime>
#include "db/connection.h"

namespace rk::catalogue {

struct MemberStanding {
    int currentRentals = 0; // rental lines not returned
    int dueRentals = 0;     // ... whose due moment is at or before `now`
    money::Currency balance; // ACCBAL; below zero the member owes money
};

// Reads the member's standing. `now` is the store's wall time (the
// session clock). An unknown member has nothing out and a zero balance.
// Throws db::Error.
MemberStanding memberStanding(const db::Database& db, int subsid, const QDateTime& now);

} // namespace rk::catalogue
