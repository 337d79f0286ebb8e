#pragma once
// The SETUP rows 1 to 10: the store's printed details.

#include "common/settings.h"

#include "db/connection.h"

namespace db {

// Reads rows 1 to 10 in row order into the settings members.
void readSetupRows(const Database& db, rk::Settings& s);

// Writes rows 1 to 10 in order (one transaction): STR texts and the INTT
// values (integer part and fraction x 10000, truncated, of each tax rate;
// receipt paper; bottom feed lines).
void writeSetupRows(const Database& db, const rk::Settings& s);
// The same inside the caller's transaction.
void postSetupRows(const Database& db, const rk::Settings& s);

} // namespace db
