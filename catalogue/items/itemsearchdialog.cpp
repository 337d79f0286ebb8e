#include "catalogue/items/itemsearchdialog.h"
#include "widgets/gridsizing.h"

#include "widgets/widgetprompter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace catalogue {

namespace {

constexpr int kFilmIdColumn = 6; // hidden

} // namespace

ItemSearchDialog::ItemSearchDialog(rk::Session& session, const ItemSearchOptions& options, QWidget* parent,
                                   rk::Prompter* prompter)
    : QDialog(parent), m_session(session), m_options(options)
{
    if (!prompter) {
        m_ownPrompter = std::make_unique<rk::WidgetPrompter>(this);
        prompter = m_ownPrompter.get();
    }
    m_prompter = prompter;

    setWindowTitle(QStringLiteral("Select Item"));
    m_field = new QComboBox(this);
    m_field->addItems(itemSearchFieldNames());
    m_field->setCurrentIndex(int(kDefaultItemSearchField));
    m_search = new QLineEdit(this);
    m_search->setMaxLength(200);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), this);
    m_filter = new QPushButton(QStringLiteral("Filter"), this);
    m_refresh->setAutoDefault(false);
    m_filter->setAutoDefault(false);

    m_model = new SearchTableModel({QStringLiteral("Item #"), QStringLiteral("Title"), QStringLiteral("Rating"),
                                    QStringLiteral("Actors"), QStringLiteral("Genre"), QStringLiteral("Availability"),
                                    QStringLiteral("FILMID")},
                                   this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // Item #, Title (stretches), Rating, Actors, Genre, Availability.
    rk::sizeGridColumns(m_grid, {9, 0, 7, 24, 10, 22}, 1);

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
    resize(1000, 560);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) { runSearch(t); });
    connect(m_field, &QComboBox::currentIndexChanged, this, [this] { runSearch(m_search->text()); });
    connect(m_refresh, &QPushButton::clicked, this, &ItemSearchDialog::reload);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { okClicked(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    reload();
    m_search->setFocus();
}

ItemSearchDialog::~ItemSearchDialog() = default;

int ItemSearchDialog::rowCount() const
{
    return m_model->rowCount();
}

void ItemSearchDialog::reload()
{
    try {
        loadItemSearch(m_session.db, m_options.scope, m_rows);
    } catch (const db::Error& e) {
        m_rows = SearchIndex();
        showRows({});
        m_prompter->message(rk::kCaptionQuorVane, e.message(), rk::Icon::Error);
        return;
    }
    showRows(findItems(m_rows, ItemSearchField(m_field->currentIndex()), QString()));
}

void ItemSearchDialog::runSearch(const QString& text)
{
    showRows(findItems(m_rows, ItemSearchField(m_field->currentIndex()), text));
}

void ItemSearchDialog::showRows(std::vector<int> rows)
{
    m_model->show(&m_rows, std::move(rows));
    m_grid->setColumnHidden(kFilmIdColumn, true);
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

void ItemSearchDialog::okClicked()
{
    std::optional<ItemSearchRow> row;
    if (m_model->rowCount() > 0) {
        const QModelIndex current = m_grid->currentIndex();
        row = itemSearchRow(m_rows, m_model->indexRow(current.isValid() ? current.row() : 0));
    }
    m_choice = acceptItemChoice(row ? &*row : nullptr, m_options, *m_prompter);
    if (m_choice)
        accept();
}

std::optional<ItemChoice> chooseItem(rk::Session& session, QWidget* parent, const ItemSearchOptions& options)
{
    ItemSearchDialog dialog(session, options, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

int searchItem(rk::Session& session, QWidget* parent, const ItemSearchOptions& options)
{
    const auto choice = chooseItem(session, parent, options);
    return choice ? choice->filmId : -1;
}

} // namespace catalogue
