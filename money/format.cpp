/*
 * Formats Currency and double values from a small number pattern of '#', '0', ',' and one '.'.
 * parsePattern turns the pattern into counts of forced and maximum digits plus a grouping flag.
 * formatUnits, for Currency, rounds its four stored decimals half to even; formatFloat takes 15
 * significant digits and rounds half away from zero. Both produce digit strings that render lays
 * out with the locale's group separator and decimal point. currencyText puts the symbol after any
 * minus sign.
 */
#include "money/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace money {

namespace {

struct PatternSpec {
    int minInt = 0;     // integer digits always shown
    bool grouped = false;
    int minFrac = 0;    // decimals always shown
    int maxFrac = 0;    // decimals shown at most
};

// Example: ",0.00" is grouped with minInt 1 and two decimals forced and allowed. "#,##0.0#" has
// four placeholders with the first '0' at index 3, so minInt 1, minFrac 1 and maxFrac 2.
PatternSpec parsePattern(const QString& pattern)
{
    auto bad = [&]() {
        return std::invalid_argument("unsupported number pattern '" + pattern.toStdString() + "'");
    };
    if (pattern.isEmpty())
        throw bad();
    PatternSpec spec;
    const qsizetype point = pattern.indexOf(u'.');
    // Without a point the whole pattern is the integer part and there are no decimals, so maxFrac
    // stays 0.
    const QStringView intPart = QStringView(pattern).left(point < 0 ? pattern.size() : point);
    const QStringView fracPart = point < 0 ? QStringView() : QStringView(pattern).mid(point + 1);

    // Integer digits are forced from the leftmost '0' to the point.
    int placeholders = 0;
    int firstZero = -1;
    for (QChar c : intPart) {
        if (c == u',') {
            spec.grouped = true;
        } else if (c == u'#' || c == u'0') {
            if (c == u'0' && firstZero < 0)
                firstZero = placeholders;
            ++placeholders;
        } else {
            throw bad();
        }
    }
    // If the integer part has no '0', minInt is 0, so a value below one loses its integer digit:
    // "#.##" formats 0.5 as ".5".
    spec.minInt = firstZero < 0 ? 0 : placeholders - firstZero;

    // Decimals are forced up to the rightmost '0'.
    for (QChar c : fracPart) {
        if (c != u'#' && c != u'0')
            throw bad();
        ++spec.maxFrac;
        if (c == u'0')
            spec.minFrac = spec.maxFrac;
    }
    return spec;
}

// Lays out an unsigned decimal given as its integer digits and exactly
// spec.maxFrac decimals.
QString render(bool negative, QString intDigits, QString fracDigits, const PatternSpec& spec,
               const QLocale& locale)
{
    // Leading zeros are stripped before zero is decided and then padded back to minInt. A value
    // that rounds to zero therefore never gets a minus sign.
    qsizetype lead = 0;
    while (lead < intDigits.size() && intDigits[lead] == u'0')
        ++lead;
    intDigits.remove(0, lead);
    const bool zero = intDigits.isEmpty() && QString(fracDigits).remove(u'0').isEmpty();

    while (intDigits.size() < spec.minInt)
        intDigits.prepend(u'0');
    // Trailing zeros are dropped only down to minFrac; forced decimals stay.
    while (fracDigits.size() > spec.minFrac && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);

    QString out;
    if (negative && !zero)
        out += u'-';
    if (spec.grouped && intDigits.size() > 3) {
        const QString sep = locale.groupSeparator();
        // The first group takes the remainder. For "1234567" it is "1", followed by ",234" and
        // ",567".
        const qsizetype first = intDigits.size() % 3 == 0 ? 3 : intDigits.size() % 3;
        out += intDigits.left(first);
        for (qsizetype k = first; k < intDigits.size(); k += 3)
            out += sep + intDigits.mid(k, 3);
    } else {
        out += intDigits;
    }
    if (!fracDigits.isEmpty())
        out += locale.decimalPoint() + fracDigits;
    return out;
}

quint64 pow10(int n)
{
    quint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

QString formatUnits(Currency value, const PatternSpec& spec, const QLocale& locale)
{
    const bool negative = value.units() < 0;
    // The magnitude is taken through unsigned negation, so the smallest qint64 does not overflow.
    quint64 mag = negative ? quint64(0) - quint64(value.units()) : quint64(value.units());
    int decimals = spec.maxFrac;
    // Example with two decimals: 12345 units (1.2345) gives step 100, rest 45 and mag 123, which
    // stays 123, giving "1.23". 12350 units gives rest 50 and an odd 123, so 124. 12250 units
    // stays at the even 122.
    if (decimals < 4) {
        // Round to the shown decimals, halves to the even last digit.
        const quint64 step = pow10(4 - decimals);
        const quint64 rest = mag % step;
        mag /= step;
        if (rest * 2 > step || (rest * 2 == step && mag % 2 != 0))
            ++mag;
    } else {
        // Beyond four decimals there is nothing to round; the extra places are zeros appended
        // below.
        decimals = 4;
    }
    const quint64 scale = pow10(decimals);
    QString frac = decimals > 0
        ? QStringLiteral("%1").arg(mag % scale, decimals, 10, QLatin1Char('0'))
        : QString();
    frac += QString(spec.maxFrac - decimals, u'0');
    return render(negative, QString::number(mag / scale), frac, spec, locale);
}

// Adds one to a string of decimal digits; returns the carry out of it.
bool increment(QString& digits)
{
    for (qsizetype k = digits.size() - 1; k >= 0; --k) {
        if (digits[k] == u'9') {
            digits[k] = u'0';
        } else {
            digits[k] = QChar(digits[k].unicode() + 1);
            return false;
        }
    }
    return true;
}

} // namespace

QString formatMoney(Currency value, const QString& pattern, const QLocale& locale)
{
    return formatUnits(value, parsePattern(pattern), locale);
}

QString formatFloat(double value, const QString& pattern, const QLocale& locale)
{
    const PatternSpec spec = parsePattern(pattern);
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // 15 significant digits: d.dddddddddddddde±x
    char buf[40];
    // Example: 1234.5 prints as "1.23450000000000e+03", so the mantissa is "123450000000000", the
    // exponent 3 and intCount 4.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const QString text = QString::fromLatin1(buf);
    const qsizetype e = text.indexOf(u'e');
    const QString mantissa = text.left(1) + text.mid(2, e - 2);   // 15 digits
    const int exponent = std::atoi(buf + e + 1);
    const int intCount = exponent + 1;  // digits before the point

    QString intDigits;
    QString fracDigits;
    // A value below one has no integer digits. For 0.05 the exponent is -2 and intCount -1, so one
    // '0' is put ahead of the mantissa.
    if (intCount <= 0) {
        fracDigits = QString(-intCount, u'0') + mantissa;
    } else if (intCount >= mantissa.size()) {
        intDigits = mantissa + QString(intCount - mantissa.size(), u'0');
    } else {
        intDigits = mantissa.left(intCount);
        fracDigits = mantissa.mid(intCount);
    }

    // Round to the shown decimals, halves away from zero.
    if (fracDigits.size() > spec.maxFrac) {
        // Only the first dropped digit decides. With integer "9" and decimals "995" shown at two
        // decimals, "99" plus one gives "000" with a carry, so "1000" splits into "10" and "00".
        const bool up = fracDigits[spec.maxFrac] >= u'5';
        fracDigits.truncate(spec.maxFrac);
        if (up) {
            QString all = intDigits + fracDigits;
            if (increment(all))
                all.prepend(u'1');
            intDigits = all.left(all.size() - spec.maxFrac);
            fracDigits = all.right(spec.maxFrac);
        }
    }
    // The decimals are padded to exactly maxFrac, as render expects.
    fracDigits += QString(spec.maxFrac - fracDigits.size(), u'0');
    return render(value < 0, intDigits, fracDigits, spec, locale);
}

QString currencyText(Currency value, const QString& symbol, const QLocale& locale)
{
    // The pattern is parsed once, on the first call: grouped, at least one integer digit, exactly
    // two decimals.
    static const PatternSpec spec = parsePattern(QStringLiteral(",0.00"));
    const QString amount = formatUnits(value, spec, locale);
    // The minus sign moves ahead of the symbol: with symbol S, -5.00 becomes -S5.00.
    if (amount.startsWith(u'-'))
        return u'-' + symbol + amount.mid(1);
    return symbol + amount;
}

} // namespace money
