/*
 * Answers reservation questions about one item by querying RESERVATIONS and INVENTORY directly.
 * Both finders pass an already bound query to firstReservation, which keeps only the first row.
 * Because the query sorts by RENTALDATE and then RESID, that row is the earliest reservation, with
 * the lowest id winning a tie. Removal has two layers: postReservationRemoval for a transaction
 * the caller has opened, and saveReservationRemoval, which wraps it in its own transaction and
 * then announces the change.
 */
#include "desk/holds/reservationholds.h"

#include "common/codes.h"
#include "common/notifier.h"
#include "db/query.h"
#include "session/session.h"

namespace rk::reservations {

namespace {

std::optional<Collision> firstReservation(db::Query& q)
{
    // Runs the query; the callers have only bound it.
    q.exec();
    if (!q.next())
        return std::nullopt;
    return Collision{q.toInt(QStringLiteral("RESID")), q.date(QStringLiteral("RENTALDATE"))};
}

} // namespace

std::optional<Collision> findOwnReservation(const db::Database& db, int filmId, int subsId, const QDate& from,
                                            const QDate& to)
{
    db::Query q(db, QStringLiteral("SELECT RESID, RENTALDATE FROM RESERVATIONS WHERE FILMID = :film "
                                   "AND RENTALDATE >= :dfrom AND RENTALDATE <= :dto AND CUSTID = :cust "
                                   "ORDER BY RENTALDATE, RESID"));
    q.bind(QStringLiteral("film"), filmId)
        .bind(QStringLiteral("dfrom"), from)
        .bind(QStringLiteral("dto"), to)
        .bind(QStringLiteral("cust"), subsId);
    return firstReservation(q);
}

std::optional<Collision> findAnyReservation(const db::Database& db, int filmId, const QDate& from, const QDate& to)
{
    db::Query q(db, QStringLiteral("SELECT RESID, RENTALDATE FROM RESERVATIONS WHERE FILMID = :film "
                                   "AND RENTALDATE >= :dfrom AND RENTALDATE <= :dto ORDER BY RENTALDATE, RESID"));
    q.bind(QStringLiteral("film"), filmId).bind(QStringLiteral("dfrom"), from).bind(QStringLiteral("dto"), to);
    return firstReservation(q);
}

bool isFreeOn(const db::Database& db, int filmId, const QDate& date)
{
    db::Query q(db, QStringLiteral("SELECT AVAIL, DUE FROM INVENTORY WHERE FILMID = :film"));
    q.bind(QStringLiteral("film"), filmId).exec();
    // An item with no INVENTORY row is never free.
    if (!q.next())
        return false;
    if (q.text(QStringLiteral("AVAIL")) == code::kAvailable)
        return true;
    const QDate due = q.date(QStringLiteral("DUE"));
    // An item that is out counts as free only when its due date is known and falls strictly before
    // the asked day. Due on the 10th: asked for the 10th gives false, the 11th gives true.
    return due.isValid() && due < date;
}

void postReservationRemoval(const db::Database& db, int resId)
{
    db::Query(db, QStringLiteral("DELETE FROM RESERVATIONS WHERE RESID = :id")).bind(QStringLiteral("id"), resId).exec();
}

void saveReservationRemoval(Session& session, int resId)
{
    db::Transaction tx(session.db);
    postReservationRemoval(session.db, resId);
    tx.commit();
    // The change is announced only after commit, so anything that reacts reads the committed rows.
    session.changed(Table::Reservations);
}

} // namespace rk::reservations
