/*
 * Shows a modal dialog that lists rental categories with their daily late fee and has buttons to
 * add, edit, delete and assign them. Each of the four action handlers reads the selected category
 * id from the grid, calls the store, and usually rebuilds the grid through reload, which keeps the
 * current selection when that id still exists. Database errors in these handlers are caught and
 * shown through the prompter. The window also reloads when the session notifier reports a change
 * to the categories table, and showCategoriesWindow returns the id selected when the dialog
 * closes.
 */
#include "catalogue/categories/categorycommands.h"
#include "catalogue/categories/categorieswindow.h"
#include "catalogue/categories/categorydialog.h"

#include "db/error.h"
#include "money/format.h"
#include "widgets/widgetprompter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rk::catalogue {

CategoriesWindow::CategoriesWindow(rk::Session& session, rk::Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_session(session), m_prompter(prompter), m_store(session)
{
    setWindowTitle(QStringLiteral("Rental Categories"));

    // Column 0 holds the name and carries the category id under Qt::UserRole; column 1 holds the
    // formatted late fee.
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Rental Category"), QStringLiteral("Late Fee per day")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Row height is the font height plus 8 pixels of padding.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    m_add = new QPushButton(QStringLiteral("&Add..."), this);
    m_edit = new QPushButton(QStringLiteral("&Edit..."), this);
    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    m_assign = new QPushButton(QStringLiteral("A&ssign..."), this); // Alt+A is "&Add..."
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_add, &QPushButton::clicked, this, &CategoriesWindow::addClicked);
    connect(m_edit, &QPushButton::clicked, this, &CategoriesWindow::editClicked);
    connect(m_delete, &QPushButton::clicked, this, &CategoriesWindow::deleteClicked);
    connect(m_assign, &QPushButton::clicked, this, &CategoriesWindow::assignClicked);
    // A double-click on any cell acts like Edit on the current row; the lambda drops the row and
    // column arguments.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editClicked(); });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ok, m_add, m_edit, m_delete, m_assign})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(520, 320);

    // With no notifier the grid refreshes only after this window's own actions.
    if (m_session.notifier)
        connect(m_session.notifier, &rk::Notifier::changed, this, [this](rk::Table t) {
            if (t == rk::Table::Categories)
                reload();
        });
    reload();
    // The list has the keyboard: the arrows move the selection.
    m_grid->setFocus();
}

void CategoriesWindow::reload()
{
    // The selection is captured first because setRowCount and setItem replace the items that hold
    // the id.
    const std::optional<int> keep = selectedCategory();
    QList<RentalCategory> categories;
    try {
        categories = m_store.list();
    } catch (const db::Error& e) {
        // On failure categories stays empty, so the grid is cleared to zero rows.
        db::report(m_prompter, e);
    }
    m_grid->setRowCount(int(categories.size()));
    for (int row = 0; row < categories.size(); ++row) {
        const RentalCategory& c = categories[row];
        auto* name = new QTableWidgetItem(c.name);
        name->setData(Qt::UserRole, c.catId);
        auto* fee = new QTableWidgetItem(money::formatMoney(c.lateFee, money::pattern::kAmount));
        fee->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(row, 0, name);
        m_grid->setItem(row, 1, fee);
    }
    if (keep)
        selectCategory(*keep);
    // If the kept id is gone, for example after a delete, the first row is selected instead; an
    // empty grid keeps no selection.
    if (!selectedCategory() && m_grid->rowCount() > 0)
        m_grid->selectRow(0);
}

std::optional<int> CategoriesWindow::selectedCategory() const
{
    const int row = m_grid->currentRow();
    // currentRow is -1 when there is no current cell, and a row may lack an item.
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, 0))
        return std::nullopt;
    return m_grid->item(row, 0)->data(Qt::UserRole).toInt();
}

void CategoriesWindow::selectCategory(int catId)
{
    for (int row = 0; row < m_grid->rowCount(); ++row)
        if (m_grid->item(row, 0) && m_grid->item(row, 0)->data(Qt::UserRole).toInt() == catId) {
            m_grid->selectRow(row);
            // The current cell is set as well because selectedCategory reads currentRow, not the
            // selection.
            m_grid->setCurrentCell(row, 0);
            return;
        }
}

bool CategoriesWindow::runEditor(RentalCategory& c)
{
    // When m_editor is set it replaces the dialog, and its result alone decides whether to save.
    if (m_editor)
        return m_editor(c);
    CategoryDialog dialog(c, m_prompter, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The category is overwritten only on acceptance.
    c = dialog.category();
    return true;
}


void CategoriesWindow::addClicked()
{
    RentalCategory c;
    if (!runEditor(c))
        return;
    try {
        const int catId = m_store.add(c);
        // Reloading before selecting makes the new row exist, so it can become current.
        reload();
        selectCategory(catId);
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
        // Reloading after a failure makes the grid match the database again.
        reload();
    }
}

void CategoriesWindow::editClicked()
{
    const std::optional<int> id = selectedCategory();
    if (!id)
        return;
    try {
        std::optional<RentalCategory> c = m_store.find(*id);
        // The category vanished after the grid was filled, so only a refresh is done.
        if (!c) {
            reload();
            return;
        }
        // Cancelling leaves the store and grid untouched.
        if (!runEditor(*c))
            return;
        m_store.update(*c);
        reload();
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
        reload();
    }
}

void CategoriesWindow::deleteClicked()
{
    const std::optional<int> id = selectedCategory();
    if (!id)
        return;
    try {
        // A false result from remove skips the reload.
        if (m_store.remove(*id, m_prompter))
            reload();
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
        reload();
    }
}

void CategoriesWindow::assignClicked()
{
    const std::optional<int> id = selectedCategory();
    if (!id)
        return;
    try {
        // No reload follows; the grid changes only if the notifier reports a categories change.
        m_store.assignToItemsWithout(*id, m_prompter);
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
    }
}

std::optional<int> showCategoriesWindow(rk::Session& session, QWidget* parent)
{
    rk::WidgetPrompter prompter;
    CategoriesWindow window(session, prompter, parent);
    // The constructor's first reload ran before this, so any error it reported had no window set.
    prompter.setWindow(&window);
    window.exec();
    // The selection is returned however the dialog was closed, by OK or by Escape.
    return window.selectedCategory();
}

void registerCategoryCommands(rk::CommandRegistry& registry)
{
    registry.add(rk::Command::RentalCategories,
                 [](rk::CommandContext& ctx) { showCategoriesWindow(ctx.session, ctx.parent); });
}

} // namespace rk::catalogue
