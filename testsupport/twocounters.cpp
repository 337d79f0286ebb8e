#include "testsupport/twocounters.h"

#include "db/query.h"

#include <QElapsedTimer>
#include <QThread>

namespace rk::test {

SecondCounterRun::SecondCounterRun(const TestStore& store, const db::Connection& other, std::function<void()> posting)
    : m_watcher(store.secondCounter()), m_conflictsBefore(db::conflictsMet())
{
    db::Query id(other.database(), QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    id.exec();
    if (id.next())
        m_attachment = id.value(0).toLongLong();
    m_thread = std::thread([this, posting = std::move(posting)] {
        try {
            posting();
        } catch (...) {
            m_error = std::current_exception();
        }
        m_done = true;
    });
}

SecondCounterRun::~SecondCounterRun()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool SecondCounterRun::waitsForTheFirst(int seconds)
{
    // Each look in a transaction of its own: the monitoring tables are a
    // snapshot taken once per transaction.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = :a "
                                       "AND MON$STATE = 1");
    QElapsedTimer timer;
    timer.start();
    int seenRunning = 0;
    while (!m_done && timer.elapsed() < seconds * 1000) {
        // A write transaction does not sit in the engine's wait: it meets
        // the held row, pauses and tries again. Two such pauses while the
        // posting is not finished are the wait.
        if (db::conflictsMet() >= m_conflictsBefore + 2 && !m_done)
            return true;
        bool running = false;
        {
            db::Transaction look(m_watcher->database());
            db::Query q(m_watcher->database(), sql);
            q.bind(QStringLiteral("a"), m_attachment);
            q.exec();
            running = q.next() && q.value(0).toInt() > 0;
        }
        seenRunning = running ? seenRunning + 1 : 0;
        if (seenRunning >= 2 && !m_done)
            return true;
        QThread::msleep(10);
    }
    return false;
}

void SecondCounterRun::join()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_error) {
        const std::exception_ptr e = m_error;
        m_error = nullptr;
        std::rethrow_exception(e);
    }
}

} // namespace rk::test
