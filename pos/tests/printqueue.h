#pragma once
// A private CUPS scheduler (scripts/private-cups.sh) with raw queues whose
// jobs land in files, for the tests that print by printer name. The
// process's CUPS_SERVER points at it while it lives.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace rk::test {

struct CapturedJob {
    QByteArray data;
    QString title;
    QString file;
};

class PrintQueues {
public:
    // The first queue is the default printer.
    explicit PrintQueues(const QStringList& queues);
    ~PrintQueues();

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }

    // The next job the queue finished, or an empty job after `timeoutMs`.
    CapturedJob nextJob(const QString& queue, int timeoutMs = 15000);
    // Jobs of the queue not yet taken by nextJob().
    int pendingJobs(const QString& queue) const;

private:
    QStringList jobFiles(const QString& queue) const;

    QTemporaryDir m_dir;
    QString m_script;
    QByteArray m_oldServer;
    bool m_ok = false;
    QString m_error;
    QSet<QString> m_taken;
};

} // namespace rk::test
