/*
 * Checks the product entry dialog's OK input: a positive quantity parsed from the box, then a
 * product found by its reference in any letter case. A sale entry also needs the stored stock to
 * cover the quantity, and then returns the product's details. A delivery adds the quantity to the
 * stored stock level in a transaction of its own. Each refusal shows one warning through the
 * prompter and ends the check, so only the first failure is ever shown.
 */
#include "catalogue/products/productentry.h"

#include "db/query.h"

namespace rk::catalogue {

namespace {

struct Found {
    int prodId = 0;
    QString name;
    money::Currency price;
    int stock = 0;
};

std::optional<int> quantity(const QString& qtyText, Prompter& prompter)
{
    bool ok = false;
    // Spaces around the number are dropped before parsing; empty text or text such as "2.5" fails
    // toInt and is refused just like 0.
    const int qty = qtyText.trimmed().toInt(&ok);
    if (!ok || qty <= 0) {
        prompter.message(kCaptionSmallV, text::kQuantityBelowOne, Icon::Warning);
        return std::nullopt;
    }
    return qty;
}

std::optional<Found> findProduct(const db::Database& db, const QString& id, Prompter& prompter)
{
    // LOWER on both sides lets "cola-1" find a product stored as "COLA-1"; only the first matching
    // row is read.
    db::Query q(db, QStringLiteral("SELECT PRODID, NAME, PRICE, STOCKLEVEL FROM PRODUCTS "
                                   "WHERE LOWER(ID) = LOWER(:id)"));
    q.bind(QStringLiteral("id"), id).exec();
    if (!q.next()) {
        prompter.message(kCaptionSmallV, text::kNoSuchProductId, Icon::Warning);
        return std::nullopt;
    }
    return Found{q.toInt(QStringLiteral("PRODID")), q.text(QStringLiteral("NAME")), q.money(QStringLiteral("PRICE")),
                 q.toInt(QStringLiteral("STOCKLEVEL"))};
}

} // namespace

std::optional<ProductSaleEntry> checkSaleEntry(const db::Database& db, const QString& typedId,
                                               const QString& qtyText, Prompter& prompter)
{
    const QString id = typedId.trimmed();
    // The quantity is checked before the lookup, so a bad quantity together with an unknown ID
    // shows only the quantity warning.
    const std::optional<int> qty = quantity(qtyText, prompter);
    if (!qty)
        return std::nullopt;
    const std::optional<Found> p = findProduct(db, id, prompter);
    if (!p)
        return std::nullopt;
    if (p->stock < *qty) {
        prompter.message(kCaptionSmallV, text::kAboveStock, Icon::Warning);
        return std::nullopt;
    }
    return ProductSaleEntry{p->prodId, id, p->name, p->price, *qty};
}

bool addDeliveredStock(const db::Database& db, const QString& typedId, const QString& qtyText,
                       Prompter& prompter)
{
    const std::optional<int> qty = quantity(qtyText, prompter);
    if (!qty)
        return false;
    const std::optional<Found> p = findProduct(db, typedId.trimmed(), prompter);
    if (!p)
        return false;
    // The sum is computed in SQL from the stored value, so units sold since the lookup are kept;
    // COALESCE reads a NULL level as 0, so NULL plus 3 stores 3.
    db::Transaction tx(db);
    db::Query(db, QStringLiteral("UPDATE PRODUCTS SET STOCKLEVEL = COALESCE(STOCKLEVEL, 0) + :q WHERE PRODID = :p"))
        .bind(QStringLiteral("q"), *qty)
        .bind(QStringLiteral("p"), p->prodId)
        .exec();
    tx.commit();
    return true;
}

} // namespace rk::catalogue
