/*
 * Works out late days and fees for open rental lines and posts returns. A single return first
 * calls prepareReturn, which does the look-ups and asks the fine question without writing
 * anything, then saveReturn, which runs postReturn in a transaction of its own. A bulk return
 * calls openRentals to build the list with fees, then saveBulkReturn, which wraps postBulkReturn.
 * Both posting paths lock the member row first and close each line through closeLine, so a
 * concurrent return or renewal gives a refusal instead of a double posting. They then put the copy
 * back, record any fee and add the offer point, and tables are announced as changed only after a
 * commit.
 */
#include "counter/returns/returns.h"

#include "catalogue/items/scannedreference.h"
#include "common/codes.h"
#include "db/query.h"
#include "ledger/ledger.h"
#include "money/format.h"
#include "money/tax.h"
#include "session/session.h"

#include <cmath>

namespace rk::returns {

using money::Currency;

namespace text {
QString applyFine(int days)
{
    return QStringLiteral("Item is %1 day(s) overdue. Apply fine?").arg(days);
}
QString invalidCategoryFor(const QString& ref)
{
    return QStringLiteral("invalid rental category for item# ") + ref;
}
} // namespace text

int lateDays(const QDateTime& due, const QDateTime& now, const pricing::ClosingDays& closing)
{
    // Fractional days between the due moment and now, at 86,400,000 ms per day; the value is
    // negative when now is before due.
    const double elapsedDays = double(due.msecsTo(now)) / 86400000.0;
    // Any begun day counts. Due at 10:00 and now at 11:00 the next day gives 1.04, ceiled to 2.
    // One hour before due gives ceil(-0.04) = 0, returned as not late.
    int days = int(std::ceil(elapsedDays));
    if (days == 0)
        return 0;
    // The number of weekdays marked closed, taken off once for each full week.
    int closed = 0;
    for (bool c : closing.closed)
        closed += c ? 1 : 0;
    const int weeks = days / 7;
    const int rest = days % 7;
    days -= weeks * closed;
    const QDate today = now.date();
    // The leftover days are checked from today backwards. For example, 10 days with one closed
    // weekday give weeks 1, rest 3 and days 9; today and the two days before it are then checked,
    // and if one of them is the closed day the result is 8.
    for (int i = 0; i < rest; ++i)
        if (closing.isClosed(today.addDays(-i)))
            --days;
    return days;
}

LateFee lateFee(Currency perDay, int days, double taxRate1, double taxRate2)
{
    LateFee f;
    // The fee is the per-day rate times the days, before tax; for example 1.50 × 3 = 4.50.
    // lineTaxes then gives the two taxes on that amount.
    f.fee = perDay * days;
    const money::LineTaxes t = money::lineTaxes(f.fee, taxRate1, taxRate2);
    f.tax1 = t.tax1;
    f.tax2 = t.tax2;
    return f;
}

void postReturnPoint(const db::Database& db, int subsId, int catId)
{
    // Only the first OFFERS row is read. No row, or an OFFER1DAYS of zero or less, means the offer
    // is off and nothing is counted.
    db::Query offers(db, QStringLiteral("SELECT OFFER1DAYS, OFFER1SAMECAT FROM OFFERS"));
    offers.exec();
    if (!offers.next() || offers.toInt(QStringLiteral("OFFER1DAYS")) <= 0)
        return;
    // An OFFER1SAMECAT of zero counts every return in the member's single PTS total; an UPDATE
    // that matches no POINTS row adds nothing.
    if (offers.toInt(QStringLiteral("OFFER1SAMECAT")) == 0) {
        db::Query(db, QStringLiteral("UPDATE POINTS SET PTS = PTS + 1 WHERE SUBSID = :s"))
            .bind(QStringLiteral("s"), subsId)
            .exec();
        return;
    }
    // The category's own counter, a column named after it (a number, never typed text).
    const QString column = QStringLiteral("A%1").arg(catId);
    // A column name can't be bound as a parameter, so the column is looked up in the system field
    // catalogue before its name goes into the SQL; catId 7 looks for A7.
    db::Query exists(db, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'POINTS' "
                                        "AND RDB$FIELD_NAME = :c"));
    exists.bind(QStringLiteral("c"), column).exec();
    if (!exists.next())
        return;
    // COALESCE starts a NULL counter at zero, so the first return makes it 1.
    db::Query(db, QStringLiteral("UPDATE POINTS SET %1 = COALESCE(%1, 0) + 1 WHERE SUBSID = :s").arg(column))
        .bind(QStringLiteral("s"), subsId)
        .exec();
}

