/*
 * A modal rental window around one member's RentalDesk, which holds the basket and makes every
 * decision while the window only shows the results. The constructor settles the prompter and
 * devices, installs default choosers that setChoosers may replace one by one, creates the desk
 * with the member's stored prepaid rentals, builds the widgets and then fills them. Each add,
 * removal or price change first goes to the desk and then refreshes tree rows by index, the
 * totals, the customer display and the prepaid figures. Opening notices appear once, after the
 * first show, and checkout asks, saves and then closes the window.
 */
#include "desk/rental/rentalwindow.h"

#include "catalogue/items/itemsearchdialog.h"
#include "catalogue/members/member.h"
#include "catalogue/members/memberpanel.h"
#include "catalogue/members/memberpicker.h"
#include "catalogue/members/memberstanding.h"
#include "catalogue/products/productentrydialog.h"
#include "db/query.h"
#include "desk/pricing/closingdays.h"
#include "desk/rental/rentalcommands.h"
#include "money/format.h"
#include "money/tax.h"
#include "pos/devicesettings.h"
#include "widgets/counterlabels.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rk::rental {

using money::Currency;
using payment::Method;

namespace {

// The enumerators follow the order of the header labels set in buildWindow, so refreshRow's texts
// land under the right headings.
enum Column { kRef, kTitle, kDays, kDue, kPrice, kTax, kTax2, kColumnCount };

// Every money figure in the window (price, taxes, balance) goes through this, so they all share
// one pattern.
QString amount(Currency c) { return money::formatMoney(c, money::pattern::kAmount); }


// The member's unreturned items: "Current Rentals" behind "&View...".
class CurrentRentalsDialog : public QDialog {
public:
    // Lists the member's items whose FILMLOG row has RETURNED = 0, one row each, with the earliest
    // due date first.
    CurrentRentalsDialog(const db::Database& db, int subsId, QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Current Rentals"));
        auto* list = new QTreeWidget(this);
        list->setRootIsDecorated(false);
        list->setHeaderLabels({QStringLiteral("REF"), QStringLiteral("TITLE"), QStringLiteral("Date Rented"),
                               QStringLiteral("Due")});
        // FILMLOG links each item to its transaction, so the member is matched through
        // TRANS.SUBSID and not through the item.
        db::Query q(db, QStringLiteral("SELECT I.REF, I.TITLE, T.TDATE, F.DUEDATE FROM TRANS T "
                                       "JOIN FILMLOG F ON F.TRANSID = T.TRANSID "
                                       "JOIN INVENTORY I ON I.FILMID = F.FILMID "
                                       "WHERE T.SUBSID = :subs AND F.RETURNED = 0 ORDER BY F.DUEDATE"));
        q.bind(QStringLiteral("subs"), subsId).exec();
        while (q.next()) {
            auto* item = new QTreeWidgetItem(list);
            item->setText(0, q.text(QStringLiteral("REF")));
            item->setText(1, q.text(QStringLiteral("TITLE")));
            item->setText(2, shortDateText(q.date(QStringLiteral("TDATE"))));
            // The English locale keeps the AM/PM markers the same whatever the system locale is.
            item->setText(3, QLocale(QLocale::English).toString(q.dateTime(QStringLiteral("DUEDATE")),
                                                                QStringLiteral("yyyy-MM-dd h:mm AP")));
        }
        // Columns are sized after the rows are filled, so the widths fit the fetched texts.
        for (int c = 0; c < 4; ++c)
            list->resizeColumnToContents(c);
        list->setMinimumSize(620, 260);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(list);
        layout->addWidget(buttons);
        list->setFocus();
    }
};

// A function-local static, created on first use and shared by every rental window. buildWindow
// reads it to enable buttons, and the click handlers read it again when clicked.
RentalWindowHooks& hooksStore()
{
    static RentalWindowHooks hooks;
    return hooks;
}

} // namespace

// Replaces every hook at once; hooks left empty here leave their buttons disabled in windows built
// afterwards.
void setRentalWindowHooks(RentalWindowHooks hooks) { hooksStore() = std::move(hooks); }
const RentalWindowHooks& rentalWindowHooks() { return hooksStore(); }

// Runs modally and returns only when the dialog is closed.
void showCurrentRentals(Session& session, int subsId, QWidget* parent)
{
    CurrentRentalsDialog dialog(session.db, subsId, parent);
    dialog.exec();
}

