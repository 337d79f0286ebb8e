/*
 * Serves the item search two ways that must agree row for row: itemSearchQuery asks the store with
 * a case-insensitive LIKE on one column, while loadItemSearch and keptItemSearch read a scope once
 * into a db::SearchIndex that findItems narrows in memory. Both use kSelectItems and baseFilter,
 * so the Column enum indexes what the SQL returns; itemSearchRow converts either source and
 * acceptItemChoice checks the selected row.
 */
#include "catalogue/items/itemsearch.h"
#include "catalogue/items/scannedreference.h"
#include "db/searchtext.h"

#include <algorithm>

namespace rk::catalogue {

namespace {

// The column name is pasted into the SQL text, not bound; a value outside the enum falls through
// to TITLE.
QString columnOf(ItemSearchField f)
{
    switch (f) {
    case ItemSearchField::Ref: return QStringLiteral("REF");
    case ItemSearchField::Title: return QStringLiteral("TITLE");
    case ItemSearchField::Rating: return QStringLiteral("RATING");
    case ItemSearchField::Actors: return QStringLiteral("ACTORS");
    case ItemSearchField::Genre: return QStringLiteral("GENRE");
    }
    return QStringLiteral("TITLE");
}

} // namespace

// Built once on first call; its order must follow ItemSearchField, since the dialog casts the
// combo's index straight to that enum.
const QStringList& itemSearchFieldNames()
{
    static const QStringList names = {QStringLiteral("Ref"), QStringLiteral("Title"), QStringLiteral("Rating"),
                                      QStringLiteral("Actors"), QStringLiteral("Genre")};
    return names;
}

namespace {

// Columns of the result, in the order of the SELECT.
enum Column { ColRef, ColTitle, ColRating, ColActors, ColGenre, ColAvail, ColFilmId };

QString baseFilter(ItemScope scope)
{
    // For sale is state 1 alone; otherwise every state below 1000 is listed, so states of 1000 and
    // above appear in neither scope.
    return scope == ItemScope::ForSale ? QStringLiteral("STATE = 1") : QStringLiteral("STATE < 1000");
}

const QString kSelectItems = QStringLiteral("SELECT REF, TITLE, RATING, ACTORS, GENRE, AVAIL, FILMID FROM INVENTORY ");

// The index column searched for `field` (the fields come in the SELECT's order).
int columnIndex(ItemSearchField field)
{
    // Keeps the index within REF..GENRE, so a stray field value never reaches AVAIL or FILMID.
    return std::clamp(int(field), int(ColRef), int(ColGenre));
}

} // namespace

db::Query itemSearchQuery(const db::Database& db, ItemScope scope, ItemSearchField field, const QString& text)
{
    const QString column = columnOf(field);
    const QString term = db::searchTerm(text);
    QString sql = kSelectItems + QStringLiteral("WHERE ");
    // An empty term drops the LIKE and leaves only the scope filter, so the whole scope is listed.
    // Otherwise the pattern is bound, not spliced, both sides are lower-cased, and kLikeEscape
    // follows the LIKE; the search tests expect % and _ to match literally.
    if (!term.isEmpty())
        sql += QStringLiteral("LOWER(%1) LIKE LOWER(CAST(:pattern AS VARCHAR(4000)))").arg(column) + db::kLikeEscape +
               QStringLiteral(" AND ");
    sql += baseFilter(scope) + QStringLiteral(" ORDER BY ") + column + QStringLiteral(" ASC");
    db::Query q(db, sql);
    if (!term.isEmpty())
        q.bind(QStringLiteral("pattern"), db::containsPattern(term));
    q.exec();
    return q;
}

void loadItemSearch(const db::Database& db, ItemScope scope, db::SearchIndex& index)
{
    // Neither a term nor an ORDER BY: findItems narrows and orders these rows in memory.
    db::Query q(db, kSelectItems + QStringLiteral("WHERE ") + baseFilter(scope));
    index.load(q, ColFilmId);
}

const db::SearchIndex& keptItemSearch(rk::Session& session, ItemScope scope)
{
    if (!session.searchIndexes)
        session.searchIndexes = std::make_shared<db::KeptSearchIndexes>();
    // The key joins "items " and the filter text, so each scope keeps its own list.
    db::KeptSearchIndex& kept = session.searchIndexes->at(
        QStringLiteral("items ") + baseFilter(scope),
        {QStringLiteral("INVENTORY"), QStringLiteral("REF, TITLE, RATING, ACTORS, GENRE, AVAIL, FILMID"), ColFilmId,
         baseFilter(scope)});
    // Refreshed on every call, so reopening the window picks up the store's changes.
    kept.refresh(session.db);
    return kept.index();
}

std::vector<int> findItems(const db::SearchIndex& index, ItemSearchField field, const QString& text)
{
    if (field != ItemSearchField::Ref)
        return index.find(columnIndex(field), db::searchTerm(text));
    // A scanned reference may end in its label's check character.
    QString ref = text;
    // ref is a copy because findReference rewrites it on a retry. An empty list is turned into
    // nullopt so that a miss triggers the retry: "Cd-8O" finds nothing, then "Cd-8" is tried.
    const auto rows = findReference(ref, [&](const QString& r) -> std::optional<std::vector<int>> {
        std::vector<int> found = index.find(columnIndex(field), db::searchTerm(r));
        if (found.empty())
            return std::nullopt;
        return found;
    });
    return rows ? *rows : std::vector<int>();
}

ItemSearchRow itemSearchRow(const db::SearchIndex& index, int row)
{
    ItemSearchRow r;
    // Read by Column index, which matches the SELECT order; FILMID comes back as text and is
    // converted.
    r.filmId = index.text(row, ColFilmId).toInt();
    r.ref = index.text(row, ColRef);
    r.title = index.text(row, ColTitle);
    r.rating = index.text(row, ColRating);
    r.actors = index.text(row, ColActors);
    r.genre = index.text(row, ColGenre);
    r.avail = index.text(row, ColAvail);
    return r;
}

ItemSearchRow itemSearchRow(const db::Query& q)
{
    ItemSearchRow r;
    r.filmId = q.toInt(QStringLiteral("FILMID"));
    r.ref = q.text(QStringLiteral("REF"));
    r.title = q.text(QStringLiteral("TITLE"));
    r.rating = q.text(QStringLiteral("RATING"));
    r.actors = q.text(QStringLiteral("ACTORS"));
    r.genre = q.text(QStringLiteral("GENRE"));
    r.avail = q.text(QStringLiteral("AVAIL"));
    return r;
}

QList<ItemSearchRow> searchItems(const db::Database& db, ItemScope scope, ItemSearchField field, const QString& text)
{
    db::Query q = itemSearchQuery(db, scope, field, text);
    QList<ItemSearchRow> out;
    while (q.next())
        out.append(itemSearchRow(q));
    return out;
}

std::optional<ItemChoice> acceptItemChoice(const ItemSearchRow* selected, const ItemSearchOptions& options,
                                           rk::Prompter& prompter)
{
    const QString caption = QStringLiteral("item");
    if (!selected) {
        prompter.message(caption, QStringLiteral("No item Selected"), rk::Icon::Warning);
        return std::nullopt;
    }
    // Checked only when the options ask for it; "For Sale" passes as well as "Available".
    if (options.checkAvailability && selected->avail != kAvailable && selected->avail != kForSale) {
        prompter.message(caption, QStringLiteral("Rental item is not available"), rk::Icon::Warning);
        return std::nullopt;
    }
    return ItemChoice{selected->filmId, selected->ref};
}

} // namespace rk::catalogue
