#pragma once
// The stored figures several postings change: a member's account entries
// with the balance, a product's stock, a rental item's availability and a
// member's points. Each postX runs inside the caller's transaction and
// changes a stored figure relatively (SET X = X + ?), never from a value
// read before, so two counters posting at once both count.

#include "common/codes.h"
#include "db/connection.h"
#include "money/currency.h"

#include <QDate>
#include <QString>
#include <optional>

namespace rk::ledger {

// One ACCOUNTS row.
struct AccountEntry {
    int subsId = 0;
    code::AccountEntry type = code::AccountEntry::Credit;
    QString item;      // empty: the type's text ("CREDIT", "LATE FEE", "ARREARS")
    money::Currency amount;
    money::Currency tax1;
    money::Currency tax2;
    QString notes;
    QDate date;
};

// What an entry does to the member's balance: a credit raises it by its
// amount, a late fee or arrears lower it; taxes lower it too.
money::Currency balanceEffect(const AccountEntry& e);

// Inserts the ACCOUNTS row alone (ACCID from GEN_ACCOUNTS_ID, returned),
// for a posting that changes the balance by another amount (a bulk return
// takes the taxes of its total).
int insertAccountEntry(const db::Database& db, const AccountEntry& e);

// Inserts the ACCOUNTS row (ACCID from GEN_ACCOUNTS_ID, returned) and
// changes SUBSCRIBERS.ACCBAL by the entry's effect.
int postAccountEntry(const db::Database& db, const AccountEntry& e);

// SUBSCRIBERS.ACCBAL changed by `delta`. False when the member is gone.
bool postBalanceChange(const db::Database& db, int subsId, money::Currency delta);

// The totals of a member's entries by kind and the balance they give.
// An entry whose TYPE is none of the three kinds counts in no kind total;
// its taxes still count (every tax lowers the balance).
struct LedgerTotals {
    money::Currency credit;
    money::Currency lateFines;
    money::Currency arrears;
    money::Currency tax1;
    money::Currency tax2;

    void add(int type, money::Currency amount, money::Currency entryTax1, money::Currency entryTax2);
    // credit - late fines - arrears - tax 1 - tax 2
    money::Currency balance() const;
};

// The totals of all the member's ACCOUNTS rows as they stand (inside a
// transaction: with its own rows and every committed one).
LedgerTotals ledgerTotals(const db::Database& db, int subsId);

// Sets SUBSCRIBERS.ACCBAL to the balance of the member's whole ledger,
// recomputed from the ACCOUNTS rows, whatever it held before. Inside the
// caller's transaction, which has locked the member's row first so that no
// other counter adds an entry between the sum and the write. The balance
// set, or nullopt when the member is gone.
std::optional<money::Currency> postLedgerBalance(const db::Database& db, int subsId);

// PRODUCTS.STOCKLEVEL changed by `delta`; the new level, or nullopt when
// the product is gone.
std::optional<int> postStockChange(const db::Database& db, int prodId, int delta);

// A rental item's INVENTORY.AVAIL (see rk::code), and when given its DUE
// and LASTRENTED dates. False when the item is gone.
bool postAvailability(const db::Database& db, int filmId, const QString& avail,
                      const std::optional<QDate>& due = std::nullopt,
                      const std::optional<QDate>& lastRented = std::nullopt);

// A member's points counter changed by `delta`: PTS, or the category's own
// column "A<catId>" when `catId` is given. A missing POINTS row is created.
void postPointsChange(const db::Database& db, int subsId, int delta, std::optional<int> catId = std::nullopt);

} // namespace rk::ledger
