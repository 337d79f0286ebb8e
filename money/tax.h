#pragma once
// The tax rule: every tax is computed on one line's amount, and the taxes of
// a basket are the sums of its line taxes (never a tax of the subtotal).

#include "money/currency.h"

namespace money {

// Tax of `amount` at `ratePercent` percent: 0 when the rate is not above 0,
// else amount * (ratePercent * 0.01). The rate fraction is taken to four
// decimals (half to even) before it multiplies, so a rate counts to 0.01 %
// (7.12345 % acts as 7.12 %); the product is rounded half to even.
Currency tax(Currency amount, double ratePercent);

// The two taxes of one line; tax 2 is never computed on top of tax 1.
struct LineTaxes {
    Currency tax1;
    Currency tax2;
};
LineTaxes lineTaxes(Currency amount, double rate1Percent, double rate2Percent);

// Running sums of a basket: subtotal of the line amounts and the sums of
// the per-line taxes.
class TaxTotals {
public:
    TaxTotals(double rate1Percent, double rate2Percent)
        : m_rate1(rate1Percent), m_rate2(rate2Percent) {}

    // Adds one line and returns its taxes.
    LineTaxes addLine(Currency amount);

    Currency subtotal() const { return m_subtotal; }
    Currency tax1() const { return m_tax1; }
    Currency tax2() const { return m_tax2; }
    Currency total() const { return m_subtotal + m_tax1 + m_tax2; }

private:
    double m_rate1;
    double m_rate2;
    Currency m_subtotal;
    Currency m_tax1;
    Currency m_tax2;
};

} // namespace money