RentalWindow::RentalWindow(Session& session, int subsId, QWidget* parent, payment::PaymentPrompter* prompter,
                           RentalDevices devices)
    : QDialog(parent), m_session(session), m_subsId(subsId), m_devices(devices)
{
    // With no prompter given, the window creates a widget prompter, and m_ownPrompter keeps it
    // alive as long as the window. This must come before OwnedDevices, which is handed
    // *m_prompter.
    if (!prompter) {
        m_ownPrompter = std::make_unique<payment::WidgetPaymentPrompter>(this);
        prompter = m_ownPrompter.get();
    }
    m_prompter = prompter;
    // m_devices is overwritten with the set OwnedDevices hands back, and m_ownDevices holds that
    // object for the window's lifetime; every later pole, printer and drawer call uses this set.
    m_ownDevices = std::make_unique<pos::OwnedDevices>(session, *m_prompter, m_devices);
    m_devices = m_ownDevices->devices();

    // Only the chosen item's reference is passed on, and it goes through the same addItem path as
    // a scanned one; a cancelled search yields nullopt.
    m_choosers.item = [this]() -> std::optional<QString> {
        const auto choice = catalogue::chooseItem(m_session, this);
        return choice ? std::optional<QString>(choice->ref) : std::nullopt;
    };
    m_choosers.product = [this]() { return catalogue::enterProductForSale(m_session, this); };
    // Returns the bundle count and the amount before tax; the taxes are worked out later, in
    // addPrepaid.
    m_choosers.prepaid = [this]() -> std::optional<std::tuple<int, Currency>> {
        payment::PrepaidDialog dialog(m_session.settings.taxRate1, m_session.settings.taxRate2, nullptr, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return std::make_tuple(dialog.count(), dialog.amount());
    };
    // The price prompt is shown the line's reference, title and current price.
    m_choosers.price = [this](const TransDat& l) { return payment::askPrice(l.ref, l.title, l.price, this); };

    // Read once here; the same value goes to the desk for its display texts and decides the
    // checkout display.
    m_displayType = pos::loadDeviceSettings(session.db).polDispType;
    catalogue::MemberStore members(session);
    const std::optional<catalogue::Member> member = members.find(subsId);
    // When the member is not found, the desk starts with 0 prepaid rentals.
    m_desk = std::make_unique<RentalDesk>(session, subsId, member ? member->preRentals : 0, m_displayType);

    // buildWindow must come first, since the loads and refreshes write into labels it creates;
    // refreshTotals also sends the first display texts.
    buildWindow();
    loadMember();
    loadStanding();
    refreshTotals();
    refreshPrepaid();
}

RentalWindow::~RentalWindow() = default;

// Only the non-empty functions replace the defaults, so a caller can override one chooser and keep
// the others.
void RentalWindow::setChoosers(RentalChoosers choosers)
{
    if (choosers.item)
        m_choosers.item = std::move(choosers.item);
    if (choosers.product)
        m_choosers.product = std::move(choosers.product);
    if (choosers.prepaid)
        m_choosers.prepaid = std::move(choosers.prepaid);
    if (choosers.price)
        m_choosers.price = std::move(choosers.price);
}

void RentalWindow::buildWindow()
{
    setWindowTitle(QStringLiteral("Rental"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // ---- The member ----
    m_member = new catalogue::MemberPanel(this);
    // The button goes into the member panel's own text column, under the member's details.
    auto* edit = plainButton(QStringLiteral("&Edit Customer Record"), m_member);
    connect(edit, &QPushButton::clicked, this, &RentalWindow::editCustomer);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(edit);
    editRow->addStretch(1);
    m_member->textColumn()->addLayout(editRow);

    // ---- Standing: rentals out, balance, prepaid rentals ----
    auto* currentBox = new QGroupBox(QStringLiteral("Current Rentals"), this);
    m_current = new QLabel(currentBox);
    auto* view = plainButton(QStringLiteral("&View..."), currentBox);
    connect(view, &QPushButton::clicked, this, &RentalWindow::viewCurrentRentals);
    auto* currentLayout = new QHBoxLayout(currentBox);
    currentLayout->addWidget(m_current, 1);
    currentLayout->addWidget(view);

    auto* balanceBox = new QGroupBox(QStringLiteral("Account Balance"), this);
    m_balance = figureLabel(balanceBox, 120, true);
    m_modify = plainButton(QStringLiteral("&Modify..."), balanceBox);
    auto* balanceLayout = new QHBoxLayout(balanceBox);
    balanceLayout->addWidget(m_balance, 1);
    balanceLayout->addWidget(m_modify);

    auto* prepaidBox = new QGroupBox(QStringLiteral("Prepaid Rentals"), this);
    m_initial = figureLabel(prepaidBox);
    m_added = figureLabel(prepaidBox);
    m_used = figureLabel(prepaidBox);
    m_available = figureLabel(prepaidBox, 100, true);
    for (QLabel* l : {m_initial, m_added, m_used, m_available})
        l->setMinimumWidth(30);
    auto* addPrepaidButton = plainButton(QStringLiteral("&Add..."), prepaidBox);
    connect(addPrepaidButton, &QPushButton::clicked, this, &RentalWindow::addPrepaid);
    auto* prepaidGrid = new QGridLayout(prepaidBox);
    prepaidGrid->addWidget(new QLabel(QStringLiteral("Initial:"), prepaidBox), 0, 0);
    prepaidGrid->addWidget(m_initial, 0, 1);
    prepaidGrid->addWidget(new QLabel(QStringLiteral("Added:"), prepaidBox), 0, 2);
    prepaidGrid->addWidget(m_added, 0, 3);
    prepaidGrid->addWidget(new QLabel(QStringLiteral("Used:"), prepaidBox), 1, 0);
    prepaidGrid->addWidget(m_used, 1, 1);
    prepaidGrid->addWidget(new QLabel(QStringLiteral("Available"), prepaidBox), 1, 2);
    prepaidGrid->addWidget(m_available, 1, 3);
    prepaidGrid->addWidget(addPrepaidButton, 0, 4, 2, 1);

    m_history = plainButton(QStringLiteral("&History..."), this);
    m_returns = plainButton(QStringLiteral("Ret&urns..."), this);
    // The hooks are read once here, so a button is enabled only if its hook was already set when
    // the window was built.
    const RentalWindowHooks& hooks = rentalWindowHooks();
    m_modify->setEnabled(bool(hooks.ledger));
    m_history->setEnabled(bool(hooks.history));
    m_returns->setEnabled(bool(hooks.returns));
    // Without the Accounts right, the ledger hook never runs and only the message is shown.
    connect(m_modify, &QPushButton::clicked, this, [this] {
        if (!m_session.allowed(Right::Accounts)) {
            m_prompter->message(kCaptionCapitalV, QStringLiteral("You do not have rights to access accounts!"),
                                Icon::Information);
            return;
        }
        runHook(rentalWindowHooks().ledger, false);
    });
    connect(m_history, &QPushButton::clicked, this, [this] { runHook(rentalWindowHooks().history, false); });
    connect(m_returns, &QPushButton::clicked, this, [this] { runHook(rentalWindowHooks().returns, true); });

    // The fixed width keeps the standing column steady while the left side takes the spare width.
    for (QWidget* w : {static_cast<QWidget*>(currentBox), static_cast<QWidget*>(balanceBox),
                       static_cast<QWidget*>(prepaidBox)})
        w->setFixedWidth(300);
    auto* standing = new QVBoxLayout;
    standing->addWidget(currentBox);
    standing->addWidget(balanceBox);
    standing->addWidget(prepaidBox);
    auto* lookRow = new QHBoxLayout;
    lookRow->addWidget(m_history);
    lookRow->addWidget(m_returns);
    standing->addLayout(lookRow);
    standing->addStretch(1);

    // ---- Scanning and the lines ----
    auto* itemLabel = new QLabel(QStringLiteral("&Scan/Enter Item #"), this);
    m_item = new QLineEdit(this);
    QFont scanFont = m_item->font();
    scanFont.setPointSizeF(scanFont.pointSizeF() * 1.4);
    m_item->setFont(scanFont);
    // References longer than 60 characters are cut off while typing.
    m_item->setMaxLength(60);
    itemLabel->setBuddy(m_item);
    m_item->installEventFilter(this);
    // The field is read, trimmed and cleared before the add, so it is empty for the next scan even
    // while the desk asks its questions; blank entries are ignored.
    connect(m_item, &QLineEdit::returnPressed, this, [this] {
        const QString typed = m_item->text().trimmed();
        m_item->clear();
        if (!typed.isEmpty())
            addItem(typed);
    });
    auto* search = plainButton(QStringLiteral("Search (F2)..."), this);
    connect(search, &QPushButton::clicked, this, &RentalWindow::searchItem);
    auto* sell = plainButton(QStringLiteral("Se&ll Product..."), this);
    connect(sell, &QPushButton::clicked, this, &RentalWindow::sellProduct);
    auto* scanRow = new QHBoxLayout;
    scanRow->addWidget(itemLabel);
    scanRow->addWidget(m_item, 1);
    scanRow->addWidget(search);
    scanRow->addWidget(sell);

    m_lines = new QTreeWidget(this);
    m_lines->setRootIsDecorated(false);
    m_lines->setUniformRowHeights(true);
    m_lines->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lines->setHeaderLabels({QStringLiteral("Item #"), QStringLiteral("Title"), QStringLiteral("# Days"),
                              QStringLiteral("Date Due"), QStringLiteral("Price"), QStringLiteral("Tax"),
                              QStringLiteral("Tax2")});
    // With last-section stretch off, only Title absorbs spare width and the figure columns keep
    // their set widths.
    m_lines->header()->setStretchLastSection(false);
    m_lines->header()->setSectionResizeMode(kTitle, QHeaderView::Stretch);
    m_lines->setColumnWidth(kRef, 90);
    m_lines->setColumnWidth(kDays, 55);
    m_lines->setColumnWidth(kDue, 145);
    for (int c : {kPrice, kTax, kTax2}) {
        m_lines->setColumnWidth(c, c == kPrice ? 75 : 60);
        m_lines->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_lines->setMinimumHeight(220);
    // Lets eventFilter turn Delete on the list into removeSelected.
    m_lines->installEventFilter(this);
    // The tree's row index is used as the basket row, which holds because rows are added and
    // removed in step with the basket.
    connect(m_lines, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { changePrice(m_lines->indexOfTopLevelItem(item)); });
    m_remove = plainButton(QStringLiteral("&Remove"), this);
    connect(m_remove, &QPushButton::clicked, this, &RentalWindow::removeSelected);

    // ---- Payment, totals, finish ----
    auto* payBox = new QGroupBox(QStringLiteral("Payment"), this);
    m_cash = new QRadioButton(QStringLiteral("&Cash (F4)"), payBox);
    m_credit = new QRadioButton(QStringLiteral("Credit Car&d (F5)"), payBox);
    m_debit = new QRadioButton(QStringLiteral("De&bit Card (F6)"), payBox);
    m_other = new QRadioButton(QStringLiteral("&Other (F7)"), payBox);
    // Cash is the default until another method is picked by click or by F5 to F7.
    m_cash->setChecked(true);
    auto* payGrid = new QGridLayout(payBox);
    payGrid->addWidget(m_cash, 0, 0);
    payGrid->addWidget(m_credit, 0, 1);
    payGrid->addWidget(m_debit, 1, 0);
    payGrid->addWidget(m_other, 1, 1);
    m_printReceipt = new QCheckBox(QStringLiteral("&Print Receipt"), this);

    // The tax captions of the totals box come from the stored ClosingDays settings.
    const pricing::ClosingDays closing = pricing::ClosingDays::load(m_session.db);
    m_totals = new TotalsBox(closing.tax1Label, closing.tax2Label, this);

    m_checkout = plainButton(QStringLiteral("Checkou&t"), this);
    QFont cf = m_checkout->font();
    cf.setPointSizeF(cf.pointSizeF() * 1.3);
    cf.setBold(true);
    m_checkout->setFont(cf);
    m_checkout->setMinimumHeight(44);
    connect(m_checkout, &QPushButton::clicked, this, &RentalWindow::checkout);
    auto* cancel = plainButton(QStringLiteral("Ca&ncel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* payColumn = new QVBoxLayout;
    payColumn->addWidget(payBox);
    payColumn->addWidget(m_printReceipt);
    payColumn->addStretch(1);
    auto* finishColumn = new QVBoxLayout;
    finishColumn->addStretch(1);
    finishColumn->addWidget(m_checkout);
    finishColumn->addWidget(cancel);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(payColumn);
    bottom->addWidget(m_totals, 1);
    bottom->addLayout(finishColumn);

    auto* removeRow = new QHBoxLayout;
    removeRow->addWidget(m_remove);
    removeRow->addStretch(1);

    // The notices of the opening, where they take no keystroke.
    m_notices = new QLabel(this);
    m_notices->setObjectName(QStringLiteral("notices"));
    // Plain text, so the contents of a notice are never read as markup; NoFocus keeps it out of
    // the tab chain. It stays hidden until showOpeningMessages has something to show.
    m_notices->setTextFormat(Qt::PlainText);
    m_notices->setWordWrap(true);
    m_notices->setFocusPolicy(Qt::NoFocus);
    m_notices->setStyleSheet(QStringLiteral("QLabel#notices { background: #fff2b3; color: #6b2600; "
                                            "border: 2px solid #e0a800; padding: 6px; font-weight: bold; }"));
    QFont noticeFont = m_notices->font();
    noticeFont.setPointSizeF(noticeFont.pointSizeF() * 1.2);
    m_notices->setFont(noticeFont);
    m_notices->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(m_member);
    left->addWidget(m_notices);
    left->addLayout(scanRow);
    left->addWidget(m_lines, 1);
    left->addLayout(removeRow);
    left->addLayout(bottom);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(standing);

    // Keys of the whole window: F2 searches, F4 to F7 choose the payment.
    auto shortcut = [this](Qt::Key key, auto slot) {
        auto* s = new QShortcut(QKeySequence(key), this);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(Qt::Key_F2, [this] { searchItem(); });
    shortcut(Qt::Key_F4, [this] { choosePayment(Method::Cash); });
    shortcut(Qt::Key_F5, [this] { choosePayment(Method::CreditCard); });
    shortcut(Qt::Key_F6, [this] { choosePayment(Method::DebitCard); });
    shortcut(Qt::Key_F7, [this] { choosePayment(Method::Other); });

    setTabOrder(m_item, search);
    setTabOrder(search, sell);
    setTabOrder(sell, m_lines);
    setTabOrder(m_lines, m_remove);
    setTabOrder(m_remove, m_cash);
    setTabOrder(m_cash, m_printReceipt);
    setTabOrder(m_printReceipt, m_checkout);
    setTabOrder(m_checkout, cancel);
    setTabOrder(cancel, edit);
    setTabOrder(edit, view);
    setTabOrder(view, addPrepaidButton);

    // The receipt box starts from the session setting and can be changed per checkout.
    m_printReceipt->setChecked(m_session.settings.printReceipts);
    resize(1180, 720);
    m_item->setFocus();
}

void RentalWindow::loadMember()
{
    m_member->load(m_session, m_subsId);
}

QLabel* RentalWindow::pictureLabel() const { return m_member->pictureLabel(); }

void RentalWindow::loadStanding()
{
    // A negative balance is drawn in red; any other balance gets the window's normal text colour
    // back, since the palette is set again on every load.
    const catalogue::MemberStanding s = catalogue::memberStanding(m_session.db, m_subsId, m_session.now());
    m_current->setText(QStringLiteral("%1 out, %2 due").arg(s.currentRentals).arg(s.dueRentals));
    m_balance->setText(amount(s.balance));
    QPalette p = m_balance->palette();
    p.setColor(QPalette::WindowText, s.balance < Currency() ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    m_balance->setPalette(p);
}

QStringList RentalWindow::openingNotices() const
{
    // Notices keep this order: the entry warnings, then rentals out (only when there are any),
    // then today's reservations (only when there are any).
    QStringList notices = entryWarnings(m_session.db, m_subsId, m_session.today());
    const catalogue::MemberStanding s = catalogue::memberStanding(m_session.db, m_subsId, m_session.now());
    if (s.currentRentals != 0)
        notices << currentRentalsMessage(s.currentRentals, s.dueRentals);
    const QString reserved = reservedTodayMessage(m_session.db, m_subsId, m_session.today());
    if (!reserved.isEmpty())
        notices << reserved;
    return notices;
}

void RentalWindow::showOpeningMessages()
{
    const QStringList notices = openingNotices();
    // One notice per line; the label hides when there are none.
    m_notices->setText(notices.join(QLatin1Char('\n')));
    m_notices->setVisible(!notices.isEmpty());
}

// Reached by Cancel and by Escape. With a non-empty basket a No keeps the window open and puts
// focus back in the scan field; an empty basket closes at once.
void RentalWindow::reject()
{
    if (!m_desk->basket().isEmpty() &&
        !m_prompter->confirmYesNo(kCaptionSmallV, kDiscardBasketQuestion, Icon::Question)) {
        m_item->setFocus();
        return;
    }
    QDialog::reject();
}

void RentalWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show runs the opening messages, so a window that is hidden and shown again
    // does not repeat them.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The zero-delay timer runs after the show has been handled, so the notices and the scan
    // field's focus are set on a visible window.
    QTimer::singleShot(0, this, [this] {
        showOpeningMessages();
        m_item->setFocus();
    });
}

bool RentalWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Delete on the lines list removes the selected line, and returning true consumes the key.
    if (watched == m_lines && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelected();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QRadioButton* RentalWindow::paymentButton(Method m) const
{
    switch (m) {
    case Method::Cash: return m_cash;
    case Method::CreditCard: return m_credit;
    case Method::DebitCard: return m_debit;
    case Method::Other: return m_other;
    }
    // Reached only by values outside the four enumerators, which fall back to the cash button.
    return m_cash;
}

void RentalWindow::choosePayment(Method m)
{
    paymentButton(m)->setChecked(true);
}

Method RentalWindow::chosenMethod() const
{
    // Checks the buttons in this order and returns Cash when none of the other three is checked.
    if (m_credit->isChecked())
        return Method::CreditCard;
    if (m_debit->isChecked())
        return Method::DebitCard;
    if (m_other->isChecked())
        return Method::Other;
    return Method::Cash;
}

void RentalWindow::appendRow(int row)
{
    // The tree item is appended at the end and filled from the basket line at the tree's last
    // index, so the new basket line must also be the last one; it is then made current and
    // scrolled into view.
    auto* item = new QTreeWidgetItem(m_lines);
    for (int c : {kPrice, kTax, kTax2})
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    Q_UNUSED(row);
    refreshRow(m_lines->topLevelItemCount() - 1);
    m_lines->setCurrentItem(item);
    m_lines->scrollToItem(item);
}

void RentalWindow::refreshRow(int row)
{
    QTreeWidgetItem* item = m_lines->topLevelItem(row);
    // A row with no tree item leaves the tree unchanged.
    if (!item)
        return;
    const TransDat& l = m_desk->basket().line(row);
    QString title = l.title;
    // A prepaid bundle line shows "Prepaid rentals: " followed by its itemId instead of a title.
    if (l.kind == basket::kPrepaidBundleLine)
        title = QStringLiteral("Prepaid rentals: %1").arg(l.itemId);
    item->setText(kRef, l.ref);
    item->setText(kTitle, title);
    item->setText(kDays, RentalDesk::daysText(l));
    item->setText(kDue, RentalDesk::dueText(l));
    item->setText(kPrice, amount(l.price));
    item->setText(kTax, amount(l.tax1));
    item->setText(kTax2, amount(l.tax2));
}

void RentalWindow::refreshTotals()
{
    const basket::Basket& b = m_desk->basket();
    // Every change of totals also sends the desk's display texts to the pole, so the customer
    // display follows the basket.
    m_totals->setFigures(b.subtotal(), b.tax1Total(), b.tax2Total(), b.total());
    const DisplayTexts pole = m_desk->poleTexts();
    m_devices.pole->show(pole.line1, pole.line2);
}

void RentalWindow::refreshPrepaid()
{
    const PrepaidCounts& p = m_desk->prepaid();
    m_initial->setText(QString::number(p.initial));
    m_added->setText(QString::number(p.added));
    m_used->setText(QString::number(p.used));
    m_available->setText(QString::number(p.available()));
}

void RentalWindow::addItem(const QString& typed)
{
    // The desk runs every check and question; only on success are the new row, then the earlier
    // rows it re-priced, the totals and the prepaid figures refreshed. Focus returns to the scan
    // field either way.
    const std::optional<AddResult> r = m_desk->addItem(typed, *m_prompter);
    if (r) {
        appendRow(r->row);
        for (int row : r->repriced)
            refreshRow(row);
        refreshTotals();
        refreshPrepaid();
    }
    m_item->setFocus();
}

void RentalWindow::searchItem()
{
    const std::optional<QString> ref = m_choosers.item();
    // A search that returns a blank or whitespace-only reference adds nothing.
    if (ref && !ref->trimmed().isEmpty())
        addItem(*ref);
    m_item->setFocus();
}

void RentalWindow::sellProduct()
{
    const std::optional<catalogue::ProductSaleEntry> p = m_choosers.product();
    if (p) {
        // The catalogue's entry is copied field by field into a ProductChoice; a product add
        // refreshes only the new row and the totals.
        appendRow(m_desk->addProduct(ProductChoice{p->prodId, p->typedId, p->name, p->price, p->qty}));
        refreshTotals();
    }
    m_item->setFocus();
}

void RentalWindow::addPrepaid()
{
    const auto chosen = m_choosers.prepaid();
    if (chosen) {
        const auto [count, price] = *chosen;
        // Both taxes are computed here from the pre-tax price and the session's two rates, and the
        // desk stores the line with them; the prepaid figures are refreshed because the bundle
        // raises the added count.
        const money::LineTaxes t =
            money::lineTaxes(price, m_session.settings.taxRate1, m_session.settings.taxRate2);
        appendRow(m_desk->addPrepaid(count, price, t.tax1, t.tax2));
        refreshTotals();
        refreshPrepaid();
    }
    m_item->setFocus();
}

void RentalWindow::removeSelected()
{
    QTreeWidgetItem* current = m_lines->currentItem();
    // Needs a current item that is also selected; otherwise Remove and Delete do nothing.
    if (!current || !current->isSelected())
        return;
    const int row = m_lines->indexOfTopLevelItem(current);
    // The desk removes its line first, and the tree item at the same row is taken out right after,
    // so both stay in step. The rows returned are counted after the removal, which is why they are
    // refreshed only once the tree item is gone.
    const std::vector<int> repriced = m_desk->removeLine(row);
    delete m_lines->takeTopLevelItem(row);
    for (int r : repriced)
        refreshRow(r);
    refreshTotals();
    refreshPrepaid();
}

void RentalWindow::changePrice(int row)
{
    // Guards the double-click path against rows outside the basket; a cancelled price prompt
    // leaves the line as it was.
    if (row < 0 || row >= m_desk->basket().size())
        return;
    const std::optional<Currency> price = m_choosers.price(m_desk->basket().line(row));
    if (!price)
        return;
    m_desk->changePrice(row, *price);
    refreshRow(row);
    refreshTotals();
}

void RentalWindow::checkout()
{
    // Only the default display type shows the checkout total before the questions are asked.
    if (m_displayType == code::kDisplayDefault) {
        const DisplayTexts t = poleAtCheckout(m_desk->basket().subtotal());
        m_devices.pole->show(t.line1, t.line2);
    }
    // Cancelling any checkout question leaves the window open and the basket intact.
    const std::optional<CheckoutAnswers> answers = askCheckout(m_session, *m_desk, chosenMethod(), *m_prompter);
    if (!answers)
        return;
    const CheckoutResult result = saveCheckout(m_session, *m_desk, *answers);
    // A non-empty refusal from the save is shown as a warning, and the window stays open with the
    // basket unchanged.
    if (!result.refusal.isEmpty()) {
        m_prompter->message(kCaptionSmallV, result.refusal, Icon::Warning);
        return;
    }
    // The saved result is kept, and the receipt, drawer and other steps after the save run before
    // accept closes the window.
    m_lastCheckout = result;
    afterCheckout(m_session, *m_desk, *answers, result, m_printReceipt->isChecked(), *m_devices.printer,
                  *m_devices.drawer, *m_prompter);
    accept();
}

void RentalWindow::viewCurrentRentals()
{
    showCurrentRentals(m_session, m_subsId, this);
}

void RentalWindow::runHook(const RentalWindowHooks::MemberAction& hook, bool rentalsChanged)
{
    // An empty hook does nothing; after a hook runs, the standing is reloaded and focus goes back
    // to the scan field.
    if (!hook)
        return;
    hook(m_session, m_subsId, this);
    loadStanding(); // the returns or the account may have changed what the member has out or owes
    Q_UNUSED(rentalsChanged);
    m_item->setFocus();
}

void RentalWindow::editCustomer()
{
    // After editing, both the member panel and the standing are reloaded, so the window shows the
    // stored record.
    catalogue::editMemberRecord(m_session, m_subsId, this);
    loadMember();
    loadStanding();
}

} // namespace rk::rental
