/*
 * Reads and writes, as the "store" group of an INI file kept beside the settings file, which store
 * to open and the details for reaching a server store, and turns those details into connection
 * parameters. loadStoreLocation and saveStoreLocation use the same keys ("kind", "host", "port",
 * "path", "user", "password"), so a saved location loads back unchanged. The password is never
 * handled in clear here. It passes through the mail module's seal and open functions with the key
 * file, and only the sealed text reaches the INI file.
 */
#include "app/startup/storelocation.h"
#include "mail/mailserver.h"

#include <QFileInfo>
#include <QSettings>

namespace rk::app {

namespace {
// Puts `name` in the directory of `settingsFile`. For example, "/home/a/.config/rk/app.ini" with
// "store.ini" gives "/home/a/.config/rk/store.ini". A relative settings path is first made
// absolute against the current directory.
QString beside(const QString& settingsFile, const char* name)
{
    return QFileInfo(settingsFile).absolutePath() + QLatin1Char('/') + QLatin1String(name);
}
} // namespace

QString storeLocationFile(const QString& settingsFile) { return beside(settingsFile, "store.ini"); }
QString storeKeyFile(const QString& settingsFile) { return beside(settingsFile, "store.key"); }

StoreLocation loadStoreLocation(const QString& file)
{
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("store"));
    StoreLocation l;
    const QString kind = ini.value(QStringLiteral("kind")).toString();
    // A missing kind, or any text other than "server" or "demo", reads as this computer's store.
    l.choice = kind == QLatin1String("server") ? StoreChoice::Server
               : kind == QLatin1String("demo") ? StoreChoice::Demo
                                               : StoreChoice::Data;
    l.host = ini.value(QStringLiteral("host")).toString();
    // A missing port reads as 0.
    l.port = ini.value(QStringLiteral("port"), 0).toInt();
    l.path = ini.value(QStringLiteral("path")).toString();
    l.user = ini.value(QStringLiteral("user")).toString();
    l.sealedPassword = ini.value(QStringLiteral("password")).toString();
    // Only a sealed password is ever taken: a clear one is not used.
    if (!rk::mail::isSealed(l.sealedPassword))
        l.sealedPassword.clear();
    return l;
}

void saveStoreLocation(const StoreLocation& l, const QString& file)
{
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("store"));
    ini.setValue(QStringLiteral("kind"), l.choice == StoreChoice::Server ? QStringLiteral("server")
                                         : l.choice == StoreChoice::Demo ? QStringLiteral("demo")
                                                                         : QStringLiteral("data"));
    ini.setValue(QStringLiteral("host"), l.host);
    ini.setValue(QStringLiteral("port"), l.port);
    ini.setValue(QStringLiteral("path"), l.path);
    ini.setValue(QStringLiteral("user"), l.user);
    // Without a sealed password, the key is removed so that an earlier remembered password does
    // not linger in the file.
    if (l.sealedPassword.isEmpty())
        ini.remove(QStringLiteral("password"));
    else
        ini.setValue(QStringLiteral("password"), l.sealedPassword);
    ini.endGroup();
    // Flushing first ensures the file exists on disk before its mode is narrowed to owner read and
    // write.
    ini.sync();
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString sealStorePassword(const QString& password, const QString& keyFile)
{
    return rk::mail::sealSecret(password, keyFile);
}

std::optional<QString> openStorePassword(const StoreLocation& l, const QString& keyFile)
{
    // An empty sealed password means none is remembered, and the key file is not consulted.
    if (l.sealedPassword.isEmpty())
        return std::nullopt;
    return rk::mail::openSecret(l.sealedPassword, keyFile);
}

db::ConnectionParams serverParams(const StoreLocation& l, const QString& password)
{
    db::ConnectionParams p;
    // Host, path and user are trimmed so stray spaces typed into the file do not reach the
    // connection. The password is passed exactly as given.
    p.host = l.host.trimmed();
    p.port = l.port;
    p.databasePath = l.path.trimmed();
    p.user = l.user.trimmed();
    p.password = password;
    return p;
}

} // namespace rk::app
