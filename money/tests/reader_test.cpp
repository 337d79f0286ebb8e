/*
 * Tests the amount readers. A RecordingPrompter captures each message, so every case can check how
 * many messages went out and what they said. The cases cover the strict double reader and the box
 * reader's rule that untouched text keeps the stored amount. They also cover the lenient reader's
 * stripping and readAmount's exact reading, including its problem codes and the maxDecimals limit.
 */
#include "money/reader.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

using money::Currency;

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kDe(QLocale::German, QLocale::Germany);

// No case here passes a field name to readAmountBox, so its refusals arrive through message.
struct RecordingPrompter : rk::Prompter {
    struct Message {
        QString caption;
        QString text;
        rk::Icon icon;
    };
    std::vector<Message> messages;

    void message(const QString& caption, const QString& text, rk::Icon icon) override
    {
        messages.push_back({caption, text, icon});
    }
    // The readers only inform; any question fails the test, and Cancel is returned just to satisfy
    // the signature.
    rk::Answer ask(const QString&, const QString&, rk::Icon, rk::Answers) override
    {
        ADD_FAILURE() << "the reader asked a question";
        return rk::Answer::Cancel;
    }
};

TEST(ReadAmountStrict, NumbersWithTheLocaleSeparator)
{
    struct Case {
        const char* text;
        const QLocale& locale;
        std::optional<double> expected;
    };
    // Refusals include "12.5" in German (a literal '.'), "1,234.50" (group separator), "1e999"
    // (beyond double) and the empty string.
    const Case cases[] = {
        {"12.5", kUs, 12.5},   {" 3 ", kUs, 3.0},       {"-0.5", kUs, -0.5},
        {".75", kUs, 0.75},    {"1e2", kUs, 100.0},     {"12,5", kDe, 12.5},
        {"12.5", kDe, {}},     {"1,234.50", kUs, {}},   {"$5", kUs, {}},
        {"abc", kUs, {}},      {"", kUs, {}},           {"1e999", kUs, {}},
        {"nan", kUs, {}},      {"-", kUs, {}},          {"12,5", kUs, {}},
    };
    for (const Case& c : cases) {
        // A fresh prompter per case keeps message counts from carrying over.
        RecordingPrompter prompter;
        const std::optional<double> got =
            money::readAmountStrict(QString::fromUtf8(c.text), prompter, c.locale);
        EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
        // Success sends no message; a refusal sends exactly one, with the caption, text and icon
        // checked below.
        if (c.expected) {
            EXPECT_TRUE(prompter.messages.empty()) << c.text;
        } else {
            ASSERT_EQ(prompter.messages.size(), 1u) << c.text;
            EXPECT_EQ(prompter.messages[0].caption, QStringLiteral("Quorvane"));
            EXPECT_EQ(prompter.messages[0].text, QStringLiteral("Invalid amount entered!"));
            EXPECT_EQ(prompter.messages[0].icon, rk::Icon::Warning);
        }
    }
}

TEST(ReadAmountBox, TextLeftAsShownKeepsTheStoredAmountExactly)
{
    // The C locale uses '.', and the "shown" text the box compares with is formatted in this same
    // locale.
    const QLocale c(QLocale::C);
    struct Case {
        const char* text;
        std::optional<qint64> original; // units
        std::optional<qint64> expected;
    };
    // "1.00" with 9950 matches the shown text and keeps 9950; "1.0" does not match and reads as
    // 10000; "" and "1e300" are refused with one message.
    const Case cases[] = {
        {"1.00", 9950, 9950},      // 0.995 is shown as 1.00: untouched, it stays
        {"1.00", 10000, 10000},
        {"1.0", 9950, 10000},      // typed: read as typed
        {"0.995", 10000, 9950},
        {"2.50", std::nullopt, 25000},
        {"-0.01", 9950, -100},
        {"abc", 9950, std::nullopt},
        {"", 9950, std::nullopt},
        {"1e300", 9950, std::nullopt}, // beyond any amount
    };
    for (const Case& k : cases) {
        RecordingPrompter prompter;
        const std::optional<Currency> original =
            k.original ? std::optional<Currency>(Currency::fromUnits(*k.original)) : std::nullopt;
        const std::optional<Currency> got = money::readAmountBox(QString::fromUtf8(k.text), original, prompter, c);
        // Asserted first so *k.expected below is only read when a value exists.
        ASSERT_EQ(got.has_value(), k.expected.has_value()) << k.text;
        if (got) {
            EXPECT_EQ(got->units(), *k.expected) << k.text;
        }
        EXPECT_EQ(prompter.messages.size(), k.expected ? 0u : 1u) << k.text;
    }
}

