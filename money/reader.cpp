/*
 * Reads typed amounts in two ways. split breaks strict text into sign, whole digits, decimals and
 * exponent. readAmount rebuilds those parts as one canonical decimal string for
 * Currency::fromDecimalText and turns its exceptions into AmountReading problems, which
 * readAmountExact turns back into exceptions. parseNumber checks the same strict form but yields a
 * double, used by readAmountStrict and, after stripping, by readAmountLenient through
 * Currency::fromDouble. readAmountBox compares the text with the formatted original before reading
 * anything, and messages go to the Prompter only on refusal.
 */
#include "money/reader.h"
#include "money/format.h"

#include <QRegularExpression>

namespace money {

namespace {

// A plain number with the locale's decimal separator; nullopt otherwise.
std::optional<double> parseNumber(const QString& text, const QLocale& locale)
{
    QString s = text.trimmed();
    const QString decimal = locale.decimalPoint();
    if (decimal != QLatin1String(".")) {
        if (s.contains(u'.'))
            return std::nullopt;
        s.replace(decimal, QStringLiteral("."));
    }
    // One digit is required on at least one side of the point, so ".", "-", "nan", "inf" and
    // grouped text such as "1,234.50" fail here.
    static const QRegularExpression number(QRegularExpression::anchoredPattern(
        QStringLiteral(R"([+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)")));
    if (!number.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(s, &ok);
    // The pattern has already matched, so a failure here can only be a value beyond double, such
    // as "1e999".
    if (!ok) // out of the floating range
        return std::nullopt;
    return value;
}

// The parts of a strict amount: sign, whole digits, decimal digits, exponent.
struct Parts {
    QString sign, whole, decimals, exponent;
};

// Here both digit groups may match empty, so the test below refuses texts with no digit at all,
// such as "." or "-5e"-style leftovers; "7." still passes with empty decimals.
std::optional<Parts> split(const QString& text, const QLocale& locale)
{
    QString s = text.trimmed();
    const QString decimal = locale.decimalPoint();
    if (decimal != QLatin1String(".")) {
        if (s.contains(u'.'))
            return std::nullopt;
        s.replace(decimal, QStringLiteral("."));
    }
    static const QRegularExpression number(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?)")));
    const QRegularExpressionMatch m = number.match(s);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    return Parts{m.captured(1), m.captured(2), m.captured(3), m.captured(4)};
}

} // namespace

AmountReading readAmount(const QString& text, const QLocale& locale, int maxDecimals)
{
    AmountReading r;
    const std::optional<Parts> parts = split(text, locale);
    if (!parts)
        return r;
    // The exponent as far as it matters: beyond a few digits the amount is
    // out of range or below the smallest unit either way.
    QString exponentDigits = parts->exponent;
    // The sign is noted and stripped, leading zeros go (one digit is kept, so "e000" is 0), and
    // more than six digits clamp to 999999 so toInt cannot overflow: "1e99999999999" ends
    // OutOfRange and "1e-99999999999" reads as 0.
    const bool negativeExponent = exponentDigits.startsWith(u'-');
    exponentDigits.remove(u'+').remove(u'-');
    while (exponentDigits.size() > 1 && exponentDigits.startsWith(u'0'))
        exponentDigits.remove(0, 1);
    if (exponentDigits.size() > 6)
        exponentDigits = QStringLiteral("999999");
    const int exponent = exponentDigits.isEmpty() ? 0 : (negativeExponent ? -1 : 1) * exponentDigits.toInt();
    // Decimal places are the decimals without trailing zeros, minus the exponent: "1.234e1" gives
    // 3 - 1 = 2, allowed at 2; "1e-3" gives 0 + 3 = 3, refused. An all-zero amount such as "0e-5"
    // is never refused.
    if (maxDecimals >= 0) {
        QString decimals = parts->decimals;
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        const QString significant = (parts->whole + decimals);
        const bool allZero = !significant.contains(QRegularExpression(QStringLiteral("[1-9]")));
        if (!allZero && qint64(decimals.size()) - exponent > maxDecimals) {
            r.problem = AmountReading::Problem::TooManyDecimals;
            return r;
        }
    }
    // An empty whole part becomes "0", so ".25" turns into "0.25e0" and " +7 " into "+7.e0"; the
    // point and exponent are always written out.
    const QString canonical = parts->sign + (parts->whole.isEmpty() ? QStringLiteral("0") : parts->whole) +
                              QLatin1Char('.') + parts->decimals + QLatin1Char('e') + QString::number(exponent);
    // value is set only when fromDecimalText returns; OverflowError maps to OutOfRange,
    // invalid_argument to NotANumber.
    try {
        r.value = Currency::fromDecimalText(canonical);
        r.problem = AmountReading::Problem::None;
    } catch (const OverflowError&) {
        r.problem = AmountReading::Problem::OutOfRange;
    } catch (const std::invalid_argument&) {
        r.problem = AmountReading::Problem::NotANumber;
    }
    return r;
}

// The text in each exception message is cut to its first 40 characters.
Currency readAmountExact(const QString& text, const QLocale& locale)
{
    const AmountReading r = readAmount(text, locale);
    if (r.problem == AmountReading::Problem::OutOfRange)
        throw OverflowError("'" + text.left(40).toStdString() + "' is out of range");
    if (!r.ok())
        throw ConversionError("'" + text.left(40).toStdString() + "' is not a valid amount");
    return *r.value;
}

// None and NotANumber fall through to the detail that only names the box.
QString amountProblemDetail(const AmountReading& reading, const QString& field)
{
    switch (reading.problem) {
    case AmountReading::Problem::OutOfRange:
        return QStringLiteral("In \"%1\": the amount is out of range.").arg(field);
    case AmountReading::Problem::TooManyDecimals:
        return QStringLiteral("In \"%1\": an amount here has at most two decimals.").arg(field);
    case AmountReading::Problem::None:
    case AmountReading::Problem::NotANumber:
        break;
    }
    return QStringLiteral("In \"%1\".").arg(field);
}

std::optional<double> readAmountStrict(const QString& text, rk::Prompter& prompter,
                                       const QLocale& locale)
{
    std::optional<double> value = parseNumber(text, locale);
    if (!value)
        prompter.message(rk::kCaptionSmallV, QStringLiteral("Invalid amount entered!"),
                         rk::Icon::Warning);
    return value;
}

std::optional<Currency> readAmountBox(const QString& text, const std::optional<Currency>& original,
                                      rk::Prompter& prompter, const QLocale& locale, const QString& field,
                                      const QString& caption)
{
    // The comparison uses kEditAmount in the same locale as the dialog, so an untouched box
    // holding 9950 units, shown "1.00", returns those 9950 units; any edit, even "1.0", is read
    // fresh.
    if (original && text == formatMoney(*original, pattern::kEditAmount, locale))
        return original;
    const AmountReading reading = readAmount(text, locale);
    if (reading.ok())
        return reading.value;
    const QString refusal = QStringLiteral("Invalid amount entered!");
    // Without a field name the plain message is used; with one, the detail from
    // amountProblemDetail is added.
    if (field.isEmpty())
        prompter.message(caption, refusal, rk::Icon::Warning);
    else
        prompter.detailedMessage(caption, refusal, amountProblemDetail(reading, field), rk::Icon::Warning);
    return std::nullopt;
}

// Every character of the decimal separator is kept, and so is each '-'. "(2.00)" becomes "2.00", a
// positive value; "$-0.99" becomes "-0.99"; German "1.234,50" becomes "1234,50". Text such as
// "1-2" keeps its minus and fails parseNumber.
Currency readAmountLenient(const QString& text, const QLocale& locale)
{
    const QString decimal = locale.decimalPoint();
    QString kept;
    for (QChar c : text.trimmed()) {
        if ((c >= u'0' && c <= u'9') || c == u'-' || decimal.contains(c))
            kept += c;
    }
    const std::optional<double> value = parseNumber(kept, locale);
    if (!value)
        throw ConversionError("'" + text.toStdString() + "' is not a valid amount");
    // The value goes through a double, so its rounding can differ from readAmount's: "0.00005"
    // gives 1 unit here. An OverflowError from fromDouble passes out unchanged.
    return Currency::fromDouble(*value);
}

} // namespace money
