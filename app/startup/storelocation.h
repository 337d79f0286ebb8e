#pragma once
// Which store this installation opens, remembered between starts in
// "store.ini" beside the settings store: this computer's store, the
// demonstration store, or a store kept by a Firebird server (host, port,
// path or alias, user name). A remembered server password is kept sealed
// under this installation's key file ("store.key", mode 0600), never in
// clear.

#include "app/startup/startup.h"
#include "db/connection.h"

#include <QString>
#include <optional>

namespace rk::app {

struct StoreLocation {
    StoreChoice choice = StoreChoice::Data;
    QString host;
    int port = 0; // 0: the server's default (3050)
    QString path; // the database path or alias on the server
    QString user;
    QString sealedPassword; // empty: none remembered
};

// "store.ini" and "store.key" beside the settings store `settingsFile`.
QString storeLocationFile(const QString& settingsFile);
QString storeKeyFile(const QString& settingsFile);

StoreLocation loadStoreLocation(const QString& file);
void saveStoreLocation(const StoreLocation& location, const QString& file);

// Seals `password` under the key file (made when missing); throws
// std::runtime_error when the key file cannot be made.
QString sealStorePassword(const QString& password, const QString& keyFile);
// The remembered password, or nullopt when none is kept or it was sealed
// under another installation's key.
std::optional<QString> openStorePassword(const StoreLocation& location, const QString& keyFile);

// The connection to the server store of `location` with `password`.
db::ConnectionParams serverParams(const StoreLocation& location, const QString& password);

} // namespace rk::app
