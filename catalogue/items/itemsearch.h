#pragma once
// The rental-item search behind the "Select Item" window: a base filter
// chosen by the caller, a field, a "contains" text matched literally in
// any letter case, and the checks of its "Ok".

#include "catalogue/items/item.h"
#include "db/searchindex.h"
#include "common/prompter.h"
#include "db/query.h"
#include "session/session.h"

#include <QList>
#include <optional>

namespace rk::catalogue {

// The "Field" list, in its order; the window starts at Title.
enum class ItemSearchField { Ref, Title, Rating, Actors, Genre };
const QStringList& itemSearchFieldNames(); // "Ref", "Title", "Rating", "Actors", "Genre"
inline constexpr ItemSearchField kDefaultItemSearchField = ItemSearchField::Title;

// What the caller asks of the window.
struct ItemSearchOptions {
    ItemScope scope = ItemScope::All; // base filter: State<1000, or State=1 (items for sale)
    bool checkAvailability = false;   // the rental window: refuse items not on the shelf
};

// The columns of the result, in this order: REF, TITLE, RATING, ACTORS,
// GENRE, AVAIL, FILMID; sorted by the field, ascending. An empty text
// (after lower-casing and trimming) lists every item of the scope.
db::Query itemSearchQuery(const db::Database& db, ItemScope scope, ItemSearchField field, const QString& text);

// One row of the result.
struct ItemSearchRow {
    int filmId = 0;
    QString ref, title, rating, actors, genre, avail;
};
ItemSearchRow itemSearchRow(const db::Query& q);
QList<ItemSearchRow> searchItems(const db::Database& db, ItemScope scope, ItemSearchField field,
                                 const QString& text);

// The window reads the items of its scope once (loadItemSearch, the columns
// above) and narrows them in memory on each keystroke (findItems): the same
// rows in the same order as itemSearchQuery for that field and text.
// Throws db::Error.
void loadItemSearch(const db::Database& db, ItemScope scope, db::SearchIndex& index);
// The same rows kept for the session (one list per scope): read once, then
// brought up to date with the store's changes each time the window opens or
// is refreshed. Throws db::Error (the rows kept stay).
const db::SearchIndex& keptItemSearch(rk::Session& session, ItemScope scope);
// Rows of `index` listed for `text` in `field`.
std::vector<int> findItems(const db::SearchIndex& index, ItemSearchField field, const QString& text);
ItemSearchRow itemSearchRow(const db::SearchIndex& index, int row);

// The window's answer.
struct ItemChoice {
    int filmId = 0;
    QString ref;
};

// "Ok" on the selected row (nullptr: the list is empty): "No item Selected",
// or with the availability check an item that is neither "Available" nor
// "For Sale" gives "Rental item is not available" (caption "item", warning
// icon); nullopt keeps the window open.
std::optional<ItemChoice> acceptItemChoice(const ItemSearchRow* selected, const ItemSearchOptions& options,
                                           rk::Prompter& prompter);

} // namespace rk::catalogue
