#include "app/startup/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rk::app {

QString dataDirectory()
{
    QString dir = qEnvironmentVariable("REELKEEPER_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/MYDATA");
    dir = QDir::cleanPath(dir);
    return dir + QLatin1Char('/');
}

namespace {

// The folder that holds the data folder, by its name alone: the data folder
// need not exist yet (QDir::cdUp would stay where it is on a first start).
QString besideDataFolder(const QString& dataDir)
{
    return QFileInfo(QDir::cleanPath(QDir(dataDir).absolutePath())).absolutePath();
}

} // namespace

QString picturesDirectory(const QString& dataDir)
{
    return QDir::cleanPath(besideDataFolder(dataDir) + QStringLiteral("/pics")) + QLatin1Char('/');
}

QString logFilePath(const QString& dataDir)
{
    return QDir::cleanPath(besideDataFolder(dataDir) + QStringLiteral("/reelkeeper.log"));
}

QString helpContentsPath(const QString& programDir)
{
    const QStringList candidates = {
        programDir + QStringLiteral("/../share/reelkeeper/help/index.html"),
        programDir + QStringLiteral("/help/index.html"),
    };
    for (const QString& c : candidates)
        if (QFileInfo::exists(c))
            return QDir::cleanPath(QFileInfo(c).absoluteFilePath());
    return QDir::cleanPath(QFileInfo(candidates.first()).absoluteFilePath());
}

QString helpContentsPath()
{
    return helpContentsPath(QCoreApplication::applicationDirPath());
}

} // namespace rk::app
