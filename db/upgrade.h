#pragma once
// Brings a store made by an older version up to date, in place, keeping
// every row. Runs right after connecting, at start-up and after a backup.

#include "db/connection.h"

#include <QStringList>
#include <memory>

namespace db {

enum class UpgradeResult {
    Current,          // every table opened; the store is ready
    TablesUnreadable, // a main table could not be opened: the program must quit
};

// The probes and statements in their fixed order. A failing statement of
// the first three steps throws db::Error; a main table that cannot be opened
// yields TablesUnreadable (the caller shows the quit message). Afterwards the
// lookup indexes and the widened password columns are ensured.
UpgradeResult upgradeSchema(const Database& db);

// Makes sure PREPAID exists (start-up only): when "select * from prepaid"
// fails, creates generator, table, key and trigger in one transaction;
// any failure there is rolled back silently.
void ensurePrepaid(const Database& db);

// One counter at a time builds or upgrades a store kept by a server: the
// others wait here (up to `waitSeconds`) until it is done, then find the
// work done. Held from construction to destruction on a connection of its
// own (a row of the one-row table STARTLOCK, made when missing). Throws
// db::Error when the wait runs out.
class StartUpLock {
public:
    explicit StartUpLock(const ConnectionParams& params, int waitSeconds = 600);
    ~StartUpLock();
    StartUpLock(const StartUpLock&) = delete;
    StartUpLock& operator=(const StartUpLock&) = delete;

private:
    std::unique_ptr<Connection> m_connection;
    struct Held;
    std::unique_ptr<Held> m_held;
};

// True when the store has no tables of its own yet (a database a server
// has just created).
bool isEmptyStore(const Database& db);

// The main tables opened by the upgrade, in order.
const QStringList& mainTables();

} // namespace db
