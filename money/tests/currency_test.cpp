/*
 * Table tests of Currency, which holds an amount as qint64 units of 1/10,000: fromInt(-12) is
 * -120000. The tests check conversions and half-to-even rounding, division that truncates toward
 * zero, and multiplication by a double whose factor is first taken to four decimals. They also
 * check that every overflow throws OverflowError, that a zero divisor throws domain_error, and
 * that decimal text reads and writes back unchanged.
 */
#include "money/currency.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using money::Currency;
using money::OverflowError;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// One unit is 0.0001, so units(39900) is 3.99.
Currency units(qint64 u) { return Currency::fromUnits(u); }

TEST(Currency, ConversionsAndRoundingRules)
{
    struct Case {
        const char* what;
        Currency got;
        qint64 expected;
    };
    // Worked cases: 30000 * 0.00004 is 0 because the factor rounds to 0.0000 first, and would be 1
    // unit (1.2) without that. 1 * 0.5 = 0.5 goes to the even 0, and 3 * 0.5 = 1.5 goes to 2.
    // Halving 1.2345 (12345 units) gives 6172.5, cut to 6172.
    const Case cases[] = {
        {"whole number", Currency::fromInt(-12), -120000},
        {"typed decimal", Currency::fromDouble(3.99), 39900},
        {"1.00005 is stored just above the half", Currency::fromDouble(1.00005), 10001},
        {"exact half rounds to even (down)", Currency::fromDouble(0.03125), 312},
        {"exact half rounds to even (up)", Currency::fromDouble(0.09375), 938},
        {"negative half to even", Currency::fromDouble(-0.03125), -312},
        {"below a unit", Currency::fromDouble(1e-300), 0},
        {"subnormal", Currency::fromDouble(-4.9e-324), 0},
        {"largest whole", Currency::fromInt(kMax / 10000), kMax / 10000 * 10000},
        {"halving truncates", Currency::fromDouble(2.99) / 2, 14950},
        {"halving truncates at the fourth decimal", Currency::fromDouble(1.2345) / 2, 6172},
        {"0.0005 halves to 0.0002", units(5) / 2, 2},
        {"negative division truncates toward zero", units(-5) / 2, -2},
        {"multiply, product half to even", units(12500) * 0.1, 1250},
        {"factor taken to 4 decimals first", units(30000) * 0.00004, 0},
        {"product exact half to even", units(1) * 0.5, 0},
        {"product exact half to even (up)", units(3) * 0.5, 2},
        {"negative product half", units(-3) * 0.5, -2},
        {"whole multiple", units(14950) * 3, 44850},
        {"floating minus currency", 5.0 - Currency::fromDouble(4.3192), 6808},
        {"negate", -units(7), -7},
    };
    // The label names the failing case in the output.
    for (const Case& c : cases)
        EXPECT_EQ(c.got.units(), c.expected) << c.what;

    EXPECT_DOUBLE_EQ(units(39900).toDouble(), 3.99);
    // A value written as a floating number and read back is unchanged.
    for (qint64 u : {qint64(1), qint64(-39900), qint64(123456789012345), qint64(99999999999999)})
        EXPECT_EQ(Currency::fromDouble(units(u).toDouble()).units(), u) << u;
    EXPECT_LT(units(-1), units(0));
    EXPECT_EQ(units(5) + units(-5), Currency());
}

TEST(Currency, OverflowThrowsInsteadOfWrapping)
{
    // Each lambda discards a result that would leave the qint64 range. -units(kMin) and kMin / -1
    // have no positive counterpart, and fromDouble(1e15) needs 1e19 units.
    const std::function<void()> overflows[] = {
        [] { (void)(units(kMax) + units(1)); },
        [] { (void)(units(kMin) - units(1)); },
        [] { (void)(-units(kMin)); },
        [] { (void)(units(kMax / 2 + 1) * 2); },
        [] { (void)(units(kMax) * 1.5); },
        [] { (void)(units(kMin) / qint64(-1)); },
        [] { (void)Currency::fromInt(kMax / 10000 + 1); },
        [] { (void)Currency::fromInt(kMin); },
        [] { (void)Currency::fromDouble(1e15); },
        [] { (void)Currency::fromDouble(-9.3e14); },
        [] { (void)Currency::fromDouble(std::numeric_limits<double>::infinity()); },
        [] { (void)Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()); },
        [] { (void)Currency::fromDecimalText(QStringLiteral("1e15")); },
    };
    // The index identifies which lambda failed to throw.
    for (size_t i = 0; i < std::size(overflows); ++i)
        EXPECT_THROW(overflows[i](), OverflowError) << "case " << i;

    // The edges themselves are fine.
    EXPECT_EQ((units(kMax - 1) + units(1)).units(), kMax);
    EXPECT_EQ((units(kMin + 1) - units(1)).units(), kMin);
    // 9.2e14 * 10000 = 9.2e18, still below kMax (about 9.223e18), while 1e15 above is not.
    EXPECT_EQ(Currency::fromDouble(9.2e14).units(), 9200000000000000000);
    // A zero divisor throws domain_error, not OverflowError.
    EXPECT_THROW((void)(units(1) / 0), std::domain_error);
}

TEST(Currency, DecimalText)
{
    struct Case {
        const char* text;
        qint64 units;
    };
    // Half-unit texts go to even: "0.00005" is 0.5 units, giving 0, and "0.00015" gives 2;
    // "0.000050001" is just above half, giving 1. "922337203685477.5807" is exactly kMax.
    const Case cases[] = {
        {"-12.3456", -123456}, {"1e+14", 1000000000000000000}, {"1", 10000},
        {"0.5", 5000},         {".25", 2500},                  {"7.", 70000},
        {"+3.99", 39900},      {" 2.5 ", 25000},               {"1.5E-3", 15},
        {"3.2919999999999998", 32920}, // driver text of a double
        {"0.00005", 0},        {"0.00015", 2},                 {"-0.00025", -2},
        {"0.000050001", 1},    {"0.000004999", 0},             {"1e-30", 0},
        {"0000.0001", 1},      {"-0", 0},                      {"922337203685477.5807", kMax},
        {"-922337203685477.5808", kMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Currency::fromDecimalText(QString::fromLatin1(c.text)).units(), c.units) << c.text;

    // "1,5" is refused because decimal text takes only '.', with no locale.
    for (const char* bad : {"", "abc", "1.2.3", "1e", "e5", "--1", "1,5", "nan", "inf", "1 2", "."})
        EXPECT_THROW(Currency::fromDecimalText(QString::fromLatin1(bad)), std::invalid_argument) << bad;

    // toDecimalText always writes four decimals, so the round trip below holds for kMin and kMax
    // alike.
    EXPECT_EQ(units(-123400).toDecimalText(), QStringLiteral("-12.3400"));
    EXPECT_EQ(units(5).toDecimalText(), QStringLiteral("0.0005"));
    EXPECT_EQ(units(kMin).toDecimalText(), QStringLiteral("-922337203685477.5808"));
    for (qint64 u : {kMin, kMax, qint64(-1), qint64(0), qint64(43192)})
        EXPECT_EQ(Currency::fromDecimalText(units(u).toDecimalText()).units(), u);
}

} // namespace
