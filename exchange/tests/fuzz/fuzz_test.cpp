// The readers of outside input under a deterministic mutation run: each
// target's seeds are mutated with a fixed seed for a few seconds (or a
// fixed number of inputs), every result held to its oracle; no crash, no
// input that takes long, no garbage accepted.

#include "exchange/tests/fuzz/oracles.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

using rk::fuzz::Target;

class Fuzz : public ::testing::TestWithParam<int> {};

TEST_P(Fuzz, ReaderHoldsToItsOracle)
{
    const Target target = rk::fuzz::targets().at(GetParam());
    SCOPED_TRACE(target.name);
    std::mt19937 random(20251231u + quint32(GetParam()));
    const auto next = [&random] { return quint32(random()); };
    constexpr qint64 kBudgetMs = 5000;
    constexpr int kMostInputs = 400000;
    QList<QByteArray> pool = target.seeds;
    QElapsedTimer clock;
    clock.start();
    qint64 slowest = 0;
    int tried = 0;
    for (; tried < kMostInputs && clock.elapsed() < kBudgetMs; ++tried) {
        const QByteArray input = tried < pool.size() ? pool.at(tried)
                                                     : rk::fuzz::mutate(pool.at(qsizetype(next() % quint32(pool.size()))), next);
        QElapsedTimer one;
        one.start();
        const QString fault = target.check(input);
        slowest = qMax(slowest, one.elapsed());
        ASSERT_TRUE(fault.isEmpty()) << fault.toStdString() << "\ninput (hex): " << input.toHex().toStdString();
        // Inputs that grew the pool's variety stay to be mutated further.
        if (pool.size() < 2000 && next() % 16 == 0)
            pool << input;
    }
    // A reader that hangs on some input would show here long before CTest's
    // own time-out; generous slack for a loaded machine.
    EXPECT_LT(slowest, 2000) << "the slowest input took " << slowest << " ms";
    EXPECT_GT(tried, 1000);
    std::printf("%s: %d inputs, slowest %lld ms\n", target.name, tried, static_cast<long long>(slowest));
}

INSTANTIATE_TEST_SUITE_P(Readers, Fuzz, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(rk::fuzz::targets().at(param.param).name);
                         });

} // namespace
