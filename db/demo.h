#pragma once
// The demonstration store: a believable small shop to learn the counter on.

#include <QDate>
#include "db/connection.h"

namespace db {

// Fills a freshly created store (schema and seed rows present) with
// categories, members, rental items and products. Deterministic: the same
// `today` gives the same store.
void fillDemoStore(const Database& db, const QDate& today);

} // namespace db
