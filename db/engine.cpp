/*
 * Sets up the embedded Firebird engine's runtime folder and creates new database files.
 * prepareEmbeddedEngine builds, once per process, a root folder under a cache base: links to the
 * system installation's plugins and messages, a copied intl module and its own firebird.conf. It
 * then points FIREBIRD at that folder and, given a store, fixes FIREBIRD_LOCK to the store
 * folder's firebird-lock. createDatabase calls prepareEmbeddedEngine before building a parameter
 * block and asking the dispatcher to create the file or server database, then detaches at once.
 * Links and copies are placed under a pid-suffixed temporary name and renamed over the target.
 */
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

#include "db/fbapi.h"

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
    // Returned without checking, so when nothing matched the links made from it point at missing
    // files.
    return QStringLiteral("/usr/lib/firebird/3.0");
}

// Several processes start at once (tests run side by side, a second
// counter): every change to the runtime folder is made atomically, and
// only when something is missing or different.
void linkInto(const QString& root, const QString& name, const QString& target)
{
    const QString link = root + QLatin1Char('/') + name;
    QFileInfo info(link);
    // A link that already has the wanted target is left alone, so repeated starts change nothing.
    if (info.isSymLink() && info.symLinkTarget() == target)
        return;
    // A per-process temporary name keeps two starting processes from building the same temporary
    // link, and the rename replaces the entry in one step.
    const QString temp = link + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    // Clears a leftover from an earlier process that had the same pid.
    QFile::remove(temp);
    if (QFile::link(target, temp))
        std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(link).constData());
}

void writeIfDifferent(const QString& path, const QByteArray& content)
{
    QFile current(path);
    // A file that cannot be opened, such as a missing one, counts as different and is written.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return;
    current.close();
    // QSaveFile writes to a temporary file and renames it on commit, so a reader sees either the
    // old or the new content.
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
    // A link standing in place of the folder is dropped so that the copy below lies in a real
    // folder under root.
    if (info.isSymLink())
        QFile::remove(dir);
    QDir().mkpath(dir);
    linkInto(dir, QStringLiteral("fbintl.conf"), sys + QStringLiteral("/intl/fbintl.conf"));
    const QString source = sys + QStringLiteral("/intl/libfbintl.so");
    const QString target = dir + QStringLiteral("/libfbintl.so");
    const QFileInfo from(source), to(target);
    // Without a source there is nothing to copy. A regular file of the same size, no older than
    // the source, counts as current and is kept.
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

} // namespace

QString lockFolderFor(const QString& storePath)
{
    // For example, /data/stores/shop.fdb gives /data/stores/firebird-lock.
    return QFileInfo(storePath).absoluteDir().absolutePath() + QStringLiteral("/firebird-lock");
}

void prepareEmbeddedEngine(const QString& runtimeBase, const QString& storePath)
{
    // Both live for the whole process: the root is built only once, and the first store's lock
    // folder binds every later call.
    static bool rootDone = false;
    static QString lockInUse;
    if (!rootDone) {
        QString base = runtimeBase;
        // Fallback order: the given base, then the per-user cache, then a folder under the system
        // temp path.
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
        // Set only after the folder is filled, so the engine finds a complete root.
        qputenv("FIREBIRD", QFile::encodeName(root));
        rootDone = true;
    }
    // An empty path, as for a server store, sets no lock folder.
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
    ConnectionParams p;
    p.databasePath = databasePath;
    p.user = user;
    p.password = password;
    createDatabase(p, charset);
}

QString noCreateRightMessage(const QString& user, const QString& host)
{
    return QStringLiteral("The user %1 lacks the right to create a store on the server %2.\n\nThe server's "
                          "administrator gives it (GRANT CREATE DATABASE TO USER %1), or creates the store.")
        .arg(user.toUpper(), host);
}

void createDatabase(const ConnectionParams& params, const QString& charset)
{
    // The name goes into the parameter block verbatim, so only letters, digits and underscore
    // pass: WIN1252 passes, "UTF-8" throws.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!ident.match(charset).hasMatch())
        throw Error(QStringLiteral("Invalid character set name: %1").arg(charset));
    prepareEmbeddedEngine(QString(), isRemote(params) ? QString() : params.databasePath);

    // Through the provider with a parameter block: nothing typed by the
    // user becomes SQL text.
    detail::Status st;
    Firebird::IXpbBuilder* dpb = detail::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    st.check();
    // An embedded store with no user is owned by kEmbeddedOwner; a server store with an empty user
    // sends no user name.
    const QString user = !isRemote(params) && params.user.isEmpty() ? kEmbeddedOwner : params.user;
    if (!user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    if (isRemote(params) && !params.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, params.password.toUtf8().constData());
    dpb->insertInt(&st, isc_dpb_page_size, 16384);
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    dpb->insertInt(&st, isc_dpb_utf8_filename, 1);
    // NONE inserts no default character set at all.
    if (charset.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0)
        dpb->insertString(&st, isc_dpb_set_db_charset, charset.toLatin1().constData());
    Firebird::IProvider* provider = detail::master()->getDispatcher();
    Firebird::IAttachment* att = provider->createDatabase(&st, connectionTarget(params).toUtf8().constData(),
                                                          dpb->getBufferLength(&st), dpb->getBuffer(&st));
    // The builder and provider are freed before the status is read; the status still holds any
    // failure.
    dpb->dispose();
    provider->release();
    if (st.failed()) {
        const Error e = st.error();
        // A refused privilege on a server becomes the plain message, keeping the engine's codes
        // and text.
        if (isRemote(params) && e.has(code::kNoPrivilege))
            throw Error(noCreateRightMessage(user, params.host), e.codes(), e.detail());
        throw e;
    }
    // A separate status keeps a detach failure apart; if detach fails, the attachment is still
    // released.
    detail::Status closing;
    att->detach(&closing);
    if (closing.failed())
        att->release();
}

} // namespace db
