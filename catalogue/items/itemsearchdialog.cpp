/*
 * The "Select Item" window. On opening and on Refresh it takes the session's kept rows for its
 * scope through keptItemSearch, and on each keystroke findItems narrows them in memory. m_rows
 * points into that kept index and is null after a failed read. Ok maps the grid's row back to an
 * index row and lets acceptItemChoice decide whether the window closes.
 */
#include "catalogue/items/itemsearchdialog.h"
#include "widgets/gridsizing.h"

#include "widgets/widgetprompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace rk::catalogue {

namespace {

// Hidden again after every showRows, so the key column never shows.
constexpr int kFilmIdColumn = 6; // hidden

} // namespace

ItemSearchDialog::ItemSearchDialog(rk::Session& session, const ItemSearchOptions& options, QWidget* parent,
                                   rk::Prompter* prompter)
    : QDialog(parent), m_session(session), m_options(options), m_prompter(this, prompter)
{

    setWindowTitle(QStringLiteral("Select Item"));
    m_model = new db::SearchTableModel({QStringLiteral("Item #"), QStringLiteral("Title"), QStringLiteral("Rating"),
                                    QStringLiteral("Actors"), QStringLiteral("Genre"), QStringLiteral("Availability"),
                                    QStringLiteral("FILMID")},
                                   this);
    // The combo starts at kDefaultItemSearchField; its index is later cast straight to
    // ItemSearchField.
    m_frame = rk::SearchWindowFrame::build(this, itemSearchFieldNames(), int(kDefaultItemSearchField), 200, m_model);
    // Item #, Title (stretches), Rating, Actors, Genre, Availability.
    rk::sizeGridColumns(m_frame.grid, {9, 0, 7, 24, 10, 22}, 1);
    resize(1000, 560);

    m_frame.wire(this, [this](const QString& t) { runSearch(t); }, [this] { reload(); }, [this] { okClicked(); });

    reload();
    m_frame.search->setFocus();
}

ItemSearchDialog::~ItemSearchDialog() = default;

int ItemSearchDialog::rowCount() const
{
    return m_model->rowCount();
}

void ItemSearchDialog::reload()
{
    try {
        m_rows = &keptItemSearch(m_session, m_options.scope);
    } catch (const db::Error& e) {
        // Set to null so typing lists nothing from a failed read; the error is reported and the
        // window stays open.
        m_rows = nullptr;
        showRows({});
        db::report(*m_prompter, e);
        return;
    }
    // An empty text lists the whole scope.
    showRows(findItems(*m_rows, ItemSearchField(m_frame.field->currentIndex()), QString()));
}

void ItemSearchDialog::runSearch(const QString& text)
{
    // After a failed reload there is nothing to narrow.
    if (m_rows)
        showRows(findItems(*m_rows, ItemSearchField(m_frame.field->currentIndex()), text));
}

void ItemSearchDialog::showRows(std::vector<int> rows)
{
    m_model->show(m_rows, std::move(rows));
    m_frame.grid->setColumnHidden(kFilmIdColumn, true);
    m_frame.selectFirstRow();
}

void ItemSearchDialog::okClicked()
{
    std::optional<ItemSearchRow> row;
    // A negative current row means nothing is selected; indexRow maps the grid's row to the kept
    // index's row.
    if (const int current = m_frame.currentRow(); current >= 0)
        row = itemSearchRow(*m_rows, m_model->indexRow(current));
    // nullopt keeps the window open after acceptItemChoice's message.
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

} // namespace rk::catalogue
