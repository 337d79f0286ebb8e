/*
 * Turns basket lines into receipt lines in basket order. Prepaid bundles are skipped. Rented items
 * print with their due moment. Every other line prints as sold, with the product's quantity or a
 * count of one for a sold rental copy.
 */
#include "desk/basket/basketreceipt.h"

namespace rk::basket {

QList<pos::ReceiptLine> receiptLines(const std::vector<TransDat>& lines, const QString& currencySymbol)
{
    QList<pos::ReceiptLine> out;
    for (const TransDat& l : lines) {
        if (l.kind == kPrepaidBundleLine)
            continue;
        if (l.isRented())
            out << pos::rentedLine(l.dueDate, l.title, l.price, currencySymbol);
        else // a product, or a rental item sold (one copy)
            out << pos::soldLine(l.kind == kProductLine ? l.qty : 1, l.title, l.price, currencySymbol);
    }
    return out;
}

} // namespace rk::basket
