#pragma once
// What a backup and a restore need of the engine: the physical backup lock
// (the file is frozen and every change goes to a delta file beside it until
// the lock ends), the header flag a copy made under that lock carries, the
// other counters attached, and the engine's full validation of a file.

#include "db/connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace db {

// MON$DATABASE.MON$BACKUP_STATE.
enum class BackupState { Normal = 0, Locked = 1, Merging = 2 };

BackupState backupState(const Database& db);

// ALTER DATABASE BEGIN BACKUP / END BACKUP. Throws db::Error.
void beginBackupLock(const Database& db);
void endBackupLock(const Database& db);

// A copy of the file taken under the backup lock still says "locked" in its
// header page; the engine would look for a delta file beside it. Clears that
// state in the first bytes of the copy (`start` holds at least the first
// 44 bytes of the file). False when the bytes are not a database header.
bool clearBackupLockFlag(QByteArray& start);
// True when `start` (the file's first bytes) looks like a Firebird header page.
bool looksLikeDatabaseHeader(const QByteArray& start);

// Attachments of other connections (other counters, tools) to the store
// of `db`, the engine's own excluded.
int otherAttachments(const Database& db);

// Runs the engine's full validation of the (unused) database file at `path`
// through the services API, as `gfix -v -full` does. Returns the lines the
// validation reported (empty when the file is sound); throws db::Error when
// the file cannot be validated at all.
QStringList validateDatabaseFile(const QString& path, const ConnectionParams& params = {});

} // namespace db
