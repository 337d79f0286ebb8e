/*
 * Builds the Workers dialog: a three-column, read-only grid over a QStandardItemModel whose ID
 * cells carry each worker's WID, and four buttons. Each action reads the selected WID and calls
 * WorkerService inside a try block that reports db::Error through the prompter. Afterwards the
 * grid is reloaded, keeping the affected worker selected. The prompter is chosen before m_service
 * is built, because the service holds a reference to it. done() tells the session that Workers
 * changed on every close.
 */
#include "app/staff/workerswindow.h"

#include "app/staff/workerdialog.h"
#include "db/error.h"
#include "widgets/widgetprompter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace rk::staff {

namespace {

// With no prompter given, this creates a WidgetPrompter owned through `own`. That works only
// because m_ownPrompter is declared, and so constructed, before m_prompter.
rk::Prompter& choosePrompter(rk::Prompter* given, std::unique_ptr<rk::Prompter>& own, QWidget* window)
{
    if (given)
        return *given;
    own = std::make_unique<rk::WidgetPrompter>(window);
    return *own;
}

// The WID rides on the ID cell under its own role, apart from the displayed text.
constexpr int kWidRole = Qt::UserRole + 1;

} // namespace

WorkersWindow::WorkersWindow(rk::Session& session, QWidget* parent, rk::Prompter* prompter)
    : QDialog(parent),
      m_session(session),
      m_prompter(choosePrompter(prompter, m_ownPrompter, this)),
      m_service(session.db, m_prompter)
{
    setWindowTitle(QStringLiteral("Workers"));
    setObjectName(QStringLiteral("WorkersWindow"));

    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("FirstName"), QStringLiteral("LastName")});
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    m_insert = new QPushButton(QStringLiteral("&Insert..."), this);
    m_edit = new QPushButton(QStringLiteral("&Edit..."), this);
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    // Enter edits the chosen worker, as a double click does; it never deletes.
    m_delete->setAutoDefault(false);
    m_insert->setAutoDefault(false);
    m_close->setAutoDefault(false);
    // Enter triggers Edit; the other buttons are kept from becoming the default.
    m_edit->setDefault(true);
    connect(m_delete, &QPushButton::clicked, this, &WorkersWindow::deleteSelected);
    connect(m_insert, &QPushButton::clicked, this, &WorkersWindow::insertWorker);
    connect(m_edit, &QPushButton::clicked, this, &WorkersWindow::editSelected);
    // Close goes through accept and therefore through done().
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableView::doubleClicked, this, &WorkersWindow::editSelected);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addWidget(m_insert);
    buttons->addWidget(m_edit);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(520, 360);

    reload();
}

WorkersWindow::~WorkersWindow() = default;

void WorkersWindow::reload(int selectWid)
{
    // The grid is cleared before the query, so on a db::Error it stays empty after the report.
    m_model->removeRows(0, m_model->rowCount());
    QList<WorkerRow> rows;
    try {
        rows = m_service.list();
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
    }
    // Row 0 is selected when selectWid is 0 or not found. reload(7), with WID 7 listed third,
    // selects row 2.
    int selectRow = 0;
    for (const WorkerRow& r : rows) {
        auto* id = new QStandardItem(r.id);
        id->setData(r.wid, kWidRole);
        if (r.wid == selectWid)
            selectRow = m_model->rowCount();
        m_model->appendRow({id, new QStandardItem(r.firstName), new QStandardItem(r.lastName)});
    }
    // An empty grid selects nothing, and selectedWid then returns 0.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(selectRow);
}

int WorkersWindow::selectedWid() const
{
    const QModelIndex current = m_grid->selectionModel()->currentIndex();
    if (!current.isValid())
        return 0;
    // The WID is read from column 0 of the current row, whichever cell is current.
    return m_model->item(current.row(), 0)->data(kWidRole).toInt();
}

void WorkersWindow::deleteSelected()
{
    const int wid = selectedWid();
    if (wid == 0)
        return;
    try {
        // Reloads only when the row was deleted; the selection then falls back to the first row.
        if (m_service.remove(wid))
            reload();
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
    }
}

void WorkersWindow::insertWorker()
{
    // A new worker: empty openedWithId, so any existing ID clashes, and the "Manager Users" box is
    // enabled.
    WorkerDialog dialog(m_service, m_prompter, newWorkerEntry(), QString(), false, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // Reloads with the WID that insert returns, so the new worker is selected. When insert
        // throws, the grid is left as it was.
        reload(m_service.insert(dialog.entry()));
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
    }
}

void WorkersWindow::editSelected()
{
    const int wid = selectedWid();
    if (wid == 0)
        return;
    std::optional<WorkerEntry> stored;
    try {
        // A fresh load supplies both the form's contents and the baseline that update compares
        // against.
        stored = m_service.load(wid);
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
        return;
    }
    // The row was deleted meanwhile, so the grid is refreshed instead of opening a form.
    if (!stored) {
        reload();
        return;
    }
    // Passing the stored ID lets an unchanged ID pass validate. The administrator flag disables
    // its "Manager Users" box.
    WorkerDialog dialog(m_service, m_prompter, *stored, stored->id, wid == kAdministratorWid, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // A non-empty text means the update was refused, for example because another counter
        // changed the row.
        const QString refused = db::refusalText(m_service.update(wid, *stored, dialog.entry()), QStringLiteral("worker"));
        if (!refused.isEmpty())
            m_prompter.message(rk::kCaptionCapitalV, refused, rk::Icon::Warning);
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
    }
    // Runs after a save, a refusal or an error alike, so the grid shows what is stored.
    reload(wid);
}

void WorkersWindow::done(int result)
{
    m_session.changed(rk::Table::Workers);
    QDialog::done(result);
}


} // namespace rk::staff
