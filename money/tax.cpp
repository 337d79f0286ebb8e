/*
 * Computes each tax on a single line's amount, and keeps a basket's sums by adding every line's
 * own taxes as it is added, so totals never tax the subtotal.
 */
#include "money/tax.h"

namespace money {

Currency tax(Currency amount, double ratePercent)
{
    if (!(ratePercent > 0)) // also a NaN rate
        return Currency();
    return amount * (ratePercent * 0.01);
}

LineTaxes lineTaxes(Currency amount, double rate1Percent, double rate2Percent)
{
    return {tax(amount, rate1Percent), tax(amount, rate2Percent)};
}

LineTaxes TaxTotals::addLine(Currency amount)
{
    const LineTaxes t = lineTaxes(amount, m_rate1, m_rate2);
    m_subtotal += amount;
    m_tax1 += t.tax1;
    m_tax2 += t.tax2;
    return t;
}

} // namespace money
