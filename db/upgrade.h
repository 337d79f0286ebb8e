#pragma once
// Brings a store made by an older version up to date, in place, keeping
// every row. Runs right after connecting, at start-up and after a backup.

#include "db/connection.h"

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

// The main tables opened by the upgrade, in order.
const QStringList& mainTables();

} // namespace db
