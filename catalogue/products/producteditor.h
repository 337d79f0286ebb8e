#pragma once
// What the "Add/Edit Products" dialog edits: one product, the checks of
// its "Ok" and its record navigator. The dialog is a view over this; the
// commands post the product once the dialog says OK.

#include "catalogue/products/product.h"
#include "common/prompter.h"
#include "session/session.h"

#include <optional>

namespace rk::catalogue {

class ProductEditor {
public:
    // A new product (suggested reference, price and levels 0).
    static ProductEditor newProduct(rk::Session& session);
    // An existing product; nullopt when it no longer exists.
    static std::optional<ProductEditor> existing(rk::Session& session, int prodId);

    ProductRecord& product() { return m_product; }
    const ProductRecord& product() const { return m_product; }
    rk::Session& session() const { return *m_session; }

    // The "Category" list, read when the dialog opens.
    const QStringList& categories() const { return m_categories; }

    // "Ok": reference and name trimmed and written back, then the checks
    // in order; the first failure is shown.
    bool validate(rk::Prompter& prompter);

    // Posts the product (a new one under a new key, an existing one's
    // changes since it was loaded). One transaction; throws db::Error.
    db::RowChange save();

    // True when the product differs from what was loaded or inserted.
    bool isModified() const { return m_product != m_original; }

    // The record navigator: first, prior, next, last, insert, cancel.
    // Leaving a modified product posts it after the "Ok" checks (a failed
    // check keeps it); Insert starts a new product; Cancel drops the
    // changes (a new product started by Insert gives way to the product
    // it was started from). False when the navigator stayed.
    enum class Nav { First, Prior, Next, Last, Insert, Cancel };
    bool navigate(Nav nav, rk::Prompter& prompter);

    // True once the navigator posted a product (the table changed even if
    // the dialog is cancelled afterwards).
    bool savedSomething() const { return m_savedSomething; }

private:
    ProductEditor(rk::Session& session, ProductRecord product);
    void load(ProductRecord product);

    rk::Session* m_session;
    ProductRecord m_product;
    ProductRecord m_original;
    QStringList m_categories;
    int m_insertedFrom = 0; // the product Insert was pressed on
    bool m_savedSomething = false;
};

} // namespace rk::catalogue
