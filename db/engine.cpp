#include "db/engine.h"
#include "db/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>

#include <ibase.h>

namespace db {

namespace {

const char* const kSystemRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

QString systemRoot()
{
    // The Debian package's root; the library folder for other multiarch
    // layouts is found the same way.
    if (QFileInfo::exists(QString::fromLatin1(kSystemRoot)))
        return QString::fromLatin1(kSystemRoot);
    for (const QString& candidate : QDir(QStringLiteral("/usr/lib")).entryList({"*-linux-gnu"}, QDir::Dirs)) {
        const QString p = QStringLiteral("/usr/lib/%1/firebird/3.0").arg(candidate);
        if (QFileInfo::exists(p))
            return p;
    }
    return QStringLiteral("/usr/lib/firebird/3.0");
}

// Several processes start at once (tests run side by side, a second
// counter): every change to the runtime folder is made atomically, and
// only when something is missing or different.
void linkInto(const QString& root, const QString& name, const QString& target)
{
    const QString link = root + QLatin1Char('/') + name;
    QFileInfo info(link);
    if (info.isSymLink() && info.symLinkTarget() == target)
        return;
    const QString temp = link + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    QFile::remove(temp);
    if (QFile::link(target, temp))
        std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(link).constData());
}

void writeIfDifferent(const QString& path, const QByteArray& content)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return;
    current.close();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
        file.commit();
    }
}

// The character sets beyond UTF8 (WIN1252 among them) come from the intl
// module, which the engine accepts only when the file it loads really lies
// at $(root)/intl: a copy, not a link.
void copyCharacterSets(const QString& root, const QString& sys)
{
    const QString dir = root + QStringLiteral("/intl");
    const QFileInfo info(dir);
    if (info.isSymLink())
        QFile::remove(dir);
    QDir().mkpath(dir);
    linkInto(dir, QStringLiteral("fbintl.conf"), sys + QStringLiteral("/intl/fbintl.conf"));
    const QString source = sys + QStringLiteral("/intl/libfbintl.so");
    const QString target = dir + QStringLiteral("/libfbintl.so");
    const QFileInfo from(source), to(target);
    if (!from.exists() || (to.exists() && !to.isSymLink() && to.size() == from.size() &&
                           to.lastModified() >= from.lastModified()))
        return;
    const QString temp = target + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    QFile::remove(temp);
    if (QFile::copy(source, temp))
        std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData());
    else
        QFile::remove(temp);
}

QString isc(const ISC_STATUS* status)
{
    QString text;
    char buf[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromLocal8Bit(buf);
    }
    return text;
}

} // namespace

QString lockFolderFor(const QString& storePath)
{
    return QFileInfo(storePath).absoluteDir().absolutePath() + QStringLiteral("/firebird-lock");
}

void prepareEmbeddedEngine(const QString& runtimeBase, const QString& storePath)
{
    static bool rootDone = false;
    static QString lockInUse;
    if (!rootDone) {
        QString base = runtimeBase;
        if (base.isEmpty())
            base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (base.isEmpty())
            base = QDir::tempPath() + QStringLiteral("/reelkeeper");
        const QString root = base + QStringLiteral("/firebird");
        if (!QDir().mkpath(root))
            throw Error(QStringLiteral("Cannot create the database engine's folder %1").arg(root));

        const QString sys = systemRoot();
        for (const char* name : {"plugins", "UDF", "firebird.msg", "plugins.conf"})
            linkInto(root, QString::fromLatin1(name), sys + QLatin1Char('/') + QString::fromLatin1(name));
        copyCharacterSets(root, sys);

        writeIfDifferent(root + QStringLiteral("/firebird.conf"),
                         "# Written by Reel Keeper for its embedded engine.\n"
                         "ServerMode = SuperClassic\n"
                         "Providers = Engine12, Remote, Loopback\n"
                         "DefaultDbCachePages = 4096\n");
        qputenv("FIREBIRD", QFile::encodeName(root));
        rootDone = true;
    }
    if (storePath.isEmpty())
        return;
    // The engine reads its lock folder once per process.
    const QString lock = lockFolderFor(storePath);
    if (lockInUse.isEmpty()) {
        if (!QDir().mkpath(lock))
            throw Error(QStringLiteral("Cannot create the lock folder %1 beside the store").arg(lock));
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
        lockInUse = lock;
    } else if (lockInUse != lock) {
        throw Error(QStringLiteral("This program already works with the stores in %1; a store in another folder (%2) "
                                   "must be opened by a new start of the program.")
                        .arg(QFileInfo(lockInUse).absolutePath(), QFileInfo(lock).absolutePath()));
    }
}

void createDatabase(const QString& databasePath, const QString& user, const QString& password,
                    const QString& charset)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!ident.match(charset).hasMatch())
        throw Error(QStringLiteral("Invalid character set name: %1").arg(charset));
    prepareEmbeddedEngine(QString(), databasePath);
    QString escapedPath = databasePath;
    escapedPath.replace(QLatin1Char('\''), QStringLiteral("''"));
    QString escapedUser = user;
    escapedUser.replace(QLatin1Char('\''), QStringLiteral("''"));
    QString escapedPass = password;
    escapedPass.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QByteArray sql =
        QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3' PAGE_SIZE 16384%4")
            .arg(escapedPath, escapedUser, escapedPass,
                 charset.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0
                     ? QString()
                     : QStringLiteral(" DEFAULT CHARACTER SET ") + charset)
            .toUtf8();

    ISC_STATUS_ARRAY status{};
    isc_db_handle dbh = 0;
    isc_tr_handle trh = 0;
    if (isc_dsql_execute_immediate(status, &dbh, &trh, 0, sql.constData(), 3, nullptr))
        throw Error(isc(status));
    isc_detach_database(status, &dbh);
}

} // namespace db
