#include "app/startup/startup.h"
#include "db/demo.h"
#include "db/engine.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/setuprows.h"
#include "db/upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace app {

QString storeFileName(StoreChoice choice)
{
    return choice == StoreChoice::Demo ? QStringLiteral("DEMO.FDB") : QStringLiteral("DATA.FDB");
}

void ensureStoreFile(const QString& path, StoreChoice choice, const QDate& today)
{
    if (QFileInfo::exists(path))
        return;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw db::Error(QStringLiteral("Cannot create the folder %1").arg(QFileInfo(path).absolutePath()));
    db::prepareEmbeddedEngine();
    // Built under a temporary name, so that a failure leaves no half store.
    const QString building = path + QStringLiteral(".new");
    QFile::remove(building);
    try {
        db::createDatabase(building, QStringLiteral("SYSDBA"), QStringLiteral("plumdrove"));
        {
            db::Connection c(QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
            db::ConnectionParams p;
            p.databasePath = building;
            c.open(p);
            db::createSchema(c.database());
            if (choice == StoreChoice::Demo)
                db::fillDemoStore(c.database(), today);
            c.close();
        }
        if (!QFile::rename(building, path))
            throw db::Error(QStringLiteral("Cannot move the new store to %1").arg(path));
    } catch (...) {
        QFile::remove(building);
        throw;
    }
}

bool StoreOpener::open(const QString& dataDir, StoreChoice choice, db::ConnectionParams params)
{
    // Connect (an embedded store is created first when it is missing).
    try {
        if (params.host.isEmpty()) {
            params.databasePath = dataDir + storeFileName(choice);
            try {
                ensureStoreFile(params.databasePath, choice, m_session.today());
            } catch (const db::Error&) {
                // Reported below as a failed connection.
            }
        }
        m_connection.close();
        m_connection.open(params);
    } catch (const db::Error&) {
        m_prompter.message(QString(), QStringLiteral("Error Connecting to database 1"), rk::Icon::None);
        return false;
    }
    m_session.db = m_connection.database();

    // Schema up to date; every main table opens.
    try {
        if (db::upgradeSchema(m_session.db) == db::UpgradeResult::TablesUnreadable) {
            m_prompter.message(rk::kCaptionQuorvane, QStringLiteral("Error accessing database. Program will quit now!"),
                               rk::Icon::Warning);
            return false;
        }
        db::readSetupRows(m_session.db, m_session.settings);
    } catch (const db::Error& e) {
        m_prompter.message(rk::kCaptionQuorvane, e.message(), rk::Icon::Error);
        return false;
    }
    db::ensurePrepaid(m_session.db);
    return true;
}

} // namespace app
