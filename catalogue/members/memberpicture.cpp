/*
 * Keeps member pictures in MEMBERPICS under their file name without folder, each with a version
 * that rises by one on every store. Each computer keeps local copies in its pictures folder and
 * notes, in ".versions/<name>", which version each copy holds. storeMemberPicture writes the store
 * first, then the local copy and its note. fetchMemberPicture compares the noted version with the
 * store's and downloads only when the copy is missing or differs. pictureToShow wraps the fetch so
 * a database error falls back to whatever local file memberPictureFile finds.
 */
#include "catalogue/members/memberpicture.h"

#include "db/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace rk::catalogue {

QString memberPictureFile(const QString& picFile, const QString& picturesDir)
{
    const QString path = picFile.trimmed();
    if (path.isEmpty())
        return QString();
    // The path as written is tried first, whether absolute or relative to the working folder.
    if (QFileInfo(path).isFile())
        return path;
    // The last separator of either kind; with none, -1 makes mid(0) the whole path. Example:
    // "C:\pics\ann.jpg" gives "ann.jpg".
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(cut + 1);
    if (name.isEmpty() || picturesDir.isEmpty())
        return QString();
    QString dir = picturesDir;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    const QString local = dir + name;
    return QFileInfo(local).isFile() ? local : QString();
}

QString capturedPictureFile(const QString& picturesDir, const QString& memberId)
{
    // The ID is typed at the counter: a separator in it would lead the file
    // out of the picture folder ("cust" before it keeps ".." from being a
    // name of its own).
    QString id = memberId.trimmed();
    // Example: ID "12/4" gives "cust12_4.bmp". picturesDir is joined as given, with no separator
    // added.
    id.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    id.remove(QChar(0));
    return picturesDir + QStringLiteral("cust") + id + QStringLiteral(".bmp");
}

namespace {

QString folder(const QString& picturesDir)
{
    QString dir = picturesDir;
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString versionFile(const QString& picturesDir, const QString& name)
{
    return folder(picturesDir) + QStringLiteral(".versions/") + name;
}

int localVersion(const QString& picturesDir, const QString& name)
{
    QFile f(versionFile(picturesDir, name));
    // -1 for a missing or unreadable note or text that is not a number; store versions start at 1,
    // so -1 never matches one.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int v = f.readAll().trimmed().toInt(&ok);
    return ok ? v : -1;
}

void noteLocalVersion(const QString& picturesDir, const QString& name, int version)
{
    QDir().mkpath(folder(picturesDir) + QStringLiteral(".versions"));
    // QSaveFile replaces the note only on a successful commit, so a failed write leaves the old
    // note; failures are not reported.
    QSaveFile f(versionFile(picturesDir, name));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QByteArray::number(version));
        f.commit();
    }
}

} // namespace

QString pictureName(const QString& picFile)
{
    const QString path = picFile.trimmed();
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(cut + 1);
    name.remove(QChar(0));
    // Rejects "." and "..", which would name a folder: "C:/x/.." gives "". An empty PICFILE also
    // gives "".
    return name == QLatin1String("..") || name == QLatin1String(".") ? QString() : name;
}

