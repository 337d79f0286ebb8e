/*
 * Reads, writes and searches PRODUCTS rows for ProductRecord. loadProduct and newProductRecord
 * fill a record, and saveProduct writes it back: a new product is inserted whole, while an
 * existing one goes through db::postChangedColumns with the loaded copy as the baseline. The
 * anonymous helpers map empty texts and empty levels to typed NULLs on the way in, and NULL levels
 * back to empty optionals on the way out. The reference look-ups and productAfterMove return a
 * PRODID through singleKey.
 */
#include "catalogue/products/product.h"

#include "db/query.h"
#include "db/rowchange.h"

namespace rk::catalogue {

namespace {

// An empty text becomes a NULL typed as a string, so CATEGORY, INFO and the supplier columns never
// store ''.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// An empty optional binds as a NULL typed as an integer, not as 0, so an empty level box stays
// NULL in the row.
QVariant intOrNull(const std::optional<int>& i)
{
    return i ? QVariant(*i) : QVariant(QMetaType(QMetaType::Int));
}

// The NULL test comes first so a NULL level loads as an empty optional and not as the 0 that toInt
// would give.
std::optional<int> optionalInt(const db::Query& q, const QString& column)
{
    if (q.isNull(column))
        return std::nullopt;
    return q.toInt(column);
}

// Binds every column except :prodid, which the caller binds. ID and NAME are bound as given, so an
// empty one is stored as '' and never as NULL.
void bindColumns(db::Query& q, const ProductRecord& p)
{
    q.bind(QStringLiteral("id"), p.id)
        .bind(QStringLiteral("name"), p.name)
        .bind(QStringLiteral("price"), p.price)
        .bind(QStringLiteral("category"), textOrNull(p.category))
        .bind(QStringLiteral("info"), textOrNull(p.info))
        .bind(QStringLiteral("stocklevel"), intOrNull(p.stockLevel))
        .bind(QStringLiteral("reorderlevel"), intOrNull(p.reorderLevel))
        .bind(QStringLiteral("orderlevel"), intOrNull(p.orderLevel))
        .bind(QStringLiteral("supplier"), textOrNull(p.supplier))
        .bind(QStringLiteral("sphone"), textOrNull(p.sphone))
        .bind(QStringLiteral("supstocknumber"), textOrNull(p.supStockNumber));
}

// Runs the query and reads the first row. A missing row and a NULL PRODID both give nullopt, which
// covers MIN/MAX on an empty range: those return one row holding NULL.
std::optional<int> singleKey(db::Query& q)
{
    q.exec();
    if (!q.next() || q.isNull(QStringLiteral("PRODID")))
        return std::nullopt;
    return q.toInt(QStringLiteral("PRODID"));
}

} // namespace

std::optional<ProductRecord> loadProduct(const db::Database& db, int prodId)
{
    // Every listed column is read back below by name, so a column added here needs a matching
    // assignment.
    db::Query q(db, QStringLiteral("SELECT PRODID, ID, NAME, PRICE, CATEGORY, INFO, STOCKLEVEL, REORDERLEVEL, "
                                   "ORDERLEVEL, SUPPLIER, SPHONE, SUPSTOCKNUMBER FROM PRODUCTS WHERE PRODID = :prodid"));
    q.bind(QStringLiteral("prodid"), prodId).exec();
    if (!q.next())
        return std::nullopt;
    ProductRecord p;
    p.prodId = q.toInt(QStringLiteral("PRODID"));
    p.id = q.text(QStringLiteral("ID"));
    p.name = q.text(QStringLiteral("NAME"));
    p.price = q.money(QStringLiteral("PRICE"));
    p.category = q.text(QStringLiteral("CATEGORY"));
    p.info = q.text(QStringLiteral("INFO"));
    // The three levels go through optionalInt, so a NULL column yields an empty optional.
    p.stockLevel = optionalInt(q, QStringLiteral("STOCKLEVEL"));
    p.reorderLevel = optionalInt(q, QStringLiteral("REORDERLEVEL"));
    p.orderLevel = optionalInt(q, QStringLiteral("ORDERLEVEL"));
    p.supplier = q.text(QStringLiteral("SUPPLIER"));
    p.sphone = q.text(QStringLiteral("SPHONE"));
    p.supStockNumber = q.text(QStringLiteral("SUPSTOCKNUMBER"));
    return p;
}

ProductRecord newProductRecord(const db::Database& db)
{
    ProductRecord p;
    // This is only a suggestion for the reference box. The product's PRODID is taken later by
    // nextKey in saveProduct, and it can differ if another counter inserts first.
    p.id = QString::number(db::currentKey(db, QStringLiteral("GEN_PRODUCTS_ID")) + 1);
    p.price = money::Currency();
    p.stockLevel = 0;
    p.reorderLevel = 0;
    p.orderLevel = 0;
    return p;
}

namespace {

// The columns the product dialog edits, as stored.
db::Row editableRow(const ProductRecord& p)
{
    using db::textColumn;
    // Levels are bound as 64-bit numbers, and an empty optional becomes a default BoundValue.
    auto number = [](const std::optional<int>& i) { return i ? db::BoundValue{qint64(*i)} : db::BoundValue{}; };
    return {
        {QStringLiteral("ID"), p.id, true},
        {QStringLiteral("NAME"), p.name, true},
        {QStringLiteral("PRICE"), p.price},
        textColumn(QStringLiteral("CATEGORY"), p.category),
        textColumn(QStringLiteral("INFO"), p.info),
        {QStringLiteral("STOCKLEVEL"), number(p.stockLevel)},
        {QStringLiteral("REORDERLEVEL"), number(p.reorderLevel)},
        {QStringLiteral("ORDERLEVEL"), number(p.orderLevel)},
        textColumn(QStringLiteral("SUPPLIER"), p.supplier),
        textColumn(QStringLiteral("SPHONE"), p.sphone),
        textColumn(QStringLiteral("SUPSTOCKNUMBER"), p.supStockNumber),
    };
}

} // namespace

db::RowChange saveProduct(const db::Database& db, ProductRecord& product, const ProductRecord& loaded)
{
    db::Transaction tx(db);
    if (product.isNew()) {
        // The key is drawn inside the transaction, just before the insert that uses it.
        const int prodId = int(db::nextKey(db, QStringLiteral("GEN_PRODUCTS_ID")));
        db::Query q(db, QStringLiteral(
                            "INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, CATEGORY, TAXED, INFO, STOCKLEVEL, "
                            "REORDERLEVEL, ORDERLEVEL, SUPPLIER, SPHONE, SUPSTOCKNUMBER) VALUES (:prodid, :id, :name, "
                            ":price, :category, 0, :info, :stocklevel, :reorderlevel, :orderlevel, :supplier, :sphone, "
                            ":supstocknumber)"));
        q.bind(QStringLiteral("prodid"), prodId);
        bindColumns(q, product);
        q.exec();
        tx.commit();
        // PRODID is set only after the commit, so if a statement throws, the record keeps prodId 0
        // and isNew() stays true.
        product.prodId = prodId;
        return db::RowChange::Saved;
    }
    // The stock level is the sales' and adjustments' too: like every other
    // field it is written only when the window changed it, and only while
    // it still holds what the window loaded.
    const db::RowChange change = db::postChangedColumns(db, QStringLiteral("PRODUCTS"), QStringLiteral("PRODID"),
                                                        product.prodId, editableRow(loaded), editableRow(product));
    // Only Saved commits. Any other result returns with the transaction left uncommitted, and the
    // caller turns that result into a refusal.
    if (change == db::RowChange::Saved)
        tx.commit();
    return change;
}

bool deleteProduct(const db::Database& db, int prodId)
{
    db::Transaction tx(db);
    db::Query q(db, QStringLiteral("DELETE FROM PRODUCTS WHERE PRODID = :prodid"));
    q.bind(QStringLiteral("prodid"), prodId).exec();
    // The count is read before the commit. The transaction commits even when no row matched, and
    // the caller gets false.
    const bool deleted = q.rowsAffected() > 0;
    tx.commit();
    return deleted;
}

QStringList productCategories(const db::Database& db)
{
    // `<> ''` also drops NULL categories, because a comparison with NULL is never true in SQL.
    db::Query q(db, QStringLiteral("SELECT DISTINCT CATEGORY FROM PRODUCTS WHERE CATEGORY <> '' ORDER BY CATEGORY ASC"));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(QStringLiteral("CATEGORY"));
    return out;
}

std::optional<int> findProductByReference(const db::Database& db, const QString& reference)
{
    // The reference is trimmed here, so " abc " finds "ABC".
    db::Query q(db, QStringLiteral("SELECT FIRST 1 PRODID FROM PRODUCTS WHERE LOWER(ID) = LOWER(:ref)"));
    q.bind(QStringLiteral("ref"), reference.trimmed());
    return singleKey(q);
}

bool productReferenceExists(const db::Database& db, const QString& reference)
{
    db::Query q(db, QStringLiteral("SELECT FIRST 1 PRODID FROM PRODUCTS WHERE LOWER(ID) = LOWER(:ref)"));
    // Unlike findProductByReference, this binds the reference as given; ProductEditor::validate
    // trims it before calling.
    q.bind(QStringLiteral("ref"), reference);
    return singleKey(q).has_value();
}

bool productReferenceUsedByOther(const db::Database& db, const QString& reference, int prodId)
{
    // The case-blind condition lets the expression index find the
    // candidates; the exact one decides.
    db::Query q(db, QStringLiteral("SELECT FIRST 1 PRODID FROM PRODUCTS WHERE LOWER(ID) = LOWER(:ref) "
                                   "AND ID = :exact AND PRODID <> :prodid"));
    // PRODID <> :prodid keeps a product from clashing with itself. Because the exact test also
    // applies, "abc" held by another product does not block "ABC".
    q.bind(QStringLiteral("ref"), reference)
        .bind(QStringLiteral("exact"), reference)
        .bind(QStringLiteral("prodid"), prodId);
    return singleKey(q).has_value();
}

std::optional<int> productAfterMove(const db::Database& db, int fromProdId, ProductMove move)
{
    // A new product (PRODID 0) has no place in the order, so Prior jumps to the last row and Next
    // to the first.
    if (fromProdId == 0 && move == ProductMove::Prior)
        move = ProductMove::Last;
    else if (fromProdId == 0 && move == ProductMove::Next)
        move = ProductMove::First;
    QString sql;
    switch (move) {
    case ProductMove::First: sql = QStringLiteral("SELECT MIN(PRODID) AS PRODID FROM PRODUCTS"); break;
    case ProductMove::Last: sql = QStringLiteral("SELECT MAX(PRODID) AS PRODID FROM PRODUCTS"); break;
    // Example: with PRODIDs 3, 7 and 9, Next from 7 gives MIN over {9}, which is 9. Next from 9
    // gives MIN over nothing, which is NULL, so singleKey returns nullopt.
    case ProductMove::Next: sql = QStringLiteral("SELECT MIN(PRODID) AS PRODID FROM PRODUCTS WHERE PRODID > :from"); break;
    case ProductMove::Prior: sql = QStringLiteral("SELECT MAX(PRODID) AS PRODID FROM PRODUCTS WHERE PRODID < :from"); break;
    }
    db::Query q(db, sql);
    // Only Next and Prior have the :from parameter, so only they bind it.
    if (move == ProductMove::Next || move == ProductMove::Prior)
        q.bind(QStringLiteral("from"), fromProdId);
    return singleKey(q);
}

} // namespace rk::catalogue
