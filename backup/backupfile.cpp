/*
 * Writes the store and its pictures into a zip archive with libarchive, under the partial name.
 * The file is fsynced and renamed to the chosen name only when the archive is complete.
 * writeBackup opens a Writer and takes a BackupLock while copyInto streams the database file in
 * chunks. It ends the lock as soon as the store entry is finished, then adds each picture. One
 * Counter spans every entry and turns the bytes copied into percentages for the caller's Progress.
 * A false answer from Progress becomes a thrown BackupOutcome::Cancelled, and each cancel or
 * failure removes the partial file.
 */
#include "backup/backupfile.h"
#include "db/maintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <unistd.h>
#include <memory>

namespace rk::backup {

QString partialName(const QString& archivePath)
{
    return archivePath + QStringLiteral(".part");
}

namespace {

// One mebibyte, 1,048,576 bytes, per read and per write.
constexpr qint64 kChunk = 1 << 20;

// Deleters that let unique_ptr free the libarchive writer and its entries.
struct ArchiveFree {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// Reports the percentage to the caller as it grows; remembers a stop.
class Counter {
public:
    // The total is clamped to at least 1, so an empty store with no pictures does not divide by
    // zero: a total of 0 is counted as 1.
    Counter(const Progress& progress, qint64 total) : m_progress(progress), m_total(qMax<qint64>(total, 1)) {}
    // False when the person asked to stop.
    bool add(qint64 bytes)
    {
        m_done += bytes;
        // Capped at 99 so that 100 comes only from finish(), after the archive is closed. For
        // example, 3 MiB done out of 4 MiB gives 75.
        const int percent = int(qMin<qint64>(99, m_done * 100 / m_total));
        // The callback is called only when the whole percentage changes. With 1 MiB chunks and a
        // 400 MiB total, each chunk adds 0.25%, so the callback is called once every 4 chunks.
        if (percent != m_last || !m_progress) {
            m_last = percent;
            if (m_progress && !m_progress(percent))
                return false;
        }
        return true;
    }
    // With no callback, finishing always succeeds.
    bool finish() { return !m_progress || m_progress(100); }

private:
    // Held by reference, so the Progress must outlive the Counter; in writeBackup it is the
    // caller's argument.
    const Progress& m_progress;
    qint64 m_total;
    qint64 m_done = 0;
    int m_last = -1;
};

class Writer {
public:
    // Opens a zip writer on path; if the file cannot be opened, the constructor throws through
    // fail.
    explicit Writer(const QString& path) : m_path(path), m_a(archive_write_new())
    {
        archive_write_set_format_zip(m_a.get());
        // The fastest deflate: a store compresses well anyway.
        archive_write_set_options(m_a.get(), "zip:compression=deflate,zip:compression-level=1");
        if (archive_write_open_filename(m_a.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK)
            fail(QStringLiteral("The backup file %1 cannot be written").arg(QDir::toNativeSeparators(path)));
    }

    void beginEntry(const QString& name, qint64 size, const QDateTime& modified)
    {
        std::unique_ptr<archive_entry, EntryFree> e(archive_entry_new());
        archive_entry_set_pathname_utf8(e.get(), name.toUtf8().constData());
        archive_entry_set_filetype(e.get(), AE_IFREG);
        // Each entry is stored as a regular file with mode 0644, and its time is given in whole
        // seconds.
        archive_entry_set_perm(e.get(), 0644);
        archive_entry_set_size(e.get(), size);
        archive_entry_set_mtime(e.get(), modified.toSecsSinceEpoch(), 0);
        if (archive_write_header(m_a.get(), e.get()) != ARCHIVE_OK)
            fail(QStringLiteral("The backup file cannot be written"));
    }
    void write(const QByteArray& data)
    {
        // archive_write_data returns the number of bytes it took; anything short of the chunk's
        // size counts as a failure.
        if (archive_write_data(m_a.get(), data.constData(), size_t(data.size())) != data.size())
            fail(QStringLiteral("The backup file cannot be written"));
    }
    void endEntry()
    {
        if (archive_write_finish_entry(m_a.get()) != ARCHIVE_OK)
            fail(QStringLiteral("The backup file cannot be written"));
    }
    void close()
    {
        if (archive_write_close(m_a.get()) != ARCHIVE_OK)
            fail(QStringLiteral("The backup file cannot be written"));
    }

private:
    // When libarchive gives its own reason, the message adds it after a colon; otherwise the
    // message ends with a period.
    [[noreturn]] void fail(const QString& text)
    {
        const char* why = archive_error_string(m_a.get());
        throw BackupError(why ? text + QStringLiteral(": ") + QString::fromLocal8Bit(why) : text + QLatin1Char('.'));
    }

    QString m_path;
    std::unique_ptr<archive, ArchiveFree> m_a;
};

// Ends the engine's backup lock however the copy ends.
class BackupLock {
public:
    // Takes the engine's backup lock for the lifetime of this object. A lock already held with
    // other attachments present refuses the backup; a lock held with no one else attached is ended
    // first and then taken again.
    explicit BackupLock(const db::Database& db) : m_db(db)
    {
        if (db::backupState(db) != db::BackupState::Normal) {
            // Held while another counter is attached: its backup is running.
            // Held with no one else attached: left by a backup that never
            // finished (the program ended during the copy); ended here, or
            // every change would go on piling up in the delta file.
            if (db::otherAttachments(db) > 0)
                throw BackupError(QStringLiteral("A backup of the store is being made at another counter. Try again "
                                                 "when it has finished."));
            qWarning("The store was left under a backup lock; ending it");
            db::endBackupLock(db);
        }
        // m_held is set only after the lock is taken, so the destructor never tries to end a lock
        // that beginBackupLock failed to take.
        db::beginBackupLock(db);
        m_held = true;
    }
    // Ends the lock on any exit that skipped end(), such as an exception or a cancel. Errors are
    // only logged, because a throw from a destructor during unwinding would terminate the program.
    ~BackupLock()
    {
        if (m_held) {
            try {
                db::endBackupLock(m_db);
            } catch (const std::exception& e) {
                qWarning("Ending the backup lock failed: %s", e.what());
            }
        }
    }
    // m_held is cleared first, so a throw from endBackupLock does not lead the destructor to try
    // ending the lock a second time.
    void end()
    {
        m_held = false;
        db::endBackupLock(m_db);
    }

private:
    db::Database m_db;
    bool m_held = false;
};

QFileInfoList picturesIn(const QString& dir)
{
    // An empty folder name gives no pictures, and so does a folder that does not exist.
    if (dir.isEmpty())
        return {};
    // Only readable plain files are taken, not links, sorted by name so the archive order is
    // stable.
    return QDir(dir).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Readable, QDir::Name);
}

// Copies `file` into the open entry; false when stopped.
bool copyInto(Writer& w, QFile& file, qint64 size, Counter& counter, bool databaseHeader)
{
    // left counts down from size. The loop reads exactly size bytes, even if the file has grown
    // since.
    qint64 left = size;
    bool first = true;
    while (left > 0) {
        QByteArray chunk = file.read(qMin(kChunk, left));
        // An empty read before size bytes arrive means the file is shorter than reported or the
        // read failed.
        if (chunk.isEmpty())
            throw BackupError(QStringLiteral("%1 could not be read to the end.")
                                  .arg(QDir::toNativeSeparators(file.fileName())));
        // Only the first chunk of the store passes through db::clearBackupLockFlag, which may
        // change the chunk before it is written; a false result ends the backup with the
        // not-a-database message.
        if (first && databaseHeader && !db::clearBackupLockFlag(chunk))
            throw BackupError(QStringLiteral("%1 is not a database file.").arg(QDir::toNativeSeparators(file.fileName())));
        first = false;
        w.write(chunk);
        left -= chunk.size();
        if (!counter.add(chunk.size()))
            return false;
    }
    return true;
}

} // namespace

BackupOutcome writeBackup(const db::Database& db, const QString& storePath, const QString& picturesDir,
                          const QString& archivePath, const Progress& progress)
{
    // A partial file left by an earlier run is removed before writing starts.
    const QString partial = partialName(archivePath);
    QFile::remove(partial);
    // The pictures are listed before the lock so that their sizes go into the total for the
    // percentage.
    const QFileInfoList pictures = picturesIn(picturesDir);
    try {
        Writer w(partial);
        {
            BackupLock lock(db);
            // Frozen from here until the lock ends: its size is its size.
            QFile store(storePath);
            if (!store.open(QIODevice::ReadOnly))
                throw BackupError(QStringLiteral("The store %1 cannot be read: %2")
                                      .arg(QDir::toNativeSeparators(storePath), store.errorString()));
            const qint64 storeSize = store.size();
            qint64 total = storeSize;
            for (const QFileInfo& p : pictures)
                total += p.size();
            Counter counter(progress, total);
            // Reports 0% before any data is written, so a Cancel pressed already stops the backup
            // here.
            if (!counter.add(0))
                throw BackupOutcome::Cancelled;
            // The entry takes only the store's file name, with no folder.
            w.beginEntry(QFileInfo(storePath).fileName(), storeSize, QFileInfo(storePath).lastModified());
            if (!copyInto(w, store, storeSize, counter, true))
                throw BackupOutcome::Cancelled;
            w.endEntry();
            // The lock is ended as soon as the store entry is complete, so copying the pictures
            // does not prolong it.
            lock.end();

            for (const QFileInfo& p : pictures) {
                QFile file(p.absoluteFilePath());
                if (!file.open(QIODevice::ReadOnly))
                    throw BackupError(QStringLiteral("The picture %1 cannot be read: %2")
                                          .arg(QDir::toNativeSeparators(p.absoluteFilePath()), file.errorString()));
                const qint64 size = file.size();
                // Each picture goes under the pictures folder entry, for example "pics/" plus
                // "12.jpg".
                w.beginEntry(kPicturesEntry + p.fileName(), size, p.lastModified());
                if (!copyInto(w, file, size, counter, false))
                    throw BackupOutcome::Cancelled;
                w.endEntry();
            }
            // The archive is closed before finish(), so 100% is reported only once libarchive has
            // written everything.
            w.close();
            if (!counter.finish())
                throw BackupOutcome::Cancelled;
        }
    } catch (BackupOutcome) {
        QFile::remove(partial);
        return BackupOutcome::Cancelled;
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    {
        // On disk before it takes its name.
        QFile done(partial);
        // Flushes the finished archive to disk before the rename; the result of fsync is not
        // checked.
        if (done.open(QIODevice::ReadOnly))
            ::fsync(done.handle());
    }
    // Complete: it takes its name (replacing an older archive in one step).
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(archivePath).constData()) != 0) {
        QFile::remove(partial);
        throw BackupError(QStringLiteral("The backup file %1 cannot be written.").arg(QDir::toNativeSeparators(archivePath)));
    }
    return BackupOutcome::Done;
}

} // namespace rk::backup
