/*
 * Keeps a basket's subtotal and two tax totals equal to the sums over its lines. Every append,
 * price change and removal goes through addToTotals and takeFromTotals, so an old amount always
 * comes off before a new one goes on. A line's taxes come from money::lineTaxes at the basket's
 * two rates. appendTaxed skips that step for lines whose taxes were fixed elsewhere.
 */
#include "desk/basket/basket.h"

#include "money/tax.h"

#include <stdexcept>

namespace rk::basket {

void Basket::addToTotals(const TransDat& l)
{
    m_subtotal += l.price;
    m_tax1 += l.tax1;
    m_tax2 += l.tax2;
}

void Basket::takeFromTotals(const TransDat& l)
{
    m_subtotal -= l.price;
    m_tax1 -= l.tax1;
    m_tax2 -= l.tax2;
}

int Basket::append(TransDat line)
{
    const money::LineTaxes t = money::lineTaxes(line.price, m_rate1, m_rate2);
    line.tax1 = t.tax1;
    line.tax2 = t.tax2;
    return appendTaxed(line);
}

int Basket::appendTaxed(const TransDat& line)
{
    m_lines.push_back(line);
    addToTotals(line);
    return size() - 1;
}

void Basket::setPrice(int row, money::Currency price)
{
    // at() throws on a bad row before any total is touched, so a failed call leaves the totals as
    // they were.
    TransDat& l = m_lines.at(size_t(row));
    takeFromTotals(l);
    const money::LineTaxes t = money::lineTaxes(price, m_rate1, m_rate2);
    l.price = price;
    l.tax1 = t.tax1;
    l.tax2 = t.tax2;
    addToTotals(l);
}

TransDat Basket::takeAt(int row)
{
    if (row < 0 || row >= size())
        throw std::out_of_range("basket row out of range");
    // The line is copied before erase so that it can still be returned and its free-rental flag
    // read.
    TransDat l = m_lines[size_t(row)];
    takeFromTotals(l);
    m_lines.erase(m_lines.begin() + row);
    if (l.freeRental) {
        m_offers.freeRentalGiven = false;
        m_points.reset();
    }
    return l;
}

} // namespace rk::basket
