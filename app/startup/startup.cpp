/*
 * Creates or opens the store at start-up. A missing embedded store is built under a ".new" name
 * with its schema, and for Demo with demonstration data and history. Forced writes are then
 * switched on, the file is renamed into place, and its name is noted in stores-created.txt. A
 * remote store is opened through connectToServer, which asks the server to create a missing
 * database; the schema work then runs under a StartUpLock. Both paths upgrade the schema and read
 * the setup rows and tax rates into the session settings. m_loginRefused tells the caller whether
 * the server refused the login.
 */
#include "app/startup/startup.h"
#include "db/demo.h"
#include "demo/history.h"
#include "db/engine.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/setuprows.h"
#include "db/upgrade.h"
#include "widgets/application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdlib>

namespace rk::app {

QString storeFileName(StoreChoice choice)
{
    // Demo maps to DEMO.FDB; any other choice maps to DATA.FDB.
    return choice == StoreChoice::Demo ? QStringLiteral("DEMO.FDB") : QStringLiteral("DATA.FDB");
}

namespace {

// The stores created in a data folder are noted beside them, so that one
// that disappears is not silently replaced by an empty store.
QString createdListPath(const QString& storePath)
{
    // The list sits in the store's own folder, so each data folder keeps its own record.
    return QFileInfo(storePath).absolutePath() + QStringLiteral("/stores-created.txt");
}

void noteCreated(const QString& storePath)
{
    QFile list(createdListPath(storePath));
    // When the list cannot be opened, nothing is noted, and a later loss of this store is not
    // asked about.
    if (list.open(QIODevice::Append | QIODevice::Text))
        list.write(QFileInfo(storePath).fileName().toUtf8() + '\n');
}

} // namespace

bool storeWasCreatedBefore(const QString& storePath)
{
    QFile list(createdListPath(storePath));
    // With no list, no store counts as created before, so a first start builds one without asking.
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray name = QFileInfo(storePath).fileName().toUtf8();
    while (!list.atEnd())
        if (list.readLine().trimmed() == name)
            return true;
    return false;
}

void ensureStoreFile(const QString& path, StoreChoice choice, const QDate& today)
{
    // An existing file is left untouched, so an ordinary start does nothing here.
    if (QFileInfo::exists(path))
        return;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw db::Error(QStringLiteral("Cannot create the data folder %1").arg(folder));
    if (!QFileInfo(folder).isWritable())
        throw db::Error(QStringLiteral("The data folder %1 cannot be written").arg(folder));
    db::prepareEmbeddedEngine();
    // Built under a temporary name, so that a failure leaves no half store.
    const QString building = path + QStringLiteral(".new");
    // Clears a ".new" file left by an earlier failed attempt.
    QFile::remove(building);
    try {
        {
            db::ConnectionParams created;
            created.databasePath = building;
            db::createDatabase(created);
        }
        // Filled without a flush to disk per commit (the demonstration
        // store's months of postings would take seconds more), then
        // switched to forced writes before it takes its name.
        db::ConnectionParams p;
        p.databasePath = building;
        p.forcedWritesOff = true;
        {
            // A new UUID gives each connection a distinct name.
            db::Connection c(QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
            c.open(p);
            db::createSchema(c.database());
            if (choice == StoreChoice::Demo) {
                QElapsedTimer timer;
                timer.start();
                db::fillDemoStore(c.database(), today);
                const demo::HistoryResult h = demo::replayHistory(c.database(), today);
                qInfo("Demonstration store built in %lld ms: %d rentals, %d returns (%d late), %d renewals, %d sales, "
                      "%d account payments, %d deliveries, %d reservations, %d voids",
                      qint64(timer.elapsed()), h.checkouts, h.returns, h.lateReturns, h.renewals, h.sales, h.payments,
                      h.deliveries, h.reservations, h.voids);
            }
            // Closed here so the store can be reopened with forced writes on.
            c.close();
        }
        p.forcedWritesOff = false;
        p.forcedWritesOn = true;
        {
            // Opening and closing with forcedWritesOn is the whole step; the file takes its real
            // name only after it.
            db::Connection c(QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
            c.open(p);
            c.close();
        }
        // A failed rename throws, and the catch removes the built file.
        if (!QFile::rename(building, path))
            throw db::Error(QStringLiteral("Cannot move the new store to %1").arg(path));
        noteCreated(path);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
}

QString clockDifferenceMessage(qint64 difference)
{
    // Rounds to the nearest minute: 90 s gives (90+30)/60 = 2, and 89 s gives 1, written as "1
    // minute".
    const qint64 minutes = (std::abs(difference) + 30) / 60;
    return QStringLiteral("This computer's clock is %1 minute%2 %3 the store server's clock.\n\nDue dates, "
                          "late fees and reports depend on the time: set this computer's clock right.")
        .arg(minutes)
        .arg(minutes == 1 ? QString() : QStringLiteral("s"))
        .arg(difference > 0 ? QStringLiteral("ahead of") : QStringLiteral("behind"));
}

bool StoreOpener::connectToServer(const db::ConnectionParams& params)
{
    const QString where = db::connectionTarget(params);
    auto fail = [&](const db::Error& e) {
        qWarning("Cannot open the store %s: %s", qPrintable(where), qPrintable(e.detail()));
        // Lets the caller tell a refused login apart from other failures.
        m_loginRefused = e.isLoginRefused();
        m_prompter.detailedMessage(QString(),
                                   m_loginRefused
                                       ? QStringLiteral("The server %1 refused the user name or password.")
                                             .arg(params.host)
                                       : QStringLiteral("Error Connecting to database 1"),
                                   e.detail(), rk::Icon::None);
        return false;
    };
    try {
        // Closes any earlier connection, so a retry can reuse m_connection.
        m_connection.close();
        m_connection.open(params);
        return true;
    } catch (const db::Error& e) {
        // Only a missing database leads on to creation; any other error fails at once.
        if (!e.isMissingDatabase())
            return fail(e);
    }
    // No store at that path yet: the server creates it (another counter
    // may be doing the same at this moment).
    try {
        qInfo("Creating the store %s on its server", qPrintable(where));
        db::createDatabase(params);
    } catch (const db::Error& e) {
        // Lacking the right to create, the user gets a plain warning instead of the connection
        // message.
        if (e.has(db::code::kNoPrivilege)) {
            qWarning("%s", qPrintable(e.detail()));
            m_prompter.message(kCaptionReelKeeper, e.message(), rk::Icon::Warning);
            return false;
        }
        // Other creation errors are logged and passed over, since another counter may have just
        // created the store; the second open decides.
        qInfo("The store was not created (%s); opening it", qPrintable(e.detail()));
    }
    try {
        m_connection.open(params);
        return true;
    } catch (const db::Error& e) {
        return fail(e);
    }
}

void StoreOpener::checkServerClock()
{
    // RDB$DATABASE has one row, so this yields the server's current time once.
    db::Query q(m_session.db, QStringLiteral("SELECT CURRENT_TIMESTAMP AS NOW FROM RDB$DATABASE"));
    q.exec();
    if (!q.next())
        return;
    const QDateTime server = q.dateTime(QStringLiteral("NOW"));
    const QDateTime here = m_session.now();
    // Both as wall times of their own zone, compared as such.
    const qint64 difference = QDateTime(server.date(), server.time(), Qt::UTC)
                                  .secsTo(QDateTime(here.date(), here.time(), Qt::UTC));
    // A difference of up to 60 s either way passes silently.
    if (std::abs(difference) > 60) {
        qWarning("This counter's clock differs from the server's by %lld s", difference);
        m_prompter.message(kCaptionReelKeeper, clockDifferenceMessage(difference), rk::Icon::Warning);
    }
}

bool StoreOpener::open(const QString& dataDir, StoreChoice choice, db::ConnectionParams params)
{
    // Reset on each call, so a stale refusal from an earlier attempt does not carry over.
    m_loginRefused = false;
    if (db::isRemote(params)) {
        if (!connectToServer(params))
            return false;
        // The session uses this connection for every step that follows.
        m_session.db = m_connection.database();
        try {
            // One counter at a time builds a new store or upgrades an older
            // one; the others wait and find it done.
            db::StartUpLock lock(params);
            // A newly created server database is empty and gets its tables before the upgrade.
            if (db::isEmptyStore(m_session.db)) {
                qInfo("Building the new store's tables on the server");
                db::createSchema(m_session.db);
            }
            if (db::upgradeSchema(m_session.db) == db::UpgradeResult::TablesUnreadable) {
                m_prompter.message(rk::kCaptionSmallV,
                                   QStringLiteral("Error accessing database. Program will quit now!"),
                                   rk::Icon::Warning);
                return false;
            }
            // On the server path this runs inside the lock, before the setup rows are read.
            db::ensurePrepaid(m_session.db);
            db::readSetupRows(m_session.db, m_session.settings);
            db::adoptCounterTaxRates(m_session.db, m_session.settings);
            // Only remote stores have their clock compared.
            checkServerClock();
        } catch (const db::Error& e) {
            db::report(m_prompter, e);
            return false;
        }
        return true;
    }

    // Connect (an embedded store is created first when it is missing).
    try {
        if (params.host.isEmpty()) {
            // The embedded path always derives from the data folder and the choice, replacing any
            // databasePath given.
            params.databasePath = dataDir + storeFileName(choice);
            // Asks only when the file is missing and the list records it. Answering No returns
            // false with nothing created.
            if (!QFileInfo::exists(params.databasePath) && storeWasCreatedBefore(params.databasePath) &&
                !m_prompter.confirmYesNo(
                    kCaptionReelKeeper,
                    QStringLiteral("The store %1 is missing from %2, where it was before.\n\nIf it was moved or is "
                                   "being restored, answer No and put it back first. Create a new, empty store?")
                        .arg(storeFileName(choice), QDir::toNativeSeparators(dataDir)),
                    rk::Icon::Warning)) {
                qWarning("Store %s is missing; no new store created", qPrintable(params.databasePath));
                return false;
            }
            // This busy cursor covers only the build; the next one covers the connect.
            BusyCursor busy; // the demonstration store takes seconds to build
            ensureStoreFile(params.databasePath, choice, m_session.today());
        }
        BusyCursor busy;
        m_connection.close();
        m_connection.open(params);
    } catch (const db::Error& e) {
        qWarning("Cannot open the store %s: %s", qPrintable(params.databasePath), qPrintable(e.detail()));
        m_prompter.detailedMessage(QString(), QStringLiteral("Error Connecting to database 1"), e.detail(),
                                   rk::Icon::None);
        return false;
    }
    m_session.db = m_connection.database();

    // Schema up to date; every main table opens.
    try {
        // When the main tables cannot be read, the user is told and the program is expected to
        // quit.
        if (db::upgradeSchema(m_session.db) == db::UpgradeResult::TablesUnreadable) {
            m_prompter.message(rk::kCaptionSmallV, QStringLiteral("Error accessing database. Program will quit now!"),
                               rk::Icon::Warning);
            return false;
        }
        db::readSetupRows(m_session.db, m_session.settings);
        db::adoptCounterTaxRates(m_session.db, m_session.settings);
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
        return false;
    }
    // On the embedded path this runs last, after the settings are read.
    db::ensurePrepaid(m_session.db);
    return true;
}

} // namespace rk::app
