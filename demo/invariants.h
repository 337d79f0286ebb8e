#pragma once
// What must hold in any store after any mix of counter postings, checked
// against the store itself and against a record of what was done:
//
//  * every open rental line's copy is out ("Due: ..."), and every copy
//    that is out has exactly one open line; a sold copy has none;
//  * for every member, ACCBAL moved exactly as the ledger's balance did
//    (credits less late fees, arrears and both taxes);
//  * every product's stock is its starting level less what was sold, plus
//    deliveries and the voided sales put back;
//  * every member's prepaid rentals are the starting count plus those
//    bought, less those used and those taken back by a void.
//
//   StoreFigures start = readFigures(db);   // before the postings
//   PostingTally tally;                      // counted by whoever posts
//   ... postings, each counted in tally ...
//   QStringList faults = checkInvariants(db, start, tally);  // empty: all hold

#include "db/connection.h"
#include "money/currency.h"

#include <QStringList>
#include <map>

namespace rk::demo {

// The stored figures the invariants follow, read at one moment.
struct StoreFigures {
    std::map<int, money::Currency> balance;       // SUBSID -> ACCBAL
    std::map<int, money::Currency> ledgerBalance; // SUBSID -> balance of the member's ACCOUNTS rows
    std::map<int, int> prepaid;                   // SUBSID -> PRERENTALS
    std::map<int, int> stock;                     // PRODID -> STOCKLEVEL
};

StoreFigures readFigures(const db::Database& db);

// What the postings did to stock and prepaid rentals, as their maker
// asked for it (not read back from the rows written).
struct PostingTally {
    std::map<int, int> sold;           // PRODID -> units sold
    std::map<int, int> delivered;      // PRODID -> units added by a delivery
    std::map<int, int> putBack;        // PRODID -> units a void put back into stock
    std::map<int, int> prepaidBought;  // SUBSID -> prepaid rentals bought
    std::map<int, int> prepaidUsed;    // SUBSID -> prepaid rentals used
    std::map<int, int> prepaidVoided;  // SUBSID -> prepaid rentals taken back by voids (bought less those
                                       // the voided lines used)
};

// One line per fault found, naming the row and both figures; empty when
// every invariant holds.
QStringList checkInvariants(const db::Database& db, const StoreFigures& start, const PostingTally& tally);

} // namespace rk::demo
