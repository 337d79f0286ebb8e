/*
 * Writes the database side of a basket line inside the caller's transaction. A copy leaves the
 * shelf only through an UPDATE or DELETE limited by kOnShelf. A row count other than one means
 * another counter got there first, and that comes back as copyTakenMessage text rather than an
 * exception. postSaleLine writes the SALES row first, then either removes the sold copy or lowers
 * the product's stock and checks its reorder level. postCopyOut applies the same shelf guard to a
 * rented copy.
 */
#include "desk/basket/saleposting.h"

#include "common/codes.h"
#include "common/dates.h"
#include "db/query.h"
#include "db/rowchange.h"
#include "ledger/ledger.h"

#include <algorithm>

namespace rk::basket {

namespace {

// A copy leaves the shelf only while it is still there.
const QString kOnShelf = QStringLiteral("AVAIL IN ('Available', 'For Sale')");

bool setSold(const db::Database& db, const TransDat& l, bool deleteSold)
{
    // One statement serves both paths, and the kOnShelf condition on the WHERE makes the change
    // happen only while the copy is still on the shelf.
    db::Query q(db, deleteSold ? QStringLiteral("DELETE FROM INVENTORY WHERE FILMID = :film AND ") + kOnShelf
                               : QStringLiteral("UPDATE INVENTORY SET AVAIL = '") + code::kSold +
                                     QStringLiteral("' WHERE FILMID = :film AND ") + kOnShelf);
    q.bind(QStringLiteral("film"), l.itemId).exec();
    // Zero rows means the copy was no longer on the shelf, or not there at all.
    return q.rowsAffected() == 1;
}

void insertSaleRow(const db::Database& db, qint64 transId, const TransDat& l)
{
    const bool rentalItem = l.kind == kRentalItemLine;
    db::Query q(db, QStringLiteral("INSERT INTO SALES (TRANSREF, PRODID, QTY, SUBTOTAL, TAX1, TAX2, TOTAL, "
                                   "RENTALSALE, PRODUCT) VALUES (:trans, :prod, :qty, :sub, :tax1, :tax2, :total, "
                                   ":rentalsale, :product)"));
    q.bind(QStringLiteral("trans"), transId)
        .bind(QStringLiteral("prod"), l.itemId)
        .bind(QStringLiteral("qty"), rentalItem ? std::max(l.qty, 1) : l.qty)
        .bind(QStringLiteral("sub"), l.price)
        .bind(QStringLiteral("tax1"), l.tax1)
        .bind(QStringLiteral("tax2"), l.tax2)
        .bind(QStringLiteral("total"), l.tax1 + l.tax2 + l.price)
        .bind(QStringLiteral("rentalsale"), int(rentalItem ? code::SaleLine::RentalItem : code::SaleLine::Product))
        .bind(QStringLiteral("product"), l.title)
        .exec();
}

} // namespace

QString copyTakenMessage(const TransDat& l)
{
    return QStringLiteral("Item %1 (%2) has just been rented or sold at another counter. "
                          "Remove it from the list and check out again.")
        .arg(l.ref, l.title);
}

bool postCopyOut(const db::Database& db, const TransDat& l, const QDate& today)
{
    db::Query q(db, QStringLiteral("UPDATE INVENTORY SET AVAIL = :avail, DUE = :due, LASTRENTED = :today "
                                   "WHERE FILMID = :film AND ") + kOnShelf);
    // AVAIL carries the due prefix followed by the full due moment as text, while DUE keeps only
    // its date.
    q.bind(QStringLiteral("avail"), code::kDuePrefix + dateTimeText(l.dueDate))
        .bind(QStringLiteral("due"), l.dueDate.date())
        .bind(QStringLiteral("today"), today)
        .bind(QStringLiteral("film"), l.itemId)
        .exec();
    return q.rowsAffected() == 1;
}

SaleLinePosted postSaleLine(const db::Database& db, qint64 transId, const TransDat& l, bool deleteSold)
{
    SaleLinePosted r;
    // The SALES row goes in before the copy or stock change; on a refusal the caller's rollback
    // removes it again.
    insertSaleRow(db, transId, l);
    if (l.kind == kRentalItemLine) {
        if (!setSold(db, l, deleteSold))
            r.refusal = copyTakenMessage(l);
        return r;
    }
    // Stock is lowered by qty relative to the stored level; an empty result is taken to mean the
    // product is gone.
    const std::optional<int> level = ledger::postStockChange(db, l.itemId, -l.qty);
    if (!level) {
        r.refusal = db::goneMessage(QStringLiteral("product \"%1\"").arg(l.title));
        return r;
    }
    db::Query q(db, QStringLiteral("SELECT NAME, REORDERLEVEL FROM PRODUCTS WHERE PRODID = :p"));
    q.bind(QStringLiteral("p"), l.itemId).exec();
    // Flags a reorder when REORDERLEVEL is set and the new level is at or below it: level 3 with
    // reorder 3 is flagged, level 4 is not. A NULL reorder level never flags.
    if (q.next() && !q.isNull(QStringLiteral("REORDERLEVEL")) && q.toInt(QStringLiteral("REORDERLEVEL")) >= *level)
        r.reorderProduct = q.text(QStringLiteral("NAME"));
    return r;
}

} // namespace rk::basket