QString storeMemberPicture(const db::Database& db, const QString& file, const QString& picturesDir)
{
    const QString name = pictureName(file);
    QFile in(file);
    if (name.isEmpty() || !in.open(QIODevice::ReadOnly))
        return QStringLiteral("The picture %1 cannot be read.").arg(QDir::toNativeSeparators(file));
    // Checked before reading any bytes; the message shows the limit as 16 MB.
    if (in.size() > kMaxPictureBytes)
        return QStringLiteral("The picture %1 is too large to keep (at most %2 MB).")
            .arg(QDir::toNativeSeparators(file))
            .arg(kMaxPictureBytes / (1024 * 1024));
    const QByteArray bytes = in.readAll();
    int version = 0;
    {
        // Update or insert and the version read run in one transaction, so the version read is the
        // one this transaction wrote.
        db::Transaction tx(db);
        db::Query upd(db, QStringLiteral("UPDATE MEMBERPICS SET VERSION = VERSION + 1, PICTURE = :picture "
                                         "WHERE PICFILE = :name"));
        upd.bind(QStringLiteral("name"), name).bindValue(QStringLiteral("picture"), db::BoundValue(bytes));
        upd.exec();
        // No row for this name yet, so the picture is kept as version 1.
        if (upd.rowsAffected() == 0) {
            db::Query ins(db, QStringLiteral("INSERT INTO MEMBERPICS (PICFILE, VERSION, PICTURE) "
                                             "VALUES (:name, 1, :picture)"));
            ins.bind(QStringLiteral("name"), name).bindValue(QStringLiteral("picture"), db::BoundValue(bytes));
            ins.exec();
        }
        db::Query q(db, QStringLiteral("SELECT VERSION FROM MEMBERPICS WHERE PICFILE = :name"));
        q.bind(QStringLiteral("name"), name).exec();
        if (q.next())
            version = q.toInt(QStringLiteral("VERSION"));
        q.close();
        tx.commit();
    }
    // This computer's copy is the picture just kept.
    const QString local = folder(picturesDir) + name;
    // Skipped when `file` already is the local copy, which would otherwise be rewritten with its
    // own bytes.
    if (!picturesDir.isEmpty() && QFileInfo(file).absoluteFilePath() != QFileInfo(local).absoluteFilePath()) {
        QDir().mkpath(folder(picturesDir));
        QSaveFile out(local);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(bytes);
            out.commit();
        }
    }
    if (!picturesDir.isEmpty())
        noteLocalVersion(picturesDir, name, version);
    return QString();
}

QString fetchMemberPicture(const db::Database& db, const QString& picFile, const QString& picturesDir)
{
    const QString name = pictureName(picFile);
    if (name.isEmpty())
        return QString();
    const QString existing = memberPictureFile(picFile, picturesDir);
    int version = -1;
    {
        db::Query q(db, QStringLiteral("SELECT VERSION FROM MEMBERPICS WHERE PICFILE = :name"));
        q.bind(QStringLiteral("name"), name).exec();
        if (q.next())
            version = q.toInt(QStringLiteral("VERSION"));
    }
    // -1 means the store has no row for this name.
    if (version < 0) {
        // Only this computer has it (kept before the store kept pictures).
        if (!existing.isEmpty() && storeMemberPicture(db, existing, picturesDir).isEmpty())
            qInfo("Member picture %s put into the store", qPrintable(name));
        return existing;
    }
    const QString local = folder(picturesDir) + name;
    // Without a pictures folder there is nowhere to keep a copy.
    if (picturesDir.isEmpty())
        return existing;
    // Uses the local copy only when it exists and its noted version equals the store's.
    if (QFileInfo(local).isFile() && localVersion(picturesDir, name) == version)
        return local;
    // The version is read again with the bytes, so the note written below describes exactly these
    // bytes.
    db::Query q(db, QStringLiteral("SELECT VERSION, PICTURE FROM MEMBERPICS WHERE PICFILE = :name"));
    q.bind(QStringLiteral("name"), name).exec();
    if (!q.next())
        return existing;
    const QByteArray bytes = q.bytes(QStringLiteral("PICTURE"));
    version = q.toInt(QStringLiteral("VERSION"));
    q.close();
    QDir().mkpath(folder(picturesDir));
    QSaveFile out(local);
    // Any write failure falls back to the file found before, if any.
    if (!out.open(QIODevice::WriteOnly))
        return existing;
    out.write(bytes);
    // A failed commit leaves the old copy in place and its note unchanged.
    if (!out.commit())
        return existing;
    noteLocalVersion(picturesDir, name, version);
    return local;
}

QString pictureToShow(const db::Database& db, const QString& picFile, const QString& picturesDir)
{
    // An empty or "."/".." name skips the database entirely.
    if (pictureName(picFile).isEmpty())
        return QString();
    try {
        return fetchMemberPicture(db, picFile, picturesDir);
    } catch (const db::Error& e) {
        qWarning("The member picture %s was not read from the store: %s", qPrintable(picFile),
                 qPrintable(e.detail()));
        // Falls back to the local file alone, which may be an older version or "".
        return memberPictureFile(picFile, picturesDir);
    }
}

} // namespace rk::catalogue
