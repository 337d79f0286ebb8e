#pragma once
// Reservations as they hold copies: which reservation lies in a span of
// days, whether a copy is free on a day, and deleting one reservation.
// The reservation entry and the rental desk both ask these.

#include <QDate>
#include "db/connection.h"
#include <optional>

namespace rk {
struct Session;
}

namespace rk::reservations {

// A reservation found by a collision check: the first by date.
struct Collision {
    int resId = 0;
    QDate rentalDate;
};

// A reservation of item `filmId` by member `subsId` whose RENTALDATE lies
// from `from` to `to` (both included).
std::optional<Collision> findOwnReservation(const db::Database& db, int filmId, int subsId, const QDate& from,
                                            const QDate& to);

// A reservation of item `filmId` by anyone whose RENTALDATE lies from
// `from` to `to` (both included).
std::optional<Collision> findAnyReservation(const db::Database& db, int filmId, const QDate& from, const QDate& to);

// True when item `filmId` is free on `date`: AVAIL is exactly "Available",
// or the item is due back (INVENTORY.DUE) before that date. A missing item
// is not free.
bool isFreeOn(const db::Database& db, int filmId, const QDate& date);

// Deletes reservation `resId` inside the caller's transaction.
void postReservationRemoval(const db::Database& db, int resId);
// The same in a transaction of its own; notifies Reservations.
void saveReservationRemoval(Session& session, int resId);

} // namespace rk::reservations
