#pragma once
// The product entry dialog's "OK": a product by its typed ID and a
// quantity, for a sale line (mode 1) or for delivered stock (mode 2).

#include "common/prompter.h"
#include "db/connection.h"
#include "money/currency.h"

#include <QString>
#include <optional>

namespace rk::catalogue {

enum class ProductEntryMode { Sale = 1, AdjustStock = 2 };

// A product chosen for a sale line.
struct ProductSaleEntry {
    int prodId = 0;
    QString typedId; // the ID as typed, trimmed
    QString name;
    money::Currency price;
    int qty = 0;
};

namespace text {
inline const QString kQuantityBelowOne = QStringLiteral("Quantity cannot be less than 0!");
inline const QString kNoSuchProductId = QStringLiteral("The id you have entered doesn't exist!");
inline const QString kAboveStock = QStringLiteral("The quantity is more than the StockLevel!");
inline const QString kUpdateAnother = QStringLiteral("Do you want to update another product?");
} // namespace text

// Mode 1: the product and quantity, or nullopt after the refusal (a
// quantity below 1, an unknown ID, more than the stock level); the dialog
// stays open then. `qtyText` is the "Qty:" box.
std::optional<ProductSaleEntry> checkSaleEntry(const db::Database& db, const QString& typedId,
                                               const QString& qtyText, Prompter& prompter);

// Mode 2: adds `qty` delivered units to the product's stock, relative to
// the stored level, in a transaction of its own. False after the refusal.
bool addDeliveredStock(const db::Database& db, const QString& typedId, const QString& qtyText,
                       Prompter& prompter);

} // namespace rk::catalogue
