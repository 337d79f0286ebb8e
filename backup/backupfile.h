#pragma once
// The store's backup file (.bck): a zip archive holding the database file
// under its own name ("DATA.FDB") and the member pictures under "pics/".
//
// The database file is copied under the engine's backup lock (ALTER
// DATABASE BEGIN BACKUP ... END BACKUP): while it holds, the file does not
// change and every write of every counter goes to a delta file, merged back
// when the lock ends. Other counters keep working; the copy is the store as
// it stood when the lock began, every committed row included.
//
// The archive is written under a temporary name and takes its own only when
// complete, so a cancelled or failed backup leaves nothing that looks like a
// good one. Widget-free.

#include "db/connection.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace rk::backup {

// Told the percentage done (0..100); returns false to stop the backup.
using Progress = std::function<bool(int percent)>;

// A backup or restore that could not be done; what() is the message.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

enum class BackupOutcome { Done, Cancelled };

// The folder of the pictures inside the archive.
inline const QString kPicturesEntry = QStringLiteral("pics/");

// The temporary name an archive is written under.
QString partialName(const QString& archivePath);

// Writes the backup of the store at `storePath` (opened as `db`) and the
// pictures in `picturesDir` (missing: none) to `archivePath`, replacing a
// file of that name only once the new archive is complete. Throws
// BackupError (nothing written) or db::Error.
BackupOutcome writeBackup(const db::Database& db, const QString& storePath, const QString& picturesDir,
                          const QString& archivePath, const Progress& progress = {});

} // namespace rk::backup