namespace {

// The outcome of closeLine; the callers turn the last two values into refusal text.
enum class Closed { Yes, AlreadyReturned, DueMoved };

// Closes the rental line only while it is open and, when a late fee was
// counted from it, still due at that moment (a renewal at another counter
// moves it).
Closed closeLine(const db::Database& db, int logId, const std::optional<QDateTime>& dueCounted)
{
    // With dueCounted set, the DUEDATE condition makes the update miss when a renewal moved the
    // due moment after the fee was worked out.
    db::Query q(db, dueCounted ? QStringLiteral("UPDATE FILMLOG SET RETURNED = 1 WHERE LOGID = :l AND RETURNED = 0 "
                                                "AND DUEDATE = :due")
                               : QStringLiteral("UPDATE FILMLOG SET RETURNED = 1 WHERE LOGID = :l AND RETURNED = 0"));
    q.bind(QStringLiteral("l"), logId);
    if (dueCounted)
        q.bind(QStringLiteral("due"), *dueCounted);
    q.exec();
    // One changed row means this call closed the line. Otherwise a second look tells the two
    // refusals apart: a line still open means only the due condition failed, and a closed line
    // means another counter returned it.
    if (q.rowsAffected() == 1)
        return Closed::Yes;
    db::Query open(db, QStringLiteral("SELECT 1 FROM FILMLOG WHERE LOGID = :l AND RETURNED = 0"));
    open.bind(QStringLiteral("l"), logId).exec();
    return open.next() ? Closed::DueMoved : Closed::AlreadyReturned;
}

// The member's row before the line: every posting locks in that order.
bool lockMember(const db::Database& db, int subsId)
{
    return db::lockRow(db, QStringLiteral("SUBSCRIBERS"), QStringLiteral("SUBSID"), subsId);
}

void backOnShelf(const db::Database& db, int filmId)
{
    // Marks the copy with the same available code that prepareReturn treats as on the shelf.
    db::Query(db, QStringLiteral("UPDATE INVENTORY SET AVAIL = :a WHERE FILMID = :f"))
        .bind(QStringLiteral("a"), code::kAvailable)
        .bind(QStringLiteral("f"), filmId)
        .exec();
}

ledger::AccountEntry feeEntry(int subsId, const QString& title, const Currency& fee, const Currency& tax1,
                              const Currency& tax2, const QDate& today)
{
    // The late-fee account entry, with the title as its notes; single and bulk returns build it
    // the same way.
    ledger::AccountEntry e;
    e.subsId = subsId;
    e.type = code::AccountEntry::LateFee;
    e.amount = fee;
    e.tax1 = tax1;
    e.tax2 = tax2;
    e.notes = title;
    e.date = today;
    return e;
}

QString feeText(const LateFee& f, bool charged)
{
    // Uncharged candidates show "none"; charged ones show the total with taxes.
    return charged ? money::formatMoney(f.total(), money::pattern::kAmount) : text::kNone;
}

} // namespace

