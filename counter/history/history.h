#pragma once
// Rental history, read only: every copy a member has rented with whether
// it came back, and every member who has rented one copy, newest first.

#include "db/connection.h"

#include <QDate>
#include <QList>
#include <QString>

namespace rk::history {

struct MemberHistoryRow {
    qint64 transId = 0;
    QDate rentedOn;
    QString itemRef;
    QString title;
    QString returned; // "Yes" or "No"
};

// The member's rental lines, in the order they were written.
QList<MemberHistoryRow> memberHistory(const db::Database& db, int subsId);

struct ItemHistoryRow {
    QDate date;
    QString customerId;
    QString name; // first name, a blank, last name
    QString tel;
};

// The copy's rentals by members still in the store, newest first.
QList<ItemHistoryRow> itemHistory(const db::Database& db, int filmId);

} // namespace rk::history