TEST(ReadAmountLenient, DropsEverythingButDigitsSeparatorAndMinus)
{
    struct Case {
        const char* text;
        const QLocale& locale;
        qint64 units;
    };
    // "(2.00)" loses its parentheses and reads as positive 2; "12 abc" keeps only "12". "0.00005"
    // gives 1 unit here, where readAmount gives 0.
    const Case cases[] = {
        {"$1,234.50", kUs, 12345000}, {"-3.5", kUs, -35000},
        {" 1.234,50 € ", kDe, 12345000}, {"(2.00)", kUs, 20000},
        {"12 abc", kUs, 120000},      {"0.00005", kUs, 1}, // via the floating value
        {"$-0.99", kUs, -9900},
    };
    for (const Case& c : cases)
        EXPECT_EQ(money::readAmountLenient(QString::fromUtf8(c.text), c.locale).units(), c.units)
            << c.text;

    // "1-2" and "--5" keep their minus signs and fail the number form; "$" leaves nothing to read.
    for (const char* bad : {"abc", "", "$", "1-2", "--5", "1.2.3"})
        EXPECT_THROW(money::readAmountLenient(QString::fromUtf8(bad), kUs), money::ConversionError)
            << bad;
    // The message quotes the original text in full.
    try {
        money::readAmountLenient(QStringLiteral("abc"), kUs);
        FAIL() << "no ConversionError";
    } catch (const money::ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid amount");
    }
    // Twenty nines make a valid double but exceed Currency, so this throws OverflowError rather
    // than ConversionError.
    EXPECT_THROW(money::readAmountLenient(QStringLiteral("99999999999999999999"), kUs),
                 money::OverflowError);
}

TEST(ReadAmount, ExactlyIntoCurrencyNeverThroughAFloatingNumber)
{
    using Problem = money::AmountReading::Problem;
    struct Case {
        const char* text;
        const QLocale& locale;
        int maxDecimals;
        Problem problem;
        qint64 units;
    };
    // "1234567890123.4567" keeps all 17 digits, more than a double holds. "922337203685477.5808"
    // is one unit past kMax, while its negative is exactly kMin. The maxDecimals cases trace the
    // decimals-minus-exponent count: "1.234e1" passes at 2, "1e-3" is refused.
    const Case cases[] = {
        {"1234567890123.4567", kUs, -1, Problem::None, 12345678901234567},
        {"-922337203685477.5808", kUs, -1, Problem::None, std::numeric_limits<qint64>::min()},
        {"922337203685477.5808", kUs, -1, Problem::OutOfRange, 0},
        {"0.00005", kUs, -1, Problem::None, 0},   // half a unit: to the even one
        {"0.00015", kUs, -1, Problem::None, 2},
        {"1e3", kUs, -1, Problem::None, 10000000},
        {"1.5E-2", kUs, -1, Problem::None, 150},
        {" +7 ", kUs, -1, Problem::None, 70000},
        {"12,5", kDe, -1, Problem::None, 125000},
        {"1e300", kUs, -1, Problem::OutOfRange, 0},
        {"1e99999999999", kUs, -1, Problem::OutOfRange, 0},
        {"1e-99999999999", kUs, -1, Problem::None, 0},
        {"12.34", kUs, 2, Problem::None, 123400},
        {"12.3400", kUs, 2, Problem::None, 123400},
        {"12.345", kUs, 2, Problem::TooManyDecimals, 0},
        {"1e-3", kUs, 2, Problem::TooManyDecimals, 0},
        {"1.234e1", kUs, 2, Problem::None, 123400},
        {"0.000", kUs, 2, Problem::None, 0},
        {"1,000", kUs, -1, Problem::NotANumber, 0},
        {"$4.99", kUs, -1, Problem::NotANumber, 0},
        {"NaN", kUs, -1, Problem::NotANumber, 0},
        {"inf", kUs, -1, Problem::NotANumber, 0},
        {"12.5", kDe, -1, Problem::NotANumber, 0},
        {"1e", kUs, -1, Problem::NotANumber, 0},
        {".", kUs, -1, Problem::NotANumber, 0},
        {"1 000", kUs, -1, Problem::NotANumber, 0},
        {"", kUs, -1, Problem::NotANumber, 0},
    };
    for (const Case& c : cases) {
        const money::AmountReading r = money::readAmount(QString::fromUtf8(c.text), c.locale, c.maxDecimals);
        EXPECT_EQ(r.problem, c.problem) << c.text;
        // A value is present exactly when there is no problem.
        EXPECT_EQ(r.value.has_value(), c.problem == Problem::None) << c.text;
        if (r.value) {
            EXPECT_EQ(r.value->units(), c.units) << c.text;
        }
    }
    // The box reader keeps every digit too.
    RecordingPrompter prompter;
    // With no original, the box reads the text fully, through readAmount.
    EXPECT_EQ(money::readAmountBox(QStringLiteral("1234567890123.4567"), std::nullopt, prompter, kUs)->units(),
              12345678901234567);
    EXPECT_EQ(money::readAmountExact(QStringLiteral("1234567890123.4567"), kUs).units(), 12345678901234567);
    // readAmountExact turns OutOfRange into OverflowError and every other problem into
    // ConversionError.
    EXPECT_THROW(money::readAmountExact(QStringLiteral("1e300"), kUs), money::OverflowError);
    EXPECT_THROW(money::readAmountExact(QStringLiteral("12abc"), kUs), money::ConversionError);
}

} // namespace
