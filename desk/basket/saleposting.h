#pragma once
// Posting a basket line that sells something, shared by the rental
// checkout and the sale: the SALES row, then the product's stock or the
// sold copy.

#include "db/connection.h"
#include "desk/basket/transdat.h"

#include <QString>

namespace rk::basket {

struct SaleLinePosted {
    QString refusal;        // not empty: the caller rolls back and shows it
    QString reorderProduct; // the product's name when it reached its reorder level
};

// Inside the caller's transaction: the SALES row of `line` (a product, or a
// rental item sold); a product's stock lowered by the quantity, relative to
// the stored level; a sold copy deleted (`deleteSold`) or marked
// "**Sold**" — only while it is still on the shelf: a copy another counter
// rented or sold meanwhile refuses.
SaleLinePosted postSaleLine(const db::Database& db, qint64 transId, const TransDat& line, bool deleteSold);

// Sets a rented copy out with its due text and dates, only while it is on
// the shelf. False when another counter took it meanwhile.
bool postCopyOut(const db::Database& db, const TransDat& line, const QDate& today);

// "Item <ref> (<title>) has just been rented or sold at another counter. ..."
QString copyTakenMessage(const TransDat& line);

} // namespace rk::basket
