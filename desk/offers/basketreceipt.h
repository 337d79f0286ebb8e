#pragma once
// The receipt lines of a basket: one per rented or sold line, none for a
// bundle of prepaid rentals.

#include "desk/offers/transdat.h"
#include "pos/receipt.h"

#include <QList>
#include <vector>

namespace rk::offers {

QList<pos::ReceiptLine> receiptLines(const std::vector<TransDat>& lines, const QString& currencySymbol);

} // namespace rk::offers
