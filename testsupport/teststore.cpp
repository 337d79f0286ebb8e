/*
 * Gives each test fixture a store of its own in a per-process temporary folder. The constructor
 * copies a template file built from the application's schema, or builds a legacy store afresh. It
 * then opens a connection with a short lock timeout and fills a session logged in as "Admin" with
 * every right. Helpers run raw SQL, reopen or close the connection, and open a second connection
 * on the same file. Others install triggers that raise an injected engine exception for rollback
 * tests. The destructor detaches the session, drops the connection, then deletes the file.
 */
#include "testsupport/teststore.h"
#include "db/engine.h"
#include "db/query.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace rk::test {

namespace {

QString runtimeBase()
{
    return QDir::tempPath() + QStringLiteral("/reelkeeper-test-runtime");
}

// The template built once per test run (the ctest fixture runs
// rk_make_test_template first); a test program run on its own, or one built
// after the template, builds its own.
QString templatePath()
{
    // Cached for the process, so the template is chosen, and built if needed, at most once per
    // test program.
    static QString path;
    if (path.isEmpty()) {
        const QFileInfo shared(QStringLiteral(REELKEEPER_TEST_TEMPLATE));
        const QFileInfo program(QCoreApplication::applicationFilePath());
        // The shared template is used only when it exists and is at least as new as this program's
        // executable; otherwise one is built in the store folder.
        if (shared.exists() && shared.lastModified() >= program.lastModified()) {
            path = shared.absoluteFilePath();
        } else {
            path = storeFolder() + QStringLiteral("/TEMPLATE.FDB");
            createStoreFile(path);
        }
    }
    return path;
}

} // namespace

QString storeFolder()
{
    // Created on first call; as a QTemporaryDir it is removed, with any stores still in it, when
    // the program exits.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/reelkeeper-stores-XXXXXX"));
    return dir.path();
}

QString newStorePath(const QString& name)
{
    // With name "STORE" this gives the folder, then "/STORE-", eight characters of a random UUID,
    // then ".FDB", so paths within one run stay apart.
    return storeFolder() + QLatin1Char('/') + name + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::WithoutBraces).left(8) + QStringLiteral(".FDB");
}

void createStoreFile(const QString& path, StoreKind kind)
{
    db::prepareEmbeddedEngine(runtimeBase());
    db::createDatabase(path, QStringLiteral("SYSDBA"), QStringLiteral("plumdrove"),
                       kind == StoreKind::Legacy8Bit ? QStringLiteral("NONE") : QStringLiteral("UTF8"));
    db::Connection c(QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    db::ConnectionParams p;
    p.databasePath = path;
    p.forcedWritesOff = true; // test stores need no flush to disk per commit
    c.open(p);
    // The schema is written over a connection opened just for this and closed again, leaving the
    // file free to be copied.
    db::createSchema(c.database());
    c.close();
}

TestStore::TestStore(StoreKind kind)
{
    db::prepareEmbeddedEngine(runtimeBase());
    m_path = newStorePath(QStringLiteral("STORE"));
    // Legacy stores are built each time; current stores are copies of the template rather than a
    // fresh run of the schema code.
    if (kind == StoreKind::Legacy8Bit)
        createStoreFile(m_path, kind);
    else if (!QFile::copy(templatePath(), m_path))
        throw db::Error(QStringLiteral("Cannot copy the template store to %1").arg(m_path));
    // Whatever permissions the template had, the copy is readable and writable by its owner.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    m_connection = std::make_unique<db::Connection>(QStringLiteral("test-") +
                                                    QUuid::createUuid().toString(QUuid::WithoutBraces));
    db::ConnectionParams p;
    p.databasePath = m_path;
    p.lockTimeoutSeconds = 1; // a conflict shows in a second, not three
    m_connection->open(p);

    // The session points into this object's clock and notifier, so it must not be used after the
    // TestStore is gone.
    m_session.db = m_connection->database();
    m_session.clock = &m_clock;
    m_session.notifier = &m_notifier;
    m_session.dataDir = m_dir.path() + QLatin1Char('/');
    m_session.picturesDir = m_dir.path() + QStringLiteral("/pics/");
    m_session.login.loggedIn = true;
    m_session.login.id = QStringLiteral("Admin");
    m_session.login.wid = 1;
    m_session.login.fullName = QStringLiteral("Admin ");
    m_session.login.rights.fill(true);
}

TestStore::~TestStore()
{
    // The session's database handle is cleared before the connection goes, and the file is removed
    // only after both.
    m_session.db = db::Database();
    m_connection.reset();
    QFile::remove(m_path);
}

QVariant TestStore::scalar(const QString& sql) const
{
    // Only the first column of the first row is read; a query returning no rows gives an invalid
    // QVariant.
    db::Query q(db(), sql);
    q.exec();
    if (!q.next())
        return QVariant();
    return q.value(0);
}

void TestStore::exec(const QString& sql) const
{
    db::execDirect(db(), sql);
}

void TestStore::reopen()
{
    // Parameters are saved before closing so the reopened connection has the same path and lock
    // timeout.
    const db::ConnectionParams p = m_connection->params();
    m_connection->close();
    m_connection->open(p);
    // The session takes the database handle of the reopened connection.
    m_session.db = m_connection->database();
}

} // namespace rk::test

namespace rk::test {

void TestStore::close()
{
    m_connection->close();
}

std::unique_ptr<db::Connection> TestStore::secondCounter(int lockTimeoutSeconds) const
{
    auto c = std::make_unique<db::Connection>(QStringLiteral("second-counter"));
    db::ConnectionParams p;
    p.databasePath = m_path;
    p.lockTimeoutSeconds = lockTimeoutSeconds;
    // The caller owns the returned connection; it shares nothing with the store's own connection
    // but the file.
    c->open(p);
    return c;
}

namespace {

void createInjectedException(const TestStore& store)
{
    // The exception is created only when RDB$EXCEPTIONS lacks it, so the failure helpers may be
    // called more than once on one store.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'RK_INJECTED'"))
            .toInt() == 0)
        store.exec(QStringLiteral("CREATE EXCEPTION RK_INJECTED 'injected failure'"));
}

} // namespace

void TestStore::failChangesOf(const QString& table, const QString& column)
{
    createInjectedException(*this);
    // The trigger is named after table and column (table T and column C give RK_FAIL_T_C), so one
    // pair can be set once. IS DISTINCT FROM also counts a change to or from NULL.
    exec(QStringLiteral("CREATE TRIGGER RK_FAIL_%1_%2 FOR %1 ACTIVE BEFORE UPDATE POSITION 99 AS BEGIN "
                        "IF (NEW.%2 IS DISTINCT FROM OLD.%2) THEN EXCEPTION RK_INJECTED; END")
             .arg(table, column));
}

void TestStore::failInsertsInto(const QString& table)
{
    createInjectedException(*this);
    exec(QStringLiteral("CREATE TRIGGER RK_FAIL_%1 FOR %1 ACTIVE BEFORE INSERT POSITION 99 AS BEGIN "
                        "EXCEPTION RK_INJECTED; END").arg(table));
}

} // namespace rk::test
