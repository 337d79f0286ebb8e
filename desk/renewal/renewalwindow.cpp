/*
 * The modal renewal window. It shows the member, lists their items out from a RenewalDesk, and
 * extends selected or scanned rows. On OK it runs the posting sequence: customer display,
 * askRenewal, saveRenewal, then afterRenewal. Row i of the list always mirrors desk row i, because
 * reload rebuilds both together. showRow and showTotals redraw from the desk after each change. A
 * keyboard event filter collects scanner input typed into the list. Optional behaviour, such as
 * opening returns, comes from process-wide hooks set through setRenewalWindowHooks.
 */
#include "desk/renewal/renewalwindow.h"

#include "catalogue/items/scannedreference.h"
#include "catalogue/members/member.h"
#include "catalogue/members/memberpanel.h"
#include "common/codes.h"
#include "common/dates.h"
#include "desk/pricing/closingdays.h"
#include "desk/pricing/rentalperioddialog.h"
#include "money/format.h"
#include "pos/devicesettings.h"
#include "widgets/counterlabels.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rk::renewal {

using money::Currency;

namespace {

// The indexes double as the tree's column numbers. kColumnCount bounds the per-column font loop.
enum Column { kRef, kTitle, kRented, kDue, kCost, kColumnCount };

QString amount(Currency c) { return money::formatMoney(c, money::pattern::kAmount); }

RenewalWindowHooks& hooksStore()
{
    // A single function-local instance shared by every window. A window reads the hooks when it is
    // built and when they are used.
    static RenewalWindowHooks hooks;
    return hooks;
}

} // namespace

void setRenewalWindowHooks(RenewalWindowHooks hooks) { hooksStore() = std::move(hooks); }
// Returns the stored hooks by reference, so a later set is seen by windows that look again.
const RenewalWindowHooks& renewalWindowHooks() { return hooksStore(); }

// ---- The window's prompter ---------------------------------------------------------

WidgetRenewalPrompter::WidgetRenewalPrompter(QWidget* parent)
    : Forwarding<RenewalPrompter>(m_boxes), m_parent(parent), m_boxes(parent), m_money(parent)
{
}

// Message calls go to m_boxes through Forwarding. The money and period questions go to m_money.
std::optional<int> WidgetRenewalPrompter::renewalDays()
{
    // The rental's "Days" window: days only, and no "always use the default".
    pricing::RentalPeriodDialog dialog(pricing::PeriodOffer{false, 0}, m_parent);
    // Only the day choice stays visible, and the dialog is resized to fit once the box is hidden.
    dialog.alwaysDefaultBox()->hide();
    dialog.adjustSize();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The entry is counted from 0, so the first choice gives 1 day.
    return dialog.entry() + 1;
}

pricing::PeriodAnswer WidgetRenewalPrompter::choosePeriod(const pricing::PeriodOffer& offer)
{
    return m_money.choosePeriod(offer);
}

std::optional<payment::PaymentTexts> WidgetRenewalPrompter::payment(const payment::PaymentOffer& offer)
{
    return m_money.payment(offer);
}

std::optional<payment::ChangeTexts> WidgetRenewalPrompter::change(Currency amountDue)
{
    return m_money.change(amountDue);
}

// ---- The window ---------------------------------------------------------------------

RenewalWindow::RenewalWindow(Session& session, int subsId, QWidget* parent, RenewalPrompter* prompter,
                             RenewalDevices devices)
    : QDialog(parent), m_session(session), m_subsId(subsId), m_devices(devices), m_desk(session, subsId)
{
    // A caller may supply a prompter, for example a scripted one. Otherwise the window owns a
    // widget-based one for its whole lifetime.
    if (!prompter) {
        m_ownPrompter = std::make_unique<WidgetRenewalPrompter>(this);
        prompter = m_ownPrompter.get();
    }
    m_prompter = prompter;
    // The owned devices are built from whatever devices were passed in. m_devices is then replaced
    // with theirs, so pole, printer and drawer always point into m_ownDevices.
    m_ownDevices = std::make_unique<pos::OwnedDevices>(session, *m_prompter, m_devices);
    m_devices = m_ownDevices->devices();
    // The order matters: loadMember and reload fill the panel and list that buildWindow creates.
    buildWindow();
    loadMember();
    reload();
}

RenewalWindow::~RenewalWindow() = default;

