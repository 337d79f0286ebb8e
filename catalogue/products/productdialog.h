#pragma once
#include "widgets/widgetprompter.h"
// "Add/Edit Products": the product dialog, a view over a ProductEditor,
// with its record navigator. "Ok" closes only when the editor's checks
// pass; the command posts.

#include "catalogue/products/producteditor.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rk::catalogue {

class ProductDialog : public QDialog {
    Q_OBJECT
public:
    // `prompter` (optional) replaces the dialog's message boxes.
    ProductDialog(ProductEditor& editor, QWidget* parent = nullptr, rk::Prompter* prompter = nullptr);
    ~ProductDialog() override;

    QLineEdit* referenceEdit() const { return m_id; }
    QLineEdit* nameEdit() const { return m_name; }
    QComboBox* categoryBox() const { return m_category; }
    QLineEdit* priceEdit() const { return m_price; }
    QLineEdit* stockEdit() const { return m_stock; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* navButton(ProductEditor::Nav nav) const { return m_nav[int(nav)]; }

private:
    void showProduct();
    bool storeControls();
    void okClicked();
    void navigate(ProductEditor::Nav nav);

    ProductEditor& m_editor;
    rk::OwnOrGivenPrompter m_prompter;

    QLineEdit* m_id = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_category = nullptr;
    QLineEdit* m_price = nullptr;
    QPlainTextEdit* m_info = nullptr;
    QLineEdit* m_stock = nullptr;
    QLineEdit* m_reorder = nullptr;
    QLineEdit* m_orderTo = nullptr;
    QLineEdit* m_supplier = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_supStock = nullptr;
    QPushButton* m_nav[6] = {};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace rk::catalogue
