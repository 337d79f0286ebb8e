#include "db/connection.h"
#include "db/engine.h"
#include "db/error.h"

#include <QSqlError>

namespace db {

Connection::Connection(const QString& name) : m_name(name) {}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void Connection::open(const ConnectionParams& params)
{
    close();
    if (params.host.isEmpty())
        prepareEmbeddedEngine();
    m_params = params;
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
    if (!db.isValid())
        throw Error(QStringLiteral("The Firebird driver (QIBASE) is not available."));
    db.setHostName(params.host);
    db.setPort(params.port > 0 ? params.port : -1);
    db.setDatabaseName(params.databasePath);
    db.setUserName(params.user);
    db.setPassword(params.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open())
        throw Error(db.lastError().text());
}

void Connection::close()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

} // namespace db
