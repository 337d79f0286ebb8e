#include "db/query.h"
#include "common/clock.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace db {

namespace {

QString errorText(const QSqlError& e, const QString& sql)
{
    QString msg = e.databaseText().trimmed();
    if (msg.isEmpty())
        msg = e.text().trimmed();
    if (msg.isEmpty())
        msg = QStringLiteral("The database did not accept the statement (is the connection open?)");
    Q_UNUSED(sql);
    return msg;
}

} // namespace

Query::Query(const QSqlDatabase& db, const QString& sql) : m_query(db), m_sql(sql)
{
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_query.prepare(sql))
        throw Error(errorText(m_query.lastError(), sql));
}

Query& Query::bind(const QString& name, const QVariant& value)
{
    m_query.bindValue(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name, value);
    return *this;
}

Query& Query::bind(const QString& name, money::Currency value)
{
    // The driver converts numbers through double; decimal text of at most
    // 15 significant digits makes that conversion exact to the unit.
    return bind(name, QVariant(value.toDouble()));
}

Query& Query::bind(const QString& name, const QDate& value)
{
    return bind(name, value.isValid() ? QVariant(value) : QVariant(QMetaType(QMetaType::QDate)));
}

Query& Query::bind(const QString& name, const QTime& value)
{
    return bind(name, value.isValid() ? QVariant(value) : QVariant(QMetaType(QMetaType::QTime)));
}

Query& Query::bind(const QString& name, const QDateTime& value)
{
    if (!value.isValid())
        return bind(name, QVariant(QMetaType(QMetaType::QDateTime)));
    return bind(name, QVariant(rk::wallTime(value.date(), value.time())));
}

Query& Query::bindNull(const QString& name, QMetaType::Type type)
{
    return bind(name, QVariant(QMetaType(type)));
}

Query& Query::exec()
{
    if (!m_query.exec())
        throw Error(errorText(m_query.lastError(), m_sql));
    return *this;
}

bool Query::next() { return m_query.next(); }

QVariant Query::value(const QString& column) const
{
    const int i = m_query.record().indexOf(column);
    if (i < 0)
        throw Error(QStringLiteral("Column %1 not found in the result").arg(column));
    return m_query.value(i);
}

QVariant Query::value(int index) const { return m_query.value(index); }

bool Query::isNull(const QString& column) const { return value(column).isNull(); }

int Query::toInt(const QString& column, int ifNull) const
{
    const QVariant v = value(column);
    return v.isNull() ? ifNull : v.toInt();
}

qint64 Query::toInt64(const QString& column, qint64 ifNull) const
{
    const QVariant v = value(column);
    return v.isNull() ? ifNull : v.toLongLong();
}

double Query::toDouble(const QString& column, double ifNull) const
{
    const QVariant v = value(column);
    return v.isNull() ? ifNull : v.toDouble();
}

QString Query::text(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

money::Currency Query::money(const QString& column) const { return moneyFromVariant(value(column)); }

QDate Query::date(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QTime Query::time(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return QTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.toTime();
}

QDateTime Query::dateTime(const QString& column) const { return wallFromVariant(value(column)); }

money::Currency moneyFromVariant(const QVariant& v)
{
    if (v.isNull())
        return money::Currency();
    switch (v.typeId()) {
    case QMetaType::QString:
        return money::Currency::fromDecimalText(v.toString());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return money::Currency::fromInt(v.toLongLong());
    default:
        return money::Currency::fromDouble(v.toDouble());
    }
}

QDateTime wallFromVariant(const QVariant& v)
{
    if (v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDate)
        return rk::wallTime(v.toDate());
    const QDateTime dt = v.toDateTime();
    return rk::wallTime(dt.date(), dt.time());
}

void execDirect(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw Error(errorText(q.lastError(), sql));
}

namespace {

qint64 generator(const QSqlDatabase& db, const QString& name, int step)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!ident.match(name).hasMatch())
        throw Error(QStringLiteral("Invalid generator name: %1").arg(name));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT Gen_ID(%1,%2) as id FROM RDB$DATABASE").arg(name).arg(step)) || !q.next())
        throw Error(errorText(q.lastError(), name));
    return q.value(0).toLongLong();
}

} // namespace

qint64 nextKey(const QSqlDatabase& db, const QString& gen) { return generator(db, gen, 1); }
qint64 currentKey(const QSqlDatabase& db, const QString& gen) { return generator(db, gen, 0); }

Transaction::Transaction(const QSqlDatabase& db) : m_db(db)
{
    if (!m_db.transaction())
        throw Error(errorText(m_db.lastError(), QString()));
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_open)
        throw Error(QStringLiteral("No open transaction to commit"));
    if (!m_db.commit())
        throw Error(errorText(m_db.lastError(), QString()));
    m_open = false;
}

void Transaction::rollback()
{
    if (m_open) {
        m_db.rollback();
        m_open = false;
    }
}

} // namespace db
