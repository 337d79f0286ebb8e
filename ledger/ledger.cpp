/*
 * Writes a member's account entries and balance, a product's stock, a rental item's availability
 * and a member's points through bound statements on the database the caller passes, and never
 * commits. postAccountEntry chains postBalanceChange and insertAccountEntry, with the balance
 * first. ledgerTotals sums the member's ACCOUNTS rows by TYPE into a LedgerTotals, and
 * postLedgerBalance overwrites ACCBAL with that total's balance. The relative writers add a delta
 * inside the UPDATE, with COALESCE so that a NULL counts as 0, and report a missing row through
 * their return value.
 */
#include "ledger/ledger.h"
#include "db/query.h"

namespace rk::ledger {

namespace {

// The ITEM text stored for an entry: a given item wins, otherwise the fixed text of its type. The
// final empty string covers a type value outside the three enumerators.
QString entryText(const AccountEntry& e)
{
    if (!e.item.isEmpty())
        return e.item;
    switch (e.type) {
    case code::AccountEntry::Credit: return code::kCreditText;
    case code::AccountEntry::LateFee: return code::kLateFeeText;
    case code::AccountEntry::Arrears: return code::kArrearsText;
    }
    return QString();
}

} // namespace

money::Currency balanceEffect(const AccountEntry& e)
{
    // A credit adds its amount and every other type subtracts it; both taxes always subtract. A
    // 2.00 late fee with taxes of 0.16 and 0.04 gives -2.00 - 0.16 - 0.04 = -2.20.
    const money::Currency signedAmount = e.type == code::AccountEntry::Credit ? e.amount : -e.amount;
    return signedAmount - e.tax1 - e.tax2;
}

int insertAccountEntry(const db::Database& db, const AccountEntry& e)
{
    // AMOUNT is stored as given; TYPE alone says which way it moves the balance. RETURNING yields
    // the generated ACCID in the same statement.
    db::Query ins(db, QStringLiteral("INSERT INTO ACCOUNTS (SUBSID, ITEM, AMOUNT, TAX1, TAX2, NOTES, TDATE, TYPE) "
                                     "VALUES (:s, :item, :amount, :t1, :t2, :notes, :d, :type) RETURNING ACCID"));
    ins.bind(QStringLiteral("s"), e.subsId)
        .bind(QStringLiteral("item"), entryText(e))
        .bind(QStringLiteral("amount"), e.amount)
        .bind(QStringLiteral("t1"), e.tax1)
        .bind(QStringLiteral("t2"), e.tax2)
        .bind(QStringLiteral("notes"), e.notes)
        .bind(QStringLiteral("d"), e.date)
        .bind(QStringLiteral("type"), code::value(e.type))
        .exec();
    // Moves onto the single returned row before ACCID is read.
    ins.next();
    return ins.toInt(QStringLiteral("ACCID"));
}

int postAccountEntry(const db::Database& db, const AccountEntry& e)
{
    // The member's row first (the lock order of every posting), then the entry.
    postBalanceChange(db, e.subsId, balanceEffect(e));
    // If this insert throws, the balance change has already run, and only the caller's rollback
    // undoes both.
    return insertAccountEntry(db, e);
}

bool postBalanceChange(const db::Database& db, int subsId, money::Currency delta)
{
    // The addition happens inside the UPDATE, so a second counter blocks on the row lock and then
    // adds to the committed value. A NULL ACCBAL counts as 0.
    db::Query q(db, QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = COALESCE(ACCBAL, 0) + :d WHERE SUBSID = :s"));
    q.bind(QStringLiteral("d"), delta).bind(QStringLiteral("s"), subsId).exec();
    return q.rowsAffected() > 0;
}

void LedgerTotals::add(int type, money::Currency amount, money::Currency entryTax1, money::Currency entryTax2)
{
    // TYPE arrives as a raw int from the column and is compared with each enumerator's value.
    if (type == code::value(code::AccountEntry::Credit))
        credit += amount;
    else if (type == code::value(code::AccountEntry::LateFee))
        lateFines += amount;
    else if (type == code::value(code::AccountEntry::Arrears))
        arrears += amount;
    tax1 += entryTax1;
    tax2 += entryTax2;
}

money::Currency LedgerTotals::balance() const
{
    // Credit 5.00, late fines 2.00 and taxes of 0.16 and 0.04 give 5.00 - 2.00 - 0.16 - 0.04 =
    // 2.80.
    return credit - lateFines - arrears - tax1 - tax2;
}

LedgerTotals ledgerTotals(const db::Database& db, int subsId)
{
    // Summed per TYPE by the engine (NUMERIC sums are exact); a NULL TYPE
    // reads as the column's default, 0.
    db::Query q(db, QStringLiteral("SELECT TYPE, SUM(AMOUNT) AS AMOUNT, SUM(TAX1) AS TAX1, SUM(TAX2) AS TAX2 "
                                   "FROM ACCOUNTS WHERE SUBSID = :s GROUP BY TYPE"));
    q.bind(QStringLiteral("s"), subsId).exec();
    LedgerTotals t;
    // GROUP BY yields one row per distinct TYPE, so each kind total is added once from an exact
    // engine sum.
    while (q.next())
        t.add(q.toInt(QStringLiteral("TYPE")), q.money(QStringLiteral("AMOUNT")), q.money(QStringLiteral("TAX1")),
              q.money(QStringLiteral("TAX2")));
    return t;
}

std::optional<money::Currency> postLedgerBalance(const db::Database& db, int subsId)
{
    const money::Currency balance = ledgerTotals(db, subsId).balance();
    db::Query q(db, QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = :b WHERE SUBSID = :s"));
    q.bind(QStringLiteral("b"), balance).bind(QStringLiteral("s"), subsId).exec();
    // When no row matched, the member is gone and the computed balance is discarded.
    if (q.rowsAffected() == 0)
        return std::nullopt;
    return balance;
}

std::optional<int> postStockChange(const db::Database& db, int prodId, int delta)
{
    db::Query q(db, QStringLiteral("UPDATE PRODUCTS SET STOCKLEVEL = COALESCE(STOCKLEVEL, 0) + :d WHERE PRODID = :p "
                                   "RETURNING STOCKLEVEL"));
    q.bind(QStringLiteral("d"), delta).bind(QStringLiteral("p"), prodId).exec();
    // Both checks give nullopt for a missing product. Otherwise RETURNING gives the level after
    // the change: 10 with -2 gives 8.
    if (q.rowsAffected() == 0 || !q.next())
        return std::nullopt;
    return q.toInt(QStringLiteral("STOCKLEVEL"));
}

bool postAvailability(const db::Database& db, int filmId, const QString& avail, const std::optional<QDate>& due,
                      const std::optional<QDate>& lastRented)
{
    // The SQL grows only with the dates given, and the same optionals decide which placeholders
    // are bound, so every placeholder gets a value. A date not given leaves its column as stored.
    QString sql = QStringLiteral("UPDATE INVENTORY SET AVAIL = :avail");
    if (due)
        sql += QStringLiteral(", DUE = :due");
    if (lastRented)
        sql += QStringLiteral(", LASTRENTED = :last");
    db::Query q(db, sql + QStringLiteral(" WHERE FILMID = :f"));
    q.bind(QStringLiteral("avail"), avail).bind(QStringLiteral("f"), filmId);
    if (due)
        q.bind(QStringLiteral("due"), *due);
    if (lastRented)
        q.bind(QStringLiteral("last"), *lastRented);
    q.exec();
    return q.rowsAffected() > 0;
}

void postPointsChange(const db::Database& db, int subsId, int delta, std::optional<int> catId)
{
    // The column is PTS or "A" and a category number: never typed text.
    const QString column = catId ? QStringLiteral("A%1").arg(*catId) : QStringLiteral("PTS");
    // The column name cannot be bound, so it is formatted into the text: catId 4 gives A4.
    db::Query q(db, QStringLiteral("UPDATE POINTS SET %1 = COALESCE(%1, 0) + :d WHERE SUBSID = :s").arg(column));
    q.bind(QStringLiteral("d"), delta).bind(QStringLiteral("s"), subsId).exec();
    // When no POINTS row matched, one is inserted with delta as its starting value. On an empty
    // table, +3 and then -1 leaves 2.
    if (q.rowsAffected() > 0)
        return;
    db::Query(db, QStringLiteral("INSERT INTO POINTS (SUBSID, %1) VALUES (:s, :d)").arg(column))
        .bind(QStringLiteral("s"), subsId)
        .bind(QStringLiteral("d"), delta)
        .exec();
}

} // namespace rk::ledger
