#pragma once
// The one database connection of the application.

#include <QSqlDatabase>
#include <QString>

namespace db {

struct ConnectionParams {
    QString databasePath;          // file path (embedded) or the server's path / alias
    QString host;                  // empty: embedded engine in this process
    int port = 0;                  // 0: the server's default
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("plumdrove"); // checked by a server only
};

class Connection {
public:
    explicit Connection(const QString& name = QStringLiteral("reelkeeper"));
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the database; throws db::Error with the engine's message.
    void open(const ConnectionParams& params);
    void close();
    bool isOpen() const;
    QSqlDatabase database() const;
    const ConnectionParams& params() const { return m_params; }

private:
    QString m_name;
    ConnectionParams m_params;
};

} // namespace db
