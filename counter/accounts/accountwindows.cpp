/*
 * Builds the "New Account Item" dialog, which collects a NewItem, and the "Account Status" window,
 * which lists a member's ledger beside a summary of totals and offers New Item and Void Item. Each
 * change goes through saveNewItem or saveVoid and is followed by a full reload from the database,
 * which puts the cursor back on a chosen entry. openAccountWindow checks the Accounts right before
 * any window is built.
 */
#include "counter/accounts/accountwindows.h"

#include "catalogue/members/member.h"
#include "db/error.h"
#include "desk/pricing/closingdays.h"
#include "money/format.h"
#include "money/reader.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rk::accounts {

using money::Currency;

namespace {

// Entries and summary figures share one money pattern, so amounts line up between list and panel.
QString amountText(Currency c) { return money::formatMoney(c, money::pattern::kAmount); }

QString shortDate(const QDate& d)
{
    // An invalid date gives an empty cell rather than text.
    return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString();
}

QFont scaled(QFont f, double factor, bool bold)
{
    // Scales the point size: a 10 pt font with factor 1.2 becomes 12 pt.
    f.setPointSizeF(f.pointSizeF() * factor);
    f.setBold(bold);
    return f;
}

// A tax's caption in the panel: the store's name for it, or "Tax n".
QString taxCaption(const QString& name, int n)
{
    // A label of "  GST " gives "GST:"; an empty one for tax 2 gives "Tax 2:".
    const QString t = name.trimmed();
    return (t.isEmpty() ? QStringLiteral("Tax %1").arg(n) : t) + QLatin1Char(':');
}

} // namespace

// ---- New Account Item ------------------------------------------------------------

