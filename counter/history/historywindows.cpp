/*
 * Shows the two rental histories as modal, read-only dialogs. Each one is built with the same
 * grid, filled with one item per row from history.cpp, then completed by a shared step. That step
 * sizes the columns, adds the one closing button and the layout, and puts the cursor on the first
 * row. The show functions build the window on the stack and run it until it is closed.
 */
#include "counter/history/historywindows.h"

#include "counter/history/history.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rk::history {

namespace {

// Uses the default locale, so the date format follows the system's settings.
QString shortDate(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

QTreeWidget* makeGrid(QWidget* parent, const QStringList& headers)
{
    auto* grid = new QTreeWidget(parent);
    // The history is a flat list, so no root decoration is needed.
    grid->setRootIsDecorated(false);
    grid->setUniformRowHeights(true);
    grid->setAlternatingRowColors(true);
    grid->setHeaderLabels(headers);
    grid->setMinimumSize(620, 320);
    return grid;
}

// Must run after the rows are added: the columns are sized to the contents present at the time of
// the call.
void finish(QDialog* dialog, QTreeWidget* grid, const QString& closeText)
{
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->resizeColumnToContents(c);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* close = buttons->addButton(closeText, QDialogButtonBox::AcceptRole);
    close->setDefault(true); // Enter closes, as does Esc
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);
    // The focus and first-row cursor let the list be scrolled by keyboard at once. An empty list
    // gets no current item.
    grid->setFocus();
    if (grid->topLevelItemCount() > 0)
        grid->setCurrentItem(grid->topLevelItem(0));
}

} // namespace

MemberHistoryWindow::MemberHistoryWindow(Session& session, int subsId, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rental History"));
    m_grid = makeGrid(this, {QStringLiteral("Trans Ref"), QStringLiteral("RENTED ON "), QStringLiteral("Item Ref"),
                             QStringLiteral("TITLE"), QStringLiteral("RETURNED")});
    for (const MemberHistoryRow& r : memberHistory(session.db, subsId)) {
        auto* item = new QTreeWidgetItem(m_grid);
        // The columns are set in the same order as the headers above.
        item->setText(0, QString::number(r.transId));
        item->setText(1, shortDate(r.rentedOn));
        item->setText(2, r.itemRef);
        item->setText(3, r.title);
        item->setText(4, r.returned);
    }
    finish(this, m_grid, QStringLiteral("Close"));
}

ItemHistoryWindow::ItemHistoryWindow(Session& session, int filmId, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rental History"));
    m_grid = makeGrid(this, {QStringLiteral("Date"), QStringLiteral("Customer ID"), QStringLiteral("Name"),
                             QStringLiteral("Tel")});
    for (const ItemHistoryRow& r : itemHistory(session.db, filmId)) {
        auto* item = new QTreeWidgetItem(m_grid);
        item->setText(0, shortDate(r.date));
        item->setText(1, r.customerId);
        item->setText(2, r.name);
        item->setText(3, r.tel);
    }
    finish(this, m_grid, QStringLiteral("Ok"));
}

void showMemberHistory(Session& session, int subsId, QWidget* parent)
{
    // Built on the stack: exec runs the dialog modally, and the window is destroyed when the
    // function returns.
    MemberHistoryWindow window(session, subsId, parent);
    window.exec();
}

void showItemHistory(Session& session, int filmId, QWidget* parent)
{
    ItemHistoryWindow window(session, filmId, parent);
    window.exec();
}

} // namespace rk::history
