#pragma once
// Currency: a signed 64-bit count of 1/10,000 units.
//
// Two rounding rules, named at every call site:
//  * converting from floating and multiplying by a floating factor round to
//    the nearest unit, halves to the even unit;
//  * dividing by a whole number truncates toward zero.
// Overflow throws money::OverflowError; nothing wraps silently.

#include <QString>
#include <QtGlobal>
#include <compare>
#include <stdexcept>

namespace money {

class OverflowError : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

class Currency {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromUnits(qint64 units) { return Currency(units); }
    static Currency fromInt(qint64 whole);      // exact
    static Currency fromDouble(double value);   // x 10,000, half to even; NaN/inf throw OverflowError
    // Exact reading of decimal text such as "-12.3456" or "1e+14" (the form
    // the database driver hands back); throws std::invalid_argument.
    static Currency fromDecimalText(const QString& text);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) * 0.0001; }
    // Exact decimal text with four decimals ("-12.3400"), for SQL parameters.
    QString toDecimalText() const;

    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }

    Currency operator*(double factor) const;  // factor to Currency first, product half to even
    Currency operator*(int n) const { return mulInt(n); }
    Currency operator*(qint64 n) const { return mulInt(n); }
    Currency operator/(int n) const { return divInt(n); }
    Currency operator/(qint64 n) const { return divInt(n); }

    Currency mulInt(qint64 n) const;          // exact
    Currency divInt(qint64 n) const;          // truncated toward zero; n == 0 throws std::domain_error

    constexpr bool isZero() const { return m_units == 0; }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    constexpr explicit Currency(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

// floating x - a: x converted to Currency first.
Currency operator-(double x, Currency a);

} // namespace money
