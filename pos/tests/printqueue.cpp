/*
 * Runs a private print scheduler for tests and collects the jobs it writes to files. The
 * constructor starts it with a script on a temporary directory and points the process's
 * CUPS_SERVER at the socket the script prints; the destructor stops it and restores the earlier
 * value. Each finished job is a file named after its queue in the out directory, with a .title
 * file beside it. nextJob hands each file out once by recording it in m_taken, which pendingJobs
 * also consults.
 */
#include "pos/tests/printqueue.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cups/cups.h>

namespace rk::test {

PrintQueues::PrintQueues(const QStringList& queues)
    : m_script(QStringLiteral(REELKEEPER_SOURCE_DIR "/scripts/private-cups.sh"))
{
    QProcess p;
    p.start(m_script, QStringList{QStringLiteral("start"), m_dir.path()} + queues);
    // A start that runs past 60 seconds, crashes or exits non-zero leaves ok false, with the
    // script's error and output as the message.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
        return;
    }
    // The script's trimmed standard output is the socket path the scheduler listens on.
    const QByteArray socket = p.readAllStandardOutput().trimmed();
    m_oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket);
    cupsSetServer(nullptr); // forget a server read before
    m_ok = true;
}

PrintQueues::~PrintQueues()
{
    QProcess::execute(m_script, {QStringLiteral("stop"), m_dir.path()});
    // An empty saved value means the variable was unset or empty before, so it is removed rather
    // than set to empty.
    if (m_oldServer.isEmpty())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", m_oldServer);
    cupsSetServer(nullptr);
}

QStringList PrintQueues::jobFiles(const QString& queue) const
{
    QStringList files;
    const QDir out(m_dir.path() + QStringLiteral("/out"));
    // Sorted by name, which is the order nextJob hands the files out.
    for (const QString& f : out.entryList({queue + QStringLiteral("-*.prn")}, QDir::Files, QDir::Name))
        files << out.filePath(f);
    return files;
}

int PrintQueues::pendingJobs(const QString& queue) const
{
    int n = 0;
    for (const QString& f : jobFiles(queue))
        n += m_taken.contains(f) ? 0 : 1;
    return n;
}

CapturedJob PrintQueues::nextJob(const QString& queue, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Polls every 50 ms until the deadline; the do-while looks at least once, even with a zero
    // timeout.
    do {
        for (const QString& f : jobFiles(queue)) {
            if (m_taken.contains(f))
                continue;
            // Marked taken before reading, so a file that cannot be opened is still never returned
            // twice.
            m_taken.insert(f);
            CapturedJob job;
            job.file = f;
            QFile data(f);
            if (data.open(QIODevice::ReadOnly))
                job.data = data.readAll();
            QFile title(f + QStringLiteral(".title"));
            if (title.open(QIODevice::ReadOnly))
                job.title = QString::fromUtf8(title.readAll());
            return job;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    // On timeout the job's data, title and file are all empty.
    return {};
}

} // namespace rk::test
