#pragma once
#include "widgets/widgetprompter.h"
// The product search window: finds a product by name, category, supplier
// or reference as the worker types. Mode 1 serves the sale's product entry
// (a product without stock cannot be chosen), mode 2 the reference picker.

#include "catalogue/products/productsearch.h"
#include "session/session.h"
#include "widgets/searchwindow.h"

#include <QDialog>
#include <memory>
#include <optional>

#include "db/rowsmodel.h"

namespace rk::catalogue {

// Opens the window modally. PRODID of the chosen product, or -1 when cancelled.
int searchProduct(rk::Session& session, QWidget* parent, ProductSearchMode mode = ProductSearchMode::Sale);
// The same with the product's reference (ID) and stock level, which the
// product entry dialog puts into its boxes.
std::optional<ProductChoice> chooseProduct(rk::Session& session, QWidget* parent,
                                           ProductSearchMode mode = ProductSearchMode::Sale);

class ProductSearchDialog : public QDialog {
    Q_OBJECT
public:
    // `prompter` (optional) replaces the window's message boxes.
    ProductSearchDialog(rk::Session& session, ProductSearchMode mode, QWidget* parent = nullptr,
                        rk::Prompter* prompter = nullptr);
    ~ProductSearchDialog() override;

    // Set once the window closed with OK.
    const std::optional<ProductChoice>& choice() const { return m_choice; }

    QComboBox* fieldBox() const { return m_frame.field; }
    QLineEdit* searchEdit() const { return m_frame.search; }
    QTableView* grid() const { return m_frame.grid; }
    QPushButton* okButton() const { return m_frame.ok; }
    int rowCount() const;

private:
    void runSearch(const QString& text);
    void okClicked();

    rk::Session& m_session;
    ProductSearchMode m_mode;
    rk::OwnOrGivenPrompter m_prompter;
    std::optional<ProductChoice> m_choice;
    db::RowsModel* m_model = nullptr;
    rk::SearchWindowFrame m_frame;
};

} // namespace rk::catalogue
