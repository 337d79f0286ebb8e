/*
 * Lists, shows and voids sale transactions stored in TRANS and the rows that carry their key.
 * recentTransactions and transactionExists serve the picker, and viewTransaction turns one key
 * into a header plus display lines. A void runs in order: askVoid gathers the operator's answers
 * before anything is written, then saveVoid runs postVoid in a retried database transaction, and
 * afterVoid reports the outcome. postVoid writes an audit header to DELTRANS and audit lines to
 * DELDETAIL. It then undoes the transaction's effects on copies, stock, the member's prepaid count
 * and account, and renewed due dates, and deletes the transaction's own rows last.
 */
#include "counter/transactions/transactions.h"

#include "common/codes.h"
#include "common/dates.h"
#include "db/query.h"
#include "ledger/ledger.h"
#include "session/session.h"

namespace rk::transactions {

using money::Currency;

QList<qint64> recentTransactions(const db::Database& db, int count, std::optional<qint64> below)
{
    db::Query q(db, below ? QStringLiteral("SELECT FIRST %1 TRANSID FROM TRANS WHERE TRANSID < :below "
                                           "ORDER BY TRANSID DESC").arg(count)
                          : QStringLiteral("SELECT FIRST %1 TRANSID FROM TRANS ORDER BY TRANSID DESC").arg(count));
    if (below)
        q.bind(QStringLiteral("below"), *below);
    q.exec();
    QList<qint64> keys;
    while (q.next())
        keys << q.toInt64(QStringLiteral("TRANSID"));
    return keys;
}

// True when at least one TRANS row has the key.
bool transactionExists(const db::Database& db, qint64 transId)
{
    db::Query q(db, QStringLiteral("SELECT 1 FROM TRANS WHERE TRANSID = :t"));
    q.bind(QStringLiteral("t"), transId).exec();
    return q.next();
}

// Returns nullopt when TRANS has no row for the key. The LEFT JOINs keep the header row even when
// the member or worker row is missing.
std::optional<TransactionView> viewTransaction(const db::Database& db, qint64 transId)
{
    db::Query head(db, QStringLiteral(
                           "SELECT T.TDATE, S.SUBSID AS MEMBER, S.FIRSTNAME || ' ' || S.LASTNAME AS NAME, "
                           "W.FIRSTNAME || ' ' || W.LASTNAME AS NAME2 FROM TRANS T "
                           "LEFT JOIN SUBSCRIBERS S ON S.SUBSID = T.SUBSID "
                           "LEFT JOIN WORKERS W ON W.WID = T.WID WHERE T.TRANSID = :t"));
    head.bind(QStringLiteral("t"), transId).exec();
    if (!head.next())
        return std::nullopt;
    TransactionView v;
    v.transId = transId;
    // MEMBER is null whenever no subscriber row matched T.SUBSID, so such a transaction shows
    // kSaleCustomer instead of a name.
    v.customer = head.isNull(QStringLiteral("MEMBER")) ? kSaleCustomer : head.text(QStringLiteral("NAME"));
    v.worker = head.text(QStringLiteral("NAME2"));
    v.date = head.date(QStringLiteral("TDATE"));

    // Runs one query bound to :t and appends each row, mapped by line, to v.lines. The display
    // order is therefore the call order below, and each call's ORDER BY fixes the order within its
    // group.
    auto add = [&](const QString& sql, auto line) {
        db::Query q(db, sql);
        q.bind(QStringLiteral("t"), transId).exec();
        while (q.next())
            v.lines << line(q);
    };
    // Rentals, prepaid rentals bought, copies sold (still in the database,
    // then deleted since), products. "key + 0" sorts the few rows found by
    // the transaction's index instead of walking a whole key index in order.
    add(QStringLiteral("SELECT I.REF, I.TITLE, F.SUBTOTAL FROM FILMLOG F JOIN INVENTORY I ON I.FILMID = F.FILMID "
                       "WHERE F.TRANSID = :t ORDER BY F.LOGID + 0"),
        [](const db::Query& q) {
            return TransactionLine{q.text(QStringLiteral("REF")), q.text(QStringLiteral("TITLE")),
                                   q.money(QStringLiteral("SUBTOTAL"))};
        });
    add(QStringLiteral("SELECT PTS, AMOUNT FROM PREPAID WHERE TRANSID = :t ORDER BY PREPID + 0"), [](const db::Query& q) {
        // The prepaid line has no reference; the number of rentals bought is appended to the fixed
        // text.
        return TransactionLine{QString(), QStringLiteral("PURCHASED PREPAID RENTALS ") + q.text(QStringLiteral("PTS")),
                               q.money(QStringLiteral("AMOUNT"))};
    });
    // Sold copies whose INVENTORY row still exists are listed with their reference and title.
    add(QStringLiteral("SELECT I.REF, I.TITLE, S.SUBTOTAL FROM SALES S JOIN INVENTORY I ON I.FILMID = S.PRODID "
                       "WHERE S.RENTALSALE = 1 AND S.TRANSREF = :t ORDER BY S.SALESID + 0"),
        [](const db::Query& q) {
            return TransactionLine{q.text(QStringLiteral("REF")), q.text(QStringLiteral("TITLE")) + QStringLiteral("  **Sold"),
                                   q.money(QStringLiteral("SUBTOTAL"))};
        });
    // Sold copies whose INVENTORY row is gone are listed with "-" as the reference and the PRODUCT
    // text kept on the sale line.
    add(QStringLiteral("SELECT S.PRODUCT, S.SUBTOTAL FROM SALES S WHERE S.RENTALSALE = 1 AND S.TRANSREF = :t "
                       "AND NOT EXISTS (SELECT 1 FROM INVENTORY I WHERE I.FILMID = S.PRODID) ORDER BY S.SALESID + 0"),
        [](const db::Query& q) {
            return TransactionLine{QStringLiteral("-"), q.text(QStringLiteral("PRODUCT")) + QStringLiteral("  **Sold"),
                                   q.money(QStringLiteral("SUBTOTAL"))};
        });
    // Product sales use an inner join on PRODUCTS, so a line whose product row has since been
    // deleted is not listed.
    add(QStringLiteral("SELECT P.ID, P.NAME, S.SUBTOTAL FROM SALES S JOIN PRODUCTS P ON P.PRODID = S.PRODID "
                       "WHERE S.RENTALSALE = 0 AND S.TRANSREF = :t ORDER BY S.SALESID + 0"),
        [](const db::Query& q) {
            return TransactionLine{q.text(QStringLiteral("ID")), q.text(QStringLiteral("NAME")),
                                   q.money(QStringLiteral("SUBTOTAL"))};
        });
    return v;
}

// Returns nullopt if the operator declines the void. The stock question is asked only when the
// transaction has at least one product line (RENTALSALE 0); otherwise stockBack keeps its
// VoidAnswers default.
std::optional<VoidAnswers> askVoid(const db::Database& db, qint64 transId, Prompter& prompter)
{
    if (!prompter.confirmDestructive(kCaptionSmallV, kConfirmVoid, Icon::Question))
        return std::nullopt;
    VoidAnswers a;
    db::Query q(db, QStringLiteral("SELECT FIRST 1 1 FROM SALES WHERE RENTALSALE = 0 AND TRANSREF = :t"));
    q.bind(QStringLiteral("t"), transId).exec();
    if (q.next())
        a.stockBack = prompter.confirmYesNo(kCaptionSmallV, kStockBack, Icon::Question);
    return a;
}

namespace {

// Always binds :t, and binds :dtid only for statements whose text names it. The default 0 is never
// used by statements without it.
void exec(const db::Database& db, const QString& sql, qint64 transId, qint64 dtid = 0)
{
    db::Query q(db, sql);
    q.bind(QStringLiteral("t"), transId);
    if (sql.contains(QStringLiteral(":dtid")))
        q.bind(QStringLiteral("dtid"), dtid);
    q.exec();
}

// Reads every product line before posting any change, so no stock posting runs while this select
// is still being read.
void putStockBack(const db::Database& db, qint64 transId)
{
    db::Query q(db, QStringLiteral("SELECT PRODID, QTY FROM SALES WHERE RENTALSALE = 0 AND TRANSREF = :t"));
    q.bind(QStringLiteral("t"), transId).exec();
    std::vector<std::pair<int, int>> lines;
    while (q.next())
        lines.emplace_back(q.toInt(QStringLiteral("PRODID")), q.toInt(QStringLiteral("QTY")));
    for (const auto& [prodId, qty] : lines)
        ledger::postStockChange(db, prodId, qty); // a product deleted since gets nothing
}

// Each copy of the transaction's rental lines, by its key (an IN over the
// whole INVENTORY would read it end to end).
void freeCopies(const db::Database& db, qint64 transId)
{
    db::Query q(db, QStringLiteral("SELECT FILMID FROM FILMLOG WHERE TRANSID = :t"));
    q.bind(QStringLiteral("t"), transId).exec();
    std::vector<int> films;
    while (q.next())
        films.push_back(q.toInt(QStringLiteral("FILMID")));
    // Each copy is marked available one key at a time. A copy already marked sold is skipped, as
    // is one that another transaction's unreturned rental line still holds.
    for (int filmId : films) {
        db::Query u(db, QStringLiteral("UPDATE INVENTORY I SET I.AVAIL = '") + code::kAvailable +
                            QStringLiteral("' WHERE I.FILMID = :f AND I.AVAIL <> '") + code::kSold +
                            QStringLiteral("' AND NOT EXISTS (SELECT 1 FROM FILMLOG O WHERE O.FILMID = :f "
                                           "AND O.RETURNED = 0 AND O.TRANSID <> :t)"));
        u.bind(QStringLiteral("f"), filmId).bind(QStringLiteral("t"), transId).exec();
    }
}

// Puts each renewal's old due date back only if its rental line is still out and its due date
// still equals that renewal's NEWDUE. A line returned or renewed again since then is left alone.
void restoreRenewedDueDates(const db::Database& db, qint64 transId)
{
    db::Query q(db, QStringLiteral("SELECT RENID, LOGID, FILMID, OLDDUE FROM RENEWALS WHERE TRANSID = :t"));
    q.bind(QStringLiteral("t"), transId).exec();
    struct Renewal { qint64 renId; qint64 logId; int filmId; QDateTime oldDue; };
    std::vector<Renewal> renewals;
    while (q.next())
        renewals.push_back({q.toInt64(QStringLiteral("RENID")), q.toInt64(QStringLiteral("LOGID")),
                            q.toInt(QStringLiteral("FILMID")), q.dateTime(QStringLiteral("OLDDUE"))});
    for (const Renewal& r : renewals) {
        // Compared in the engine, to the exact stored moment.
        db::Query back(db, QStringLiteral(
                               "UPDATE FILMLOG F SET F.DUEDATE = (SELECT R.OLDDUE FROM RENEWALS R WHERE R.RENID = :r) "
                               "WHERE F.LOGID = :l AND F.RETURNED = 0 "
                               "AND F.DUEDATE = (SELECT R.NEWDUE FROM RENEWALS R WHERE R.RENID = :r)"));
        back.bind(QStringLiteral("r"), r.renId).bind(QStringLiteral("l"), r.logId).exec();
        // Availability is posted only for a line that was actually moved back, with the due prefix
        // and the restored due moment.
        if (back.rowsAffected() == 1)
            ledger::postAvailability(db, r.filmId, code::kDuePrefix + dateTimeText(r.oldDue), r.oldDue.date());
    }
}

} // namespace

// Does not commit: the caller's database transaction owns every write here. Locks the member row,
// then the TRANS row, and returns a refusal with nothing changed if the transaction is already
// gone.
VoidResult postVoid(const db::Database& db, qint64 transId, const VoidAnswers& answers, int workerId,
                    const QDate& today)
{
    VoidResult r;
    // The member's row before the transaction's own rows, as every posting
    // locks (a sale's header names no member).
    {
        db::Query who(db, QStringLiteral("SELECT SUBSID FROM TRANS WHERE TRANSID = :t"));
        who.bind(QStringLiteral("t"), transId).exec();
        // No member lock is taken when SUBSID is null or equals kNoMember.
        if (who.next() && !who.isNull(QStringLiteral("SUBSID")) &&
            who.toInt(QStringLiteral("SUBSID")) != code::kNoMember)
            db::lockRow(db, QStringLiteral("SUBSCRIBERS"), QStringLiteral("SUBSID"), who.toInt(QStringLiteral("SUBSID")));
    }
    db::Query head(db, QStringLiteral("SELECT TRANSID, WID, TDATE, SUBSID, SUBTOTAL, TAX1, TAX2, TOTAL, POINTS, "
                                      "CREDIT, DEBIT, PREPAIDUSED, CASH, TENDERED, CHANGE FROM TRANS WHERE TRANSID = :t WITH LOCK"));
    head.bind(QStringLiteral("t"), transId).exec();
    if (!head.next()) {
        r.refusal = QStringLiteral("Transaction %1 no longer exists: it has been voided at another counter.")
                        .arg(transId);
        return r;
    }
    const int subsId = head.toInt(QStringLiteral("SUBSID"), code::kNoMember);
    // The count falls by the rentals bought and rises by those the voided
    // lines used (rentals used in other transactions stay spent).
    const int prepaidBought = head.toInt(QStringLiteral("POINTS")) - head.toInt(QStringLiteral("PREPAIDUSED"));
    // The account movement is the sum of CREDIT and DEBIT, and is taken back further down.
    const Currency movement = head.money(QStringLiteral("CREDIT")) + head.money(QStringLiteral("DEBIT"));

    db::Query audit(db, QStringLiteral("INSERT INTO DELTRANS (DDATE, DWID, TRANSID, WID, TDATE, SUBSID, SUBTOTAL, "
                                       "TAX1, TAX2, TOTAL, CASHOUT) VALUES (:ddate, :dwid, :t, :wid, :tdate, :subs, "
                                       ":sub, :tax1, :tax2, :total, :cashout) RETURNING DTID"));
    // The cash the transaction put in the drawer goes back out (the till).
    const Currency cashIn = head.money(QStringLiteral("CASH")) != Currency()
                                ? head.money(QStringLiteral("TENDERED")) - head.money(QStringLiteral("CHANGE"))
                                : Currency();
    // CASHOUT records the cash the sale left in the drawer. With CASH non-zero, TENDERED 50.00 and
    // CHANGE 12.30, it is 37.70; with CASH zero, it is zero.
    audit.bind(QStringLiteral("ddate"), today)
        .bind(QStringLiteral("dwid"), workerId)
        .bind(QStringLiteral("t"), transId)
        .bind(QStringLiteral("wid"), head.toInt(QStringLiteral("WID"), -1))
        .bind(QStringLiteral("tdate"), head.date(QStringLiteral("TDATE")))
        .bind(QStringLiteral("subs"), subsId)
        .bind(QStringLiteral("sub"), head.money(QStringLiteral("SUBTOTAL")))
        .bind(QStringLiteral("tax1"), head.money(QStringLiteral("TAX1")))
        .bind(QStringLiteral("tax2"), head.money(QStringLiteral("TAX2")))
        .bind(QStringLiteral("total"), head.money(QStringLiteral("TOTAL")))
        .bind(QStringLiteral("cashout"), cashIn);
    // Every header value is bound by now, so the locked select is closed before the insert runs.
    head.close();
    audit.exec();
    // RETURNING yields a single row, which must be moved onto before DTID can be read.
    audit.next();
    // Each DELDETAIL row below carries this key, which ties it to the audit header.
    r.dtid = audit.toInt64(QStringLiteral("DTID"));

    // Sale lines: audit rows (a sold copy's too, RENTALSALE 1, so the
    // audit keeps every line), stock back when asked, then every sale line.
    exec(db, QStringLiteral("INSERT INTO DELDETAIL (DTID, TTYPE, SUBTOTAL, TAX1, TAX2, TOTAL, ITEMID, QTY, RENTALSALE) "
                            "SELECT :dtid, 2, SUBTOTAL, TAX1, TAX2, TOTAL, PRODID, QTY, RENTALSALE FROM SALES "
                            "WHERE TRANSREF = :t ORDER BY SALESID + 0"),
         transId, r.dtid);
    {
        // Copies sold with "delete" are gone for good: the void says so.
        db::Query gone(db, QStringLiteral("SELECT S.PRODUCT FROM SALES S WHERE S.RENTALSALE = 1 AND S.TRANSREF = :t "
                                          "AND NOT EXISTS (SELECT 1 FROM INVENTORY I WHERE I.FILMID = S.PRODID) "
                                          "ORDER BY S.SALESID + 0"));
        // Read before the SALES delete further down, which removes these lines.
        gone.bind(QStringLiteral("t"), transId).exec();
        while (gone.next())
            r.deletedCopies << gone.text(QStringLiteral("PRODUCT"));
    }
    // Copies before products (the lock order): stock goes back after the
    // rental lines below, the sale lines are deleted then.

    // Rentals: audit rows; the copies back on the shelf unless another
    // member has them out now or they were sold since; the lines deleted.
    exec(db, QStringLiteral("INSERT INTO DELDETAIL (DTID, TTYPE, SUBTOTAL, TAX1, TAX2, TOTAL, ITEMID, DUEDATE) "
                            "SELECT :dtid, 1, SUBTOTAL, TAX1, TAX2, TOTAL, FILMID, CAST(DUEDATE AS DATE) FROM FILMLOG "
                            "WHERE TRANSID = :t ORDER BY LOGID + 0"),
         transId, r.dtid);
    // Must run before FILMLOG is deleted, because it finds the copies through this transaction's
    // rental lines.
    freeCopies(db, transId);
    exec(db, QStringLiteral("DELETE FROM FILMLOG WHERE TRANSID = :t"), transId);
    // Must run before the SALES delete that follows, because it reads the product lines and their
    // quantities.
    if (answers.stockBack)
        putStockBack(db, transId);
    exec(db, QStringLiteral("DELETE FROM SALES WHERE TRANSREF = :t"), transId);

    // The member: prepaid rentals bought and the account movement taken back.
    if (subsId != code::kNoMember) {
        // Example: POINTS 10 and PREPAIDUSED 2 lower PRERENTALS by 8. The 10 rentals bought are
        // removed and the 2 this transaction used are given back.
        db::Query m(db, QStringLiteral("UPDATE SUBSCRIBERS SET PRERENTALS = COALESCE(PRERENTALS, 0) - :p "
                                       "WHERE SUBSID = :s"));
        m.bind(QStringLiteral("p"), prepaidBought).bind(QStringLiteral("s"), subsId).exec();
        // A member row deleted since the sale changes nothing, so no account entry is posted.
        if (m.rowsAffected() == 1) {
            ledger::AccountEntry e;
            e.subsId = subsId;
            e.date = today;
            // A movement of 15.00 is taken back as a 15.00 arrears entry. A movement of -15.00 is
            // taken back as a 15.00 credit, and zero posts a zero arrears entry.
            if (movement >= Currency()) {
                e.type = code::AccountEntry::Arrears;
                e.item = code::kDebitText;
                e.amount = movement;
            } else {
                e.type = code::AccountEntry::Credit;
                e.amount = -movement;
            }
            ledger::postAccountEntry(db, e); // the balance moves by -movement
        }
    }

    // Prepaid audit lines store AMOUNT + TAX1 + TAX2 as their total.
    exec(db, QStringLiteral("INSERT INTO DELDETAIL (DTID, TTYPE, SUBTOTAL, TAX1, TAX2, TOTAL, PTS) "
                            "SELECT :dtid, 3, AMOUNT, TAX1, TAX2, AMOUNT + TAX1 + TAX2, PTS FROM PREPAID "
                            "WHERE TRANSID = :t ORDER BY PREPID + 0"),
         transId, r.dtid);
    // Must run before RENEWALS is deleted, because both the list and the update's subqueries read
    // it by RENID.
    restoreRenewedDueDates(db, transId);
    exec(db, QStringLiteral("DELETE FROM RENEWALS WHERE TRANSID = :t"), transId);
    exec(db, QStringLiteral("DELETE FROM PREPAID WHERE TRANSID = :t"), transId);
    // The header goes last, after every row that carries its key.
    exec(db, QStringLiteral("DELETE FROM TRANS WHERE TRANSID = :t"), transId);
    return r;
}

// retryOnConflict may run the lambda more than once, and each attempt opens its own
// db::Transaction. An attempt commits only when postVoid did not refuse. A refusal is returned
// with no change notices; otherwise seven tables are announced as changed.
VoidResult saveVoid(Session& session, qint64 transId, const VoidAnswers& answers)
{
    VoidResult r = db::retryOnConflict(session.db, [&] {
        db::Transaction tx(session.db);
        VoidResult posted = postVoid(session.db, transId, answers, session.login.wid, session.today());
        if (posted.refusal.isEmpty())
            tx.commit(); // else rolled back
        return posted;
    });
    if (!r.refusal.isEmpty())
        return r;
    for (Table t : {Table::Transactions, Table::FilmLog, Table::Sales, Table::Items, Table::Products,
                    Table::Accounts, Table::Members})
        session.changed(t);
    return r;
}

// Titles are joined with ", " into a single sentence.
QString deletedCopiesMessage(const QStringList& titles)
{
    return QStringLiteral("The sold rental item(s) %1 had been deleted from the database when sold and cannot be "
                          "put back. Their lines are kept with the voided transaction; add the item(s) again if "
                          "they are back in the store.")
        .arg(titles.join(QStringLiteral(", ")));
}

// Always shows the voided message, then the deleted-copies notice only when postVoid found such
// copies.
void afterVoid(Prompter& prompter, const VoidResult& result)
{
    prompter.message(kCaptionSmallV, kVoided, Icon::Warning);
    if (!result.deletedCopies.isEmpty())
        prompter.message(kCaptionSmallV, deletedCopiesMessage(result.deletedCopies), Icon::Information);
}

} // namespace rk::transactions
