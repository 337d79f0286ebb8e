#pragma once
#include "db/rowchange.h"
// Products: stock the store only sells, one PRODUCTS row each, and the
// look-ups the counter runs on them. Every function throws db::Error when
// a statement fails.

#include "money/currency.h"

#include "db/connection.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace rk::catalogue {

// The column sizes the dialog's edits keep to.
namespace productsize {
inline constexpr int kId = 40, kName = 70, kCategory = 70, kInfo = 200, kSupplier = 100, kPhone = 70,
                     kSupStockNumber = 100;
}

// One product. Empty texts are stored as NULL (ID and NAME, which may not
// be NULL, as empty texts); an empty stock level box is an empty optional.
// TAXED, UNITCOST, OUNITCOST and OUNITCOUNT are not carried: a new product
// gets TAXED 0, an update leaves them as they are.
struct ProductRecord {
    int prodId = 0; // 0: not saved yet
    QString id;
    QString name;
    money::Currency price;
    QString category;
    QString info;
    std::optional<int> stockLevel;
    std::optional<int> reorderLevel;
    std::optional<int> orderLevel;
    QString supplier;
    QString sphone;
    QString supStockNumber;

    bool isNew() const { return prodId == 0; }
    bool operator==(const ProductRecord&) const = default;
};

std::optional<ProductRecord> loadProduct(const db::Database& db, int prodId);

// A new product's starting values: the suggested reference
// (GEN_PRODUCTS_ID's current value + 1), price 0, every level 0.
ProductRecord newProductRecord(const db::Database& db);

// Inserts (new product: PRODID from GEN_PRODUCTS_ID, TAXED 0) or updates
// it, in one transaction; `product.prodId` holds the key afterwards.
// An existing product: only the fields changed since `loaded`, never over
// another counter's change of them (ChangedElsewhere or Gone, nothing
// written).
db::RowChange saveProduct(const db::Database& db, ProductRecord& product, const ProductRecord& loaded);

// Deletes the product row only (sale lines keep their PRODID). False when
// it was already gone. One transaction.
bool deleteProduct(const db::Database& db, int prodId);

// The names for the "Category" list: the distinct non-empty categories of
// the products, ascending.
QStringList productCategories(const db::Database& db);

// PRODID of the product with this reference (trimmed, letter case
// ignored), or nullopt.
std::optional<int> findProductByReference(const db::Database& db, const QString& reference);

// A new product's duplicate check: any product with this reference,
// letter case ignored.
bool productReferenceExists(const db::Database& db, const QString& reference);
// An edited product's duplicate check: another product with exactly this
// reference, letter case included.
bool productReferenceUsedByOther(const db::Database& db, const QString& reference, int prodId);

// The record navigator's moves, in PRODID order.
enum class ProductMove { First, Prior, Next, Last };
// The product the move lands on from `fromProdId` (0: a new product, from
// which Prior and Next behave as Last and First), or nullopt when there is
// none (an empty table, or the end of it).
std::optional<int> productAfterMove(const db::Database& db, int fromProdId, ProductMove move);

} // namespace rk::catalogue
