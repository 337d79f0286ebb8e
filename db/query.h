#pragma once
// Statements on the store database.
//
// Every value enters SQL as a bound parameter (":name"). A failed prepare
// or execution throws db::Error with the database's message. Money crosses
// as exact decimal text; store date-times are wall times (Qt::UTC spec, see
// common/clock.h) so no local daylight-saving gap can turn one into NULL.

#include "db/error.h"
#include "money/currency.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

namespace db {

class Query {
public:
    Query(const QSqlDatabase& db, const QString& sql);

    Query& bind(const QString& name, const QVariant& value);
    Query& bind(const QString& name, const QString& value) { return bind(name, QVariant(value)); }
    Query& bind(const QString& name, const char* value) { return bind(name, QVariant(QString::fromUtf8(value))); }
    Query& bind(const QString& name, int value) { return bind(name, QVariant(value)); }
    Query& bind(const QString& name, qint64 value) { return bind(name, QVariant(value)); }
    Query& bind(const QString& name, double value) { return bind(name, QVariant(value)); }
    Query& bind(const QString& name, bool value) { return bind(name, QVariant(value ? 1 : 0)); }
    Query& bind(const QString& name, money::Currency value);
    Query& bind(const QString& name, const QDate& value);
    Query& bind(const QString& name, const QTime& value);
    Query& bind(const QString& name, const QDateTime& value);
    Query& bindNull(const QString& name, QMetaType::Type type = QMetaType::QString);

    // Executes; throws db::Error. Returns *this so a reader can chain.
    Query& exec();
    bool next();

    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    bool isNull(const QString& column) const;
    int toInt(const QString& column, int ifNull = 0) const;
    qint64 toInt64(const QString& column, qint64 ifNull = 0) const;
    double toDouble(const QString& column, double ifNull = 0) const;
    QString text(const QString& column) const; // NULL reads as ""
    money::Currency money(const QString& column) const; // NULL reads as 0
    QDate date(const QString& column) const;
    QTime time(const QString& column) const;
    QDateTime dateTime(const QString& column) const; // wall time

    int rowsAffected() const { return m_query.numRowsAffected(); }
    QSqlQuery& raw() { return m_query; }

private:
    QSqlQuery m_query;
    QString m_sql;
};

// Executes a statement that takes no parameters and is not prepared
// (DDL, PSQL trigger bodies). Throws db::Error.
void execDirect(const QSqlDatabase& db, const QString& sql);

// The generator helpers: "SELECT Gen_ID(<gen>,1) as id FROM RDB$DATABASE".
// The generator name must be an identifier (checked).
qint64 nextKey(const QSqlDatabase& db, const QString& generator);
qint64 currentKey(const QSqlDatabase& db, const QString& generator);

// Money and date-time values as read back from the driver.
money::Currency moneyFromVariant(const QVariant& v);
QDateTime wallFromVariant(const QVariant& v);

// Guards one database transaction: rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace db
