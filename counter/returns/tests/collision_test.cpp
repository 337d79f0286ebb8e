// Two counters at one late rental line: one renews it while the other
// takes it back, both pressing OK at the same moment, round after round.
// Exactly one posting goes through; the other is refused with a plain
// message, quickly, and nothing is half written: a returned line is
// charged from the due moment it had, a renewed one is not returned.

#include "counter/returns/returns.h"
#include "db/query.h"
#include "desk/basket/saleposting.h"
#include "desk/renewal/renewalposting.h"
#include "desk/renewal/tests/renewalfixture.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <iostream>
#include <gtest/gtest.h>
#include <thread>

namespace rk::test {
namespace {

using money::Currency;

class CollisionTest : public RenewalStore, public ::testing::Test {
protected:
    // A session of the second counter: its own connection to the store.
    Session counterB()
    {
        Session s = store.session();
        s.db = m_second->database();
        s.notifier = nullptr; // the notifier lives in the test's thread
        return s;
    }

    std::unique_ptr<db::Connection> m_second = store.secondCounter();
};

// Both threads are let go together; each measures its own posting.
struct Outcome {
    QString refusal;
    QString error; // a db::Error that reached the caller
    qint64 ms = 0;
};

template <typename Posting> Outcome timed(std::atomic<int>& ready, Posting&& posting, int headStartMs = 0)
{
    Outcome o;
    ready.fetch_add(1);
    while (ready.load() < 2)
        std::this_thread::yield();
    if (headStartMs > 0) // the other side goes first, so both sides get to win
        std::this_thread::sleep_for(std::chrono::milliseconds(headStartMs));
    QElapsedTimer t;
    t.start();
    try {
        o.refusal = posting();
    } catch (const db::Error& e) {
        o.error = e.detail();
    }
    o.ms = t.elapsed();
    return o;
}

TEST_F(CollisionTest, RenewalAgainstReturnOfOneLateLineOneWinsTheOtherIsToldAtOnce)
{
    Session b = counterB();
    int renewalsWon = 0, returnsWon = 0;
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Due four days ago: late, with a fee of 4 x 1.00 when returned.
        const QDateTime due = at(2026, 1, 1);
        const int logId = rentOut(1, 7, due);

        renewal::RenewalDesk desk(store.session(), 7);
        desk.load();
        ASSERT_EQ(desk.rows().size(), 1u);
        ScriptedPrompter quiet;
        desk.extend({0}, 1, quiet);
        renewal::RenewalAnswers renewalAnswers;
        renewalAnswers.payment.paid = desk.totals().total();
        renewalAnswers.payment.tendered = desk.totals().total();

        ScriptedPrompter returnPrompter;
        returnPrompter.answer(Answer::Yes); // "Apply fine?"
        const auto candidate = returns::prepareReturn(b, QStringLiteral("V1"), returnPrompter);
        ASSERT_TRUE(candidate);
        ASSERT_TRUE(candidate->charged);
        ASSERT_EQ(candidate->lateDays, 4);

        std::atomic<int> ready{0};
        Outcome renewed, returned;
        std::thread counterA([&] {
            renewed = timed(ready, [&] { return renewal::saveRenewal(store.session(), desk, renewalAnswers).refusal; });
        });
        std::thread counterBThread([&] {
            returned = timed(ready, [&] { return returns::saveReturn(b, *candidate); }, round % 2 ? 40 : 0);
        });
        counterA.join();
        counterBThread.join();

        ASSERT_TRUE(renewed.error.isEmpty()) << renewed.error.toStdString();
        ASSERT_TRUE(returned.error.isEmpty()) << returned.error.toStdString();
        ASSERT_NE(renewed.refusal.isEmpty(), returned.refusal.isEmpty())
            << "renewal: " << renewed.refusal.toStdString() << " / return: " << returned.refusal.toStdString();
        const int returnedFlag =
            count(QStringLiteral("SELECT RETURNED FROM FILMLOG WHERE LOGID = %1").arg(logId));
        const int fees = count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE TYPE = 1"));
        if (renewed.refusal.isEmpty()) {
            ++renewalsWon;
            // The return, counted from the old due moment, gives way.
            EXPECT_EQ(returned.refusal, QStringLiteral("Item V1 (Alien) was renewed at another counter meanwhile, so "
                                                       "its late fee has changed. Nothing was returned; return it "
                                                       "again."));
            EXPECT_LT(returned.ms, 1000);
            EXPECT_EQ(returnedFlag, 0);
            EXPECT_EQ(fees, returnsWon);
        } else {
            ++returnsWon;
            EXPECT_EQ(renewed.refusal, QStringLiteral("Item V1 (Alien) was returned or renewed at another counter "
                                                      "meanwhile. Nothing was renewed; the list now shows what is "
                                                      "still out."));
            EXPECT_LT(renewed.ms, 1000);
            EXPECT_EQ(returnedFlag, 1);
            EXPECT_EQ(fees, returnsWon);
            EXPECT_EQ(store.scalar(QStringLiteral("SELECT DUEDATE FROM FILMLOG WHERE LOGID = %1").arg(logId))
                          .toDateTime(),
                      due);
        }
        // The balance is the ledger's: one fee of 4.00 per return won, each
        // renewal paid in full.
        EXPECT_EQ(money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")),
                  Currency::fromInt(-4 * returnsWon));
        // The next round starts from a copy on the shelf.
        store.exec(QStringLiteral("UPDATE FILMLOG SET RETURNED = 1"));
        store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Available'"));
    }
    std::cout << "renewals won " << renewalsWon << ", returns won " << returnsWon << " of " << kRounds << "\n";
    EXPECT_GT(renewalsWon, 0);
    EXPECT_GT(returnsWon, 0);
    b.db = db::Database();
}

// A counter that already holds rows never waits for another: it gives way
// at once even with a long lock timeout, and the other finishes.
TEST_F(CollisionTest, ATransactionHoldingRowsGivesWayAtOnce)
{
    const auto patient = store.secondCounter(30);
    db::Transaction mine(store.db());
    ASSERT_TRUE(db::lockRow(store.db(), QStringLiteral("SUBSCRIBERS"), QStringLiteral("SUBSID"), 7));

    db::Transaction theirs(patient->database());
    ASSERT_TRUE(db::lockRow(patient->database(), QStringLiteral("SUBSCRIBERS"), QStringLiteral("SUBSID"), 8));
    QElapsedTimer t;
    t.start();
    try {
        db::lockRow(patient->database(), QStringLiteral("SUBSCRIBERS"), QStringLiteral("SUBSID"), 7);
        FAIL() << "a held row was locked";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isConflict()) << e.detail().toStdString();
        EXPECT_EQ(e.message(), QStringLiteral("This record is being changed at another counter. Try again."));
    }
    // The first counter still holds its row (nothing here released it), so
    // the second did not wait for it: its 30 s timeout was not used.
    EXPECT_LT(t.elapsed(), 10000);
    theirs.rollback();
    mine.commit();
}

