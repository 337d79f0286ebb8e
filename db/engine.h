#pragma once
// The Firebird engine as this program runs it.
//
// Embedded (a database path without a host): the client library loads the
// engine plugin in-process. We give it our own root folder with a
// firebird.conf that sets ServerMode = SuperClassic, so a second process
// (another counter, a backup) can open the same store file. Every process
// that opens a store must use the same lock folder, or the engine corrupts
// the file without a word: the lock folder belongs to the store's folder
// (`<folder>/firebird-lock`), not to the user. The engine reads it once per
// process, so one process works with the stores of one folder.

#include "db/connection.h"

#include <QString>

namespace db {

// Prepares FIREBIRD (the engine's root folder, under runtimeBase, default
// the per-user cache) and, given a store, FIREBIRD_LOCK (idempotent).
// Throws db::Error when this process already works with another folder's
// stores.
void prepareEmbeddedEngine(const QString& runtimeBase = {}, const QString& storePath = {});

// The lock folder of the store at storePath.
QString lockFolderFor(const QString& storePath);

// Creates an empty database file through the client API (dialect 3, page
// size 16384, default character set `charset`; "NONE" makes a store like
// the previous program's). Throws db::Error with the engine's message.
void createDatabase(const QString& databasePath, const QString& user, const QString& password,
                    const QString& charset = QStringLiteral("UTF8"));

// The same for the store of `params`: a file here (no login), or a database
// a server creates at its path or alias, owned by the user who connects. A
// server store makes no lock folder on this computer. A user the server
// does not allow to create databases gets noCreateRightMessage().
void createDatabase(const ConnectionParams& params, const QString& charset = QStringLiteral("UTF8"));

// What a user without the right to create a database on a server reads.
QString noCreateRightMessage(const QString& user, const QString& host);

} // namespace db
