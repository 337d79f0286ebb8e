#pragma once
// The product entry dialog: a product by its scanned or typed ID and a
// quantity, for a sale line or for delivered stock ("Adjust Stock").

#include "catalogue/products/productentry.h"
#include "session/session.h"
#include "widgets/widgetprompter.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace rk::catalogue {

class ProductEntryDialog : public QDialog {
    Q_OBJECT
public:
    ProductEntryDialog(rk::Session& session, ProductEntryMode mode, QWidget* parent = nullptr,
                       rk::Prompter* prompter = nullptr);

    QLineEdit* idBox() const { return m_id; }
    QLineEdit* qtyBox() const { return m_qty; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* searchButton() const { return m_search; }
    // Mode 1, once accepted.
    const std::optional<ProductSaleEntry>& entry() const { return m_entry; }

    void accept() override;

private:
    void search();

    rk::Session& m_session;
    ProductEntryMode m_mode;
    rk::OwnOrGivenPrompter m_prompter;
    QLineEdit* m_id = nullptr;
    QLineEdit* m_qty = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_search = nullptr;
    std::optional<ProductSaleEntry> m_entry;
};

// Mode 1 on its own: the product and quantity, or nullopt when cancelled.
std::optional<ProductSaleEntry> enterProductForSale(rk::Session& session, QWidget* parent);

} // namespace rk::catalogue
