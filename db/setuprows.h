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

// SETUP row 7's INTT once the store keeps the tax rates (rows 1, 2, 5, 6).
inline constexpr int kTaxRatesInStore = 1;

bool storeKeepsTaxRates(const Database& db);

// A store that does not keep the tax rates yet (an older store) takes this
// counter's, once, with a log line; otherwise `s` gets the store's. True
// when this counter's rates were taken.
bool adoptCounterTaxRates(const Database& db, rk::Settings& s);

// Writes the tax rates into SETUP rows 1, 2, 5, 6 (caller's transaction).
void postTaxRates(const Database& db, const rk::Settings& s);

} // namespace db
