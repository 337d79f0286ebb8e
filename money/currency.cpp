#include "money/currency.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace money {

namespace {

using Int128 = __int128;

constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

[[noreturn]] void overflow(const char* what)
{
    throw OverflowError(std::string("Currency overflow in ") + what);
}

qint64 checked(Int128 v, const char* what)
{
    if (v < Int128(kMin) || v > Int128(kMax))
        overflow(what);
    return qint64(v);
}

// n / d rounded to the nearest integer, halves to the even one (d > 0).
Int128 divHalfEven(Int128 n, Int128 d)
{
    Int128 q = n / d;               // truncated toward zero
    Int128 r = n % d;               // same sign as n
    const Int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > d || (twice == d && (q % 2) != 0))
        q += (n < 0) ? -1 : 1;
    return q;
}

} // namespace

Currency Currency::fromInt(qint64 whole)
{
    return Currency(checked(Int128(whole) * kScale, "fromInt"));
}

Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw OverflowError("Currency overflow: value is not a finite number");
    if (value == 0.0)
        return Currency();

    // value = mantissa * 2^exp exactly, with an integer mantissa below 2^53;
    // the scaled value mantissa * 10,000 * 2^exp is rounded with integers,
    // so no floating step in between can move a half.
    int exp = 0;
    const double frac = std::frexp(value, &exp);          // |frac| in [0.5, 1)
    const auto mantissa = qint64(std::ldexp(frac, 53));   // exact
    exp -= 53;
    if (exp >= 0) // |value| >= 2^52, so |value * 10,000| > 2^63
        overflow("fromDouble");
    const Int128 scaled = Int128(mantissa) * kScale;      // |scaled| < 2^67
    const int shift = -exp;
    if (shift > 100) // |value * 10,000| < 2^-33: rounds to zero
        return Currency();
    return Currency(checked(divHalfEven(scaled, Int128(1) << shift), "fromDouble"));
}

Currency Currency::fromDecimalText(const QString& text)
{
    const QString s = text.trimmed();
    auto bad = [&]() {
        return std::invalid_argument("'" + text.toStdString() + "' is not a decimal number");
    };
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };

    qsizetype i = 0;
    const qsizetype n = s.size();
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }

    // All mantissa digits, and how many of them follow the point.
    std::string digits;
    long long fracDigits = 0;
    bool seenPoint = false;
    for (; i < n; ++i) {
        if (isDigit(s[i])) {
            digits.push_back(char(s[i].unicode()));
            if (seenPoint)
                ++fracDigits;
        } else if (s[i] == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        throw bad();

    long long exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            expNegative = s[i] == u'-';
            ++i;
        }
        const qsizetype expStart = i;
        for (; i < n && isDigit(s[i]); ++i) {
            if (exponent < 1000000) // clamp: beyond this only overflow or zero remains
                exponent = exponent * 10 + (s[i].unicode() - u'0');
        }
        if (i == expStart)
            throw bad();
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        throw bad();

    const auto firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return Currency();
    digits.erase(0, firstNonZero);

    // units = digits * 10^power
    const long long power = exponent - fracDigits + 4;
    const auto count = static_cast<long long>(digits.size());
    if (count + power > 20) // at least 10^20 units
        overflow("fromDecimalText");

    // The digit at index `top` (if any) is the first one below the unit.
    const long long top = count + power;
    if (top < 0) // below a tenth of a unit
        return Currency();
    Int128 units = 0;
    const long long kept = std::min(top, count);
    for (long long k = 0; k < kept; ++k)
        units = units * 10 + (digits[size_t(k)] - '0');
    for (long long k = count; k < top; ++k)
        units *= 10;
    if (kept < count) { // drop the rest, rounding half to even
        const char first = digits[size_t(kept)];
        bool restNonZero = false;
        for (long long k = kept + 1; k < count; ++k)
            restNonZero = restNonZero || digits[size_t(k)] != '0';
        if (first > '5' || (first == '5' && (restNonZero || units % 2 != 0)))
            ++units;
    }
    if (negative)
        units = -units;
    return Currency(checked(units, "fromDecimalText"));
}

QString Currency::toDecimalText() const
{
    const bool negative = m_units < 0;
    const quint64 mag = negative ? quint64(0) - quint64(m_units) : quint64(m_units);
    const quint64 whole = mag / kScale;
    const quint64 frac = mag % kScale;
    QString out;
    if (negative)
        out += u'-';
    out += QString::number(whole);
    out += u'.';
    out += QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
    return out;
}

Currency Currency::operator+(Currency o) const
{
    qint64 r;
    if (__builtin_add_overflow(m_units, o.m_units, &r))
        overflow("addition");
    return Currency(r);
}

Currency Currency::operator-(Currency o) const
{
    qint64 r;
    if (__builtin_sub_overflow(m_units, o.m_units, &r))
        overflow("subtraction");
    return Currency(r);
}

Currency Currency::operator-() const
{
    if (m_units == kMin)
        overflow("negation");
    return Currency(-m_units);
}

Currency Currency::operator*(double factor) const
{
    const Currency f = fromDouble(factor);
    return Currency(checked(divHalfEven(Int128(m_units) * f.m_units, kScale), "multiplication"));
}

Currency Currency::mulInt(qint64 n) const
{
    qint64 r;
    if (__builtin_mul_overflow(m_units, n, &r))
        overflow("multiplication");
    return Currency(r);
}

Currency Currency::divInt(qint64 n) const
{
    if (n == 0)
        throw std::domain_error("Currency division by zero");
    if (m_units == kMin && n == -1)
        overflow("division");
    return Currency(m_units / n); // C++ integer division truncates toward zero
}

Currency operator-(double x, Currency a)
{
    return Currency::fromDouble(x) - a;
}

} // namespace money