AccountItemDialog::AccountItemDialog(Prompter* prompter, QWidget* parent)
    : QDialog(parent), m_prompter(this, prompter)
{
    setWindowTitle(QStringLiteral("New Account Item"));

    m_type = new QButtonGroup(this);
    auto* types = new QHBoxLayout;
    // Each button's group id is its enum's value, so checkedId() converts straight back to
    // code::AccountEntry in accept().
    const std::pair<code::AccountEntry, const char*> choices[] = {
        {code::AccountEntry::Credit, "&Credit"},
        {code::AccountEntry::LateFee, "&Late Fee"},
        {code::AccountEntry::Arrears, "A&rrears"},
    };
    for (const auto& [type, label] : choices) {
        auto* b = new QRadioButton(QString::fromLatin1(label), this);
        m_type->addButton(b, code::value(type));
        types->addWidget(b);
    }
    types->addStretch(1);
    // Arrears is checked at start, the same kind NewItem holds by default.
    typeButton(code::AccountEntry::Arrears)->setChecked(true);

    m_amount = new QLineEdit(this);
    m_amount->setAlignment(Qt::AlignRight);
    m_amount->setMaxLength(24);
    m_amount->setMinimumWidth(140);
    m_amount->setFont(scaled(m_amount->font(), 1.2, false));
    m_comment = new QLineEdit(this);
    m_comment->setMaxLength(200); // ACCOUNTS.NOTES
    m_comment->setMinimumWidth(320);
    m_applyTax = new QCheckBox(QStringLiteral("Apply &tax"), this);
    m_paidBy = new QComboBox(this);
    m_paidBy->addItem(QStringLiteral("Cash"), int(payment::Method::Cash));
    m_paidBy->addItem(QStringLiteral("Credit Card"), int(payment::Method::CreditCard));
    m_paidBy->addItem(QStringLiteral("Debit Card"), int(payment::Method::DebitCard));
    m_paidBy->addItem(QStringLiteral("Other"), int(payment::Method::Other));
    // -1 marks a correction; accept() turns any negative data into no payment method.
    m_paidBy->addItem(QStringLiteral("Not paid (a correction)"), -1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Type:"), types);
    auto* amountLabel = new QLabel(QStringLiteral("&Amount:"), this);
    amountLabel->setBuddy(m_amount);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(m_amount);
    amountRow->addStretch(1);
    form->addRow(amountLabel, amountRow);
    auto* commentLabel = new QLabel(QStringLiteral("Co&mment:"), this);
    commentLabel->setBuddy(m_comment);
    form->addRow(commentLabel, m_comment);
    form->addRow(QString(), m_applyTax);
    auto* paidByLabel = new QLabel(QStringLiteral("Paid &by:"), this);
    paidByLabel->setBuddy(m_paidBy);
    form->addRow(paidByLabel, m_paidBy);
    // Only a credit is money taken at the counter.
    auto followType = [this, paidByLabel] {
        const bool credit = m_type->checkedId() == code::value(code::AccountEntry::Credit);
        m_paidBy->setEnabled(credit);
        paidByLabel->setEnabled(credit);
    };
    // idClicked is emitted only on a click, not on setChecked(), so followType is also called once
    // directly to match the Arrears start.
    connect(m_type, &QButtonGroup::idClicked, this, followType);
    followType();

    auto* buttons = new QDialogButtonBox(this);
    // OK is the default button, so Enter in the amount box submits the dialog.
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    // Routed to the overriding accept() so the amount is read and checked before the dialog
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &AccountItemDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The chain starts at the button checked at construction, Arrears.
    setTabOrder(m_type->checkedButton(), m_amount);
    setTabOrder(m_amount, m_comment);
    setTabOrder(m_comment, m_applyTax);
    setTabOrder(m_applyTax, m_paidBy);
    m_amount->setFocus();
}

QRadioButton* AccountItemDialog::typeButton(code::AccountEntry type) const
{
    return qobject_cast<QRadioButton*>(m_type->button(code::value(type)));
}

void AccountItemDialog::accept()
{
    // No value keeps the dialog open with the amount selected, so it can be retyped at once.
    const std::optional<Currency> amount =
        money::readAmountBox(m_amount->text(), std::nullopt, *m_prompter, QLocale(), {}, kCaptionCapitalV);
    if (!amount) {
        m_amount->setFocus();
        m_amount->selectAll();
        return;
    }
    // One button is checked from construction and an exclusive group cannot be unchecked by a
    // click, so checkedId() is one of the three kinds.
    m_item.type = static_cast<code::AccountEntry>(m_type->checkedId());
    m_item.amount = *amount;
    m_item.comment = m_comment->text();
    m_item.applyTax = m_applyTax->isChecked();
    const int paidBy = m_paidBy->currentData().toInt();
    // The combo keeps its choice while disabled, so a Late Fee with "Cash" still showing gives no
    // method; a Credit with "Not paid" also gives none.
    m_item.paidBy = m_item.type == code::AccountEntry::Credit && paidBy >= 0
                        ? std::optional<payment::Method>(static_cast<payment::Method>(paidBy))
                        : std::nullopt;
    QDialog::accept();
}

// ---- Account Status --------------------------------------------------------------

AccountWindow::AccountWindow(Session& session, int subsId, QWidget* parent, Prompter* prompter)
    : QDialog(parent), m_session(session), m_subsId(subsId), m_given(prompter), m_prompter(this, prompter)
{
    setWindowTitle(QStringLiteral("Account Status"));

    m_member = new QLabel(this);
    m_member->setFont(scaled(m_member->font(), 1.2, true));
    m_member->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Item type"), QStringLiteral("Amount"),
                             QStringLiteral("Tax 1"), QStringLiteral("Tax 2"), QStringLiteral("Comment")});
    // Column constants double as indexes for the header labels, so their order must follow the
    // labels listed above.
    for (int c : {kAmount, kTax1, kTax2})
        m_list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    m_list->header()->setStretchLastSection(true);
    m_list->setMinimumSize(640, 300);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &AccountWindow::selectionChanged);

    // The summary: the kind totals, the taxes, then the balance set apart.
    const pricing::ClosingDays closing = pricing::ClosingDays::load(m_session.db);
    // Index f of this array must match index f of the figures array in load(): credit, late fines,
    // arrears, the two taxes, balance.
    const QString captions[kFigureCount] = {QStringLiteral("Credit:"),        QStringLiteral("Late fines:"),
                                            QStringLiteral("Arrears:"),       taxCaption(closing.tax1Label, 1),
                                            taxCaption(closing.tax2Label, 2), QStringLiteral("Balance:")};
    auto* summary = new QGroupBox(QStringLiteral("Summary"), this);
    auto* grid = new QGridLayout(summary);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(18);
    for (int f = 0; f < kFigureCount; ++f) {
        auto* caption = new QLabel(captions[f], summary);
        auto* value = new QLabel(summary);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(110);
        const bool balance = f == Balance;
        caption->setFont(scaled(caption->font(), balance ? 1.3 : 1.1, balance));
        value->setFont(scaled(value->font(), balance ? 1.3 : 1.1, balance));
        // The balance's sunken rule takes the balance's own row index and the balance moves one
        // row down; the stretch row at kFigureCount + 1 then sits below the last figure and keeps
        // the panel packed at the top.
        int row = f;
        if (balance) {
            auto* rule = new QFrame(summary);
            rule->setFrameShape(QFrame::HLine);
            rule->setFrameShadow(QFrame::Sunken);
            grid->addWidget(rule, f, 0, 1, 2);
            row = f + 1;
        }
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        m_captions[size_t(f)] = caption;
        m_figures[size_t(f)] = value;
    }
    grid->setRowStretch(kFigureCount + 1, 1);

    m_newItem = new QPushButton(QStringLiteral("&New Item..."), this);
    m_void = new QPushButton(QStringLiteral("&Void Item"), this);
    m_void->setAutoDefault(false); // Enter never voids
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setAutoDefault(false);
    // Enter opens New Item; Void and Close are kept out of the default so only a click or Alt key
    // triggers them.
    m_newItem->setDefault(true);
    connect(m_newItem, &QPushButton::clicked, this, &AccountWindow::newItem);
    connect(m_void, &QPushButton::clicked, this, &AccountWindow::voidItem);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addWidget(summary);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_newItem);
    bottom->addWidget(m_void);
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_member);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // When the member is not found the heading stays empty and the ledger still loads.
    if (const std::optional<catalogue::Member> m = catalogue::MemberStore(m_session).find(m_subsId)) {
        // A first name with no last name joins with a trailing space that trimmed() removes; both
        // empty gives "Customer <id>".
        const QString name = QStringList{m->firstName, m->lastName}.join(QLatin1Char(' ')).trimmed();
        m_member->setText(name.isEmpty() ? QStringLiteral("Customer %1").arg(m->id)
                                         : QStringLiteral("Customer %1 — %2").arg(m->id, name));
    }
    load();
    m_list->setFocus();
}