void RenewalWindow::buildWindow()
{
    setWindowTitle(QStringLiteral("Renew Rental"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // ---- The member ----
    m_member = new catalogue::MemberPanel(this);
    m_member->textColumn()->addStretch(1);

    // ---- The items out ----
    auto* listLabel = new QLabel(QStringLiteral("&Items out (select one or more, then Extend):"), this);
    m_list = new QTreeWidget(this);
    listLabel->setBuddy(m_list);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont listFont = m_list->font();
    listFont.setPointSizeF(listFont.pointSizeF() * 1.15);
    m_list->setFont(listFont);
    m_list->setHeaderLabels({QStringLiteral("Item #"), QStringLiteral("Title"), QStringLiteral("Rented"),
                             QStringLiteral("Due"), QStringLiteral("Renewal")});
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(kTitle, QHeaderView::Stretch);
    m_list->setColumnWidth(kRef, 100);
    m_list->setColumnWidth(kRented, 110);
    m_list->setColumnWidth(kDue, 190);
    m_list->setColumnWidth(kCost, 90);
    m_list->headerItem()->setTextAlignment(kCost, Qt::AlignRight | Qt::AlignVCenter);
    m_list->setMinimumHeight(200);
    // Activating a row, for example by Enter with no scan buffered, extends the current selection.
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { extendSelected(); });
    // A scanner types into the list: the whole reference picks the row
    // (the list's own search by first letters would settle on a near one).
    m_list->installEventFilter(this);

    m_extend = plainButton(QStringLiteral("&Extend..."), this);
    connect(m_extend, &QPushButton::clicked, this, &RenewalWindow::extendSelected);
    m_returns = plainButton(QStringLiteral("&Returns..."), this);
    // Decided once here. A returns hook set after the window is built leaves the button disabled.
    m_returns->setEnabled(bool(renewalWindowHooks().returns));
    connect(m_returns, &QPushButton::clicked, this, &RenewalWindow::openReturns);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(m_extend);
    listButtons->addWidget(m_returns);
    listButtons->addStretch(1);

    // ---- Totals and finish ----
    const pricing::ClosingDays closing = pricing::ClosingDays::load(m_session.db);
    // The tax labels come from the same closing-days record as the receipt's labels.
    m_totals = new TotalsBox(closing.tax1Label, closing.tax2Label, this);

    m_printReceipt = new QCheckBox(QStringLiteral("&Print Receipt"), this);
    // The store's default for printing receipts. The cashier may change it before OK.
    m_printReceipt->setChecked(m_session.settings.printReceipts);

    m_ok = plainButton(QStringLiteral("&OK"), this);
    QFont okFont = m_ok->font();
    okFont.setPointSizeF(okFont.pointSizeF() * 1.3);
    okFont.setBold(true);
    m_ok->setFont(okFont);
    m_ok->setMinimumHeight(44);
    connect(m_ok, &QPushButton::clicked, this, &RenewalWindow::finish);
    m_cancel = plainButton(QStringLiteral("&Cancel"), this);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* receiptColumn = new QVBoxLayout;
    receiptColumn->addStretch(1);
    receiptColumn->addWidget(m_printReceipt);
    auto* finishColumn = new QVBoxLayout;
    finishColumn->addStretch(1);
    finishColumn->addWidget(m_ok);
    finishColumn->addWidget(m_cancel);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(receiptColumn);
    bottom->addStretch(1);
    bottom->addWidget(m_totals);
    bottom->addLayout(finishColumn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_member);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addLayout(listButtons);
    layout->addLayout(bottom);

    setTabOrder(m_list, m_extend);
    setTabOrder(m_extend, m_returns);
    setTabOrder(m_returns, m_printReceipt);
    setTabOrder(m_printReceipt, m_ok);
    setTabOrder(m_ok, m_cancel);

    resize(960, 640);
    // The list starts with focus so that scanner input reaches the event filter.
    m_list->setFocus();
}

void RenewalWindow::loadMember()
{
    m_member->load(m_session, m_subsId);
}

QLabel* RenewalWindow::pictureLabel() const { return m_member->pictureLabel(); }

void RenewalWindow::reload()
{
    // Reloading the desk drops unposted extensions. The list is rebuilt in the same order, so
    // indexes keep matching.
    m_desk.load();
    m_list->clear();
    for (int i = 0; i < int(m_desk.rows().size()); ++i) {
        auto* item = new QTreeWidgetItem(m_list);
        // The alignment is set once when the item is created. showRow only changes the text.
        item->setTextAlignment(kCost, Qt::AlignRight | Qt::AlignVCenter);
        showRow(i);
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    showTotals();
}

void RenewalWindow::showRow(int row)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    // An index with no list item is ignored.
    if (!item)
        return;
    const RenDat& r = m_desk.rows()[size_t(row)];
    item->setText(kRef, r.ref);
    item->setText(kTitle, r.title);
    item->setText(kRented, shortDateText(r.rented));
    item->setText(kDue, dateTimeText(r.shownDue()));
    // The Renewal column stays blank until the row has been extended at least once.
    item->setText(kCost, r.extended ? amount(r.cost) : QString());
    // An extended row reads in bold; one still overdue shows its due in red.
    QFont f = m_list->font();
    f.setBold(r.extended);
    for (int c = 0; c < kColumnCount; ++c)
        item->setFont(c, f);
    // Only an unextended row with a known due before now is marked. Extending a row clears the red
    // text and the tooltip on the next redraw.
    const bool overdue = !r.extended && r.oldDue.isValid() && r.oldDue < m_session.now();
    item->setForeground(kDue, overdue ? QBrush(QColor(0xb0, 0, 0)) : m_list->palette().brush(QPalette::Text));
    item->setToolTip(kDue, overdue ? QStringLiteral("Overdue") : QString());
}

void RenewalWindow::showTotals()
{
    const RenewalTotals t = m_desk.totals();
    m_totals->setFigures(t.subtotal, t.tax1, t.tax2, t.total());
}

std::vector<int> RenewalWindow::selectedRows() const
{
    std::vector<int> rows;
    // The indexes are collected in list order and are also desk row indexes.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void RenewalWindow::extendSelected()
{
    // Only the rows the desk reports as changed are redrawn. Skipped or cancelled rows keep their
    // text.
    for (int row : m_desk.extendSelected(selectedRows(), *m_prompter))
        showRow(row);
    // Totals are redrawn even when nothing changed, which is harmless.
    showTotals();
    m_list->setFocus();
}

void RenewalWindow::extendScanned(const QString& typed)
{
    QString ref = typed.trimmed();
    // findReference is given a lookup that matches the Ref column without regard to case and
    // returns the row index.
    const std::optional<int> row = catalogue::findReference(ref, [&](const QString& r) -> std::optional<int> {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (m_list->topLevelItem(i)->text(kRef).compare(r, Qt::CaseInsensitive) == 0)
                return i;
        return std::nullopt;
    });
    if (!row) {
        // An unknown reference gets the same "No item selected!" message as an empty selection.
        m_prompter->message(QString(), text::kNoneSelected, Icon::None);
        m_list->setFocus();
        return;
    }
    QTreeWidgetItem* item = m_list->topLevelItem(*row);
    // ClearAndSelect makes the scanned row the only one selected, so only it is extended.
    m_list->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    extendSelected();
}

bool RenewalWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter with a buffered reference ends a scan. Enter with an empty buffer falls through to
        // the list, which fires itemActivated.
        if (enter && !m_typed.isEmpty()) {
            const QString typed = m_typed;
            m_typed.clear();
            extendScanned(typed);
            return true;
        }
        const QString t = key->text();
        // A single visible, non-space character with no Ctrl or Alt counts as scanner input. It is
        // swallowed so the list's own keyboard search never sees it.
        const bool printable = t.size() == 1 && t.at(0).isPrint() && !t.at(0).isSpace() &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (printable) {
            m_typed += t;
            return true;
        }
        // Backspace edits the buffer only while a reference is half-typed. Otherwise it goes to
        // the list.
        if (key->key() == Qt::Key_Backspace && !m_typed.isEmpty()) {
            m_typed.chop(1);
            return true;
        }
        // The key itself still reaches the list, so arrows and other navigation keep working.
        m_typed.clear(); // any other key ends a half-typed reference
    }
    return QDialog::eventFilter(watched, event);
}

