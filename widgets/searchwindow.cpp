/*
 * Builds the frame shared by the search windows as children of a dialog, connects its controls to
 * the caller's callbacks, and reads or sets the grid's row. `build` must run first, since `wire`,
 * `selectFirstRow` and `currentRow` use the pointers it fills in. Every widget is parented on the
 * dialog, so the dialog deletes them. A key filter on the search edit passes row movement to the
 * grid, so the focus stays in the edit while the clerk picks a row.
 */
#include "widgets/searchwindow.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace rk {

namespace {

// Up, Down, Page Up and Page Down typed in the search box move through the
// grid's rows: the clerk types, picks the row and presses Enter without
// leaving the box.
class RowKeys final : public QObject {
public:
    RowKeys(QTableView* grid, QObject* parent) : QObject(parent), m_grid(grid) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                // The grid gets a fresh event without modifiers, so Shift or Ctrl with an arrow
                // still arrives as the plain key. Returning true keeps these keys from the edit.
                QKeyEvent moved(QEvent::KeyPress, k->key(), Qt::NoModifier);
                QCoreApplication::sendEvent(m_grid, &moved);
                return true;
            }
            default:
                break;
            }
        }
        // Every other event, Enter included, goes on to the edit as usual, so Enter still reaches
        // the dialog's default Ok button.
        return QObject::eventFilter(watched, e);
    }

private:
    QTableView* m_grid;
};

} // namespace

SearchWindowFrame SearchWindowFrame::build(QDialog* dialog, const QStringList& fields, int currentField,
                                           int maxLength, QAbstractItemModel* model)
{
    // Created in tab order.
    SearchWindowFrame f;
    f.field = new QComboBox(dialog);
    f.field->addItems(fields);
    f.field->setCurrentIndex(currentField);
    f.search = new QLineEdit(dialog);
    f.search->setMaxLength(maxLength);
    f.refresh = new QPushButton(QStringLiteral("Refresh"), dialog);
    f.filter = new QPushButton(QStringLiteral("Filter"), dialog);
    // Without this, a focused or just clicked Refresh or Filter would become the default button
    // and take Enter away from Ok.
    f.refresh->setAutoDefault(false);
    f.filter->setAutoDefault(false);

    f.grid = new QTableView(dialog);
    f.grid->setModel(model);
    f.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    f.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    f.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    f.grid->verticalHeader()->hide();
    // The filter is parented on the edit, so it is deleted with the edit.
    f.search->installEventFilter(new RowKeys(f.grid, f.search));

    f.ok = new QPushButton(QStringLiteral("Ok"), dialog);
    f.cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    f.ok->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Field"), dialog));
    top->addWidget(f.field);
    top->addWidget(new QLabel(QStringLiteral("Search"), dialog));
    // The stretch factor of 1 gives the edit the spare width; the grid below takes the spare
    // height the same way.
    top->addWidget(f.search, 1);
    top->addWidget(f.refresh);
    top->addWidget(f.filter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(f.ok);
    buttons->addWidget(f.cancel);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(top);
    layout->addWidget(f.grid, 1);
    layout->addLayout(buttons);
    return f;
}

void SearchWindowFrame::wire(QDialog* dialog, std::function<void(const QString&)> onSearch,
                             std::function<void()> onRefresh, std::function<void()> choose) const
{
    QLineEdit* edit = search;
    // With `dialog` as the context object, each connection here ends when the dialog is destroyed.
    QObject::connect(edit, &QLineEdit::textChanged, dialog, onSearch);
    // The new index is ignored, and the search runs again with the unchanged text, so the new
    // field is applied to what is already typed.
    QObject::connect(field, &QComboBox::currentIndexChanged, dialog, [edit, onSearch] { onSearch(edit->text()); });
    QObject::connect(refresh, &QPushButton::clicked, dialog, [onRefresh] { onRefresh(); });
    QObject::connect(grid, &QTableView::doubleClicked, dialog, [choose] { choose(); });
    QObject::connect(ok, &QPushButton::clicked, dialog, [choose] { choose(); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void SearchWindowFrame::selectFirstRow() const
{
    if (grid->model()->rowCount() > 0)
        grid->selectRow(0);
}

int SearchWindowFrame::currentRow() const
{
    const int rows = grid->model()->rowCount();
    if (rows == 0)
        return -1;
    const QModelIndex current = grid->currentIndex();
    // The clamp keeps the result within 0 to rows-1. With 5 rows and no valid current index, the
    // result is row 0.
    return std::clamp(current.isValid() ? current.row() : 0, 0, rows - 1);
}

} // namespace rk
