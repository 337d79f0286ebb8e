// Late days: the cases that pin the rule down, then the rule against a
// count of the closed dates among the late days ending today, over random
// due moments and closing days.

#include "counter/returns/returns.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace rk;
using namespace rk::returns;

namespace {

QDateTime at(int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC); }

pricing::ClosingDays closedOn(std::initializer_list<int> weekdays) // 1 = Sunday .. 7 = Saturday
{
    pricing::ClosingDays c;
    for (int w : weekdays)
        c.closed[size_t(w - 1)] = true;
    return c;
}

TEST(LateDays, Cases)
{
    struct Case {
        const char* name;
        QDateTime due, now;
        pricing::ClosingDays closing;
        int days;
    };
    const Case cases[] = {
        {"a minute late", at(2026, 1, 6, 18, 0), at(2026, 1, 6, 18, 1), closedOn({}), 1},
        {"on the minute", at(2026, 1, 6, 18, 0), at(2026, 1, 6, 18, 0), closedOn({}), 0},
        {"a minute early", at(2026, 1, 6, 18, 0), at(2026, 1, 6, 17, 59), closedOn({}), 0},
        {"a day and a minute", at(2026, 1, 6, 18, 0), at(2026, 1, 7, 18, 1), closedOn({}), 2},
        // 2026-01-13 is a Tuesday; ten days begun since the due moment.
        {"Sundays closed, ten days, Tuesday", at(2026, 1, 3, 18, 0), at(2026, 1, 13, 12, 0), closedOn({1}), 8},
        {"every day closed, two weeks", at(2025, 12, 30, 12, 0), at(2026, 1, 13, 12, 0),
         closedOn({1, 2, 3, 4, 5, 6, 7}), 0},
        {"due next week", at(2026, 1, 20, 18, 0), at(2026, 1, 13, 12, 0), closedOn({}), -7},
        // The rest is counted back from today, not from the due date.
        {"Monday closed, three days, today Monday", at(2026, 1, 9, 12, 0), at(2026, 1, 12, 11, 0), closedOn({2}), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lateDays(c.due, c.now, c.closing), c.days) << c.name;
}

TEST(LateDays, AgreesWithCountingTheClosedDatesEndingToday)
{
    QRandomGenerator rnd(20260105);
    const QDateTime base = at(2026, 3, 1, 0, 0);
    for (int i = 0; i < 4000; ++i) {
        pricing::ClosingDays closing;
        for (bool& c : closing.closed)
            c = rnd.bounded(4) == 0;
        const QDateTime now = base.addSecs(rnd.bounded(400 * 24 * 60) * 60);
        const QDateTime due = now.addSecs(-qint64(rnd.bounded(60 * 24 * 60)) * 60 + 5 * 24 * 3600);
        // Whole days begun, then one off for each closed date among that
        // many dates ending today (every full week holds each weekday once).
        const qint64 secs = due.secsTo(now);
        const qint64 begun = secs > 0 ? (secs + 86399) / 86400 : 0;
        qint64 expected = begun;
        for (qint64 k = 0; k < begun; ++k)
            if (closing.isClosed(now.date().addDays(-k)))
                --expected;
        const int got = lateDays(due, now, closing);
        ASSERT_EQ(std::max(0, got), int(std::max<qint64>(0, expected))) << due.toString(Qt::ISODate).toStdString()
                                                                        << " " << now.toString(Qt::ISODate).toStdString();
    }
}

TEST(LateFee, FeeTimesDaysWithTaxesOfTheFee)
{
    const LateFee f = lateFee(money::Currency::fromDecimalText(QStringLiteral("1.25")), 3, 7.5, 0);
    EXPECT_EQ(f.fee, money::Currency::fromDecimalText(QStringLiteral("3.75")));
    EXPECT_EQ(f.tax1, money::Currency::fromDecimalText(QStringLiteral("0.2812")));
    EXPECT_EQ(f.tax2, money::Currency());
}

} // namespace
