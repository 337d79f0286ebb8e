#pragma once
// A fresh embedded store for one test fixture: created from the same schema
// code the application uses (built once per test program as a template
// file, then copied), opened on its own connection, with a session whose
// clock stands still and whose worker holds every right.

#include "session/session.h"
#include "db/connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// A text in a test's failure message reads as the text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace rk::test {

// Legacy8Bit: a store like the previous program's, whose texts carry no
// character set (Windows-1252 bytes), built afresh.
enum class StoreKind { Current, Legacy8Bit };

class TestStore {
public:
    explicit TestStore(StoreKind kind = StoreKind::Current);
    ~TestStore();

    db::Database db() const { return m_connection->database(); }
    Session& session() { return m_session; }
    FixedClock& clock() { return m_clock; }
    Notifier& notifier() { return m_notifier; }
    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }

    // A single number or text from a query with no parameters (test use).
    QVariant scalar(const QString& sql) const;
    // Executes a statement (test set-up).
    void exec(const QString& sql) const;

    // Closes and reopens the connection (to prove data were committed).
    void reopen();
    // Closes the connection (every use of db() then fails until reopen()).
    void close();
    // A second counter on the same store: a connection of its own.
    std::unique_ptr<db::Connection> secondCounter(int lockTimeoutSeconds = 1) const;
    // From now on every insert into `table` fails with an engine error
    // whose text holds "injected failure" (a posting's rollback test).
    void failInsertsInto(const QString& table);
    // From now on every update that changes `column` of `table` fails the
    // same way (a failure after a posting's earlier writes; an update that
    // leaves the column as it was, such as a row lock, passes).
    void failChangesOf(const QString& table, const QString& column);

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<db::Connection> m_connection;
    FixedClock m_clock;
    Notifier m_notifier;
    Session m_session;
};

// Creates a database file with the current schema at `path` (used by the
// fixture's template and by tests that need an extra store).
void createStoreFile(const QString& path, StoreKind kind = StoreKind::Current);

// The folder of this test program's stores. The engine takes one lock
// folder per process, beside the stores, so every store a test program
// opens lives here.
QString storeFolder();
// A fresh path in storeFolder(), its file name beginning with `name`.
QString newStorePath(const QString& name);

} // namespace rk::test
