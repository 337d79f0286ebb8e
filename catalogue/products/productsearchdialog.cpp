/*
 * Shows the product search window. Each change of the text or the field reruns the query into a
 * row model, which fills the grid with its first row selected. OK rebuilds a record from the
 * current row's named columns and passes it to acceptProductChoice, which decides by the window's
 * mode whether the window closes with a choice. chooseProduct and searchProduct open the window
 * modally and give nullopt or -1 when it is cancelled.
 */
#include "catalogue/products/productsearchdialog.h"
#include "widgets/gridsizing.h"

#include "widgets/widgetprompter.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace rk::catalogue {

namespace {

constexpr int kProdIdColumn = 5; // ID, NAME, CATEGORY, SUPPLIER, STOCKLEVEL, PRODID

// ID, NAME (stretches), CATEGORY, SUPPLIER, STOCKLEVEL (its caption).
void sizeColumns(QTableView* grid)
{
    // Sizing is skipped until the model holds all six columns, as it does not after a failed query
    // cleared it.
    if (grid->horizontalHeader()->count() > kProdIdColumn)
        rk::sizeGridColumns(grid, {10, 0, 14, 20, 0}, 1);
}

} // namespace

ProductSearchDialog::ProductSearchDialog(rk::Session& session, ProductSearchMode mode, QWidget* parent,
                                         rk::Prompter* prompter)
    : QDialog(parent), m_session(session), m_mode(mode), m_prompter(this, prompter)
{

    setWindowTitle(QStringLiteral("Select Product"));
    m_model = new db::RowsModel(this);
    m_frame = rk::SearchWindowFrame::build(this, productSearchFieldNames(), int(kDefaultProductSearchField), 200,
                                           m_model);
    m_frame.grid->horizontalHeader()->setStretchLastSection(true);
    resize(680, 420);

    m_frame.wire(this, [this](const QString& t) { runSearch(t); }, [this] { runSearch(QString()); },
                 [this] { okClicked(); });

    // An empty text lists every product as soon as the window opens.
    runSearch(QString());
    m_frame.search->setFocus();
}

ProductSearchDialog::~ProductSearchDialog() = default;

int ProductSearchDialog::rowCount() const
{
    return m_model->rowCount();
}

void ProductSearchDialog::runSearch(const QString& text)
{
    try {
        // The combo box index is cast straight to the field enum, so the list's order must match
        // ProductSearchField.
        db::Query q = productSearchQuery(m_session.db, ProductSearchField(m_frame.field->currentIndex()), text);
        m_model->load(q);
    } catch (const db::Error& e) {
        // The model is emptied so that no rows from an earlier search stay selectable after an
        // error.
        m_model->clear();
        db::report(*m_prompter, e);
        return;
    }
    const QStringList headers = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Category"),
                                 QStringLiteral("Supplier"), QStringLiteral("Stock Level")};
    // Headers are set again after each load because the model is refilled. The PRODID column stays
    // hidden.
    for (int i = 0; i < headers.size(); ++i)
        m_model->setHeaderData(i, Qt::Horizontal, headers[i]);
    m_frame.grid->setColumnHidden(kProdIdColumn, true);
    sizeColumns(m_frame.grid);
    m_frame.selectFirstRow();
}

void ProductSearchDialog::okClicked()
{
    std::optional<ProductSearchRow> row;
    // A negative row means nothing is selected, and it is passed on as nullptr.
    if (const int current = m_frame.currentRow(); current >= 0) {
        auto value = [&](const char* column) { return m_model->value(current, QString::fromLatin1(column)); };
        ProductSearchRow r;
        r.prodId = value("PRODID").toInt();
        r.id = value("ID").toString();
        r.name = value("NAME").toString();
        r.category = value("CATEGORY").toString();
        r.supplier = value("SUPPLIER").toString();
        r.stockLevel = value("STOCKLEVEL").toInt();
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

} // namespace rk::catalogue
