#include "backup/restore.h"
#include "db/error.h"
#include "db/maintenance.h"
#include "db/query.h"
#include "db/upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace rk::backup {

namespace {

struct ReaderFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderFree>;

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

QString entryName(archive_entry* e)
{
    if (const char* utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    if (const char* local = archive_entry_pathname(e))
        return QString::fromLocal8Bit(local);
    return QString();
}

bool isDatabaseName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && name.size() > 4 && name.endsWith(QLatin1String(".FDB"), Qt::CaseInsensitive);
}

// "pics/<file>": one plain name below the pictures folder.
bool isPictureName(const QString& name)
{
    if (!name.startsWith(kPicturesEntry))
        return false;
    const QString file = name.mid(kPicturesEntry.size());
    return !file.isEmpty() && !file.contains(QLatin1Char('/')) && file != QLatin1String(".") &&
           file != QLatin1String("..");
}

QString folderPath(const QString& dir)
{
    return QDir::cleanPath(dir);
}

bool renamePath(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

QString restoringName(const QString& storePath) { return storePath + QStringLiteral(".restoring"); }
QString keptName(const QString& storePath) { return storePath + QStringLiteral(".before-restore"); }
QString restoringPictures(const QString& picturesDir) { return folderPath(picturesDir) + QStringLiteral(".restoring"); }
QString keptPictures(const QString& picturesDir) { return folderPath(picturesDir) + QStringLiteral(".before-restore"); }
QString cancelledText() { return QStringLiteral("The restore was cancelled. Nothing was restored."); }

ArchiveCheck inspectBackup(const QString& archivePath)
{
    ArchiveCheck check;
    Reader a = openArchive(archivePath);
    if (!a) {
        check.refusal = notABackup(archivePath);
        return check;
    }
    for (;;) {
        archive_entry* e = nullptr;
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            check.refusal = notABackup(archivePath);
            return check;
        }
        const QString name = entryName(e);
        const auto type = archive_entry_filetype(e);
        const bool plainFile = type == AE_IFREG && !archive_entry_hardlink(e) && !archive_entry_symlink(e);
        if (name.contains(QLatin1Char('\\')) || name.isEmpty()) {
            // Stays refused below.
        } else if (type == AE_IFDIR && (name == kPicturesEntry || name + QLatin1Char('/') == kPicturesEntry)) {
            continue;
        } else if (plainFile && isDatabaseName(name)) {
            if (!check.databaseEntry.isEmpty()) {
                check.refusal = QStringLiteral("The backup file %1 holds more than one store database. Nothing was "
                                               "restored.")
                                    .arg(shown(archivePath));
                return check;
            }
            check.databaseEntry = name;
            check.totalSize += archive_entry_size(e);
            continue;
        } else if (plainFile && isPictureName(name)) {
            check.pictures << name;
            check.totalSize += archive_entry_size(e);
            continue;
        }
        check.refusal = QStringLiteral("The backup file %1 holds \"%2\", which is not part of a store's backup. "
                                       "Nothing was restored.")
                            .arg(shown(archivePath), name);
        return check;
    }
    if (check.databaseEntry.isEmpty())
        check.refusal =
            QStringLiteral("The backup file %1 holds no store database. Nothing was restored.").arg(shown(archivePath));
    return check;
}

void discardPrepared(const QString& storePath, const QString& picturesDir)
{
    QFile::remove(restoringName(storePath));
    QDir(restoringPictures(picturesDir)).removeRecursively();
}

namespace {

// Extracts the checked entries to the temporary names. Returns a refusal.
QString extract(const QString& archivePath, const ArchiveCheck& check, const QString& storePath,
                const QString& picturesDir, const Progress& progress)
{
    Reader a = openArchive(archivePath);
    if (!a)
        return notABackup(archivePath);
    const QString picturesTarget = restoringPictures(picturesDir);
    if (!check.pictures.isEmpty() && !QDir().mkpath(picturesTarget))
        return QStringLiteral("The folder %1 cannot be created. Nothing was restored.").arg(shown(picturesTarget));
    const qint64 total = qMax<qint64>(check.totalSize, 1);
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
        if (name == check.databaseEntry) {
            target = restoringName(storePath);
            database = true;
        } else if (check.pictures.contains(name)) {
            target = picturesTarget + QLatin1Char('/') + name.mid(kPicturesEntry.size());
        } else {
            continue; // the pictures folder's own entry
        }
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("%1 cannot be written: %2. Nothing was restored.").arg(shown(target), out.errorString());
        bool first = true;
        for (;;) {
            char buffer[1 << 16];
            const la_ssize_t n = archive_read_data(a.get(), buffer, sizeof buffer);
            if (n < 0)
                return notABackup(archivePath);
            if (n == 0)
                break;
            if (first && database && !db::looksLikeDatabaseHeader(QByteArray::fromRawData(buffer, int(n))))
                return QStringLiteral("The backup file %1 does not hold a store database. Nothing was restored.")
                    .arg(shown(archivePath));
            first = false;
            if (out.write(buffer, n) != n)
                return QStringLiteral("%1 cannot be written: %2. Nothing was restored.").arg(shown(target), out.errorString());
            done += n;
            const int percent = int(qMin<qint64>(90, done * 90 / total));
            if (percent != last) {
                last = percent;
                if (progress && !progress(percent))
                    return cancelledText();
            }
        }
        if (database && first)
            return QStringLiteral("The backup file %1 does not hold a store database. Nothing was restored.")
                .arg(shown(archivePath));
        if (!out.flush())
            return QStringLiteral("%1 cannot be written: %2. Nothing was restored.").arg(shown(target), out.errorString());
    }
    return QString();
}

// The engine's validation, then the store opened and brought up to date.
QString validate(const QString& archivePath, const QString& file)
{
    const QString damaged =
        QStringLiteral("The store in the backup file %1 is damaged. Nothing was restored.").arg(shown(archivePath));
    try {
        const QStringList problems = db::validateDatabaseFile(file);
        if (!problems.isEmpty())
            return damaged + QStringLiteral("\n\n") + problems.join(QLatin1Char('\n'));
        db::ConnectionParams p;
        p.databasePath = file;
        db::Connection c(QStringLiteral("restore-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        c.open(p);
        // A store of this program, of any age, has at least these tables.
        const QString foreign =
            QStringLiteral("The backup file %1 does not hold a store of this program. Nothing was restored.")
                .arg(shown(archivePath));
        {
            db::Query q(c.database(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN "
                                                     "('SUBSCRIBERS', 'INVENTORY', 'TRANS', 'FILMLOG', 'WORKERS')"));
            q.exec();
            if (!q.next() || q.value(0).toInt() != 5)
                return foreign;
        }
        if (db::upgradeSchema(c.database()) == db::UpgradeResult::TablesUnreadable)
            return foreign;
        c.close();
    } catch (const db::Error& e) {
        return damaged + QStringLiteral("\n\n") + e.detail();
    }
    return QString();
}

} // namespace

QString prepareRestore(const QString& archivePath, const QString& storePath, const QString& picturesDir,
                       const Progress& progress)
{
    const ArchiveCheck check = inspectBackup(archivePath);
    if (!check.ok())
        return check.refusal;
    discardPrepared(storePath, picturesDir);
    QString refusal = extract(archivePath, check, storePath, picturesDir, progress);
    if (refusal.isEmpty())
        refusal = validate(archivePath, restoringName(storePath));
    if (refusal.isEmpty() && progress && !progress(100))
        refusal = cancelledText();
    if (!refusal.isEmpty())
        discardPrepared(storePath, picturesDir);
    return refusal;
}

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
        if (QFileInfo::exists(pictures) && !renamePath(pictures, keptPictures(picturesDir)))
            qWarning("The pictures folder %s could not be moved aside; restored pictures left in %s",
                     qPrintable(pictures), qPrintable(newPictures));
        else
            renamePath(newPictures, pictures);
    }
}

void swapBack(const QString& storePath, const QString& picturesDir)
{
    const QString kept = keptName(storePath);
    if (QFileInfo::exists(kept)) {
        QFile::remove(restoringName(storePath));
        renamePath(storePath, restoringName(storePath));
        renamePath(kept, storePath);
    }
    const QString pictures = folderPath(picturesDir);
    if (QFileInfo::exists(keptPictures(picturesDir))) {
        QDir(restoringPictures(picturesDir)).removeRecursively();
        renamePath(pictures, restoringPictures(picturesDir));
        renamePath(keptPictures(picturesDir), pictures);
    }
}

} // namespace rk::backup
