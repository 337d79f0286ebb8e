/*
 * Builds the "Add/Edit Products" dialog over a ProductEditor and moves data both ways. showProduct
 * copies the editor's record into the boxes, and storeControls copies the boxes back into it. Both
 * Ok and the navigator buttons store the boxes first. Ok then runs the editor's checks and closes
 * only when they pass. Each navigator button calls ProductEditor::navigate and then shows whatever
 * record the editor holds.
 */
#include "catalogue/products/productdialog.h"

#include "db/error.h"
#include "money/format.h"
#include "money/reader.h"
#include "widgets/editboxes.h"
#include "widgets/widgetprompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rk::catalogue {

using rk::lineEdit;

namespace {

// Stock levels are SMALLINT columns.
QLineEdit* levelEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    // The validator limits input to the SMALLINT range, -32768 to 32767.
    e->setValidator(new QIntValidator(-32768, 32767, e));
    return e;
}

QString levelText(const std::optional<int>& level)
{
    return level ? QString::number(*level) : QString();
}

std::optional<int> levelValue(const QLineEdit* e)
{
    bool ok = false;
    // An empty box or a partial entry such as "-" fails toInt, so it becomes an empty optional;
    // validate refuses an empty stock level.
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

ProductDialog::ProductDialog(ProductEditor& editor, QWidget* parent, rk::Prompter* prompter)
    : QDialog(parent), m_editor(editor), m_prompter(this, prompter)
{
    setWindowTitle(QStringLiteral("Add/Edit Products"));

    m_id = lineEdit(this, productsize::kId);
    m_name = lineEdit(this, productsize::kName);
    m_category = rk::editableList(this, m_editor.categories(), productsize::kCategory);
    m_price = lineEdit(this, 30);
    m_info = new QPlainTextEdit(this);
    m_info->setTabChangesFocus(true);
    m_info->setMaximumHeight(80);
    m_stock = levelEdit(this);
    m_reorder = levelEdit(this);
    m_orderTo = levelEdit(this);
    m_supplier = lineEdit(this, productsize::kSupplier);
    m_phone = lineEdit(this, productsize::kPhone);
    m_supStock = lineEdit(this, productsize::kSupStockNumber);

    const char* navText[6] = {"|<", "<", ">", ">|", "+", "x"};
    const char* navTip[6] = {"First", "Prior", "Next", "Last", "Insert", "Cancel"};
    auto* navRow = new QHBoxLayout;
    // The button at index i is cast to ProductEditor::Nav(i), and navButton indexes m_nav by
    // int(nav). The order of navText must therefore match the Nav enumerators.
    for (int i = 0; i < 6; ++i) {
        m_nav[i] = new QPushButton(QString::fromLatin1(navText[i]), this);
        m_nav[i]->setToolTip(QString::fromLatin1(navTip[i]));
        // Without auto-default, a focused navigator button never takes Enter, so Enter stays with
        // the default Ok button.
        m_nav[i]->setAutoDefault(false);
        m_nav[i]->setFixedWidth(m_nav[i]->fontMetrics().horizontalAdvance(QStringLiteral(">|")) + 28);
        navRow->addWidget(m_nav[i]);
        connect(m_nav[i], &QPushButton::clicked, this, [this, i] { navigate(ProductEditor::Nav(i)); });
    }
    navRow->addStretch(1);

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok->setDefault(true);
    m_cancel->setAutoDefault(false);

    // Prices and stock levels get boxes sized to them.
    const int numberWidth = m_price->fontMetrics().horizontalAdvance(QStringLiteral("0000000.00")) + 24;
    for (QLineEdit* e : {m_price, m_stock, m_reorder, m_orderTo})
        e->setMaximumWidth(numberWidth);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Reference #"), m_id);
    form->addRow(QStringLiteral("Product Name"), m_name);
    form->addRow(QStringLiteral("Category"), m_category);
    form->addRow(QStringLiteral("Selling  Price per single item"), m_price);
    form->addRow(QStringLiteral("Additional info"), m_info);
    form->addRow(QStringLiteral("Current Stock Level"), m_stock);
    form->addRow(QStringLiteral("Reorder Stock Level"), m_reorder);
    form->addRow(QStringLiteral("Order to Level"), m_orderTo);
    form->addRow(QStringLiteral("Supplier"), m_supplier);
    form->addRow(QStringLiteral("Supplier Phone"), m_phone);
    form->addRow(QStringLiteral("Supplier Stock no."), m_supStock);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(navRow);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // INFO is a plain text edit with no maximum length of its own, so its length is limited here.
    rk::limitLength(m_info, productsize::kInfo);
    connect(m_ok, &QPushButton::clicked, this, &ProductDialog::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The boxes are filled before the first show, so the dialog opens on the editor's record.
    showProduct();
    m_id->setFocus();
}

ProductDialog::~ProductDialog() = default;

void ProductDialog::showProduct()
{
    const ProductRecord& p = m_editor.product();
    m_id->setText(p.id);
    m_name->setText(p.name);
    m_category->setCurrentText(p.category);
    m_price->setText(money::formatMoney(p.price, money::pattern::kEditAmount));
    m_info->setPlainText(p.info);
    m_stock->setText(levelText(p.stockLevel));
    m_reorder->setText(levelText(p.reorderLevel));
    m_orderTo->setText(levelText(p.orderLevel));
    m_supplier->setText(p.supplier);
    m_phone->setText(p.sphone);
    m_supStock->setText(p.supStockNumber);
}

bool ProductDialog::storeControls()
{
    ProductRecord& p = m_editor.product();
    // The price is read first, and a rejected price returns before any other field is stored. This
    // leaves the editor's record untouched.
    const auto price = money::readAmountBox(m_price->text(), p.price, *m_prompter);
    if (!price) {
        m_price->setFocus();
        return false;
    }
    p.price = *price;
    p.id = m_id->text();
    p.name = m_name->text();
    p.category = m_category->currentText();
    p.info = m_info->toPlainText();
    p.stockLevel = levelValue(m_stock);
    p.reorderLevel = levelValue(m_reorder);
    p.orderLevel = levelValue(m_orderTo);
    p.supplier = m_supplier->text();
    p.sphone = m_phone->text();
    p.supStockNumber = m_supStock->text();
    return true;
}

void ProductDialog::okClicked()
{
    if (!storeControls())
        return;
    bool ok = false;
    try {
        ok = m_editor.validate(*m_prompter);
    } catch (const db::Error& e) {
        db::report(*m_prompter, e);
    }
    // validate trims the reference and the name, so the boxes are refreshed with the trimmed text
    // even when a check refuses.
    m_id->setText(m_editor.product().id);
    m_name->setText(m_editor.product().name);
    if (ok)
        accept();
}

void ProductDialog::navigate(ProductEditor::Nav nav)
{
    // Cancel skips storeControls, so edits in the boxes are discarded rather than stored.
    if (nav != ProductEditor::Nav::Cancel && !storeControls())
        return;
    try {
        m_editor.navigate(nav, *m_prompter);
    } catch (const db::Error& e) {
        db::report(*m_prompter, e);
    }
    // Runs even when the move failed or threw, so the boxes always show the record the editor now
    // holds.
    showProduct();
}

} // namespace rk::catalogue