void RenewalWindow::openReturns()
{
    const auto& hook = renewalWindowHooks().returns;
    if (!hook)
        return;
    hook(m_session, m_subsId, this);
    // Returns may have closed lines, so the list is rebuilt from the database. If nothing is left
    // out, the window closes as rejected.
    reload(); // what is still out; extensions not posted are dropped
    if (m_desk.rows().empty())
        reject();
    else
        m_list->setFocus();
}

void RenewalWindow::finish()
{
    if (!m_desk.anyExtended()) {
        reject(); // nothing to renew: the window just closes
        return;
    }
    // The customer display shows the total only when its type is the default display code.
    if (pos::loadDeviceSettings(m_session.db).polDispType == code::kDisplayDefault) {
        const PoleTexts t = poleBeforePayment(m_desk.totals().total());
        m_devices.pole->show(t.line1, t.line2);
    }
    // Cancelling here keeps the window open with the desk's extensions intact.
    const std::optional<RenewalAnswers> answers = askRenewal(m_session, m_desk, *m_prompter);
    if (!answers)
        return; // the window stays open with its extensions
    const RenewalResult result = saveRenewal(m_session, m_desk, *answers);
    // A refusal means nothing was written. The warning is shown, the list is rebuilt from what is
    // still out, and the window closes if nothing remains.
    if (!result.refusal.isEmpty()) {
        m_prompter->message(kCaptionSmallV, result.refusal, Icon::Warning);
        reload();
        if (m_desk.rows().empty())
            reject();
        return;
    }
    // m_lastRenewal keeps the committed result. The receipt and drawer follow only after the
    // commit, before the window is accepted.
    m_lastRenewal = result;
    afterRenewal(m_session, m_desk, *answers, result, m_printReceipt->isChecked(), *m_devices.printer,
                 *m_devices.drawer);
    accept();
}

} // namespace rk::renewal
