/*
 * Implements reservation entry and listing over the database, with all messages going through the
 * injected Prompter and no widgets. On the entry path, the member and item look-ups fill a
 * ReservationDraft. check() then tests the draft against the closing days and existing
 * reservations and computes the return date. save() repeats the collision checks inside a
 * transaction with the item's row locked before it inserts. The list keeps a date range and the
 * rows read for it, and reads them again after each range change or deletion.
 */
#include "counter/reservations/reservations.h"

#include "catalogue/items/scannedreference.h"
#include "common/codes.h"
#include "session/session.h"
#include "db/query.h"
#include "desk/pricing/rentalperiod.h"

#include <QLocale>

namespace rk::reservations {

namespace {

// True when `sql` yields at least one row; only the first row is fetched.
bool anyRow(const db::Database& db, const QString& sql)
{
    db::Query q(db, sql);
    q.exec();
    return q.next();
}

} // namespace

// ---- The entry ------------------------------------------------------------

const QStringList& lengthNames()
{
    // The order matters: an entry's index is both ReservationDraft::length and the combo box
    // index, so "Weekend" must stay at kWeekendLength (7).
    static const QStringList names = {QStringLiteral("1 day"),  QStringLiteral("2 days"), QStringLiteral("3 days"),
                                      QStringLiteral("4 days"), QStringLiteral("5 days"), QStringLiteral("6 days"),
                                      QStringLiteral("7 days"), QStringLiteral("Weekend")};
    return names;
}

// A date inside the weekend rule gives 7 ("Weekend"); any other date gives 0 ("1 day").
int lengthForDate(const pricing::ClosingDays& closing, const QDate& date)
{
    return closing.isWeekendDay(date) ? kWeekendLength : 0;
}

// Only the weekend entry depends on the date. Entries 0 to 6 are kept on any date, and "Weekend"
// chosen for a Tuesday becomes 0.
int acceptedLength(const pricing::ClosingDays& closing, const QDate& date, int chosen)
{
    if (chosen == kWeekendLength && !closing.isWeekendDay(date))
        return 0;
    return chosen;
}

// For example, entry 2 ("3 days") walks 3 days from `date`. The weekend path can give an invalid
// date, which check() reports as kNoWeekendDay.
QDate returnDate(const pricing::ClosingDays& closing, const QDate& date, int length)
{
    if (length == kWeekendLength)
        return pricing::weekendReturnDate(closing, date);
    return pricing::walkDays(closing, date, length + 1);
}

// The date uses the default locale's short format, so the message text varies with the locale.
QString text::ownReservation(const QDate& rentalDate)
{
    return QStringLiteral("This customer has reserved this item for ") +
           QLocale().toString(rentalDate, QLocale::ShortFormat) + QLatin1Char('.');
}

// Reads the row again by SUBSID, so the draft holds the stored ID spelling rather than what was
// typed. If no row is found, it returns false, leaves the draft untouched and shows no message.
bool ReservationEntry::setMember(ReservationDraft& d, int subsId)
{
    db::Query q(m_session.db,
                QStringLiteral("SELECT SUBSID, ID, FIRSTNAME, LASTNAME FROM SUBSCRIBERS WHERE SUBSID = :s"));
    q.bind(QStringLiteral("s"), subsId).exec();
    if (!q.next())
        return false;
    d.subsId = q.toInt(QStringLiteral("SUBSID"));
    d.memberId = q.text(QStringLiteral("ID"));
    d.firstName = q.text(QStringLiteral("FIRSTNAME"));
    d.lastName = q.text(QStringLiteral("LASTNAME"));
    return true;
}

bool ReservationEntry::lookUpMember(ReservationDraft& d, const QString& typed)
{
    // An empty or all-blank box returns false silently, without the "does not exist" warning.
    const QString id = typed.trimmed();
    if (id.isEmpty())
        return false;
    if (id.size() > text::kReferenceLength) { // longer than any member ID can be
        m_prompter.message(kCaptionSmallV, text::kNoMember, Icon::Warning);
        return false;
    }
    // Both sides are lowered, so letter case is ignored. If several IDs differ only in case, the
    // first row read wins. setMember then runs a second query for that SUBSID.
    db::Query q(m_session.db, QStringLiteral("SELECT SUBSID FROM SUBSCRIBERS WHERE LOWER(ID) = LOWER(:id)"));
    q.bind(QStringLiteral("id"), id).exec();
    if (!q.next()) {
        m_prompter.message(kCaptionSmallV, text::kNoMember, Icon::Warning);
        return false;
    }
    return setMember(d, q.toInt(QStringLiteral("SUBSID")));
}

namespace {

// STATE is kept only for chooseItem, which treats any nonzero value as not active.
struct ItemRow {
    int filmId = 0;
    QString ref;
    QString title;
    int state = 0;
};

// Runs `q` with whatever bindings the caller has set and uses only the first row.
std::optional<ItemRow> readItem(db::Query& q)
{
    q.exec();
    if (!q.next())
        return std::nullopt;
    return ItemRow{q.toInt(QStringLiteral("FILMID")), q.text(QStringLiteral("REF")), q.text(QStringLiteral("TITLE")),
                   q.toInt(QStringLiteral("STATE"))};
}

// Copies everything but the state into the draft.
void setItem(ReservationDraft& d, const ItemRow& item)
{
    d.filmId = item.filmId;
    d.ref = item.ref;
    d.title = item.title;
}

} // namespace

bool ReservationEntry::lookUpItem(ReservationDraft& d, const QString& typed)
{
    QString ref = typed.trimmed();
    if (ref.isEmpty())
        return false;
    if (ref.size() > text::kReferenceLength) { // longer than any reference can be
        m_prompter.message(kCaptionSmallV, text::kNoItem, Icon::Warning);
        return false;
    }
    // The query is prepared once. Each call findReference makes to the lambda binds :ref again and
    // runs the same query. Unlike chooseItem, a typed reference sets the item whatever its STATE.
    db::Query q(m_session.db,
                QStringLiteral("SELECT FILMID, REF, TITLE, STATE FROM INVENTORY WHERE LOWER(REF) = LOWER(:ref)"));
    const std::optional<ItemRow> item = catalogue::findReference(ref, [&](const QString& r) {
        q.bind(QStringLiteral("ref"), r);
        return readItem(q);
    });
    if (!item) {
        m_prompter.message(kCaptionSmallV, text::kNoItem, Icon::Warning);
        return false;
    }
    setItem(d, *item);
    return true;
}

bool ReservationEntry::chooseItem(ReservationDraft& d, int filmId)
{
    db::Query q(m_session.db, QStringLiteral("SELECT FILMID, REF, TITLE, STATE FROM INVENTORY WHERE FILMID = :film"));
    q.bind(QStringLiteral("film"), filmId);
    const std::optional<ItemRow> item = readItem(q);
    if (!item)
        return false;
    // The question is asked only for a nonzero STATE. Any answer but Yes returns false with the
    // draft as it was.
    if (item->state != 0 &&
        m_prompter.ask(QStringLiteral("quorvane"), text::kNotActive, Icon::Question, Answer::Yes | Answer::No) !=
            Answer::Yes)
        return false;
    setItem(d, *item);
    return true;
}

std::optional<QDate> ReservationEntry::check(const ReservationDraft& d)
{
    // The closing days are loaded on every check, so option changes apply without reopening the
    // window.
    const pricing::ClosingDays closing = pricing::ClosingDays::load(m_session.db);
    const QDate date = d.dateRequired;
    // The closed-day test comes before the fields test, so a closed date is reported even when no
    // member or item is set yet.
    if (date.isValid() && closing.isClosed(date)) {
        m_prompter.message(kCaptionSmallV, text::kClosed, Icon::Warning);
        return std::nullopt;
    }
    if (d.subsId == 0 || d.filmId == 0 || !date.isValid()) {
        m_prompter.message(kCaptionSmallV, text::kFieldsNotSet, Icon::Warning);
        return std::nullopt;
    }
    // acceptedLength runs again here, so a weekend length on a non-weekend date counts as "1 day"
    // even if the box was not corrected.
    const QDate back = returnDate(closing, date, acceptedLength(closing, date, d.length));
    if (!back.isValid()) {
        m_prompter.message(kCaptionSmallV, text::kNoWeekendDay, Icon::Warning);
        return std::nullopt;
    }
    // The member's own reservation is tested before any reservation, so re-reserving shows the
    // existing reservation's date instead of the generic message.
    if (const auto own = findOwnReservation(m_session.db, d.filmId, d.subsId, date, back)) {
        m_prompter.message(kCaptionSmallV, text::ownReservation(own->rentalDate), Icon::Warning);
        return std::nullopt;
    }
    if (findAnyReservation(m_session.db, d.filmId, date, back)) {
        m_prompter.message(kCaptionSmallV, text::kReservedForPeriod, Icon::Warning);
        return std::nullopt;
    }
    // Whether the copy is free is tested on the required date only.
    if (!isFreeOn(m_session.db, d.filmId, date)) {
        m_prompter.message(kCaptionSmallV, text::kRented, Icon::Warning);
        return std::nullopt;
    }
    return back;
}

PostedReservation postReservation(const db::Database& db, const ReservationDraft& d, const QDate& returnDate)
{
    // The item's row is held until the commit: a second counter reserving
    // or renting the same copy waits here and then sees this reservation.
    if (!db::lockRow(db, QStringLiteral("INVENTORY"), QStringLiteral("FILMID"), d.filmId))
        return {0, text::kNoItem};
    // Same three collision checks, in the same order as check(), so a refusal here reads like one
    // from check(). The closed-day, fields and weekend checks are not repeated. A failed row lock
    // means the item row is gone and gives kNoItem.
    if (const auto own = findOwnReservation(db, d.filmId, d.subsId, d.dateRequired, returnDate))
        return {0, text::ownReservation(own->rentalDate)};
    if (findAnyReservation(db, d.filmId, d.dateRequired, returnDate))
        return {0, text::kReservedForPeriod};
    if (!isFreeOn(db, d.filmId, d.dateRequired))
        return {0, text::kRented};

    // The generator's next value becomes the RESID, narrowed to int.
    const int resId = int(db::nextKey(db, QStringLiteral("GEN_RESERVATIONS_ID")));
    db::Query(db, QStringLiteral("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE, DUEDATE) "
                                 "VALUES (:id, :cust, :film, :rdate, :ddate)"))
        .bind(QStringLiteral("id"), resId)
        .bind(QStringLiteral("cust"), d.subsId)
        .bind(QStringLiteral("film"), d.filmId)
        .bind(QStringLiteral("rdate"), d.dateRequired)
        .bind(QStringLiteral("ddate"), returnDate)
        .exec();
    // An empty refusal marks success; callers test refusal, not resId.
    return {resId, QString()};
}

std::optional<int> ReservationEntry::save(const ReservationDraft& d, const QDate& returnDate)
{
    // The inner block ends the Transaction before any message appears. A refusal is rolled back
    // and the row lock released while the warning waits for the user.
    PostedReservation posted;
    {
        db::Transaction tx(m_session.db);
        posted = postReservation(m_session.db, d, returnDate);
        if (posted.refusal.isEmpty())
            tx.commit();
    }
    if (!posted.refusal.isEmpty()) {
        m_prompter.message(kCaptionSmallV, posted.refusal, Icon::Warning);
        return std::nullopt;
    }
    // Listeners are notified only after a commit.
    m_session.changed(Table::Reservations);
    return posted.resId;
}

std::optional<int> ReservationEntry::submit(const ReservationDraft& d)
{
    const std::optional<QDate> back = check(d);
    if (!back)
        return std::nullopt;
    return save(d, *back);
}

bool anyMember(const db::Database& db)
{
    // FIRST 1 limits the query to a single row, which is all anyRow needs.
    return anyRow(db, QStringLiteral("SELECT FIRST 1 SUBSID FROM SUBSCRIBERS"));
}

bool anyItem(const db::Database& db)
{
    return anyRow(db, QStringLiteral("SELECT FIRST 1 FILMID FROM INVENTORY"));
}

// ---- The list -------------------------------------------------------------

QList<ReservationRow> listReservations(const db::Database& db, const QDate& from, const QDate& to)
{
    // The LEFT JOINs keep reservations whose item or member row no longer exists. Both range ends
    // are inclusive, and rows are ordered by date, then RESID.
    db::Query q(db, QStringLiteral(
                        "SELECT R.RESID, R.RENTALDATE, R.DUEDATE, I.REF, I.TITLE, S.ID, S.FIRSTNAME, S.LASTNAME "
                        "FROM RESERVATIONS R LEFT JOIN INVENTORY I ON I.FILMID = R.FILMID "
                        "LEFT JOIN SUBSCRIBERS S ON S.SUBSID = R.CUSTID "
                        "WHERE R.RENTALDATE >= :dfrom AND R.RENTALDATE <= :dto ORDER BY R.RENTALDATE, R.RESID"));
    q.bind(QStringLiteral("dfrom"), from).bind(QStringLiteral("dto"), to).exec();
    QList<ReservationRow> rows;
    while (q.next())
        rows.append(ReservationRow{q.toInt(QStringLiteral("RESID")), q.date(QStringLiteral("RENTALDATE")),
                                   q.date(QStringLiteral("DUEDATE")), q.text(QStringLiteral("REF")),
                                   q.text(QStringLiteral("TITLE")), q.text(QStringLiteral("ID")),
                                   q.text(QStringLiteral("FIRSTNAME")), q.text(QStringLiteral("LASTNAME"))});
    return rows;
}

// The range starts as today to today, and the rows are read at construction.
ReservationList::ReservationList(Session& session, Prompter& prompter)
    : m_session(session), m_prompter(prompter), m_from(session.today()), m_to(session.today())
{
    refresh();
}

bool ReservationList::setRange(const QDate& from, const QDate& to)
{
    // From equal to To is accepted. An invalid date or a reversed range keeps the old range and
    // the old rows.
    if (!from.isValid() || !to.isValid() || from > to) {
        m_prompter.message(kCaptionSmallV, kWrongRange, Icon::Warning);
        return false;
    }
    m_from = from;
    m_to = to;
    refresh();
    return true;
}

void ReservationList::refresh()
{
    m_rows = listReservations(m_session.db, m_from, m_to);
}

bool ReservationList::deleteRow(int index)
{
    // An out-of-range index returns false without asking.
    if (index < 0 || index >= m_rows.size())
        return false;
    if (!m_prompter.confirmOkCancel(kCaptionSmallV, kDeleteQuestion, Icon::Question))
        return false;
    // The rows are read again after the removal, so indices refer to the new list.
    saveReservationRemoval(m_session, m_rows[index].resId);
    refresh();
    return true;
}

} // namespace rk::reservations
