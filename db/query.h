#pragma once
// Statements on the store database, on Firebird's own C++ interface.
//
// Every value enters SQL as a bound parameter (":name"). A failed prepare
// or execution throws db::Error with the database's message. Money crosses
// as the engine's scaled 64-bit integer, exactly; store date-times are wall
// times (Qt::UTC spec, see common/clock.h) encoded without any time zone.
//
// A statement runs in the connection's open db::Transaction when there is
// one. Outside one, a read runs in the connection's read-only, read-
// committed transaction, and a change in a transaction of its own that is
// committed at once.

#include "db/connection.h"
#include "db/error.h"
#include "money/currency.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace db {

// A value bound to a parameter.
using BoundValue = std::variant<std::monostate, qint64, double, QString, QByteArray, money::Currency, QDate, QTime,
                                QDateTime>;

class Query {
public:
    Query(const Database& db, const QString& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query(Query&&) noexcept;
    Query& operator=(Query&&) = delete;

    Query& bind(const QString& name, const QVariant& value);
    Query& bind(const QString& name, const QString& value) { return setValue(name, value); }
    Query& bind(const QString& name, const char* value) { return setValue(name, QString::fromUtf8(value)); }
    Query& bind(const QString& name, int value) { return setValue(name, qint64(value)); }
    Query& bind(const QString& name, qint64 value) { return setValue(name, value); }
    Query& bind(const QString& name, double value) { return setValue(name, value); }
    Query& bind(const QString& name, bool value) { return setValue(name, qint64(value ? 1 : 0)); }
    Query& bind(const QString& name, money::Currency value) { return setValue(name, value); }
    Query& bind(const QString& name, const QDate& value);
    Query& bind(const QString& name, const QTime& value);
    Query& bind(const QString& name, const QDateTime& value);
    Query& bindNull(const QString& name, QMetaType::Type type = QMetaType::QString);
    Query& bindValue(const QString& name, const BoundValue& value) { return setValue(name, value); }

    // Executes; throws db::Error. Returns *this so a reader can chain.
    Query& exec();
    // The next row of a result; false at the end.
    bool next();
    // Ends reading a result early (also done by exec() and the destructor).
    void close();

    int columnCount() const { return int(m_columns.size()); }
    QString columnName(int index) const;
    bool hasColumn(const QString& column) const { return indexOf(column) >= 0; }

    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    bool isNull(const QString& column) const;
    int toInt(const QString& column, int ifNull = 0) const;
    qint64 toInt64(const QString& column, qint64 ifNull = 0) const;
    double toDouble(const QString& column, double ifNull = 0) const;
    QString text(const QString& column) const; // NULL reads as ""
    QString text(int index) const;
    QByteArray bytes(const QString& column) const; // the column's bytes as stored
    money::Currency money(const QString& column) const; // NULL reads as 0
    QDate date(const QString& column) const;
    QTime time(const QString& column) const;
    QDateTime dateTime(const QString& column) const; // wall time

    // Rows inserted, changed or deleted by the last exec().
    int rowsAffected() const { return m_affected; }

    // The optimizer's plan for the statement (for benchmarks and tests).
    QString plan() const;

private:
    struct Column {
        QString name;
        unsigned type = 0;
        int subType = 0;
        int scale = 0;
        unsigned length = 0;
        unsigned charset = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };
    struct Cell {
        QVariant value;
        QByteArray raw;      // text and blob bytes as they crossed the connection
        qint64 scaled = 0;   // exact integer of a NUMERIC / DECIMAL / integer column
        int scale = 0;
        bool isInteger = false;
    };

    Query& setValue(const QString& name, BoundValue value);
    void execOnce();
    int indexOf(const QString& column) const;
    int requireColumn(const QString& column) const;
    void readRow();
    void finishTransaction(bool commit);

    std::shared_ptr<detail::AttachmentState> m_state;
    QString m_sql;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::vector<QString> m_paramNames;  // per position, upper-cased
    std::vector<BoundValue> m_values;   // per position
    std::vector<bool> m_bound;
    std::vector<Column> m_columns;
    std::vector<Cell> m_row;
    int m_affected = 0;
};

// For retryOnConflict: the connection's lock timeout, a monotonic clock in
// milliseconds, and a short pause (20 ms).
int lockTimeoutSeconds(const Database& db);
qint64 monotonicMs();
void pauseBeforeRetry();
// How many times, in this process, a statement or a posting met another
// counter's row and paused before trying again (tests watch it to see a
// counter wait for another).
quint64 conflictsMet();

// Executes a statement that takes no parameters and is not prepared
// (DDL, PSQL trigger bodies). Throws db::Error.
void execDirect(const Database& db, const QString& sql);

// Locks one row for the rest of the open db::Transaction, so no other
// counter changes it until this one commits: the row's key is written back
// to itself (Firebird's pessimistic lock; a row another counter holds is
// waited for up to the lock timeout). False when the row does not exist.
// `table` and `keyColumn` are identifiers of the code (checked).
bool lockRow(const Database& db, const QString& table, const QString& keyColumn, qint64 key);

// The generator helpers: "SELECT Gen_ID(<gen>,1) as id FROM RDB$DATABASE".
// The generator name must be an identifier (checked).
qint64 nextKey(const Database& db, const QString& generator);
qint64 currentKey(const Database& db, const QString& generator);

// Statements prepared on this connection so far: a Query of a text the
// connection has run before reuses its statement (see StatementCache in
// db/fbapi.h). For the benchmark and tests.
quint64 statementsPrepared(const Database& db);

// Money and date-time values as given by Query::value().
money::Currency moneyFromVariant(const QVariant& v);
QDateTime wallFromVariant(const QVariant& v);

// Guards one database transaction: read committed, waiting for a row
// another counter holds up to the connection's lock timeout. Rolls back
// unless commit() was called. One at a time per connection: opening a
// second while one is open throws db::Error.
class Transaction {
public:
    explicit Transaction(const Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    std::shared_ptr<detail::AttachmentState> m_state;
    bool m_open = false;
};

// The message a nested transaction fails with.
QString nestedTransactionMessage();

// Runs `posting` (which opens, fills and commits its own db::Transaction)
// and, when it gives way to another counter (a conflict while holding
// rows, see Query::exec), runs it again from the start until the lock
// timeout is over: the second run sees what the other counter committed,
// so its own checks refuse cleanly. Called outside any transaction.
template <typename Posting> auto retryOnConflict(const Database& db, Posting&& posting) -> decltype(posting())
{
    const qint64 budgetMs = qint64(std::max(lockTimeoutSeconds(db), 1)) * 1000;
    const qint64 started = monotonicMs();
    for (;;) {
        try {
            return posting();
        } catch (const Error& e) {
            if (!e.isConflict() || db.inTransaction() || monotonicMs() - started >= budgetMs)
                throw;
        }
        pauseBeforeRetry();
    }
}

} // namespace db
