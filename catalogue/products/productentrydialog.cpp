/*
 * Builds the dialog that takes a product reference and a quantity and hands OK to the checks in
 * productentry. In sale mode it keeps the checked entry and closes. In stock mode it posts the
 * delivery, tells the session that the products table changed, and offers another round. F2 or the
 * search button opens the product search in sale mode and copies the chosen reference into the ID
 * box. A failed check leaves the dialog open with the ID box focused.
 */
#include "catalogue/products/productentrydialog.h"

#include "catalogue/products/productsearchdialog.h"
#include "db/error.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace rk::catalogue {

ProductEntryDialog::ProductEntryDialog(rk::Session& session, ProductEntryMode mode, QWidget* parent,
                                       rk::Prompter* prompter)
    : QDialog(parent), m_session(session), m_mode(mode), m_prompter(this, prompter)
{
    setWindowTitle(mode == ProductEntryMode::AdjustStock ? QStringLiteral("Adjust Stock")
                                                         : QStringLiteral("Sell Product"));
    m_id = new QLineEdit(this);
    m_id->setMaxLength(40);
    m_id->setMinimumWidth(200);
    m_search = new QPushButton(QStringLiteral("Search (F2)..."), this);
    m_search->setAutoDefault(false);
    m_qty = new QLineEdit(QStringLiteral("1"), this);
    // The validator still lets 0 and empty text through; quantities below 1 are refused by the OK
    // checks instead.
    m_qty->setValidator(new QIntValidator(0, 32767, m_qty));
    m_qty->setAlignment(Qt::AlignRight);
    m_qty->setMaximumWidth(80);

    auto* idLabel = new QLabel(QStringLiteral("&Scan/Enter Product #"), this);
    idLabel->setBuddy(m_id);
    auto* qtyLabel = new QLabel(QStringLiteral("&Qty:"), this);
    qtyLabel->setBuddy(m_qty);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(m_id, 1);
    idRow->addWidget(m_search);
    auto* form = new QFormLayout;
    form->addRow(idLabel, idRow);
    form->addRow(qtyLabel, m_qty);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // As the default button, OK is what Enter in either box triggers, which runs accept.
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_search, &QPushButton::clicked, this, &ProductEntryDialog::search);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &ProductEntryDialog::search);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setTabOrder(m_id, m_qty);
    setTabOrder(m_qty, m_search);
    m_id->setFocus();
}

void ProductEntryDialog::search()
{
    const auto choice = chooseProduct(m_session, this, ProductSearchMode::Sale);
    if (choice)
        m_id->setText(choice->id);
    m_id->setFocus();
}

void ProductEntryDialog::accept()
{
    // The trimmed ID is written back, so the box shows exactly the text that was looked up.
    m_id->setText(m_id->text().trimmed());
    if (m_mode == ProductEntryMode::Sale) {
        m_entry = checkSaleEntry(m_session.db, m_id->text(), m_qty->text(), *m_prompter);
        if (m_entry)
            QDialog::accept();
        else
            m_id->setFocus();
        return;
    }
    if (!addDeliveredStock(m_session.db, m_id->text(), m_qty->text(), *m_prompter)) {
        m_id->setFocus();
        return;
    }
    // This is announced only after the delivery is committed, so that views of the products table
    // can refresh.
    m_session.changed(Table::Products);
    if (m_prompter->confirmYesNo(kCaptionSmallV, text::kUpdateAnother, Icon::Question)) {
        // Both boxes are cleared, including the quantity, so the next OK is refused until a new
        // quantity is typed.
        m_id->clear();
        m_qty->clear();
        m_id->setFocus();
        return;
    }
    QDialog::accept();
}

std::optional<ProductSaleEntry> enterProductForSale(rk::Session& session, QWidget* parent)
{
    ProductEntryDialog dialog(session, ProductEntryMode::Sale, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.entry();
}

} // namespace rk::catalogue