std::optional<ReturnCandidate> prepareReturn(Session& session, const QString& typed, Prompter& prompter)
{
    // Whitespace around a scanned or typed reference is dropped; an empty box returns nullopt
    // without a message.
    QString ref = typed.trimmed();
    if (ref.isEmpty())
        return std::nullopt;
    const db::Database& db = session.db;
    // The reference exactly as typed; the lower-case index finds it.
    db::Query item(db, QStringLiteral("SELECT FILMID, CATID, REF, TITLE, AVAIL FROM INVENTORY "
                                      "WHERE LOWER(REF) = LOWER(:ref) AND REF = :ref"));
    // The lambda runs the item query for the reference findReference hands it and reports whether
    // a row came back, leaving item on that row for the reads below.
    const bool found = catalogue::findReference(ref, [&](const QString& r) {
        item.bind(QStringLiteral("ref"), r).exec();
        return item.next();
    });
    if (!found) {
        prompter.message(kCaptionCapitalV, text::kNotInInventory, Icon::Question);
        return std::nullopt;
    }
    ReturnCandidate c;
    c.filmId = item.toInt(QStringLiteral("FILMID"));
    c.catId = item.toInt(QStringLiteral("CATID"));
    c.ref = item.text(QStringLiteral("REF"));
    c.title = item.text(QStringLiteral("TITLE"));
    const QString avail = item.text(QStringLiteral("AVAIL"));

    // The category is checked before availability, so a copy on the shelf with a broken category
    // reports the category problem.
    db::Query category(db, QStringLiteral("SELECT LATEFEE FROM MEDIACATEGORY WHERE CATID = :c"));
    category.bind(QStringLiteral("c"), c.catId).exec();
    if (item.isNull(QStringLiteral("CATID")) || !category.next()) {
        prompter.message(kCaptionCapitalV, text::kInvalidCategory, Icon::Question);
        return std::nullopt;
    }
    const Currency perDay = category.money(QStringLiteral("LATEFEE"));
    // A copy marked available is not out, so there is nothing to return.
    if (avail == code::kAvailable) {
        prompter.message(kCaptionCapitalV, text::kNotOnRentalList, Icon::Warning);
        return std::nullopt;
    }
    // A copy that is out without an open rental line (sold, say) is not returned.
    // "LOGID + 0": ordered after the look-up by copy, not by walking the
    // whole key index of FILMLOG in order.
    db::Query line(db, QStringLiteral("SELECT FIRST 1 F.LOGID, F.DUEDATE, T.TDATE, T.SUBSID, S.ID FROM FILMLOG F "
                                      "JOIN TRANS T ON T.TRANSID = F.TRANSID "
                                      "JOIN SUBSCRIBERS S ON S.SUBSID = T.SUBSID "
                                      "WHERE F.FILMID = :f AND F.RETURNED = 0 ORDER BY F.LOGID + 0"));
    line.bind(QStringLiteral("f"), c.filmId).exec();
    if (!line.next()) {
        prompter.message(kCaptionCapitalV, text::kNotOnRentalList, Icon::Warning);
        return std::nullopt;
    }
    c.logId = line.toInt(QStringLiteral("LOGID"));
    c.due = line.dateTime(QStringLiteral("DUEDATE"));
    c.rented = line.date(QStringLiteral("TDATE"));
    c.subsId = line.toInt(QStringLiteral("SUBSID"));
    c.memberId = line.text(QStringLiteral("ID"));

    // Days are counted against the session's clock and the closing days loaded now. For any answer
    // but Yes, a late line is still returned, with charged false and fee left at zero.
    c.lateDays = lateDays(c.due, session.now(), pricing::ClosingDays::load(db));
    if (c.lateDays > 0 &&
        prompter.ask(kCaptionCapitalV, text::applyFine(c.lateDays), Icon::Warning, Answer::Yes | Answer::No) ==
            Answer::Yes) {
        c.charged = true;
        c.fee = lateFee(perDay, c.lateDays, session.settings.taxRate1, session.settings.taxRate2);
    }
    return c;
}

QString text::renewedMeanwhile(const QString& ref, const QString& title)
{
    return QStringLiteral("Item %1 (%2) was renewed at another counter meanwhile, so its late fee has changed. "
                          "Nothing was returned; return it again.")
        .arg(ref, title);
}

