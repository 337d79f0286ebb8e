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

QString picturesDirectory(const QString& dataDir)
{
    QDir d(dataDir);
    d.cdUp();
    return QDir::cleanPath(d.absolutePath() + QStringLiteral("/pics")) + QLatin1Char('/');
}

QString logFilePath(const QString& dataDir)
{
    QDir d(dataDir);
    d.cdUp();
    return QDir::cleanPath(d.absolutePath() + QStringLiteral("/reelkeeper.log"));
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
