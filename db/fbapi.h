#pragma once
// Internal to db/: the pieces of Firebird's C++ interface the layer shares.
// Nothing outside db/ includes this header.

#include "db/connection.h"
#include "db/error.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>

#include <firebird/Interface.h>
#include <ibase.h>

namespace db::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status vector that throws nothing; check() turns a failure into db::Error.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::CheckStatusWrapper* operator&() { return &m_wrapper; }
    bool failed() const;
    // Throws db::Error describing the failure, if any, and clears it.
    void check();
    void clear();
    Error error() const;

private:
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Firebird character set ids the layer uses.
inline constexpr unsigned kCharsetNone = 0;
inline constexpr unsigned kCharsetOctets = 1;
inline constexpr unsigned kCharsetUtf8 = 4;
inline constexpr unsigned kCharsetWin1252 = 53;

// Ends a transaction and clears the pointer. commitTransaction throws
// db::Error (after rolling back) when the commit fails; rollbackQuietly
// never throws (a transaction the engine already ended is just dropped).
void commitTransaction(Firebird::ITransaction*& tx);
void rollbackQuietly(Firebird::ITransaction*& tx);

QByteArray encodeText(const QString& text, TextEncoding enc); // throws db::Error when it cannot be held
QString decodeText(const char* data, int size, TextEncoding enc);

// A statement prepared on one attachment, with the engine's descriptions
// of its parameters and result.
struct PreparedStatement {
    Firebird::IStatement* statement = nullptr;
    Firebird::IMessageMetadata* inMeta = nullptr;
    Firebird::IMessageMetadata* outMeta = nullptr;
    unsigned type = 0; // isc_info_sql_stmt_*
    void release();    // frees all three and clears the pointers
};

// The statements of one attachment kept for reuse, by their text: a
// statement is prepared once per connection and then only executed (on a
// server, preparing costs a round trip each time). A Query takes the
// statement out while it lives, so an open cursor is never shared: a
// second Query of the same text while the first still lives (a loop inside
// a loop) prepares one of its own, and both are kept afterwards.
//
// clear() drops every kept statement and makes the ones taken out be freed
// instead of kept when their Query ends: it runs when the attachment
// closes, before a statement changes the schema (a kept statement would
// go on describing the old columns, and could hold a table the change
// needs), and is the one call a reconnect makes.
class StatementCache {
public:
    static constexpr std::size_t kLimit = 160; // idle statements kept, least recently used dropped

    ~StatementCache() { clear(); }
    // An idle statement prepared from `sql`, taken out of the cache.
    std::optional<PreparedStatement> take(const QByteArray& sql);
    // Gives back a statement taken out (or prepared) in `generation`; one
    // from before the last clear() is freed.
    void give(const QByteArray& sql, PreparedStatement statement, quint64 generation);
    void clear();
    quint64 generation() const;
    std::size_t idleCount() const;
    // Statements prepared on this attachment so far (counted by Query).
    quint64 prepared = 0;

private:
    struct Entry {
        std::size_t hash;
        QByteArray sql;
        PreparedStatement statement;
    };
    mutable std::mutex m_mutex;
    std::list<Entry> m_idle; // most recently given back first
    quint64 m_generation = 0;
};

// Attaches to the store of `p` in the connection character set `charset`.
Firebird::IAttachment* attachStore(const ConnectionParams& p, const QString& charset);

// Counts a lost-connection error (every attachment then checks its own).
void noteConnectionLost();

// One attachment and what the layer keeps beside it.
struct AttachmentState {
    Firebird::IAttachment* attachment = nullptr;
    // Reads outside a db::Transaction run in this read-only, read-committed
    // transaction: it sees every commit and holds back no garbage collection.
    Firebird::ITransaction* readTransaction = nullptr;
    // The open db::Transaction, if any.
    Firebird::ITransaction* active = nullptr;
    TextEncoding encoding = TextEncoding::Utf8;
    int lockTimeoutSeconds = 3;
    // The open db::Transaction has changed or locked a row: a conflict from
    // now on gives way at once instead of being tried again.
    bool holdsLocks = false;
    // Prepared statements of this attachment; cleared when it closes.
    StatementCache statements;
    // What the attachment was made with, to make it again.
    ConnectionParams params;
    QString charset;
    // The count of lost-connection errors this state has looked into.
    unsigned lostSeen = 0;
    // The attachment was dropped to be made again, and that failed: the
    // next use tries again.
    bool reattachPending = false;

    ~AttachmentState() { close(); }
    bool isOpen() const { return attachment != nullptr; }
    // Throws when closed. On a server store whose connection was lost, and
    // with no transaction open, first attaches again (the next action after
    // a lost server reconnects).
    void requireOpen();
    // Drops the old attachment and everything begun on it, attaches anew.
    void reattach();
    // A read-write, read-committed transaction that never waits for a row
    // another counter holds (see Query::exec).
    Firebird::ITransaction* startWriteTransaction();
    Firebird::ITransaction* readTx();
    void close();
};

} // namespace db::detail
