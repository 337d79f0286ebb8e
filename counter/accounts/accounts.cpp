/*
 * Reads a member's ACCOUNTS rows and writes the Account Status window's two hand changes. The post
 * functions work inside the caller's transaction in a fixed order: lock the member's SUBSCRIBERS
 * row, write or delete one ACCOUNTS row (and, for a paid credit, a TRANS row first), then set
 * ACCBAL through ledger::postLedgerBalance. The save functions wrap a post in a db::Transaction,
 * commit only when nothing was refused, and then tell the session which tables changed.
 */
#include "counter/accounts/accounts.h"

#include "db/query.h"
#include "db/rowchange.h"
#include "desk/basket/transheader.h"
#include "desk/payment/takenby.h"
#include "money/tax.h"
#include "session/session.h"

namespace rk::accounts {

using money::Currency;

MemberLedger loadLedger(const db::Database& db, int subsId)
{
    db::Query q(db, QStringLiteral("SELECT ACCID, TDATE, ITEM, TYPE, AMOUNT, TAX1, TAX2, NOTES FROM ACCOUNTS "
                                   "WHERE SUBSID = :s ORDER BY TDATE, ACCID"));
    q.bind(QStringLiteral("s"), subsId).exec();
    MemberLedger l;
    while (q.next()) {
        LedgerEntry e;
        e.accId = q.toInt(QStringLiteral("ACCID"));
        e.date = q.date(QStringLiteral("TDATE"));
        e.item = q.text(QStringLiteral("ITEM"));
        e.type = q.toInt(QStringLiteral("TYPE")); // NULL: the column's default, a credit
        e.amount = q.money(QStringLiteral("AMOUNT"));
        e.tax1 = q.money(QStringLiteral("TAX1"));
        e.tax2 = q.money(QStringLiteral("TAX2"));
        e.notes = q.text(QStringLiteral("NOTES"));
        // Totals are summed from the same rows as the list, so the summary always matches the
        // entries shown.
        l.totals.add(e.type, e.amount, e.tax1, e.tax2);
        l.entries.push_back(std::move(e));
    }
    return l;
}

ledger::AccountEntry entryFor(const NewItem& item, int subsId, double taxRate1, double taxRate2, const QDate& today)
{
    ledger::AccountEntry e;
    e.subsId = subsId;
    e.type = item.type; // ITEM follows the type
    e.amount = item.amount;
    e.notes = item.comment.trimmed();
    e.date = today;
    // Without "Apply tax" the entry's tax fields are left at AccountEntry's own values; with it
    // both taxes come from the same amount, so a rate of 0 yields no tax for that tax.
    if (item.applyTax) {
        const money::LineTaxes t = money::lineTaxes(item.amount, taxRate1, taxRate2);
        e.tax1 = t.tax1;
        e.tax2 = t.tax2;
    }
    return e;
}

namespace {

// False means the member's row could not be locked; both post functions then refuse with
// goneMessage and write nothing.
bool lockMember(const db::Database& db, int subsId)
{
    return db::lockRow(db, QStringLiteral("SUBSCRIBERS"), QStringLiteral("SUBSID"), subsId);
}

// Both tables are named because an entry changes the ledger and the member's ACCBAL changes with
// it.
void notify(const Session& session)
{
    session.changed(Table::Accounts);
    session.changed(Table::Members);
}

} // namespace

Change postNewItem(const db::Database& db, const ledger::AccountEntry& entry,
                   std::optional<payment::Method> paidBy, int workerId)
{
    Change c;
    if (!lockMember(db, entry.subsId)) {
        c.refusal = db::goneMessage(QStringLiteral("customer"));
        return c;
    }
    // A debit-kind entry never gets a TRANS row, even when a method is passed; accept() also drops
    // the method for those kinds.
    if (paidBy && entry.type == code::AccountEntry::Credit) {
        // Money in the drawer (or on a card): no revenue, all of it credited
        // to the account, as a rental's overpayment is.
        basket::TransHeader h;
        h.subsId = entry.subsId;
        h.date = entry.date;
        h.workerId = workerId;
        h.type = code::TransType::AccountPayment;
        // Both tendered and onAccount take the whole amount: a 20.00 cash credit records 20.00
        // tendered and 20.00 credited, with no revenue.
        payment::takenBy(h, *paidBy, entry.amount);
        h.tendered = entry.amount;
        h.onAccount = entry.amount;
        c.transId = basket::insertTransHeader(db, h);
    }
    c.accId = ledger::insertAccountEntry(db, entry);
    // The optional is dereferenced without a check because the lock taken above keeps the member's
    // row in place.
    c.balance = *ledger::postLedgerBalance(db, entry.subsId); // the row is locked: still there
    return c;
}

Change postVoid(const db::Database& db, int subsId, int accId)
{
    Change c;
    if (!lockMember(db, subsId)) {
        c.refusal = db::goneMessage(QStringLiteral("customer"));
        return c;
    }
    db::Query del(db, QStringLiteral("DELETE FROM ACCOUNTS WHERE ACCID = :a AND SUBSID = :s"));
    del.bind(QStringLiteral("a"), accId).bind(QStringLiteral("s"), subsId).exec();
    // SUBSID in the WHERE means an ACCID of another member deletes nothing and is refused like an
    // entry already removed.
    if (del.rowsAffected() == 0) {
        c.refusal = text::kEntryGone;
        return c;
    }
    c.balance = *ledger::postLedgerBalance(db, subsId);
    return c;
}

Change saveNewItem(Session& session, int subsId, const NewItem& item)
{
    const ledger::AccountEntry entry =
        entryFor(item, subsId, session.settings.taxRate1, session.settings.taxRate2, session.today());
    // On a refusal the function returns before tx.commit(), so the session is told nothing and no
    // change is committed here.
    db::Transaction tx(session.db);
    const Change c = postNewItem(session.db, entry, item.paidBy, session.login.wid);
    if (!c.refusal.isEmpty())
        return c;
    tx.commit();
    notify(session);
    // Transactions are told only when a paid credit wrote a TRANS row.
    if (c.transId != 0)
        session.changed(Table::Transactions);
    return c;
}

Change saveVoid(Session& session, int subsId, int accId)
{
    db::Transaction tx(session.db);
    const Change c = postVoid(session.db, subsId, accId);
    if (!c.refusal.isEmpty())
        return c;
    tx.commit();
    notify(session);
    return c;
}

} // namespace rk::accounts
