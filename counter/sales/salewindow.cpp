/*
 * Builds and drives the sale dialog. Each action asks a replaceable chooser for input, changes the
 * SaleBasket, then mirrors the change in the tree's rows, the totals box and the customer display.
 * Tree rows are kept in the same order as the basket's lines, so one index addresses both.
 * Finishing asks the sale questions, saves the sale in one transaction, runs the after-sale
 * devices and closes; a cancellation or refusal leaves the dialog open with its basket. A prompter
 * is made and owned when none is passed, and the devices used are those OwnedDevices hands back.
 */
#include "counter/sales/salewindow.h"

#include "catalogue/items/referencepicker.h"
#include "catalogue/products/productentrydialog.h"
#include "desk/pricing/closingdays.h"
#include "money/format.h"
#include "pos/devicesettings.h"
#include "widgets/counterlabels.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rk::sales {

using money::Currency;
using payment::Method;

namespace {

// Column indexes of the line list, in the same order as the header labels set in buildWindow.
enum Column { kRef, kItem, kQty, kSubTotal, kTax, kTax2 };

// Money text in the amount pattern, used for the line cells.
QString amount(Currency c) { return money::formatMoney(c, money::pattern::kAmount); }

} // namespace

// The prompter must be settled before OwnedDevices is built, because it takes the prompter by
// reference; m_devices is then replaced by what OwnedDevices returns, so every later device call
// goes through that object.
SaleWindow::SaleWindow(Session& session, QWidget* parent, payment::PaymentPrompter* prompter, SaleDevices devices)
    : QDialog(parent), m_session(session), m_devices(devices)
{
    if (!prompter) {
        m_ownPrompter = std::make_unique<payment::WidgetPaymentPrompter>(this);
        prompter = m_ownPrompter.get();
    }
    m_prompter = prompter;
    m_ownDevices = std::make_unique<pos::OwnedDevices>(session, *m_prompter, m_devices);
    m_devices = m_ownDevices->devices();
    // Default choosers open the real dialogs; setChoosers may replace any of them afterwards.
    m_choosers.product = [this]() { return catalogue::enterProductForSale(m_session, this); };
    m_choosers.item = [this]() {
        return catalogue::pickItemReference(m_session, this, catalogue::ItemScope::ForSale);
    };
    m_choosers.price = [this](const TransDat& l) { return payment::askPrice(l.ref, l.title, l.price, this); };

    // Read once: finish compares it with the default display type, and the basket builds its
    // display texts from it.
    m_displayType = pos::loadDeviceSettings(session.db).polDispType;
    // refreshTotals reads the basket, so it is created before the first call, which shows the
    // empty basket's zero figures.
    m_basket = std::make_unique<SaleBasket>(session.settings.taxRate1, session.settings.taxRate2, m_displayType);
    buildWindow();
    refreshTotals();
}

SaleWindow::~SaleWindow() = default;

// Only choosers that are set replace the current ones; empty functions keep what is there, so a
// test can swap one dialog alone.
void SaleWindow::setChoosers(SaleChoosers choosers)
{
    if (choosers.product)
        m_choosers.product = std::move(choosers.product);
    if (choosers.item)
        m_choosers.item = std::move(choosers.item);
    if (choosers.price)
        m_choosers.price = std::move(choosers.price);
}

