/*
 * Sends every Qt message through one handler. The handler stamps each line with the local ISO time
 * and a level name, appends it to the log file when that is open, and always copies it to standard
 * error. g_log and g_mutex are shared by every thread that logs; installLog sets them up.
 */
#include "app/startup/logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTextStream>

namespace rk::app {

namespace {

QFile* g_log = nullptr;
QMutex g_mutex;

void handler(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    // Indexed by QtMsgType value: debug 0 through info 4, clamped into range.
    static const char* const names[] = {"debug", "warning", "critical", "fatal", "info"};
    const QString line = QStringLiteral("%1 [%2] %3\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                                  QLatin1String(names[qBound(0, int(type), 4)]), msg);
    // The lock keeps lines written from different threads whole.
    QMutexLocker lock(&g_mutex);
    if (g_log && g_log->isOpen()) {
        g_log->write(line.toUtf8());
        g_log->flush();
    }
    fputs(line.toLocal8Bit().constData(), stderr);
}

} // namespace

void installLog(const QString& path)
{
    // Without a writable log file the lines still reach standard error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    g_log = new QFile(path);
    const bool opened = g_log->open(QIODevice::Append | QIODevice::Text);
    qInstallMessageHandler(handler);
    if (!opened)
        qWarning("Cannot write the log file %s: %s", qPrintable(path), qPrintable(g_log->errorString()));
    qInfo("Reel Keeper starting");
}

} // namespace rk::app
