/*
 * Checks formatMoney against every named pattern in US and German locales, with Currency values
 * rounding half to even. formatFloat is checked separately, with halves away from zero, and
 * currencyText for symbol and sign placement. Malformed patterns throw invalid_argument.
 */
#include "money/format.h"

#include <gtest/gtest.h>

#include <limits>

using money::Currency;
namespace pattern = money::pattern;

namespace {

// The two locales swap the meaning of '.' and ',', so each case shows which separator a pattern
// character maps to.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kDe(QLocale::German, QLocale::Germany);

TEST(FormatMoney, PatternsAndLocaleSeparators)
{
    struct Case {
        double value;
        QString pattern;
        // The reference binds to the namespace-scope locales, which outlive the array.
        const QLocale& locale;
        const char* expected;
    };
    // Traces: "###.00" shows 0.5 as ".50", since '#' drops the insignificant zero. 999.995 rounds
    // up and carries into a new group as "1,000.00". "#,##0" gives 2 for both 1.5 and 2.5 (halves
    // to even). "000.00" pads 1.2 to "001.20".
    const Case cases[] = {
        {1234.5, pattern::kAmount, kUs, "1,234.50"},
        {1234.5, pattern::kEditAmount, kUs, "1234.50"},
        {1234.5, pattern::kTotalDue, kUs, "1234.50"},
        {1234.5, pattern::kPriceEdit, kUs, "1234.50"},
        {1234.5, pattern::kOverriddenLine, kUs, "1,234.50"},
        {1234.5, pattern::kRentPrice, kUs, "1,234.50"},
        {1234.5, pattern::kAmount, kDe, "1.234,50"},
        {1234.5, pattern::kEditAmount, kDe, "1234,50"},
        {0.5, pattern::kPriceEdit, kUs, ".50"},
        {0.5, pattern::kRentPrice, kDe, ",50"},
        {0.5, pattern::kAmount, kUs, "0.50"},
        {0, pattern::kPriceEdit, kUs, ".00"},
        {0.125, pattern::kAmount, kUs, "0.12"},  // at the cent, halves to even
        {0.135, pattern::kAmount, kUs, "0.14"},
        {-0.125, pattern::kAmount, kUs, "-0.12"},
        {-0.0049, pattern::kAmount, kUs, "0.00"}, // no sign on a zero
        {999.995, pattern::kAmount, kUs, "1,000.00"},
        {-1234567.891, pattern::kAmount, kUs, "-1,234,567.89"},
        {100, pattern::kAmount, kUs, "100.00"},
        {1.2345, QStringLiteral("0.0000"), kUs, "1.2345"},
        {1.2345, QStringLiteral("0.00000#"), kUs, "1.23450"},
        {1.5, QStringLiteral("0.0#"), kUs, "1.5"},
        {1.5, QStringLiteral("#,##0"), kUs, "2"},
        {2.5, QStringLiteral("#,##0"), kUs, "2"},
        {1.2, QStringLiteral("000.00"), kUs, "001.20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(money::formatMoney(Currency::fromDouble(c.value), c.pattern, c.locale),
                  QString::fromLatin1(c.expected))
            << c.value << " with " << c.pattern.toStdString();

    // kMin, -922337203685477.5808, rounds to .58 and keeps its sign and grouping.
    EXPECT_EQ(money::formatMoney(Currency::fromUnits(std::numeric_limits<qint64>::min()),
                                 pattern::kAmount, kUs),
              QStringLiteral("-922,337,203,685,477.58"));
    // Refused in turn: an empty pattern, a ';' section, a '$', and a ',' after the decimal point.
    for (const char* bad : {"", "0.00;(0.00)", "$0.00", "0.0,0"})
        EXPECT_THROW(money::formatMoney(Currency(), QString::fromLatin1(bad), kUs), std::invalid_argument)
            << bad;
}

TEST(FormatFloat, RoundsHalvesAwayFromZero)
{
    struct Case {
        double value;
        QString pattern;
        const QLocale& locale;
        const char* expected;
    };
    // 2.675 is stored below the half, yet gives "2.68" because it is first taken to 15 significant
    // digits. 1e20 is beyond Currency's range and still formats.
    const Case cases[] = {
        {0.125, pattern::kAmount, kUs, "0.13"},
        {-0.125, pattern::kAmount, kUs, "-0.13"},
        {2.675, pattern::kAmount, kUs, "2.68"},    // 2.67499999... in binary
        {1.005, pattern::kEditAmount, kUs, "1.01"},
        {9.995, pattern::kPriceEdit, kUs, "10.00"},
        {0.995, pattern::kPriceEdit, kUs, "1.00"},
        {0.5, pattern::kPriceEdit, kDe, ",50"},
        {1234.5, pattern::kAmount, kDe, "1.234,50"},
        {-0.001, pattern::kAmount, kUs, "0.00"},
        {1e-20, pattern::kAmount, kUs, "0.00"},
        {123456789012.345, pattern::kAmount, kUs, "123,456,789,012.35"},
        {1e20, pattern::kEditAmount, kUs, "100000000000000000000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(money::formatFloat(c.value, c.pattern, c.locale), QString::fromLatin1(c.expected))
            << c.value << " with " << c.pattern.toStdString();
    // Uses the default pattern and locale; only the sign and "INF" matter here.
    EXPECT_EQ(money::formatFloat(-std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
}

TEST(CurrencyText, SymbolBeforeGroupedAmount)
{
    // The symbol leads; for -5 the sign goes before it; an empty symbol with 0.125 gives the bare,
    // half-to-even "0.12".
    EXPECT_EQ(money::currencyText(Currency::fromDouble(1234.5), QStringLiteral("$"), kUs),
              QStringLiteral("$1,234.50"));
    EXPECT_EQ(money::currencyText(Currency::fromDouble(-5), QStringLiteral("$"), kUs),
              QStringLiteral("-$5.00"));
    EXPECT_EQ(money::currencyText(Currency::fromDouble(0.125), QString(), kUs), QStringLiteral("0.12"));
    EXPECT_EQ(money::currencyText(Currency::fromDouble(1234.5), QStringLiteral("€"), kDe),
              QStringLiteral("€1.234,50"));
}

} // namespace
