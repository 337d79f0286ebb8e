#pragma once
// The Firebird engine as this program runs it.
//
// Embedded (a database path without a host): the client library loads the
// engine plugin in-process. We give it our own root folder with a
// firebird.conf that sets ServerMode = SuperClassic, so a second process
// (another counter, a backup) can open the same store file, and a per-user
// lock folder. Both must be set before the first database call.

#include <QString>

namespace db {

// Prepares FIREBIRD / FIREBIRD_LOCK for embedded use (idempotent). The
// runtime folder lives under runtimeBase (default: the per-user cache).
void prepareEmbeddedEngine(const QString& runtimeBase = {});

// Creates an empty database file through the client API (UTF8, dialect 3,
// page size 16384). Throws db::Error with the engine's message.
void createDatabase(const QString& databasePath, const QString& user, const QString& password);

} // namespace db
