/*
 * Dialogs and commands for looking at and voiding a posted transaction. TransactionPicker fills an
 * editable combo box with transaction keys a page at a time through recentTransactions, fetches
 * the next older page when its list is scrolled to the bottom, and accepts a typed or picked key
 * only once transactionExists confirms it. pickTransaction runs the picker modally and returns the
 * key. viewCommand then loads the lines into a TransactionWindow whose reprint button calls
 * reprintReceipt, while voidCommand runs askVoid, saveVoid and afterVoid in that order.
 */
#include "counter/transactions/transactionwindows.h"

#include "counter/transactions/reprint.h"

#include "money/format.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rk::transactions {

TransactionPicker::TransactionPicker(Session& session, QWidget* parent, Prompter* prompter)
    : QDialog(parent), m_session(session), m_prompter(this, prompter)
{
    setWindowTitle(QStringLiteral("Select transaction"));
    m_key = new QComboBox(this);
    m_key->setEditable(true);
    m_key->setInsertPolicy(QComboBox::NoInsert);
    m_key->setMinimumWidth(180);
    m_key->setMaxVisibleItems(20);
    auto* label = new QLabel(QStringLiteral("Trans Ref#"), this);
    label->setBuddy(m_key);
    // The first page is loaded before the edit text is cleared, because adding the first item to
    // an empty combo box makes it current; without the two following lines the newest key would
    // show as already chosen.
    loadMore();
    m_key->setCurrentIndex(-1);
    m_key->setEditText(QString());
    // Reaching the bottom of the drop-down list asks for the next older page; loadMore returns at
    // once after a short page has shown the list complete.
    connect(m_key->view()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == m_key->view()->verticalScrollBar()->maximum())
            loadMore();
    });

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TransactionPicker::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_key, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    m_key->setFocus();
}

void TransactionPicker::loadMore()
{
    if (m_allLoaded)
        return;
    // The next page starts below the last item's key, the oldest loaded. Example: with 500 keys
    // shown and the last one 1200, the query asks for keys below 1200; an empty box asks for the
    // newest.
    std::optional<qint64> below;
    if (m_key->count() > 0)
        below = m_key->itemText(m_key->count() - 1).toLongLong();
    const QList<qint64> keys = recentTransactions(m_session.db, kPage, below);
    // The clerk's typed text is saved here and put back after the items are added, so the text in
    // the box stays what was typed.
    const QString typed = m_key->currentText();
    for (qint64 k : keys)
        m_key->addItem(QString::number(k));
    m_key->setEditText(typed);
    // A page shorter than kPage means nothing older remains; a history that is an exact multiple
    // of 500 needs one more, empty, query to find that out.
    m_allLoaded = keys.size() < kPage;
}

void TransactionPicker::accept()
{
    bool ok = false;
    // Surrounding spaces are ignored; empty or non-numeric text fails the conversion and gets the
    // same warning as an unknown key.
    const qint64 key = m_key->currentText().trimmed().toLongLong(&ok);
    if (!ok || !transactionExists(m_session.db, key)) {
        m_prompter->message(kCaptionSmallV, kNoTransactionSelected, Icon::Warning);
        m_key->setFocus();
        // The text is selected so the clerk can type a new key over it, and the dialog stays open.
        m_key->lineEdit()->selectAll();
        return;
    }
    m_chosen = key;
    QDialog::accept();
}

std::optional<qint64> pickTransaction(Session& session, QWidget* parent)
{
    TransactionPicker picker(session, parent);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.chosen();
}

TransactionWindow::TransactionWindow(const TransactionView& view, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Details for Transaction ") + QString::number(view.transId));
    m_customer = new QLabel(view.customer, this);
    QFont bold = m_customer->font();
    bold.setBold(true);
    m_customer->setFont(bold);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Customer:"), m_customer);
    form->addRow(QStringLiteral("Date:"), new QLabel(QLocale().toString(view.date, QLocale::ShortFormat), this));
    form->addRow(QStringLiteral("Worker:"), new QLabel(view.worker, this));

    m_lines = new QTreeWidget(this);
    m_lines->setRootIsDecorated(false);
    m_lines->setHeaderLabels({QStringLiteral("Reference"), QStringLiteral("Item"), QStringLiteral("Amount")});
    m_lines->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    for (const TransactionLine& l : view.lines) {
        auto* item = new QTreeWidgetItem(m_lines);
        item->setText(0, l.reference);
        item->setText(1, l.item);
        item->setText(2, money::formatMoney(l.amount, money::pattern::kAmount));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The Item column takes the spare width instead of the last one, while Reference and Amount
    // keep fixed widths.
    m_lines->header()->setStretchLastSection(false);
    m_lines->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_lines->setColumnWidth(0, 110);
    m_lines->setColumnWidth(2, 90);
    m_lines->setMinimumSize(560, 240);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    m_reprint = buttons->addButton(QStringLiteral("&Reprint receipt"), QDialogButtonBox::ActionRole);
    // Not auto-default, so Enter still presses OK rather than reprinting; the button stays hidden
    // until setReprint gives it an action.
    m_reprint->setAutoDefault(false);
    m_reprint->hide();
    connect(m_reprint, &QPushButton::clicked, this, [this] {
        if (m_reprintAction)
            m_reprintAction();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_lines, 1);
    layout->addWidget(buttons);
    m_lines->setFocus();
}

void TransactionWindow::setReprint(std::function<void()> reprint)
{
    m_reprintAction = std::move(reprint);
    // An empty function hides the button again.
    m_reprint->setVisible(bool(m_reprintAction));
}

namespace {

void viewCommand(CommandContext& ctx)
{
    const std::optional<qint64> key = pickTransaction(ctx.session, ctx.parent);
    if (!key)
        return;
    const std::optional<TransactionView> view = viewTransaction(ctx.session.db, *key);
    // The key was checked only when it was picked; if the transaction is gone by the time its
    // lines are read, the same warning as for a bad key is shown.
    if (!view) {
        ctx.prompter.message(kCaptionSmallV, kNoTransactionSelected, Icon::Warning);
        return;
    }
    TransactionWindow window(*view, ctx.parent);
    Session& session = ctx.session;
    Prompter& prompter = ctx.prompter;
    const qint64 transId = *key;
    // The lambda holds references to the session and prompter, which stay alive because exec below
    // is modal and returns before this function ends. A new till printer is made on each click.
    window.setReprint([&session, &prompter, transId] {
        pos::TillReceiptPrinter printer(session.settings, *session.clock, prompter);
        reprintReceipt(session, transId, printer, prompter);
    });
    window.exec();
}

void voidCommand(CommandContext& ctx)
{
    const std::optional<qint64> key = pickTransaction(ctx.session, ctx.parent);
    if (!key)
        return;
    const std::optional<VoidAnswers> answers = askVoid(ctx.session.db, *key, ctx.prompter);
    if (!answers)
        return;
    const VoidResult r = saveVoid(ctx.session, *key, *answers);
    // A refusal means nothing was written, so only its reason is shown and afterVoid's
    // confirmation is skipped.
    if (!r.refusal.isEmpty()) {
        ctx.prompter.message(kCaptionSmallV, r.refusal, Icon::Warning);
        return;
    }
    afterVoid(ctx.prompter, r);
}

} // namespace

void registerTransactionCommands(CommandRegistry& registry)
{
    registry.add(Command::ViewTransaction, viewCommand);
    registry.add(Command::VoidTransaction, voidCommand);
}

} // namespace rk::transactions