// ACCIDs in list order, which is the ledger's order by date and then ACCID.
std::vector<int> AccountWindow::listedEntries() const
{
    std::vector<int> ids;
    for (const LedgerEntry& e : m_ledger.entries)
        ids.push_back(e.accId);
    return ids;
}

// Rebuilds everything from the database; an accId no row carries makes nothing current.
void AccountWindow::load(int accId, bool select)
{
    m_ledger = loadLedger(m_session.db, m_subsId);
    // Blocks itemSelectionChanged during the rebuild; selectionChanged() is called once at the end
    // instead.
    const QSignalBlocker block(m_list);
    m_list->clear();
    QTreeWidgetItem* current = nullptr;
    for (const LedgerEntry& e : m_ledger.entries) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(kDate, shortDate(e.date));
        row->setText(kItem, e.item);
        row->setText(kAmount, amountText(e.amount));
        row->setText(kTax1, amountText(e.tax1));
        row->setText(kTax2, amountText(e.tax2));
        row->setText(kComment, e.notes);
        for (int c : {kAmount, kTax1, kTax2})
            row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        if (e.accId == accId)
            current = row;
    }
    // Sizes every column before Comment; Comment takes the rest as the stretched last section.
    for (int c = kDate; c < kComment; ++c)
        m_list->resizeColumnToContents(c);
    // Each money column is at least as wide as "000,000.00" plus 16 pixels in this font.
    for (int c : {kAmount, kTax1, kTax2}) // room for larger amounts than the first ones
        m_list->setColumnWidth(c, std::max(m_list->columnWidth(c), fontMetrics().horizontalAdvance(
                                                                        QStringLiteral("000,000.00")) + 16));
    if (current) {
        // With select false the row becomes current without being selected, which leaves Void
        // disabled after a void.
        m_list->setCurrentItem(current, 0,
                               select ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
        m_list->scrollToItem(current);
    }

    const ledger::LedgerTotals& t = m_ledger.totals;
    const Currency figures[kFigureCount] = {t.credit, t.lateFines, t.arrears, t.tax1, t.tax2, t.balance()};
    for (int f = 0; f < kFigureCount; ++f)
        m_figures[size_t(f)]->setText(amountText(figures[f]));
    // Money the member owes stands out.
    QPalette p = palette();
    // The palette is rebuilt on each load, so the red goes away once the balance is no longer
    // below zero.
    if (t.balance() < Currency())
        p.setColor(QPalette::WindowText, QColor(Qt::red));
    m_figures[Balance]->setPalette(p);
    selectionChanged();
}

