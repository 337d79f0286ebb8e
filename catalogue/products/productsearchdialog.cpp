#include "catalogue/products/productsearchdialog.h"
#include "widgets/gridsizing.h"

#include "widgets/widgetprompter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace catalogue {

namespace {

constexpr int kProdIdColumn = 5; // ID, NAME, CATEGORY, SUPPLIER, STOCKLEVEL, PRODID

// ID, NAME (stretches), CATEGORY, SUPPLIER, STOCKLEVEL (its caption).
void sizeColumns(QTableView* grid)
{
    if (grid->horizontalHeader()->count() > kProdIdColumn)
        rk::sizeGridColumns(grid, {10, 0, 14, 20, 0}, 1);
}

} // namespace

ProductSearchDialog::ProductSearchDialog(rk::Session& session, ProductSearchMode mode, QWidget* parent,
                                         rk::Prompter* prompter)
    : QDialog(parent), m_session(session), m_mode(mode)
{
    if (!prompter) {
        m_ownPrompter = std::make_unique<rk::WidgetPrompter>(this);
        prompter = m_ownPrompter.get();
    }
    m_prompter = prompter;

    setWindowTitle(QStringLiteral("Select Product"));
    m_field = new QComboBox(this);
    m_field->addItems(productSearchFieldNames());
    m_field->setCurrentIndex(int(kDefaultProductSearchField));
    m_search = new QLineEdit(this);
    m_search->setMaxLength(200);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), this);
    m_filter = new QPushButton(QStringLiteral("Filter"), this);
    m_refresh->setAutoDefault(false);
    m_filter->setAutoDefault(false);

    m_model = new QSqlQueryModel(this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Field"), this));
    top->addWidget(m_field);
    top->addWidget(new QLabel(QStringLiteral("Search"), this));
    top->addWidget(m_search, 1);
    top->addWidget(m_refresh);
    top->addWidget(m_filter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(680, 420);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) { runSearch(t); });
    connect(m_field, &QComboBox::currentIndexChanged, this, [this] { runSearch(m_search->text()); });
    connect(m_refresh, &QPushButton::clicked, this, [this] { runSearch(QString()); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { okClicked(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    runSearch(QString());
    m_search->setFocus();
}

ProductSearchDialog::~ProductSearchDialog() = default;

int ProductSearchDialog::rowCount() const
{
    return m_model->rowCount();
}

void ProductSearchDialog::runSearch(const QString& text)
{
    try {
        db::Query q = productSearchQuery(m_session.db, ProductSearchField(m_field->currentIndex()), text);
        m_model->setQuery(std::move(q.raw()));
    } catch (const db::Error& e) {
        m_model->clear();
        m_prompter->message(rk::kCaptionQuorVane, e.message(), rk::Icon::Error);
        return;
    }
    const QStringList headers = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Category"),
                                 QStringLiteral("Supplier"), QStringLiteral("Stock Level")};
    for (int i = 0; i < headers.size(); ++i)
        m_model->setHeaderData(i, Qt::Horizontal, headers[i]);
    m_grid->setColumnHidden(kProdIdColumn, true);
    sizeColumns(m_grid);
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

void ProductSearchDialog::okClicked()
{
    std::optional<ProductSearchRow> row;
    const QModelIndex current = m_grid->currentIndex();
    if (m_model->rowCount() > 0) {
        const QSqlRecord rec = m_model->record(current.isValid() ? current.row() : 0);
        ProductSearchRow r;
        r.prodId = rec.value(QStringLiteral("PRODID")).toInt();
        r.id = rec.value(QStringLiteral("ID")).toString();
        r.name = rec.value(QStringLiteral("NAME")).toString();
        r.category = rec.value(QStringLiteral("CATEGORY")).toString();
        r.supplier = rec.value(QStringLiteral("SUPPLIER")).toString();
        r.stockLevel = rec.value(QStringLiteral("STOCKLEVEL")).toInt();
        row = r;
    }
    m_choice = acceptProductChoice(row ? &*row : nullptr, m_mode, *m_prompter);
    if (m_choice)
        accept();
}

std::optional<ProductChoice> chooseProduct(rk::Session& session, QWidget* parent, ProductSearchMode mode)
{
    ProductSearchDialog dialog(session, mode, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

int searchProduct(rk::Session& session, QWidget* parent, ProductSearchMode mode)
{
    const auto choice = chooseProduct(session, parent, mode);
    return choice ? choice->prodId : -1;
}

} // namespace catalogue
