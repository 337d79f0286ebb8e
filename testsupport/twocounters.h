#pragma once
// Two counters at one moment. The second counter's posting runs on a thread
// of its own while the test's first counter holds its transaction open;
// waitsForTheFirst() returns once the engine shows the second counter's
// statement waiting (running in MON$STATEMENTS while its thread has not
// finished), so the test commits the first counter knowing the second is
// held up by it, instead of sleeping and hoping it is.
//
//     db::Transaction tx(store.db());
//     ... the first counter's posting ...
//     test::SecondCounterRun counter(store, *otherConnection, [&] { ... });
//     ASSERT_TRUE(counter.waitsForTheFirst());
//     tx.commit();
//     counter.join();

#include "testsupport/teststore.h"

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace rk::test {

class SecondCounterRun {
public:
    // Starts `posting` (which uses `other`'s database) on a thread.
    SecondCounterRun(const TestStore& store, const db::Connection& other, std::function<void()> posting);
    ~SecondCounterRun();
    SecondCounterRun(const SecondCounterRun&) = delete;
    SecondCounterRun& operator=(const SecondCounterRun&) = delete;

    // True once the second counter's statement has been seen running, twice
    // in a row, or it has met the held row and paused twice (db::conflictsMet),
    // while its posting is not finished; false when the posting
    // finished first (it did not wait) or after `seconds`.
    bool waitsForTheFirst(int seconds = 30);
    // Waits for the posting to end; rethrows what it threw.
    void join();

private:
    std::unique_ptr<db::Connection> m_watcher;
    qint64 m_attachment = 0;
    quint64 m_conflictsBefore = 0;
    std::atomic<bool> m_done{false};
    std::exception_ptr m_error;
    std::thread m_thread;
};

} // namespace rk::test
