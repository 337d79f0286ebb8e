/*
 * Builds the product search query from a chosen field and a typed text, turns its rows into plain
 * records, and applies the OK checks of the search window. The field chooses both the filtered
 * column and the sort order. An empty search term drops the filter, so every product is listed.
 */
#include "catalogue/products/productsearch.h"
#include "db/searchtext.h"

namespace rk::catalogue {

namespace {

QString columnOf(ProductSearchField f)
{
    switch (f) {
    case ProductSearchField::Name: return QStringLiteral("NAME");
    case ProductSearchField::Category: return QStringLiteral("CATEGORY");
    case ProductSearchField::Supplier: return QStringLiteral("SUPPLIER");
    case ProductSearchField::Id: return QStringLiteral("ID");
    }
    // This is reached only for a value outside the enum, and falls back to the Name column.
    return QStringLiteral("NAME");
}

} // namespace

const QStringList& productSearchFieldNames()
{
    static const QStringList names = {QStringLiteral("Name"), QStringLiteral("Category"), QStringLiteral("Supplier"),
                                      QStringLiteral("ID")};
    return names;
}

db::Query productSearchQuery(const db::Database& db, ProductSearchField field, const QString& text)
{
    const QString column = columnOf(field);
    const QString term = db::searchTerm(text);
    QString sql = QStringLiteral("SELECT ID, NAME, CATEGORY, SUPPLIER, STOCKLEVEL, PRODID FROM PRODUCTS");
    if (!term.isEmpty())
        sql += QStringLiteral(" WHERE LOWER(%1) LIKE LOWER(CAST(:pattern AS VARCHAR(4000)))").arg(column) + db::kLikeEscape;
    sql += QStringLiteral(" ORDER BY ") + column + QStringLiteral(" ASC");
    db::Query q(db, sql);
    if (!term.isEmpty())
        q.bind(QStringLiteral("pattern"), db::containsPattern(term));
    q.exec();
    return q;
}

ProductSearchRow productSearchRow(const db::Query& q)
{
    ProductSearchRow r;
    r.prodId = q.toInt(QStringLiteral("PRODID"));
    r.id = q.text(QStringLiteral("ID"));
    r.name = q.text(QStringLiteral("NAME"));
    r.category = q.text(QStringLiteral("CATEGORY"));
    r.supplier = q.text(QStringLiteral("SUPPLIER"));
    r.stockLevel = q.toInt(QStringLiteral("STOCKLEVEL"), 0);
    return r;
}

QList<ProductSearchRow> searchProducts(const db::Database& db, ProductSearchField field, const QString& text)
{
    db::Query q = productSearchQuery(db, field, text);
    QList<ProductSearchRow> out;
    while (q.next())
        out.append(productSearchRow(q));
    return out;
}

std::optional<ProductChoice> acceptProductChoice(const ProductSearchRow* selected, ProductSearchMode mode,
                                                 rk::Prompter& prompter)
{
    const QString caption = QStringLiteral("item");
    // The stock check needs a selected row, so an empty list in either mode falls through to the
    // "No item Selected" message.
    if (mode == ProductSearchMode::Sale && selected && selected->stockLevel == 0) {
        prompter.message(caption, QStringLiteral("Stock level for this item is 0!"), rk::Icon::Warning);
        return std::nullopt;
    }
    if (!selected) {
        prompter.message(caption, QStringLiteral("No item Selected"), rk::Icon::Warning);
        return std::nullopt;
    }
    return ProductChoice{selected->prodId, selected->id, selected->stockLevel};
}

} // namespace rk::catalogue
