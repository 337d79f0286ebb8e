#pragma once
// Putting a store back from a backup file: the archive is checked first
// (a zip holding one database file at its top and pictures under "pics/",
// nothing else, no name leaving its folder), the database is extracted
// beside the store under a temporary name and validated (the engine's full
// validation, then opened and brought up to date), and only then swapped in:
// the replaced store is kept as "<store>.before-restore", the pictures
// folder as "pics.before-restore". Widget-free.

#include "backup/backupfile.h"

#include <QString>
#include <QStringList>

namespace rk::backup {

struct ArchiveCheck {
    QString refusal;       // empty when the archive may be restored
    QString databaseEntry; // "DATA.FDB"
    QStringList pictures;  // "pics/cust00042.bmp", ...
    qint64 totalSize = 0;  // bytes of every file it holds
    bool ok() const { return refusal.isEmpty(); }
};

// Reads the archive's table of contents.
ArchiveCheck inspectBackup(const QString& archivePath);

// What a restore leaves beside the store while it is prepared, and what it
// keeps of the replaced one.
QString restoringName(const QString& storePath);
QString keptName(const QString& storePath);
QString restoringPictures(const QString& picturesDir);
QString keptPictures(const QString& picturesDir);

// Extracts the checked archive beside the store (temporary names) and
// validates the database. Returns the refusal (the temporary files removed,
// the store untouched) or an empty text when it is ready to swap in.
// When `progress` stops it, the text is cancelledText().
QString prepareRestore(const QString& archivePath, const QString& storePath, const QString& picturesDir,
                       const Progress& progress = {});

// What prepareRestore returns when the person stopped it.
QString cancelledText();

// Removes what prepareRestore left (after a refusal at the swap).
void discardPrepared(const QString& storePath, const QString& picturesDir);

// With every connection to the store closed: keeps the store and the
// pictures aside and moves the prepared ones in. Throws BackupError with the
// store as it was when a step fails.
void swapIn(const QString& storePath, const QString& picturesDir);

// Undoes swapIn (the restored store could not be opened): the kept store and
// pictures take their places again.
void swapBack(const QString& storePath, const QString& picturesDir);

} // namespace rk::backup