// Another counter's sale deleted the copy this counter is selling: the
// clean refusal, never the engine's "cannot update erased record".
TEST_F(CollisionTest, CopyDeletedByAnotherCountersSaleReadsAsTakenElsewhere)
{
    Session b = counterB();
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const QString ref = QStringLiteral("S%1").arg(100 + round);
        addItem(100 + round, ref.toUtf8().constData(), "Stalker", 3, 1, "For Sale", "5.00");
        basket::TransDat line;
        line.kind = basket::kRentalItemLine;
        line.itemId = 100 + round;
        line.ref = ref;
        line.title = QStringLiteral("Stalker");
        line.price = cur("5.00");
        line.qty = 1;
        line.sold = true;

        std::atomic<int> ready{0};
        Outcome deleting, selling;
        auto sell = [&](Session& s, bool deleteSold) {
            return [&s, line, deleteSold]() -> QString {
                return db::retryOnConflict(s.db, [&]() -> QString {
                    db::Transaction tx(s.db);
                    const basket::SaleLinePosted p = basket::postSaleLine(s.db, 0, line, deleteSold);
                    if (p.refusal.isEmpty())
                        tx.commit();
                    return p.refusal;
                });
            };
        };
        std::thread a([&] { deleting = timed(ready, sell(store.session(), true)); });
        std::thread c([&] { selling = timed(ready, sell(b, false)); });
        a.join();
        c.join();
        ASSERT_TRUE(deleting.error.isEmpty()) << deleting.error.toStdString();
        ASSERT_TRUE(selling.error.isEmpty()) << selling.error.toStdString();
        ASSERT_NE(deleting.refusal.isEmpty(), selling.refusal.isEmpty());
        const Outcome& loser = deleting.refusal.isEmpty() ? selling : deleting;
        EXPECT_EQ(loser.refusal, QStringLiteral("Item %1 (Stalker) has just been rented or sold at another counter. "
                                                "Remove it from the list and check out again.")
                                     .arg(ref));
        EXPECT_LT(loser.ms, 1000);
    }
    b.db = db::Database();
}

} // namespace
} // namespace rk::test
