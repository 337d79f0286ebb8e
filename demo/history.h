#pragma once
// Months of counter work replayed into a new demonstration store, so that
// every window and report has something to show. Nothing is inserted
// behind the operations' backs: each day the clock is set and the real
// postings run — rentals (some paid in part or with credit left on the
// account, some buying or using prepaid rentals, some at offer prices),
// returns on time and late (late fees on the account), renewals, sales,
// deliveries of stock, account payments, reservations and a few voids —
// with a prompter that answers from code.
//
// Seeded: the same `today` gives the same store. The day before `today`
// leaves rentals due today and overdue, reservations for today, members
// owing money and in credit and products at their reorder level.
//
// Left alone so that the keyboard runs of the real program find them as
// seeded: member M1002 (nothing rented, no account entries), the copies
// 100001, 100010, 100020 and 100072, and the products P003, P008, P009 and
// P011.

#include "demo/invariants.h"

#include <QDate>

namespace rk::demo {

struct HistoryResult {
    StoreFigures start; // read once the balances brought forward were entered
    PostingTally tally;
    int checkouts = 0;
    int returns = 0;
    int lateReturns = 0;
    int renewals = 0;
    int sales = 0;
    int payments = 0;
    int deliveries = 0;
    int reservations = 0;
    int voids = 0;
};

// Replays `days` days of counter work ending the day before `today` into a
// store filled by db::fillDemoStore. Throws db::Error when a posting fails.
HistoryResult replayHistory(const db::Database& db, const QDate& today, int days = 120);

} // namespace rk::demo
