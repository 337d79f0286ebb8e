/*
 * Keeps each worker's till shift as a row in TILLSHIFTS. saveShiftStart opens a shift with its
 * float and the current void key, and sets OPENWID to the worker, which is the column openShiftOf
 * searches by. tillFigures adds up the worker's cash payments from the cash-up over the shift's
 * dates, plus the voids paid out during the shift. postShiftClose locks the open row by clearing
 * OPENWID and stores those figures, the count and the difference, all inside the caller's
 * transaction. saveShiftClose supplies that transaction. tillReport prints a closed shift's stored
 * figures and its count, one line per denomination.
 */
#include "reports/till.h"

#include "db/error.h"
#include "db/query.h"
#include "money/format.h"
#include "reports/revenue.h"

#include <QLocale>

namespace rk::reports {

using money::Currency;

namespace {

// Worker names come from a left join, so they can be null when no WORKERS row matches.
const QString kShiftColumns = QStringLiteral(
    "S.SHIFTID, S.WID, S.OPENED, S.FROMDATE, S.FIRSTDTID, S.OPENFLOAT, S.CLOSED, S.TODATE, S.LASTDTID, "
    "S.CASHTAKEN, S.CHANGEGIVEN, S.PAIDOUT, S.EXPECTED, S.COUNTED, S.OVERSHORT, S.COUNTS, W.FIRSTNAME, W.LASTNAME");

TillShift readShift(const db::Query& q)
{
    TillShift s;
    s.shiftId = q.toInt64(QStringLiteral("SHIFTID"));
    s.wid = q.toInt(QStringLiteral("WID"));
    // With both names empty after trimming, for example when there is no worker row, the name
    // falls back to "Worker N".
    s.worker = (q.text(QStringLiteral("FIRSTNAME")).trimmed() + QLatin1Char(' ') + q.text(QStringLiteral("LASTNAME")).trimmed())
                   .trimmed();
    if (s.worker.isEmpty())
        s.worker = QStringLiteral("Worker %1").arg(s.wid);
    s.opened = q.dateTime(QStringLiteral("OPENED"));
    s.fromDate = q.date(QStringLiteral("FROMDATE"));
    s.firstDtid = q.toInt64(QStringLiteral("FIRSTDTID"));
    s.openingFloat = q.money(QStringLiteral("OPENFLOAT"));
    s.closed = !q.isNull(QStringLiteral("CLOSED"));
    // The close figures are read only when CLOSED is set. For an open shift they keep the values a
    // new TillShift starts with.
    if (s.closed) {
        s.closedAt = q.dateTime(QStringLiteral("CLOSED"));
        s.toDate = q.date(QStringLiteral("TODATE"));
        s.lastDtid = q.toInt64(QStringLiteral("LASTDTID"));
        s.cashTaken = q.money(QStringLiteral("CASHTAKEN"));
        s.changeGiven = q.money(QStringLiteral("CHANGEGIVEN"));
        s.paidOut = q.money(QStringLiteral("PAIDOUT"));
        s.expected = q.money(QStringLiteral("EXPECTED"));
        s.counted = q.money(QStringLiteral("COUNTED"));
        s.overShort = q.money(QStringLiteral("OVERSHORT"));
        s.counts = q.text(QStringLiteral("COUNTS"));
    }
    return s;
}

// where must bind its value as :v. Only the first matching row is returned.
std::optional<TillShift> shiftWhere(const db::Database& db, const QString& where, qint64 value)
{
    db::Query q(db, QStringLiteral("SELECT %1 FROM TILLSHIFTS S LEFT JOIN WORKERS W ON W.WID = S.WID WHERE %2")
                        .arg(kShiftColumns, where));
    q.bind(QStringLiteral("v"), value).exec();
    if (!q.next())
        return std::nullopt;
    return readShift(q);
}

bool isDuplicate(const db::Error& e) { return e.has(db::code::kNoDuplicates) || e.has(db::code::kUniqueKey); }

QString amount(Currency c) { return money::formatMoney(c, money::pattern::kAmount); }

} // namespace

std::optional<TillShift> findShift(const db::Database& db, qint64 shiftId)
{
    return shiftWhere(db, QStringLiteral("S.SHIFTID = :v"), shiftId);
}

std::optional<TillShift> openShiftOf(const db::Database& db, int wid)
{
    // This matches OPENWID rather than WID, so a closed shift, whose OPENWID was cleared, is not
    // found.
    return shiftWhere(db, QStringLiteral("S.OPENWID = :v"), wid);
}

ShiftStartResult saveShiftStart(Session& session, Currency openingFloat)
{
    ShiftStartResult r;
    const int wid = session.login.wid;
    const QDate today = session.today();
    {
        db::Transaction tx(session.db);
        // Returning here and at the other refusals skips the commit, so a refusal writes nothing
        // and sends no change notice.
        if (openShiftOf(session.db, wid)) {
            r.refusal = kShiftAlreadyOpen;
            return r;
        }
        // Any shift of this worker with a TODATE of today or later blocks a new one. For example,
        // a shift closed on 1/5 refuses a start on 1/5.
        db::Query closed(session.db, QStringLiteral("SELECT FIRST 1 1 FROM TILLSHIFTS WHERE WID = :w AND TODATE >= :d"));
        closed.bind(QStringLiteral("w"), wid).bind(QStringLiteral("d"), today).exec();
        if (closed.next()) {
            r.refusal = kShiftClosedToday;
            return r;
        }
        // The check's cursor is closed before the insert runs on the same transaction.
        closed.close();
        // GEN_ID with step 0 reads the void generator without moving it. Voids made after the
        // start then have DTIDs above FIRSTDTID.
        db::Query insert(session.db,
                         QStringLiteral("INSERT INTO TILLSHIFTS (SHIFTID, WID, OPENWID, OPENED, FROMDATE, FIRSTDTID, "
                                        "OPENFLOAT) VALUES (GEN_ID(GEN_TILLSHIFTS_ID, 1), :w, :w2, :now, :today, "
                                        "GEN_ID(GEN_DELTRANS_ID, 0), :flt) RETURNING SHIFTID"));
        insert.bind(QStringLiteral("w"), wid)
            .bind(QStringLiteral("w2"), wid)
            .bind(QStringLiteral("now"), session.now())
            .bind(QStringLiteral("today"), today)
            .bind(QStringLiteral("flt"), openingFloat);
        try {
            insert.exec();
        } catch (const db::Error& e) {
            // Another counter opened one for this worker a moment ago.
            if (!isDuplicate(e))
                throw;
            r.refusal = kShiftAlreadyOpen;
            return r;
        }
        // Moves to the row produced by RETURNING to read the new shift's id.
        insert.next();
        r.shiftId = insert.toInt64(QStringLiteral("SHIFTID"));
        tx.commit();
    }
    session.changed(Table::Transactions);
    return r;
}

// Cash taken and change given cover the days from the shift's FROMDATE up to to. The voids paid
// out are limited to DTIDs after the shift's first and up to lastDtid.
TillFigures tillFigures(const db::Database& db, const TillShift& shift, const QDate& to, qint64 lastDtid)
{
    TillFigures f;
    f.openingFloat = shift.openingFloat;
    // The cash-up's figures of this worker's cash payments.
    for (const CashUpLine& l : cashUpLines(db, ReportRange{shift.fromDate, to})) {
        if (l.wid == shift.wid && l.kind == PaymentKind::Cash) {
            f.cashTaken += l.tendered;
            f.changeGiven += l.change;
        }
    }
    // Voids by this worker during the shift whose transaction no shift open
    // at the moment of the void counted (its own cash-up nets those out).
    db::Query out(db, QStringLiteral(
                          "SELECT SUM(D.CASHOUT) AS OUT FROM DELTRANS D WHERE D.DWID = :w AND D.DTID > :first "
                          "AND D.DTID <= :last AND D.CASHOUT <> 0 AND NOT EXISTS (SELECT 1 FROM TILLSHIFTS O "
                          "WHERE O.WID = D.WID AND O.FROMDATE <= D.TDATE AND O.FIRSTDTID < D.DTID "
                          "AND (O.LASTDTID IS NULL OR O.LASTDTID >= D.DTID))"));
    out.bind(QStringLiteral("w"), shift.wid)
        .bind(QStringLiteral("first"), shift.firstDtid)
        .bind(QStringLiteral("last"), lastDtid)
        .exec();
    if (out.next())
        f.paidOut = out.money(QStringLiteral("OUT"));
    return f;
}

const QList<Currency>& denominations()
{
    // The list is built once, on the first call, from decimal texts ordered largest first, from
    // 100 down to 0.01.
    static const QList<Currency> list = [] {
        QList<Currency> l;
        for (const char* d : {"100", "50", "20", "10", "5", "2", "1", "0.50", "0.25", "0.10", "0.05", "0.01"})
            l << Currency::fromDecimalText(QString::fromLatin1(d));
        return l;
    }();
    return list;
}

Currency TillCount::total() const
{
    // A single counted amount takes over from any pieces. Otherwise the total is each denomination
    // times its count, so 20 x 3 plus 0.25 x 4 gives 61.00.
    if (oneAmount)
        return *oneAmount;
    Currency sum;
    for (const auto& [value, n] : pieces)
        sum += value * n;
    return sum;
}

QString TillCount::text() const
{
    if (oneAmount)
        return QStringLiteral("counted as one amount");
    QStringList parts;
    for (const auto& [value, n] : pieces)
        if (n != 0)
            parts << QStringLiteral("%1 x %2").arg(amount(value)).arg(n);
    return parts.join(QStringLiteral(", "));
}

CloseResult postShiftClose(const db::Database& db, qint64 shiftId, const TillCount& count, const QDateTime& now)
{
    CloseResult r;
    // Taking the open shift locks it; a shift closed (or gone) meanwhile
    // gives no row.
    db::Query take(db, QStringLiteral("UPDATE TILLSHIFTS SET OPENWID = NULL WHERE SHIFTID = :s AND CLOSED IS NULL"));
    take.bind(QStringLiteral("s"), shiftId).exec();
    if (take.rowsAffected() == 0) {
        r.refusal = kShiftClosedElsewhere;
        return r;
    }
    // The lock above succeeded, so the row exists within this transaction.
    TillShift shift = *findShift(db, shiftId);
    // The current void key becomes the shift's LASTDTID. Voids after it fall to the next shift,
    // and tillFigures uses the same key for the paid-out limit.
    const qint64 lastDtid = db::currentKey(db, QStringLiteral("GEN_DELTRANS_ID"));
    const TillFigures f = tillFigures(db, shift, now.date(), lastDtid);
    const Currency counted = count.total();
    db::Query close(db, QStringLiteral("UPDATE TILLSHIFTS SET CLOSED = :now, TODATE = :today, LASTDTID = :last, "
                                       "CASHTAKEN = :taken, CHANGEGIVEN = :change, PAIDOUT = :out, EXPECTED = :expected, "
                                       "COUNTED = :counted, OVERSHORT = :diff, COUNTS = :counts WHERE SHIFTID = :s"));
    close.bind(QStringLiteral("now"), now)
        .bind(QStringLiteral("today"), now.date())
        .bind(QStringLiteral("last"), lastDtid)
        .bind(QStringLiteral("taken"), f.cashTaken)
        .bind(QStringLiteral("change"), f.changeGiven)
        .bind(QStringLiteral("out"), f.paidOut)
        .bind(QStringLiteral("expected"), f.expected())
        .bind(QStringLiteral("counted"), counted)
        .bind(QStringLiteral("diff"), counted - f.expected())
        .bind(QStringLiteral("counts"), count.text().left(500))
        .bind(QStringLiteral("s"), shiftId)
        .exec();
    // The shift is read back so the caller gets the values exactly as they were stored, including
    // the time it was closed.
    r.shift = *findShift(db, shiftId);
    return r;
}

CloseResult saveShiftClose(Session& session, qint64 shiftId, const TillCount& count)
{
    CloseResult r;
    {
        db::Transaction tx(session.db);
        r = postShiftClose(session.db, shiftId, count, session.now());
        if (!r.refusal.isEmpty())
            return r; // rolled back
        tx.commit();
    }
    session.changed(Table::Transactions);
    return r;
}

Report tillReport(const Session& session, const TillShift& s)
{
    const QLocale locale;
    Report r;
    r.title = QStringLiteral("Till Report");
    r.subtitle = QStringLiteral("%1: %2 To %3")
                     .arg(s.worker, locale.toString(s.opened, QLocale::ShortFormat),
                          locale.toString(s.closedAt, QLocale::ShortFormat));
    r.printedOn = session.today();
    // The report has two columns without captions: a wide left column for the label and a narrow
    // right column for the amount.
    r.columns = {Column{QString(), 0.1, 3.6, Align::Left}, Column{QString(), 3.8, 1.5, Align::Right}};
    Group g;
    // Adds one label and amount row along with its style. The expected cash and over/short rows
    // are set bold.
    auto line = [&](const char* label, Currency value, bool bold = false) {
        g.rows << QStringList{QString::fromUtf8(label), amount(value)};
        g.styles << LineStyle{bold, bold, false};
    };
    line("Opening float:", s.openingFloat);
    line("Cash taken:", s.cashTaken);
    line("Change given:", s.changeGiven);
    line("Cash paid out (voids):", s.paidOut);
    line("Expected cash:", s.expected, true);
    line("Counted cash:", s.counted);
    line("Over/short:", s.overShort, true);
    // The count as entered, a line per denomination.
    const QStringList counts = s.counts.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    for (int i = 0; i < counts.size(); ++i) {
        g.rows << QStringList{(i == 0 ? QStringLiteral("Drawer count: ") : QStringLiteral("    ")) + counts[i], QString()};
        g.styles << LineStyle{false, false, false, i == 0};
    }
    r.groups << g;
    return r;
}

} // namespace rk::reports
