#pragma once
// The product search behind the product search window: a field, a
// "contains" text matched literally in any letter case, and the checks of
// its "Ok" in the window's two modes.

#include "common/prompter.h"
#include "db/query.h"

#include <QList>
#include <optional>

namespace rk::catalogue {

// The "Field" list, in its order; the window starts at Name.
enum class ProductSearchField { Name, Category, Supplier, Id };
const QStringList& productSearchFieldNames(); // "Name", "Category", "Supplier", "ID"
inline constexpr ProductSearchField kDefaultProductSearchField = ProductSearchField::Name;

// Who opened the window.
enum class ProductSearchMode {
    Sale = 1,   // the sale's product entry: a product without stock cannot be chosen
    Picker = 2, // the reference picker: any product
};

// The columns of the result, in this order: ID, NAME, CATEGORY, SUPPLIER,
// STOCKLEVEL, PRODID; sorted by the field, ascending. An empty text (after
// lower-casing and trimming) lists every product.
db::Query productSearchQuery(const db::Database& db, ProductSearchField field, const QString& text);

struct ProductSearchRow {
    int prodId = 0;
    QString id, name, category, supplier;
    int stockLevel = 0; // NULL reads as 0
};
ProductSearchRow productSearchRow(const db::Query& q);
QList<ProductSearchRow> searchProducts(const db::Database& db, ProductSearchField field, const QString& text);

// The window's answer.
struct ProductChoice {
    int prodId = 0;
    QString id;
    int stockLevel = 0;
};

// "Ok" on the selected row (nullptr: the list is empty), in order: in mode
// 1 a product with stock level 0 gives "Stock level for this item is 0!",
// an empty list "No item Selected" (caption "item", warning icon); nullopt
// keeps the window open.
std::optional<ProductChoice> acceptProductChoice(const ProductSearchRow* selected, ProductSearchMode mode,
                                                 rk::Prompter& prompter);

} // namespace rk::catalogue
