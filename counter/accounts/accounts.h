#pragma once
// A member's account as the "Account Status" window shows it: the entries,
// the totals per kind and the balance they give; and the two changes staff
// make there by hand, a new entry and the removal (void) of one.
//
// Each change is one transaction: the member's row is locked, the entry
// written or deleted, and then the member's ACCBAL is *set* to the balance
// of the whole ledger, summed from the ACCOUNTS rows inside the same
// transaction. Staff use this window to put a balance right, so after a
// change here ACCBAL equals the ledger whatever it held before; the lock
// keeps another counter from adding an entry between the sum and the write.

#include "common/codes.h"
#include "db/connection.h"
#include "desk/payment/paymentprompter.h"
#include "ledger/ledger.h"
#include "money/currency.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace rk {
struct Session;
}

namespace rk::accounts {

// One ACCOUNTS row as listed.
struct LedgerEntry {
    int accId = 0;
    QDate date;
    QString item; // ITEM as stored ("CREDIT", "LATE FEE", "ARREARS", "DEBIT", ...)
    int type = 0; // TYPE as stored (see code::AccountEntry)
    money::Currency amount;
    money::Currency tax1;
    money::Currency tax2;
    QString notes;
};

struct MemberLedger {
    std::vector<LedgerEntry> entries; // by date, then ACCID
    ledger::LedgerTotals totals;
};

// The member's entries and their totals.
MemberLedger loadLedger(const db::Database& db, int subsId);

// What the "New Account Item" dialog collects.
struct NewItem {
    code::AccountEntry type = code::AccountEntry::Arrears;
    money::Currency amount; // as typed: a negative amount is taken as it is
    QString comment;
    bool applyTax = false;
    // A credit paid at the counter: how. It is also written as a TRANS row
    // of type AccountPayment (the amount in its payment column and in
    // CREDIT), so the cash-up and the revenue summary count the money.
    // Nullopt: not paid (a correction), or not a credit.
    std::optional<payment::Method> paidBy;
};

// The ACCOUNTS row a new item writes: ITEM and TYPE by its kind, the
// comment trimmed, dated `today`; each tax by the tax rule on the amount
// when "Apply tax" is ticked (a rate of 0 gives no tax), else 0.
ledger::AccountEntry entryFor(const NewItem& item, int subsId, double taxRate1, double taxRate2, const QDate& today);

// What a change wrote.
struct Change {
    QString refusal;        // why nothing was written; empty when written
    int accId = 0;          // the new entry's key
    qint64 transId = 0;     // the payment's TRANS row, 0 when none
    money::Currency balance; // ACCBAL as set
};

// Inside the caller's transaction: lock the member, insert the entry, set
// ACCBAL to the ledger's balance. Refused when the member is gone.
// With `paidBy` (a credit taken at the counter by `workerId`) the payment's
// TRANS row is written first, after the member's lock.
Change postNewItem(const db::Database& db, const ledger::AccountEntry& entry,
                   std::optional<payment::Method> paidBy = std::nullopt, int workerId = 0);
// Inside the caller's transaction: lock the member, delete the member's
// entry `accId`, set ACCBAL to the balance of what is left. Refused when
// the member or the entry is gone (deleted at another counter).
Change postVoid(const db::Database& db, int subsId, int accId);

// The same, each in a transaction of its own; the windows showing members
// and accounts are told after the commit. Settings' tax rates and the
// clock's today come from `session`.
Change saveNewItem(Session& session, int subsId, const NewItem& item);
Change saveVoid(Session& session, int subsId, int accId);

namespace text {
inline const QString kNoRights = QStringLiteral("You do not have rights to access accounts!");
inline const QString kEntryGone =
    QStringLiteral("This entry was removed at another counter meanwhile. Nothing was voided; the list now shows "
                   "the account as it stands.");
} // namespace text

} // namespace rk::accounts
