/*
 * Puts a store back from a zip backup in three guarded stages, each returning a readable refusal
 * that ends "Nothing was restored." or an empty text. prepareRestore first runs inspectBackup,
 * which reads only the entry headers and refuses any name outside one top-level database and plain
 * "pics/" files, as well as sizes beyond the limits, the compression ratio or the free disk space.
 * It then calls extract, which rereads the archive into ".restoring" names while holding the same
 * budgets, and validateRestoredStore on the extracted file; on any refusal the temporary files are
 * removed. With connections closed, swapIn renames the store and pictures to ".before-restore"
 * names and moves the prepared ones in; swapBack reverses that.
 */
#include "backup/restore.h"
#include "db/error.h"
#include "db/maintenance.h"
#include "db/query.h"
#include "db/upgrade.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QUuid>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace rk::backup {

namespace {

// Deleter for Reader, so the libarchive handle is freed on every return path, including the early
// refusals in the middle of a loop.
struct ReaderFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderFree>;

// Accepts only the zip format with no outer compression filter. Returns null when libarchive
// cannot open the file, and every caller turns that into the not-a-backup refusal. The last
// argument is the read block size in bytes (1 << 16 = 65536).
Reader openArchive(const QString& path)
{
    Reader a(archive_read_new());
    archive_read_support_format_zip(a.get());
    archive_read_support_filter_none(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK)
        return nullptr;
    return a;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString notABackup(const QString& archivePath)
{
    return QStringLiteral("%1 is not a backup file of this program, or it is damaged. Nothing was restored.")
        .arg(shown(archivePath));
}

// Prefers the UTF-8 form of the entry name and falls back to the local 8-bit one. Returns an empty
// name when neither is set, and inspectBackup refuses empty names.
QString entryName(archive_entry* e)
{
    if (const char* utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    if (const char* local = archive_entry_pathname(e))
        return QString::fromLocal8Bit(local);
    return QString();
}

// A database entry sits at the archive's top (no '/') and ends in ".FDB" in any letter case. The
// size > 4 test rejects the bare name ".FDB" with nothing before it.
bool isDatabaseName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && name.size() > 4 && name.endsWith(QLatin1String(".FDB"), Qt::CaseInsensitive);
}

// "pics/<file>": one plain name below the pictures folder.
bool isPictureName(const QString& name)
{
    // Everything after the prefix must be one plain name. For example, "pics/../../evil.bmp"
    // leaves "../../evil.bmp", which contains '/' and is refused; "pics/.." is caught by the
    // explicit comparison.
    if (!name.startsWith(kPicturesEntry))
        return false;
    const QString file = name.mid(kPicturesEntry.size());
    return !file.isEmpty() && !file.contains(QLatin1Char('/')) && file != QLatin1String(".") &&
           file != QLatin1String("..");
}

// cleanPath drops a trailing slash, so "…/pics/" becomes "…/pics". The ".restoring" and
// ".before-restore" suffixes then name sibling folders, not entries inside the pictures folder.
QString folderPath(const QString& dir)
{
    return QDir::cleanPath(dir);
}

// One rename call, used for files and for folders alike, so a move is never done by copying.
// Returns true on success.
bool renamePath(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

// Every temporary and kept name is the store path or the cleaned pictures path plus a suffix. Each
// one therefore sits in the same folder as the thing it stands beside, and a single rename moves
// it.
QString restoringName(const QString& storePath) { return storePath + QStringLiteral(".restoring"); }
QString keptName(const QString& storePath) { return storePath + QStringLiteral(".before-restore"); }
QString restoringPictures(const QString& picturesDir) { return folderPath(picturesDir) + QStringLiteral(".restoring"); }
QString keptPictures(const QString& picturesDir) { return folderPath(picturesDir) + QStringLiteral(".before-restore"); }
QString cancelledText() { return QStringLiteral("The restore was cancelled. Nothing was restored."); }

namespace {

QString tooLarge(const QString& archivePath, const QString& name)
{
    return QStringLiteral("The backup file %1 holds \"%2\", which is larger than a store's backup can hold. Nothing "
                          "was restored.")
        .arg(shown(archivePath), name);
}

QString tooCompressed(const QString& archivePath)
{
    return QStringLiteral("The backup file %1 would unpack to far more than a store's backup holds. Nothing was "
                          "restored.")
        .arg(shown(archivePath));
}

// The megabytes are rounded up: (needed + 2^20 − 1) >> 20 turns 1 byte into 1 MB and 1,048,577
// bytes into 2 MB.
QString noSpace(const QString& archivePath, qint64 needed, const QString& folder)
{
    return QStringLiteral("The backup file %1 needs %2 MB of free space in %3. Nothing was restored.")
        .arg(shown(archivePath))
        .arg((needed + (1 << 20) - 1) >> 20)
        .arg(shown(folder));
}

// The bytes a restore may write beside the store: what the disk has free,
// less what it must keep.
qint64 writableBytes(const QString& storePath, const RestoreLimits& limits)
{
    // The disk is the one holding the store's folder, and refresh() reads its current free space.
    // An invalid volume yields 0, which refuses any restore that has bytes to write. Example: 500
    // MB free with keepFree 64 MB leaves 436 MB writable.
    QStorageInfo disk(QFileInfo(storePath).absolutePath());
    disk.refresh();
    if (!disk.isValid())
        return 0;
    return qMax<qint64>(0, disk.bytesAvailable() - limits.keepFree);
}

} // namespace

// A single pass over the headers that reads no entry data. An entry whose size is unset counts as
// −1: it passes the size limits here and adds 0 to totalSize, and extract later holds it to its
// kind's limit while writing.
ArchiveCheck inspectBackup(const QString& archivePath, const RestoreLimits& limits, const QString& storePath)
{
    ArchiveCheck check;
    Reader a = openArchive(archivePath);
    if (!a) {
        check.refusal = notABackup(archivePath);
        return check;
    }
    // The archive's own size on disk, the denominator of the unpack ratio checked after the loop.
    const qint64 archiveBytes = QFileInfo(archivePath).size();
    for (;;) {
        archive_entry* e = nullptr;
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF)
            break;
        // A header read with ARCHIVE_WARN is still used; any other code except EOF refuses the
        // whole archive.
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            check.refusal = notABackup(archivePath);
            return check;
        }
        const QString name = entryName(e);
        const auto type = archive_entry_filetype(e);
        // Hard links and symbolic links are not plain files, so such entries fall through to the
        // refusal even when their name matches.
        const bool plainFile = type == AE_IFREG && !archive_entry_hardlink(e) && !archive_entry_symlink(e);
        const qint64 size = archive_entry_size_is_set(e) ? archive_entry_size(e) : -1;
        // An empty name, or one holding a backslash (a path separator on Windows), matches no
        // branch and reaches the "not part of a store's backup" refusal.
        if (name.contains(QLatin1Char('\\')) || name.isEmpty()) {
            // Stays refused below.
        } else if (type == AE_IFDIR && (name == kPicturesEntry || name + QLatin1Char('/') == kPicturesEntry)) {
            continue;
        } else if (plainFile && isDatabaseName(name)) {
            // A second database entry is refused, even one with the same name, so extract can
            // match the single stored name.
            if (!check.databaseEntry.isEmpty()) {
                check.refusal = QStringLiteral("The backup file %1 holds more than one store database. Nothing was "
                                               "restored.")
                                    .arg(shown(archivePath));
                return check;
            }
            if (size > limits.maxDatabaseBytes) {
                check.refusal = tooLarge(archivePath, name);
                return check;
            }
            check.databaseEntry = name;
            check.totalSize += qMax<qint64>(size, 0);
            continue;
        } else if (plainFile && isPictureName(name)) {
            if (size > limits.maxPictureBytes) {
                check.refusal = tooLarge(archivePath, name);
                return check;
            }
            // The count is checked before the name is appended, so at most maxPictures names are
            // accepted.
            if (check.pictures.size() >= limits.maxPictures) {
                check.refusal = QStringLiteral("The backup file %1 holds more pictures than a store's backup can "
                                               "hold. Nothing was restored.")
                                    .arg(shown(archivePath));
                return check;
            }
            check.pictures << name;
            check.totalSize += qMax<qint64>(size, 0);
            continue;
        }
        // Everything else is refused, for example absolute paths, "../" names, other folders and
        // links. The name is cut to 200 characters so the message stays bounded.
        check.refusal = QStringLiteral("The backup file %1 holds \"%2\", which is not part of a store's backup. "
                                       "Nothing was restored.")
                            .arg(shown(archivePath), name.left(200));
        return check;
    }
    if (check.databaseEntry.isEmpty()) {
        check.refusal =
            QStringLiteral("The backup file %1 holds no store database. Nothing was restored.").arg(shown(archivePath));
        return check;
    }
    // Compared by dividing rather than multiplying. With a 1,048,576-byte archive and maxRatio
    // 200, a totalSize up to 200 MB (plus up to 199 bytes lost to integer division) passes, and
    // anything larger is refused.
    if (check.totalSize / limits.maxRatio > archiveBytes) {
        check.refusal = tooCompressed(archivePath);
        return check;
    }
    // The space check runs only when a store path is given. The reported need includes keepFree,
    // so it is what the disk must have free.
    if (!storePath.isEmpty() && check.totalSize > writableBytes(storePath, limits))
        check.refusal = noSpace(archivePath, check.totalSize + limits.keepFree, QFileInfo(storePath).absolutePath());
    return check;
}

// Removes the temporary database and the temporary pictures folder. Either may already be absent.
void discardPrepared(const QString& storePath, const QString& picturesDir)
{
    QFile::remove(restoringName(storePath));
    QDir(restoringPictures(picturesDir)).removeRecursively();
}

namespace {

// A picture file of a sane size, in a format the member window shows.
bool isSanePicture(const QString& path, const RestoreLimits& limits)
{
    // The format is decided from the bytes, not the file name, and must be one of the five listed.
    // reader.size() reads the dimensions from the header without decoding the image, so a PNG
    // claiming 200000×200000 fails against the default maxPictureSide of 12000.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    static const QList<QByteArray> formats = {"bmp", "jpeg", "jpg", "png", "gif"};
    if (!formats.contains(format))
        return false;
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() && size.width() <= limits.maxPictureSide &&
           size.height() <= limits.maxPictureSide;
}

// Extracts the checked entries to the temporary names. Returns a refusal.
// The sizes the table of contents declared are held to while writing: an
// entry that grows beyond its own, its kind's limit or what the disk and
// the archive's ratio allow is refused at once.
QString extract(const QString& archivePath, const ArchiveCheck& check, const QString& storePath,
                const QString& picturesDir, const Progress& progress, const RestoreLimits& limits)
{
    // The archive is opened afresh because libarchive reads it as a stream and the inspection pass
    // has already consumed it.
    Reader a = openArchive(archivePath);
    if (!a)
        return notABackup(archivePath);
    const QString picturesTarget = restoringPictures(picturesDir);
    // The temporary pictures folder is made only when there are pictures to put in it.
    if (!check.pictures.isEmpty() && !QDir().mkpath(picturesTarget))
        return QStringLiteral("The folder %1 cannot be created. Nothing was restored.").arg(shown(picturesTarget));
    // At least 1, so the percentage below never divides by zero.
    const qint64 total = qMax<qint64>(check.totalSize, 1);
    // Both budgets are fixed before writing starts. The disk budget is measured once, so what this
    // restore writes does not shrink it as it goes.
    const qint64 ratioBudget = QFileInfo(archivePath).size() * limits.maxRatio;
    const qint64 diskBudget = writableBytes(storePath, limits);
    qint64 done = 0;
    int last = -1;
    for (;;) {
        archive_entry* e = nullptr;
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            return notABackup(archivePath);
        const QString name = entryName(e);
        QString target;
        bool database = false;
        // Entries are matched against the names inspectBackup accepted. The skipped ones are
        // entries such as the pictures folder's own entry.
        if (name == check.databaseEntry) {
            target = restoringName(storePath);
            database = true;
        } else if (check.pictures.contains(name)) {
            target = picturesTarget + QLatin1Char('/') + name.mid(kPicturesEntry.size());
        } else {
            continue; // the pictures folder's own entry
        }
        // The limit is the smaller of the kind's limit and the size the header declares. An entry
        // that yields more bytes than it declared is therefore refused as too large.
        qint64 entryLimit = database ? limits.maxDatabaseBytes : limits.maxPictureBytes;
        if (archive_entry_size_is_set(e))
            entryLimit = qMin(entryLimit, archive_entry_size(e));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("%1 cannot be written: %2. Nothing was restored.").arg(shown(target), out.errorString());
        bool first = true;
        qint64 written = 0;
        for (;;) {
            char buffer[1 << 16];
            // Reads in 64 KiB chunks into a stack buffer. A negative count means libarchive
            // failed, for example on a cut archive or a bad checksum.
            const la_ssize_t n = archive_read_data(a.get(), buffer, sizeof buffer);
            if (n < 0)
                return notABackup(archivePath);
            if (n == 0)
                break;
            // Only the first chunk of the database is checked with looksLikeDatabaseHeader, before
            // any of its bytes are written.
            if (first && database && !db::looksLikeDatabaseHeader(QByteArray::fromRawData(buffer, int(n))))
                return QStringLiteral("The backup file %1 does not hold a store database. Nothing was restored.")
                    .arg(shown(archivePath));
            first = false;
            written += n;
            done += n;
            // Every budget is checked before the chunk is written, so a chunk that would cross a
            // limit never reaches the disk.
            if (written > entryLimit)
                return tooLarge(archivePath, name);
            if (done > ratioBudget)
                return tooCompressed(archivePath);
            if (done > diskBudget)
                return noSpace(archivePath, done + limits.keepFree, QFileInfo(storePath).absolutePath());
            if (out.write(buffer, n) != n)
                return QStringLiteral("%1 cannot be written: %2. Nothing was restored.").arg(shown(target), out.errorString());
            // Extraction reports 0 to 90; 100 is reported by prepareRestore after validation.
            // Example: 50 MB done out of 100 MB gives 45. The callback runs only when the
            // percentage changes.
            const int percent = int(qMin<qint64>(90, done * 90 / total));
            if (percent != last) {
                last = percent;
                if (progress && !progress(percent))
                    return cancelledText();
            }
        }
        // A database entry that produced no data at all is refused the same way as one with a bad
        // header.
        if (database && first)
            return QStringLiteral("The backup file %1 does not hold a store database. Nothing was restored.")
                .arg(shown(archivePath));
        // A flush error is reported before close(), which would otherwise lose it.
        if (!out.flush())
            return QStringLiteral("%1 cannot be written: %2. Nothing was restored.").arg(shown(target), out.errorString());
        out.close();
        // Pictures are checked only after the file is closed, because QImageReader reads the
        // written file from disk.
        if (!database && !isSanePicture(target, limits))
            return QStringLiteral("The backup file %1 holds \"%2\", which is not a picture of a sane size. Nothing "
                                  "was restored.")
                .arg(shown(archivePath), name.left(200));
    }
    return QString();
}

// The key trigger every table of a store has: "AS BEGIN IF (NEW.X IS NULL)
// THEN NEW.X = GEN_ID(G, 1); END", in any spacing and letter case.
bool isKeyTrigger(const QString& source)
{
    // Anchored at both ends, so the body may hold nothing else. Both NEW.x names are captured and
    // must match in any case: "NEW.ID IS NULL … NEW.ID = GEN_ID(G, 1)" passes, while "NEW.ID IS
    // NULL … NEW.OTHER = …" fails.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*AS\s+BEGIN\s+IF\s*\(\s*NEW\.(\w+)\s+IS\s+NULL\s*\)\s*THEN\s+NEW\.(\w+)\s*=\s*)"
                       R"(GEN_ID\s*\(\s*\w+\s*,\s*1\s*\)\s*;\s*END\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(source);
    return m.hasMatch() && m.captured(1).compare(m.captured(2), Qt::CaseInsensitive) == 0;
}

// The guard that keeps a closed till shift from being changed: it raises
// the store's own exception and touches nothing.
bool isClosedShiftGuard(const QString& relation, qint64 type, const QString& source)
{
    // simplified() collapses every run of whitespace into one space and toUpper() removes case, so
    // one fixed text matches any layout. A type below 8192 keeps out database and DDL triggers.
    const QString normal = source.simplified().toUpper();
    return relation.trimmed() == QLatin1String("TILLSHIFTS") && type < 8192 &&
           normal == QLatin1String("AS BEGIN IF (OLD.CLOSED IS NOT NULL) THEN EXCEPTION E_SHIFT_CLOSED; END");
}

// What in the database could act beyond it, named ("the trigger X"); empty
// when nothing does. A store of this program has key triggers and the
// closed-shift guard only.
QString reachingOutside(const db::Database& c)
{
    // Each probe returns the first user-defined object of its kind, and the first hit is the one
    // named. The order therefore decides which object a refusal names when several exist.
    struct Probe {
        const char* sql;
        const char* what;
    };
    const Probe probes[] = {
        {"SELECT FIRST 1 TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
         "the procedure %1"},
        {"SELECT FIRST 1 TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
         "the function %1"},
        {"SELECT FIRST 1 TRIM(RDB$PACKAGE_NAME) FROM RDB$PACKAGES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
         "the package %1"},
        {"SELECT FIRST 1 TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$EXTERNAL_FILE IS NOT NULL",
         "the external table %1"},
    };
    for (const Probe& p : probes) {
        db::Query q(c, QString::fromLatin1(p.sql));
        q.exec();
        if (q.next())
            return QString::fromLatin1(p.what).arg(q.text(0));
    }
    // Every trigger but the engine's own and those of check constraints:
    // database and DDL triggers (types from 8192) never, table triggers
    // only before insert (type 1) and only as key triggers.
    db::Query q(c, QStringLiteral("SELECT TRIM(T.RDB$TRIGGER_NAME), T.RDB$TRIGGER_TYPE, T.RDB$TRIGGER_SOURCE, "
                                  "T.RDB$RELATION_NAME FROM RDB$TRIGGERS T WHERE COALESCE(T.RDB$SYSTEM_FLAG, 0) <> 1 "
                                  "AND NOT EXISTS (SELECT 1 FROM RDB$CHECK_CONSTRAINTS C "
                                  "WHERE C.RDB$TRIGGER_NAME = T.RDB$TRIGGER_NAME)"));
    q.exec();
    while (q.next()) {
        // A trigger with a null or blank relation name belongs to no table, which is the case for
        // database and DDL triggers.
        const bool onTable = !q.value(3).isNull() && !q.text(3).trimmed().isEmpty();
        if (onTable && isClosedShiftGuard(q.text(3), q.value(1).toLongLong(), q.text(2)))
            continue;
        // For example, a TRANS_BI whose body was replaced with an EXECUTE STATEMENT no longer
        // matches isKeyTrigger and is named in the refusal.
        if (!onTable || q.value(1).toLongLong() != 1 || !isKeyTrigger(q.text(2)))
            return QStringLiteral("the trigger %1").arg(q.text(0));
    }
    return QString();
}

} // namespace

QString validateRestoredStore(const db::ConnectionParams& given, const QString& archivePath)
{
    const QString damaged =
        QStringLiteral("The store in the backup file %1 is damaged. Nothing was restored.").arg(shown(archivePath));
    const QString foreign =
        QStringLiteral("The backup file %1 does not hold a store of this program. Nothing was restored.")
            .arg(shown(archivePath));
    // Works on a copy, so the caller's params stay unchanged while every connection opened here is
    // untrusted.
    db::ConnectionParams p = given;
    p.untrusted = true;
    try {
        // What it holds is looked at before anything else opens it: the
        // engine's validation attaches as any connection does.
        db::Connection c(QStringLiteral("restore-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        c.open(p);
        {
            // A store of this program, of any age, has at least these tables.
            db::Query q(c.database(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN "
                                                     "('SUBSCRIBERS', 'INVENTORY', 'TRANS', 'FILMLOG', 'WORKERS')"));
            q.exec();
            if (!q.next() || q.value(0).toInt() != 5)
                return foreign;
        }
        const QString outside = reachingOutside(c.database());
        if (!outside.isEmpty())
            return QStringLiteral("The store in the backup file %1 holds %2, which a store of this program does not "
                                  "have. Nothing was restored.")
                .arg(shown(archivePath), outside);
        // Closed before the engine's validation, which attaches to the file on its own. That
        // validation runs only for an embedded file (no host).
        c.close();

        if (p.host.isEmpty()) {
            const QStringList problems = db::validateDatabaseFile(p.databasePath, p);
            if (!problems.isEmpty())
                return damaged + QStringLiteral("\n\n") + problems.join(QLatin1Char('\n'));
        }
        c.open(p);
        // Only TablesUnreadable counts as foreign; every other upgrade result lets the restore go
        // on.
        if (db::upgradeSchema(c.database()) == db::UpgradeResult::TablesUnreadable)
            return foreign;
        c.close();
    } catch (const db::Error& e) {
        // Any db::Error from opening, a query or the upgrade turns into the damaged message, with
        // the engine's detail after a blank line.
        return damaged + QStringLiteral("\n\n") + e.detail();
    }
    return QString();
}

namespace {

QString validate(const QString& archivePath, const QString& file)
{
    db::ConnectionParams p;
    p.databasePath = file;
    // Embedded params holding only the path, so validateRestoredStore also runs the engine's file
    // validation.
    return validateRestoredStore(p, archivePath);
}

} // namespace

QString prepareRestore(const QString& archivePath, const QString& storePath, const QString& picturesDir,
                       const Progress& progress, const RestoreLimits& limits)
{
    const ArchiveCheck check = inspectBackup(archivePath, limits, storePath);
    if (!check.ok())
        return check.refusal;
    // Leftovers of an earlier attempt are removed before extracting, so no stale file mixes into
    // this one.
    discardPrepared(storePath, picturesDir);
    QString refusal = extract(archivePath, check, storePath, picturesDir, progress, limits);
    if (refusal.isEmpty())
        refusal = validate(archivePath, restoringName(storePath));
    // A cancel reported at 100, after validation, still discards everything.
    if (refusal.isEmpty() && progress && !progress(100))
        refusal = cancelledText();
    if (!refusal.isEmpty())
        discardPrepared(storePath, picturesDir);
    return refusal;
}

// Order matters: the old kept copy is removed, the store is moved aside, then the restored file
// takes its name. When that last rename fails, the store is moved back before throwing. The
// pictures step comes after the store and never throws.
void swapIn(const QString& storePath, const QString& picturesDir)
{
    const QString restored = restoringName(storePath);
    const QString kept = keptName(storePath);
    if (!QFileInfo::exists(restored))
        throw BackupError(QStringLiteral("The restored store %1 is missing.").arg(shown(restored)));
    QFile::remove(kept);
    const bool hadStore = QFileInfo::exists(storePath);
    if (hadStore && !renamePath(storePath, kept))
        throw BackupError(QStringLiteral("The store %1 cannot be moved aside. Nothing was restored.").arg(shown(storePath)));
    if (!renamePath(restored, storePath)) {
        if (hadStore)
            renamePath(kept, storePath);
        throw BackupError(QStringLiteral("The restored store cannot take the name %1. Nothing was restored.")
                              .arg(shown(storePath)));
    }

    // The pictures: the restored folder replaces the current one, which is kept.
    const QString pictures = folderPath(picturesDir);
    const QString newPictures = restoringPictures(picturesDir);
    if (QFileInfo::exists(newPictures)) {
        QDir(keptPictures(picturesDir)).removeRecursively();
        // When the current folder cannot be moved aside, the restored pictures stay in the
        // ".restoring" folder and only a warning is logged. When there is no current folder, the
        // restored one is simply renamed in.
        if (QFileInfo::exists(pictures) && !renamePath(pictures, keptPictures(picturesDir)))
            qWarning("The pictures folder %s could not be moved aside; restored pictures left in %s",
                     qPrintable(pictures), qPrintable(newPictures));
        else
            renamePath(newPictures, pictures);
    }
}

// Acts only on what was kept. The restored store is renamed to the temporary name and then
// removed, so the kept one can take its place; the pictures are handled the same way.
void swapBack(const QString& storePath, const QString& picturesDir)
{
    const QString kept = keptName(storePath);
    if (QFileInfo::exists(kept)) {
        QFile::remove(restoringName(storePath));
        renamePath(storePath, restoringName(storePath));
        renamePath(kept, storePath);
        QFile::remove(restoringName(storePath));
    }
    const QString pictures = folderPath(picturesDir);
    if (QFileInfo::exists(keptPictures(picturesDir))) {
        QDir(restoringPictures(picturesDir)).removeRecursively();
        renamePath(pictures, restoringPictures(picturesDir));
        renamePath(keptPictures(picturesDir), pictures);
        QDir(restoringPictures(picturesDir)).removeRecursively();
    }
}

} // namespace rk::backup
