/*
 * Builds the two return dialogs on top of the returns functions. ReturnWindow calls prepareReturn
 * and then saveReturn for each reference entered, and appends one row per completed return while
 * keeping focus in the reference box for the next scan. BulkReturnWindow loads the member's open
 * rentals into m_rows and a checkable list, and keeps each row's checked flag in step with the
 * list's check boxes. On confirmation it passes m_rows to saveBulkReturn. A refusal reloads the
 * list; success closes the dialog as accepted, which is what bulkReturn reports.
 */
#include "counter/returns/returnwindows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rk::returns {

namespace {

QString shortDate(const QDate& d)
{
    // An invalid date shows as empty text rather than as locale output.
    return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString();
}

QString shortDateTime(const QDateTime& d)
{
    return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString();
}

QTreeWidget* listWidget(QWidget* parent, const QStringList& headers, int feeColumn)
{
    auto* list = new QTreeWidget(parent);
    // A flat list with no expand decorations; uniform row heights let the view skip measuring each
    // row.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels(headers);
    list->headerItem()->setTextAlignment(feeColumn, Qt::AlignRight | Qt::AlignVCenter);
    // The fee column as wide as an amount; the title takes the room left.
    list->header()->setStretchLastSection(false);
    // The width is the sample text's advance in the list's font plus 16 pixels of margin, so it
    // follows the font size.
    list->setColumnWidth(feeColumn, list->fontMetrics().horizontalAdvance(QStringLiteral("Late Fee 0000.00")) + 16);
    list->setMinimumSize(760, 260);
    return list;
}

} // namespace

// ---- Return Item ---------------------------------------------------------------

ReturnWindow::ReturnWindow(Session& session, QWidget* parent, Prompter* prompter)
    : QDialog(parent), m_session(session), m_prompter(this, prompter)
{
    setWindowTitle(QStringLiteral("Return Item"));
    auto* label = new QLabel(QStringLiteral("&Scan/Enter Item #"), this);
    m_ref = new QLineEdit(this);
    QFont f = m_ref->font();
    // The reference box's font is enlarged to 1.4 times its default size.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    m_ref->setFont(f);
    m_ref->setMaxLength(60);
    label->setBuddy(m_ref);
    m_return = new QPushButton(QStringLiteral("&Return"), this);
    // As the default button, Return fires when Enter is pressed in the box; Close is not
    // auto-default, so it never takes Enter.
    m_return->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setAutoDefault(false);
    connect(m_return, &QPushButton::clicked, this, &ReturnWindow::returnItem);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    m_list = listWidget(this, {QStringLiteral("Item #"), QStringLiteral("Title"), QStringLiteral("Customer #"),
                               QStringLiteral("Date Rented"), QStringLiteral("Due"), QStringLiteral("late fee")},
                        5);
    // The list takes no focus, so keyboard and scanner input stays in the reference box.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(m_ref, 1);
    top->addWidget(m_return);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    m_ref->setFocus();
}

void ReturnWindow::returnItem()
{
    const std::optional<ReturnCandidate> c = prepareReturn(m_session, m_ref->text(), *m_prompter);
    if (!c) {
        // On a refusal the typed text is selected, so the next scan replaces it.
        m_ref->setFocus();
        m_ref->selectAll();
        return;
    }
    const QString refusal = saveReturn(m_session, *c);
    if (!refusal.isEmpty()) {
        // A refusal from posting means nothing was returned; it is shown and the box is readied
        // for another try.
        m_prompter->message(kCaptionCapitalV, refusal, Icon::Warning);
        m_ref->setFocus();
        m_ref->selectAll();
        return;
    }
    const ReturnedLine l = returnedLine(*c);
    auto* row = new QTreeWidgetItem(m_list);
    row->setText(0, l.ref);
    row->setText(1, l.title);
    row->setText(2, l.memberId);
    row->setText(3, shortDate(l.rented));
    // Only the due date is shown here, while the bulk list shows the due date and time.
    row->setText(4, shortDate(l.due.date()));
    row->setText(5, l.lateFeeText);
    row->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    m_list->scrollToItem(row);
    // The box is cleared and refocused for the next copy.
    m_ref->clear();
    m_ref->setFocus();
}

// ---- Bulk returns ----------------------------------------------------------------

BulkReturnWindow::BulkReturnWindow(Session& session, int subsId, QWidget* parent, Prompter* prompter)
    : QDialog(parent), m_session(session), m_subsId(subsId), m_prompter(this, prompter)
{
    setWindowTitle(QStringLiteral("Bulk returns"));
    m_list = listWidget(this, {QStringLiteral("Cust ID"), QStringLiteral("Item Ref"), QStringLiteral("Film Title"),
                               QStringLiteral("Date Rented"), QStringLiteral("Due"), QStringLiteral("Late Fee")},
                        5);
    m_list->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_all = new QCheckBox(QStringLiteral("check/uncheck &all"), this);
    m_return = new QPushButton(QStringLiteral("&Return"), this);
    m_return->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    // Setting each row's check state fires itemChanged, and the handler below then updates m_rows.
    connect(m_all, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < rowCount(); ++i)
            setChecked(i, on);
    });
    // Keeps m_rows[row].checked in step with the box in column 0; the range check ignores items
    // that have no matching entry in m_rows.
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        const int row = m_list->indexOfTopLevelItem(item);
        if (column == 0 && row >= 0 && row < rowCount())
            m_rows[size_t(row)].checked = item->checkState(0) == Qt::Checked;
    });
    connect(m_return, &QPushButton::clicked, this, &BulkReturnWindow::returnChecked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_all);
    bottom->addStretch(1);
    bottom->addWidget(m_return);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    // load runs after the handlers are connected; its own signal blocker stops the initial
    // unchecked states from reaching them.
    load();
    m_list->setFocus();
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void BulkReturnWindow::load()
{
    m_rows = openRentals(m_session, m_subsId, *m_prompter);
    // Blocks itemChanged while the list is rebuilt; every row starts unchecked, matching checked =
    // false in the fresh m_rows.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const OpenRental& r : m_rows) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setText(0, r.memberId);
        item->setText(1, r.ref);
        item->setText(2, r.title);
        item->setText(3, shortDate(r.rented));
        item->setText(4, shortDateTime(r.due));
        item->setText(5, r.lateFeeText());
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Every column except the stretched title is sized to fit its contents.
    for (int c : {0, 1, 3, 4, 5})
        m_list->resizeColumnToContents(c);
}

void BulkReturnWindow::setChecked(int row, bool checked)
{
    if (QTreeWidgetItem* item = m_list->topLevelItem(row))
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void BulkReturnWindow::returnChecked()
{
    // Any answer but Yes closes the whole dialog as rejected.
    if (m_prompter->ask(kCaptionSmallV, text::kBulkQuestion, Icon::Question,
                        Answer::Yes | Answer::No | Answer::Cancel) != Answer::Yes) {
        reject();
        return;
    }
    const QString refusal = saveBulkReturn(m_session, m_subsId, m_rows);
    if (!refusal.isEmpty()) {
        m_prompter->message(kCaptionSmallV, refusal, Icon::Warning);
        // After a refusal the list is reloaded from the database, which drops lines returned
        // elsewhere and clears every check.
        load();
        return;
    }
    accept();
}

bool bulkReturn(Session& session, int subsId, QWidget* parent)
{
    BulkReturnWindow window(session, subsId, parent);
    // The dialog ends as Accepted only through returnChecked's successful save.
    return window.exec() == QDialog::Accepted;
}

} // namespace rk::returns
