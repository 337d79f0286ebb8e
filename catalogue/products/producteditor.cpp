/*
 * Holds the product being edited and a copy as it was loaded or last saved. save() posts against
 * that copy, so only fields changed since then are written. validate applies the dialog's checks
 * before a save. navigate can save the current record and then load another one or a new record.
 * It remembers the product an insert started from, so Cancel can return to it.
 */
#include "catalogue/products/producteditor.h"

namespace rk::catalogue {

// The category list is read once, when the editor is built.
ProductEditor::ProductEditor(rk::Session& session, ProductRecord product)
    : m_session(&session), m_product(product), m_original(std::move(product)),
      m_categories(productCategories(session.db))
{
}

ProductEditor ProductEditor::newProduct(rk::Session& session)
{
    return ProductEditor(session, newProductRecord(session.db));
}

std::optional<ProductEditor> ProductEditor::existing(rk::Session& session, int prodId)
{
    auto product = loadProduct(session.db, prodId);
    if (!product)
        return std::nullopt;
    return ProductEditor(session, std::move(*product));
}

// Both copies start from the same record, so the editor holds no unsaved change.
void ProductEditor::load(ProductRecord product)
{
    m_product = product;
    m_original = std::move(product);
}

bool ProductEditor::validate(rk::Prompter& prompter)
{
    auto refuse = [&](const QString& text, rk::Icon icon = rk::Icon::None) {
        prompter.message(rk::kCaptionSmallV, text, icon);
        return false;
    };
    // Trimming happens before the blank checks, so a reference made only of spaces counts as
    // blank.
    m_product.id = m_product.id.trimmed();
    m_product.name = m_product.name.trimmed();
    if (m_product.id.isEmpty())
        return refuse(QStringLiteral("The 'reference' field is blank"));
    if (m_product.name.isEmpty())
        return refuse(QStringLiteral("The 'name' field is blank"));
    if (!m_product.stockLevel)
        return refuse(QStringLiteral("Current Stock level field cannot be blank"), rk::Icon::Warning);
    // Every text within its column, before the reference is looked up.
    struct Field {
        const char* name;
        const QString& text;
        int max;
    };
    const Field fields[] = {
        {"reference", m_product.id, productsize::kId},         {"name", m_product.name, productsize::kName},
        {"category", m_product.category, productsize::kCategory}, {"info", m_product.info, productsize::kInfo},
        {"supplier", m_product.supplier, productsize::kSupplier}, {"phone", m_product.sphone, productsize::kPhone},
        {"supplier's stock number", m_product.supStockNumber, productsize::kSupStockNumber},
    };
    // Lengths are checked before the database look-up, so an over-long reference never reaches the
    // query.
    for (const Field& f : fields)
        if (f.text.size() > f.max)
            return refuse(QStringLiteral("The '%1' field holds at most %2 characters")
                              .arg(QLatin1String(f.name))
                              .arg(f.max));
    // A new product is refused when any reference matches with letter case ignored. An edited one
    // is refused only when another product has exactly this text.
    if (m_product.isNew()) {
        if (productReferenceExists(m_session->db, m_product.id))
            return refuse(QStringLiteral("The 'Reference' field already exists!"));
    } else if (productReferenceUsedByOther(m_session->db, m_product.id, m_product.prodId)) {
        return refuse(QStringLiteral("The 'reference' field already exists!"));
    }
    return true;
}

db::RowChange ProductEditor::save()
{
    const db::RowChange change = saveProduct(m_session->db, m_product, m_original);
    if (change == db::RowChange::Saved) {
        // After a successful save, the baseline becomes the saved record, so a later save writes
        // only changes made after this one.
        m_original = m_product;
        m_session->changed(rk::Table::Products);
    }
    return change;
}

bool ProductEditor::navigate(Nav nav, rk::Prompter& prompter)
{
    if (nav == Nav::Cancel) {
        // Cancel on a record started with Insert returns to the product it was inserted from. If
        // that product is gone, it falls through and resets to the blank new record.
        if (m_product.isNew() && m_insertedFrom != 0) {
            if (auto from = loadProduct(m_session->db, m_insertedFrom)) {
                load(std::move(*from));
                m_insertedFrom = 0;
                return true;
            }
        }
        m_product = m_original;
        return true;
    }

    // Where to go, decided before leaving.
    std::optional<int> target;
    if (nav != Nav::Insert) {
        const ProductMove move = nav == Nav::First ? ProductMove::First
                                 : nav == Nav::Prior ? ProductMove::Prior
                                 : nav == Nav::Next  ? ProductMove::Next
                                                     : ProductMove::Last;
        // The target is found before any save. For a new product, prodId 0 makes Prior and Next
        // act as Last and First.
        target = productAfterMove(m_session->db, m_product.prodId, move);
        // No target, or a target that is the current product, means there is nowhere to go;
        // nothing is saved.
        if (!target || *target == m_product.prodId)
            return false;
    }

    if (isModified()) {
        if (!validate(prompter))
            return false;
        if (const QString refused = db::refusalText(save(), QStringLiteral("product")); !refused.isEmpty()) {
            prompter.message(rk::kCaptionSmallV, refused, rk::Icon::Warning);
            return false;
        }
        // Records that a row was written, so a later cancel of the dialog still reports a change.
        m_savedSomething = true;
    }

    if (nav == Nav::Insert) {
        // When the current record was new and has just been saved, prodId is already its new key,
        // so Cancel can come back to it.
        m_insertedFrom = m_product.prodId;
        load(newProductRecord(m_session->db));
        return true;
    }
    auto next = loadProduct(m_session->db, *target);
    if (!next)
        return false;
    m_insertedFrom = 0;
    load(std::move(*next));
    return true;
}

} // namespace rk::catalogue