void SaleWindow::buildWindow()
{
    setWindowTitle(QStringLiteral("Sale"));

    m_add = plainButton(QStringLiteral("&Add..."), this);
    connect(m_add, &QPushButton::clicked, this, &SaleWindow::addProduct);
    m_sellItem = plainButton(QStringLiteral("Sell Rental &Item..."), this);
    connect(m_sellItem, &QPushButton::clicked, this, &SaleWindow::addRentalItem);
    m_remove = plainButton(QStringLiteral("&Remove"), this);
    connect(m_remove, &QPushButton::clicked, this, &SaleWindow::removeSelected);
    // The filter lets Delete on these buttons remove the selected line (see eventFilter).
    for (QPushButton* b : {m_add, m_sellItem, m_remove})
        b->installEventFilter(this);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(m_add);
    lineButtons->addWidget(m_sellItem);
    lineButtons->addWidget(m_remove);
    lineButtons->addStretch(1);

    m_lines = new QTreeWidget(this);
    m_lines->setRootIsDecorated(false);
    m_lines->setUniformRowHeights(true);
    m_lines->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lines->setHeaderLabels({QStringLiteral("#"), QStringLiteral("Item"), QStringLiteral("Qty"),
                              QStringLiteral("SubTotal"), QStringLiteral("Tax"), QStringLiteral("Tax2")});
    m_lines->header()->setStretchLastSection(false);
    m_lines->header()->setSectionResizeMode(kItem, QHeaderView::Stretch);
    m_lines->setColumnWidth(kRef, 110);
    m_lines->setColumnWidth(kQty, 50);
    // Header alignment only; each row's cells are right-aligned again in appendRow.
    for (int c : {kQty, kSubTotal, kTax, kTax2})
        m_lines->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    for (int c : {kSubTotal, kTax, kTax2})
        m_lines->setColumnWidth(c, c == kSubTotal ? 90 : 70);
    m_lines->setMinimumHeight(240);
    m_lines->installEventFilter(this);
    // A double-click edits the price of that row; the row index is the basket line index.
    connect(m_lines, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { changePrice(m_lines->indexOfTopLevelItem(item)); });

    // ---- Payment ----
    auto* payBox = new QGroupBox(QStringLiteral("Payment"), this);
    m_cash = new QRadioButton(QStringLiteral("Ca&sh"), payBox);
    m_credit = new QRadioButton(QStringLiteral("Credit Car&d"), payBox);
    m_debit = new QRadioButton(QStringLiteral("De&bit Card"), payBox);
    m_other = new QRadioButton(QStringLiteral("&Other"), payBox);
    m_cash->setChecked(true);
    auto* payGrid = new QGridLayout(payBox);
    payGrid->addWidget(m_cash, 0, 0);
    payGrid->addWidget(m_credit, 0, 1);
    payGrid->addWidget(m_debit, 1, 0);
    payGrid->addWidget(m_other, 1, 1);
    m_printReceipt = new QCheckBox(QStringLiteral("&Print Receipt"), this);
    // Starts from the store's receipt setting; finish hands the box's state to afterSale.
    m_printReceipt->setChecked(m_session.settings.printReceipts);
    auto* payColumn = new QVBoxLayout;
    payColumn->addWidget(payBox);
    payColumn->addWidget(m_printReceipt);
    payColumn->addStretch(1);

    // ---- Totals ----
    const pricing::ClosingDays closing = pricing::ClosingDays::load(m_session.db);
    m_totals = new TotalsBox(closing.tax1Label, closing.tax2Label, this);

    // ---- Finish ----
    m_finish = plainButton(QStringLiteral("&Finish"), this);
    QFont ff = m_finish->font();
    ff.setPointSizeF(ff.pointSizeF() * 1.3);
    ff.setBold(true);
    m_finish->setFont(ff);
    m_finish->setMinimumHeight(44);
    connect(m_finish, &QPushButton::clicked, this, &SaleWindow::finish);
    auto* cancel = plainButton(QStringLiteral("&Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* finishColumn = new QVBoxLayout;
    finishColumn->addStretch(1);
    finishColumn->addWidget(m_finish);
    finishColumn->addWidget(cancel);

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(payColumn);
    bottom->addWidget(m_totals, 1);
    bottom->addLayout(finishColumn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lineButtons);
    layout->addWidget(m_lines, 1);
    layout->addLayout(bottom);

    // A window-wide shortcut, so F2 adds a product whatever widget has the focus.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &SaleWindow::addProduct);

    setTabOrder(m_add, m_sellItem);
    setTabOrder(m_sellItem, m_remove);
    setTabOrder(m_remove, m_lines);
    setTabOrder(m_lines, m_cash);
    setTabOrder(m_cash, m_printReceipt);
    setTabOrder(m_printReceipt, m_finish);
    setTabOrder(m_finish, cancel);

    resize(820, 560);
    // The lines have the cursor: F2 adds a product from anywhere, Delete
    // takes the selected line off.
    m_lines->setFocus();
}

bool SaleWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Delete in the list, or on the add and remove buttons, removes the line.
    const bool deleteKey = event->type() == QEvent::KeyPress &&
                           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete;
    // Returning true consumes the key so the list or button does nothing else with it; every other
    // event goes on to the default handling.
    if (deleteKey && (watched == m_lines || watched == m_add || watched == m_sellItem || watched == m_remove)) {
        removeSelected();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Maps a payment method to its radio button; a value outside the four falls back to cash.
QRadioButton* SaleWindow::paymentButton(Method m) const
{
    switch (m) {
    case Method::Cash: return m_cash;
    case Method::CreditCard: return m_credit;
    case Method::DebitCard: return m_debit;
    case Method::Other: return m_other;
    }
    return m_cash;
}

// Cash is the answer whenever none of the other three is checked, matching the cash button checked
// at build time.
Method SaleWindow::chosenMethod() const
{
    if (m_credit->isChecked())
        return Method::CreditCard;
    if (m_debit->isChecked())
        return Method::DebitCard;
    if (m_other->isChecked())
        return Method::Other;
    return Method::Cash;
}

// The basket already holds the new line, so the new row's index is the last one and refreshRow
// copies that line's texts; the row becomes current so Delete or a double-click acts on it.
void SaleWindow::appendRow()
{
    auto* item = new QTreeWidgetItem(m_lines);
    for (int c : {kQty, kSubTotal, kTax, kTax2})
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    const int row = m_lines->topLevelItemCount() - 1;
    refreshRow(row);
    m_lines->setCurrentItem(item);
    m_lines->scrollToItem(item);
}

// A row index with no tree item is skipped; otherwise every cell is rewritten from the basket line
// with the same index.
void SaleWindow::refreshRow(int row)
{
    QTreeWidgetItem* item = m_lines->topLevelItem(row);
    if (!item)
        return;
    const TransDat& l = m_basket->basket().line(row);
    item->setText(kRef, l.ref);
    item->setText(kItem, l.title);
    item->setText(kQty, QString::number(l.qty));
    item->setText(kSubTotal, amount(l.price));
    item->setText(kTax, amount(l.tax1));
    item->setText(kTax2, amount(l.tax2));
}

void SaleWindow::refreshTotals()
{
    const basket::Basket& b = m_basket->basket();
    m_totals->setFigures(b.subtotal(), b.tax1Total(), b.tax2Total(), b.total());
}

// A cancelled chooser (nullopt) leaves everything unchanged. The basket changes first, then the
// row (which reads the basket), the totals and the display.
void SaleWindow::addProduct()
{
    const std::optional<catalogue::ProductSaleEntry> p = m_choosers.product();
    if (!p)
        return;
    m_basket->addProduct(rental::ProductChoice{p->prodId, p->typedId, p->name, p->price, p->qty});
    appendRow();
    refreshTotals();
    const DisplayTexts pole = m_basket->poleTexts();
    m_devices.pole->show(pole.line1, pole.line2);
}

void SaleWindow::addRentalItem()
{
    // The chooser returns -1 when cancelled; any negative id stops here.
    const int filmId = m_choosers.item();
    if (filmId < 0)
        return;
    // addItemForSale shows its own warning when the copy is gone, off the shelf or already added,
    // so a failure needs nothing more here.
    if (!addItemForSale(*m_basket, m_session.db, filmId, *m_prompter))
        return;
    appendRow();
    refreshTotals();
    const DisplayTexts pole = m_basket->poleTexts();
    m_devices.pole->show(pole.line1, pole.line2);
}

// Only a current item that is also selected is removed, so Delete with nothing selected does
// nothing. The basket line goes first, then the tree row at the same index, keeping both in step.
void SaleWindow::removeSelected()
{
    QTreeWidgetItem* current = m_lines->currentItem();
    if (!current || !current->isSelected())
        return;
    const int row = m_lines->indexOfTopLevelItem(current);
    m_basket->removeLine(row);
    delete m_lines->takeTopLevelItem(row);
    refreshTotals();
    const DisplayTexts pole = m_basket->poleTexts();
    m_devices.pole->show(pole.line1, pole.line2);
}

void SaleWindow::changePrice(int row)
{
    // Rejects indexes outside the basket, such as -1 when indexOfTopLevelItem does not find the
    // item.
    if (row < 0 || row >= m_basket->basket().size())
        return;
    // The chooser sees the line as it is and returns nullopt when cancelled; the price it returns
    // replaces the whole line's amount, whatever the quantity.
    const std::optional<Currency> price = m_choosers.price(m_basket->basket().line(row));
    if (!price)
        return;
    m_basket->changePrice(row, *price);
    refreshRow(row);
    refreshTotals();
    const DisplayTexts pole = m_basket->poleTexts();
    m_devices.pole->show(pole.line1, pole.line2);
}

void SaleWindow::finish()
{
    // Only with the default display type does the display switch to the checkout text for the
    // subtotal, before any question is asked.
    if (m_displayType == code::kDisplayDefault) {
        const DisplayTexts t = rental::poleAtCheckout(m_basket->basket().subtotal());
        m_devices.pole->show(t.line1, t.line2);
    }
    // Nullopt means an empty basket or a cancelled change calculator; the window stays open with
    // its lines.
    const std::optional<SaleAnswers> answers = askSale(*m_basket, chosenMethod(), *m_prompter);
    if (!answers)
        return;
    const SaleResult result = saveSale(m_session, *m_basket, *answers);
    // A refusal means nothing was written: the warning is shown and the clerk can remove the line
    // and finish again.
    if (!result.refusal.isEmpty()) {
        m_prompter->message(kCaptionSmallV, result.refusal, Icon::Warning);
        return;
    }
    // Kept for lastSale before the devices run; the sale is already committed, so nothing
    // afterSale does can undo it.
    m_lastSale = result;
    afterSale(m_session, *m_basket, *answers, result, m_printReceipt->isChecked(), *m_devices.printer,
              *m_devices.drawer, *m_prompter);
    // The dialog closes only after a committed sale.
    accept();
}

} // namespace rk::sales
