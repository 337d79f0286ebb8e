#pragma once
// Putting a store back from a backup file: the archive is checked first
// (a zip holding one database file at its top and pictures under "pics/",
// nothing else, no name leaving its folder), the database is extracted
// beside the store under a temporary name and validated (the engine's full
// validation, then opened and brought up to date), and only then swapped in:
// the replaced store is kept as "<store>.before-restore", the pictures
// folder as "pics.before-restore". Widget-free.
//
// An archive is outside input: its sizes are checked against limits and the
// free space before anything is written, and again while it is written; its
// pictures must be pictures; its database is opened with its database
// triggers off and refused when it holds anything that could act beyond
// itself (see validateRestoredStore).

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

// What a restore accepts from an archive.
struct RestoreLimits {
    qint64 maxDatabaseBytes = qint64(256) << 30; // the store file
    qint64 maxPictureBytes = qint64(32) << 20;   // one picture file
    int maxPictureSide = 12000;                  // pixels, either way
    int maxPictures = 500000;
    // Bytes written for each byte of the archive: a store compresses well,
    // a crafted run of zeros a thousandfold.
    qint64 maxRatio = 200;
    // What the disk of the store must keep free after the restore.
    qint64 keepFree = qint64(64) << 20;
};

// Reads the archive's table of contents and checks its sizes against
// `limits` and the free space beside `storePath` (when given).
ArchiveCheck inspectBackup(const QString& archivePath, const RestoreLimits& limits = {},
                           const QString& storePath = {});

// The checks a database from a backup passes before it may become the
// store, wherever it was put (a file beside the store, or a store restored
// on a server): opened as untrusted with `params` (its database triggers
// off), it must hold the tables of a store of this program and nothing that
// reaches outside the database (database or DDL triggers, triggers other
// than the key triggers of its tables, procedures, functions, packages,
// external tables); then it is brought up to date. An embedded file is
// first validated by the engine. Returns the refusal (naming `archivePath`)
// or an empty text.
QString validateRestoredStore(const db::ConnectionParams& params, const QString& archivePath);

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
                       const Progress& progress = {}, const RestoreLimits& limits = {});

// What prepareRestore returns when the person stopped it.
QString cancelledText();

// Removes what prepareRestore left (after a refusal at the swap).
void discardPrepared(const QString& storePath, const QString& picturesDir);

// With every connection to the store closed: keeps the store and the
// pictures aside and moves the prepared ones in. Throws BackupError with the
// store as it was when a step fails.
void swapIn(const QString& storePath, const QString& picturesDir);

// Undoes swapIn (the restored store could not be opened): the kept store and
// pictures take their places again; the restored ones are removed.
void swapBack(const QString& storePath, const QString& picturesDir);

} // namespace rk::backup
