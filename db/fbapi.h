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

    ~AttachmentState() { close(); }
    bool isOpen() const { return attachment != nullptr; }
    void requireOpen() const;
    // A read-write, read-committed transaction that never waits for a row
    // another counter holds (see Query::exec).
    Firebird::ITransaction* startWriteTransaction();
    Firebird::ITransaction* readTx();
    void close();
};

} // namespace db::detail
