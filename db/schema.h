#pragma once
// The store database's schema: tables, generators, triggers, indexes and
// the seed rows of an empty store.

#include "db/connection.h"
#include <QStringList>

namespace db {

// Money columns are NUMERIC(18,4): a Currency written and read back is
// unchanged.
inline constexpr const char* kMoney = "NUMERIC(18,4)";

// Creates every table, generator, trigger and index of a current store on
// an empty database, then the seed rows. One transaction per statement
// group; throws db::Error.
void createSchema(const Database& db);

// Inserts the seed rows of an empty store (worker "Admin", SETUP 1-10,
// CLOSDAYS, PDATA, OFFERS, MAIL 1-4, BARCODE rows).
void insertSeedRows(const Database& db);

// The import preview's staging table, 40 text columns: a global temporary
// table, so each connection (counter) sees only the rows it staged.
QString stagingTableStatement();

// The member pictures every counter of a store shows: PICFILE (the name
// the member row keeps, without its folder), a version counted up at each
// change, the picture's bytes.
QString memberPicturesTableStatement();

// The counter's lookup indexes: name and definition. ensureIndexes() creates
// those missing (older stores get them at start-up).
struct IndexDef {
    const char* name;
    const char* ddl;
    // For a unique index: the plain index an older store gets while its
    // rows still hold duplicates (else null).
    const char* fallbackDdl = nullptr;
    // Finds a row when the data would break the unique index.
    const char* duplicatesSql = nullptr;
};
const std::vector<IndexDef>& lookupIndexes();
void ensureIndexes(const Database& db);

// The till's shifts (TILLSHIFTS with its generator, keys, the exception and
// trigger that keep a closed shift as it was closed) and the cash a void
// paid back (DELTRANS.CASHOUT). Creates what is missing: a new store and an
// older one at start-up alike.
void ensureTillTables(const Database& db);

// The overdue notices sent by themselves once a day: the one-row
// NOTICEOPTIONS (on or off, the overdue days, the first day), NOTICEDAYS
// (a row per day claimed by the counter that sends that day's notices) and
// NOTICESENT (a row per day and member, with the address and the result).
// Creates what is missing.
void ensureNoticeTables(const Database& db);


} // namespace db
