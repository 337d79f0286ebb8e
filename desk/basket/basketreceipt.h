#pragma once
// The receipt lines of a basket: one per rented or sold line, none for a
// bundle of prepaid rentals.

#include "desk/basket/transdat.h"
#include "pos/receipt.h"

#include <QList>
#include <vector>

namespace rk::basket {

QList<pos::ReceiptLine> receiptLines(const std::vector<TransDat>& lines, const QString& currencySymbol);

} // namespace rk::basket