QString postReturn(const db::Database& db, const ReturnCandidate& c, const QDate& today)
{
    // The member row is locked before the rental line.
    lockMember(db, c.subsId);
    // The due moment is checked only for late lines, where the fee depends on it; a line that was
    // not late closes even if it has since been renewed.
    switch (closeLine(db, c.logId, c.lateDays > 0 ? std::optional<QDateTime>(c.due) : std::nullopt)) {
    case Closed::Yes: break;
    // A refusal returns before any write, and saveReturn then does not commit.
    case Closed::AlreadyReturned: return text::kNotOnRentalList;
    case Closed::DueMoved: return text::renewedMeanwhile(c.ref, c.title);
    }
    backOnShelf(db, c.filmId);
    // Only a charged candidate writes a fee entry.
    if (c.charged)
        ledger::postAccountEntry(db, feeEntry(c.subsId, c.title, c.fee.fee, c.fee.tax1, c.fee.tax2, today));
    postReturnPoint(db, c.subsId, c.catId);
    return {};
}

QString saveReturn(Session& session, const ReturnCandidate& c)
{
    // Each run of the lambda opens its own Transaction and commits only when postReturn refused
    // nothing, so a refusal leaves nothing committed; the refusal text comes back through
    // retryOnConflict.
    const QString refusal = db::retryOnConflict(session.db, [&] {
        db::Transaction tx(session.db);
        const QString r = postReturn(session.db, c, session.today());
        if (r.isEmpty())
            tx.commit();
        return r;
    });
    if (!refusal.isEmpty())
        return refusal;
    // Listeners of the five touched tables are told only after a commit.
    for (Table t : {Table::FilmLog, Table::Items, Table::Members, Table::Accounts, Table::Points})
        session.changed(t);
    return {};
}

ReturnedLine returnedLine(const ReturnCandidate& c)
{
    // Copies the candidate's fields into the listing row; feeText chooses between the amount and
    // "none".
    return {c.ref, c.title, c.memberId, c.rented, c.due, feeText(c.fee, c.charged)};
}

QString OpenRental::lateFeeText() const
{
    // A line whose fee and both taxes are zero shows "none". This covers on-time lines and late
    // lines whose category is missing.
    return fee.fee == Currency() && fee.tax1 == Currency() && fee.tax2 == Currency()
               ? text::kNone
               : money::formatMoney(fee.total(), QStringLiteral("###,###,##0.00"));
}

std::vector<OpenRental> openRentals(Session& session, int subsId, Prompter& prompter)
{
    // The closing days and now are read once, so every line is measured against the same moment.
    const pricing::ClosingDays closing = pricing::ClosingDays::load(session.db);
    const QDateTime now = session.now();
    // The LEFT JOIN keeps lines whose category row is gone; their C.CATID, aliased CATEGORY, is
    // then NULL, which is how such lines are spotted. Lines come earliest due first, with ties
    // ordered by LOGID.
    db::Query q(session.db, QStringLiteral(
                                "SELECT F.LOGID, F.FILMID, F.DUEDATE, T.TDATE, S.ID, I.REF, I.CATID, I.TITLE, "
                                "C.CATID AS CATEGORY, C.LATEFEE FROM TRANS T "
                                "JOIN FILMLOG F ON F.TRANSID = T.TRANSID "
                                "JOIN INVENTORY I ON I.FILMID = F.FILMID "
                                "JOIN SUBSCRIBERS S ON S.SUBSID = T.SUBSID "
                                "LEFT JOIN MEDIACATEGORY C ON C.CATID = I.CATID "
                                "WHERE T.SUBSID = :s AND F.RETURNED = 0 ORDER BY F.DUEDATE, F.LOGID"));
    q.bind(QStringLiteral("s"), subsId).exec();
    std::vector<OpenRental> rows;
    while (q.next()) {
        OpenRental r;
        r.logId = q.toInt(QStringLiteral("LOGID"));
        r.filmId = q.toInt(QStringLiteral("FILMID"));
        // The item's own CATID, read even when its category row is missing; postBulkReturn later
        // uses it for the point.
        r.catId = q.toInt(QStringLiteral("CATID"));
        r.memberId = q.text(QStringLiteral("ID"));
        r.ref = q.text(QStringLiteral("REF"));
        r.title = q.text(QStringLiteral("TITLE"));
        r.rented = q.date(QStringLiteral("TDATE"));
        r.due = q.dateTime(QStringLiteral("DUEDATE"));
        const int days = lateDays(r.due, now, closing);
        // Only late lines need the rate, so an on-time line with a missing category is listed
        // silently with no fee.
        if (days > 0) {
            if (q.isNull(QStringLiteral("CATEGORY")))
                prompter.message(kCaptionCapitalV, text::invalidCategoryFor(r.ref), Icon::Warning);
            else
                r.fee = lateFee(q.money(QStringLiteral("LATEFEE")), days, session.settings.taxRate1,
                                session.settings.taxRate2);
        }
        rows.push_back(r);
    }
    return rows;
}