void AccountWindow::selectionChanged()
{
    m_void->setEnabled(!m_list->selectedItems().isEmpty());
}

void AccountWindow::newItem()
{
    // The dialog gets the prompter this window was given, not the window's own.
    AccountItemDialog dialog(m_given, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_list->setFocus(); // arrows move in the list, Alt+V voids
    if (!accepted)
        return;
    // On a database error the change was not committed, so the list is reloaded to show the
    // account as it stands.
    try {
        const Change c = saveNewItem(m_session, m_subsId, dialog.item());
        if (!c.refusal.isEmpty())
            m_prompter->message(kCaptionCapitalV, c.refusal, Icon::Warning);
        // A refusal leaves accId 0, so nothing is made current; a written entry is selected.
        load(c.accId);
    } catch (const db::Error& e) {
        db::report(*m_prompter, e);
        load();
    }
}

void AccountWindow::voidItem()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // List rows and m_ledger.entries match one to one because load() adds one top-level item per
    // entry in the same order; the check guards against any mismatch.
    const int row = m_list->indexOfTopLevelItem(selected.first());
    if (row < 0 || size_t(row) >= m_ledger.entries.size())
        return;
    const int accId = m_ledger.entries[size_t(row)].accId;
    m_list->setFocus(); // the button is disabled once nothing is selected
    // The cursor stays where the removed entry was, on its neighbour, but
    // nothing is selected: a second press voids nothing by mistake.
    const int next = size_t(row + 1) < m_ledger.entries.size() ? m_ledger.entries[size_t(row + 1)].accId
                     : row > 0                                 ? m_ledger.entries[size_t(row - 1)].accId
                                                               : 0;
    try {
        const Change c = saveVoid(m_session, m_subsId, accId);
        if (!c.refusal.isEmpty())
            m_prompter->message(kCaptionCapitalV, c.refusal, Icon::Warning);
        load(next, false);
    } catch (const db::Error& e) {
        db::report(*m_prompter, e);
        // After an error the entry that was to be voided is selected again.
        load(accId);
    }
}

bool openAccountWindow(Session& session, int subsId, QWidget* parent, Prompter* prompter)
{
    // The right is checked before any window exists, so a prompter is made here from the parent or
    // the given one.
    if (!session.allowed(Right::Accounts)) {
        OwnOrGivenPrompter p(parent, prompter);
        p->message(kCaptionCapitalV, text::kNoRights, Icon::Information);
        return false;
    }
    // Modal; true only says the window was shown, not that anything changed.
    AccountWindow window(session, subsId, parent, prompter);
    window.exec();
    return true;
}

} // namespace rk::accounts
