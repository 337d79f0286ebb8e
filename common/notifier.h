#pragma once
// Store-wide change signal: an operation that changes a table says so here,
// and every window that shows that table refreshes itself.

#include <QObject>

namespace rk {

enum class Table {
    Workers, Members, Items, Categories, Products, Transactions, FilmLog, Sales,
    Accounts, Reservations, ClosingDays, Offers, PData, Setup, Points, Mail, Barcode
};

class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notify(Table t) { Q_EMIT changed(t); }

Q_SIGNALS:
    void changed(rk::Table table);
};

} // namespace rk
