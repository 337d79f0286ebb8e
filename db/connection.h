#pragma once
// The database connection, on Firebird's own C++ interface.
//
// `Connection` opens and closes one attachment to a store; `Database` is a
// cheap, copyable handle to it that operations keep (in `Session::db`) and
// give to `Query` and `Transaction`. A handle outlives its connection
// safely: once the connection is closed, every use throws db::Error.

#include <QString>
#include <memory>

namespace db {

namespace detail {
struct AttachmentState;
}

struct ConnectionParams {
    QString databasePath;          // file path (embedded) or the server's path / alias
    QString host;                  // empty: embedded engine in this process
    int port = 0;                  // 0: the server's default
    // The login on a server, as the user chose it. An embedded store needs
    // none: it is opened as its owner (kEmbeddedOwner), and no password is
    // checked.
    QString user;
    QString password;
    // Seconds a change waits for a row another counter holds before it
    // fails with a conflict.
    int lockTimeoutSeconds = 3;
    // Connection character set; empty: UTF8, or WIN1252 for a store whose
    // default character set is NONE (written by the previous program).
    QString charset;
    // Sets the store's forced writes off for good (test stores only: a
    // store that counts must keep them on).
    bool forcedWritesOff = false;
    // Sets them on again for good (a new store filled with them off).
    bool forcedWritesOn = false;
    // A database from outside (a backup being restored): its database
    // triggers (ON CONNECT, ...) stay off for this attachment.
    bool untrusted = false;
};

// The user name an embedded store is opened with: the owner of every
// store this program (and the previous one) made. Embedded mode checks no
// password, only SQL rights.
inline const QString kEmbeddedOwner = QStringLiteral("SYSDBA");

// True when the store is kept by a server.
inline bool isRemote(const ConnectionParams& p) { return !p.host.isEmpty(); }

// What the client library is given: the file path, or "host[/port]:path".
QString connectionTarget(const ConnectionParams& p);

// The text encoding of a connection.
enum class TextEncoding { Utf8, Windows1252 };

class Database {
public:
    Database() = default;
    bool isValid() const { return d != nullptr; }
    bool isOpen() const;
    // The character set text crosses the connection in.
    TextEncoding encoding() const;
    // True while a db::Transaction is open on this connection.
    bool inTransaction() const;

    const std::shared_ptr<detail::AttachmentState>& state() const { return d; }

private:
    friend class Connection;
    explicit Database(std::shared_ptr<detail::AttachmentState> s) : d(std::move(s)) {}
    std::shared_ptr<detail::AttachmentState> d;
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
    // Attaches again to the same store with the same parameters, keeping
    // every Database handle valid (a server restarted, a cable pulled).
    // Refused while a transaction is open. Throws db::Error.
    void reconnect();
    Database database() const { return m_db; }
    const ConnectionParams& params() const { return m_params; }
    const QString& name() const { return m_name; }

private:
    QString m_name;
    ConnectionParams m_params;
    Database m_db;
};

} // namespace db