QString postBulkReturn(const db::Database& db, int subsId, const std::vector<OpenRental>& lines, double taxRate1,
                       double taxRate2, const QDate& today)
{
    // The sum of the pre-tax fees of the lines actually closed, used for the single balance change
    // after the loop.
    Currency total;
    lockMember(db, subsId);
    for (const OpenRental& l : lines) {
        // Unchecked lines are left open.
        if (!l.checked)
            continue;
        // Any nonzero fee part marks the line as late, so its due moment is checked. A late line
        // with a missing category has a zero fee and closes without that check.
        const bool late = l.fee.fee != Currency() || l.fee.tax1 != Currency() || l.fee.tax2 != Currency();
        switch (closeLine(db, l.logId, late ? std::optional<QDateTime>(l.due) : std::nullopt)) {
        case Closed::Yes: break;
        case Closed::AlreadyReturned:
            // Refusing part way through the loop leaves the earlier lines' writes uncommitted,
            // because saveBulkReturn commits only when the text is empty.
            return QStringLiteral("Item %1 (%2) was returned at another counter meanwhile. Nothing was returned; "
                                  "the list now shows what is still out.")
                .arg(l.ref, l.title);
        case Closed::DueMoved: return text::renewedMeanwhile(l.ref, l.title);
        }
        total += l.fee.fee;
        backOnShelf(db, l.filmId);
        // Entries are written only for lines with a fee; the balance is changed once, below, not
        // per entry.
        if (l.fee.fee != Currency())
            ledger::insertAccountEntry(db, feeEntry(subsId, l.title, l.fee.fee, l.fee.tax1, l.fee.tax2, today));
        postReturnPoint(db, subsId, l.catId);
    }
    if (total != Currency()) {
        // The taxes for the balance are computed on the summed fee, not added up from the per-line
        // entries. The minus sign lowers the balance by the fee plus those taxes.
        const money::LineTaxes t = money::lineTaxes(total, taxRate1, taxRate2);
        ledger::postBalanceChange(db, subsId, -(total + t.tax1 + t.tax2));
    }
    return {};
}

QString saveBulkReturn(Session& session, int subsId, const std::vector<OpenRental>& lines)
{
    // As in saveReturn, the transaction commits only when postBulkReturn refused nothing.
    const QString refusal = db::retryOnConflict(session.db, [&] {
        db::Transaction tx(session.db);
        const QString r = postBulkReturn(session.db, subsId, lines, session.settings.taxRate1,
                                         session.settings.taxRate2, session.today());
        if (r.isEmpty())
            tx.commit();
        return r;
    });
    if (!refusal.isEmpty())
        return refusal;
    for (Table t : {Table::FilmLog, Table::Items, Table::Members, Table::Accounts, Table::Points})
        session.changed(t);
    return {};
}

} // namespace rk::returns
