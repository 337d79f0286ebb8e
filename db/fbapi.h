#pragma once
// Internal to db/: the pieces of Firebird's C++ interface the layer shares.
// Nothing outside db/ includes this header.

#include "db/connection.h"
#include "db/error.h"

#include <QByteArray>
#include <QString>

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
    // A read-write, read-committed transaction that waits up to the lock timeout.
    Firebird::ITransaction* startWriteTransaction();
    Firebird::ITransaction* readTx();
    void close();
};

} // namespace db::detail
