/*
 * Reads and writes INVENTORY rows as ItemRecord values and runs the look-ups the item commands
 * need. loadItem maps one row into a record. insertItem binds every column under a new generator
 * key. postItemChanges builds the editable columns of the loaded and edited records and lets
 * db::postChangedColumns write the difference. saveItem wraps either path in a transaction and
 * copies the written record back only after commit. The rest are reference, title, rental and
 * category queries, plus the fixed list texts whose indexes STATE and FORMAT store.
 */
#include "catalogue/items/item.h"
#include "catalogue/categories/rentalcategory.h"
#include "catalogue/items/scannedreference.h"

#include "db/query.h"
#include "db/rowchange.h"

namespace rk::catalogue {

namespace {

// An empty text binds a NULL typed as a string, so a blank field is stored as NULL rather than as
// ''.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}


// nullopt binds a NULL typed as an integer; for example, an item with no category writes CATID
// NULL.
QVariant intOrNull(const std::optional<int>& i)
{
    return i ? QVariant(*i) : QVariant(QMetaType(QMetaType::Int));
}

std::optional<money::Currency> optionalMoney(const db::Query& q, const QString& column)
{
    if (q.isNull(column))
        return std::nullopt;
    return q.money(column);
}

// Binds every carried column but FILMID; the rental columns (AVAIL,
// LASTRENTED) only when `withRentalColumns`.
void bindColumns(db::Query& q, const ItemRecord& item, bool withRentalColumns)
{
    if (withRentalColumns)
        q.bind(QStringLiteral("lastrented"), item.lastRented).bind(QStringLiteral("avail"), textOrNull(item.avail));
    // REF, STATE, FORMAT and the dates are bound as they are, so an empty REF is written as an
    // empty text, not NULL.
    q.bind(QStringLiteral("title"), textOrNull(item.title))
        .bind(QStringLiteral("catid"), intOrNull(item.catId))
        .bind(QStringLiteral("genre"), textOrNull(item.genre))
        .bind(QStringLiteral("rating"), textOrNull(item.rating))
        .bind(QStringLiteral("ref"), item.ref)
        .bind(QStringLiteral("director"), textOrNull(item.director))
        .bind(QStringLiteral("relyear"), item.relYear)
        .bindValue(QStringLiteral("costprice"), item.costPrice ? db::BoundValue{*item.costPrice} : db::BoundValue{})
        .bind(QStringLiteral("purchasedate"), item.purchaseDate)
        .bind(QStringLiteral("dat1"), textOrNull(item.dat1))
        .bind(QStringLiteral("dat2"), textOrNull(item.dat2))
        .bind(QStringLiteral("dat3"), textOrNull(item.dat3))
        .bind(QStringLiteral("comment"), textOrNull(item.comment))
        .bind(QStringLiteral("location"), textOrNull(item.location))
        .bind(QStringLiteral("state"), item.state)
        .bindValue(QStringLiteral("sellprice"), item.sellPrice ? db::BoundValue{*item.sellPrice} : db::BoundValue{})
        .bind(QStringLiteral("actors"), textOrNull(item.actors))
        .bind(QStringLiteral("format"), item.format)
        .bind(QStringLiteral("grp"), textOrNull(item.group));
}

} // namespace

QString sameTitleCondition(const QString& alias)
{
    // The exact title, letter case included; an empty title matches only
    // empty titles, never an item without one (NULL).
    return QStringLiteral("%1TITLE = :title").arg(alias);
}

// The position in this list is the stored STATE value, so reordering it changes what existing rows
// mean.
const QStringList& itemStateNames()
{
    static const QStringList names = {QStringLiteral("Active"), QStringLiteral("For Sale"),
                                      QStringLiteral("Coming Soon"), QStringLiteral("Damaged"),
                                      QStringLiteral("Lost/Stolen")};
    return names;
}

const QStringList& itemFormatNames()
{
    static const QStringList names = {QStringLiteral("DVD"), QStringLiteral("Video"), QStringLiteral("Game"),
                                      QStringLiteral("Other")};
    return names;
}

const QStringList& itemGenres()
{
    static const QStringList names = {QStringLiteral("Action"), QStringLiteral("Comedy"), QStringLiteral("Drama"),
                                      QStringLiteral("Family"), QStringLiteral("Fantasy"), QStringLiteral("Game"),
                                      QStringLiteral("Romance"), QStringLiteral("Thriller")};
    return names;
}

const QStringList& itemRatings()
{
    static const QStringList names = {QStringLiteral("PG"), QStringLiteral("R"), QStringLiteral("PG-13"),
                                      QStringLiteral("NR")};
    return names;
}

const QStringList& itemGroups()
{
    static const QStringList names = {QStringLiteral("New Release"), QStringLiteral("Standard"),
                                      QStringLiteral("Catalog")};
    return names;
}

std::optional<ItemRecord> loadItem(const db::Database& db, int filmId)
{
    // GROUP is a reserved word in SQL, so it is quoted and aliased GRP to be read back by a plain
    // name.
    db::Query q(db, QStringLiteral(
                        "SELECT FILMID, TITLE, CATID, GENRE, RATING, LASTRENTED, REF, DIRECTOR, RELYEAR, COSTPRICE, "
                        "PURCHASEDATE, DAT1, DAT2, DAT3, COMMENT, LOCATION, STATE, AVAIL, SELLPRICE, ACTORS, FORMAT, "
                        "\"GROUP\" AS GRP FROM INVENTORY WHERE FILMID = :id"));
    q.bind(QStringLiteral("id"), filmId).exec();
    if (!q.next())
        return std::nullopt;
    ItemRecord r;
    r.filmId = q.toInt(QStringLiteral("FILMID"));
    r.title = q.text(QStringLiteral("TITLE"));
    // A NULL CATID leaves catId as nullopt instead of reading it as 0.
    if (!q.isNull(QStringLiteral("CATID")))
        r.catId = q.toInt(QStringLiteral("CATID"));
    r.genre = q.text(QStringLiteral("GENRE"));
    r.rating = q.text(QStringLiteral("RATING"));
    r.lastRented = q.date(QStringLiteral("LASTRENTED"));
    r.ref = q.text(QStringLiteral("REF"));
    r.director = q.text(QStringLiteral("DIRECTOR"));
    r.relYear = q.date(QStringLiteral("RELYEAR"));
    r.costPrice = optionalMoney(q, QStringLiteral("COSTPRICE"));
    r.purchaseDate = q.date(QStringLiteral("PURCHASEDATE"));
    r.dat1 = q.text(QStringLiteral("DAT1"));
    r.dat2 = q.text(QStringLiteral("DAT2"));
    r.dat3 = q.text(QStringLiteral("DAT3"));
    r.comment = q.text(QStringLiteral("COMMENT"));
    r.location = q.text(QStringLiteral("LOCATION"));
    // A NULL STATE or FORMAT falls back to 0, the first list entry.
    r.state = q.toInt(QStringLiteral("STATE"), 0);
    r.avail = q.text(QStringLiteral("AVAIL"));
    r.sellPrice = optionalMoney(q, QStringLiteral("SELLPRICE"));
    r.actors = q.text(QStringLiteral("ACTORS"));
    r.format = q.toInt(QStringLiteral("FORMAT"), 0);
    r.group = q.text(QStringLiteral("GRP"));
    return r;
}

void insertItem(const db::Database& db, ItemRecord& item)
{
    const int filmId = int(db::nextKey(db, QStringLiteral("GEN_INVENTORY_ID")));
    db::Query q(db, QStringLiteral(
                        "INSERT INTO INVENTORY (FILMID, TITLE, CATID, GENRE, RATING, LASTRENTED, REF, DIRECTOR, RELYEAR, "
                        "COSTPRICE, PURCHASEDATE, DAT1, DAT2, DAT3, COMMENT, LOCATION, STATE, AVAIL, SELLPRICE, ACTORS, "
                        "FORMAT, \"GROUP\") VALUES (:filmid, :title, :catid, :genre, :rating, :lastrented, :ref, :director, "
                        ":relyear, :costprice, :purchasedate, :dat1, :dat2, :dat3, :comment, :location, :state, :avail, "
                        ":sellprice, :actors, :format, :grp)"));
    q.bind(QStringLiteral("filmid"), filmId);
    bindColumns(q, item, true);
    q.exec();
    // Set only after exec returns, so a failed insert leaves the record new (filmId 0).
    item.filmId = filmId;
}

namespace {

// The columns the item dialog edits, as stored; AVAIL and LASTRENTED belong
// to the rental and return postings.
db::Row editableRow(const ItemRecord& it)
{
    using db::textColumn;
    // Gives NULL for no amount and the amount otherwise; used for both COSTPRICE and SELLPRICE.
    auto money = [](const std::optional<money::Currency>& c) { return c ? db::BoundValue{*c} : db::BoundValue{}; };
    // AVAIL and LASTRENTED are left out of this row, so the change posting never writes them. REF
    // is built with an extra true flag instead of through textColumn.
    return {
        textColumn(QStringLiteral("TITLE"), it.title),
        {QStringLiteral("CATID"), it.catId ? db::BoundValue{qint64(*it.catId)} : db::BoundValue{}},
        textColumn(QStringLiteral("GENRE"), it.genre),
        textColumn(QStringLiteral("RATING"), it.rating),
        {QStringLiteral("REF"), it.ref, true},
        textColumn(QStringLiteral("DIRECTOR"), it.director),
        {QStringLiteral("RELYEAR"), db::dateOrNull(it.relYear)},
        {QStringLiteral("COSTPRICE"), money(it.costPrice)},
        {QStringLiteral("PURCHASEDATE"), db::dateOrNull(it.purchaseDate)},
        textColumn(QStringLiteral("DAT1"), it.dat1),
        textColumn(QStringLiteral("DAT2"), it.dat2),
        textColumn(QStringLiteral("DAT3"), it.dat3),
        textColumn(QStringLiteral("COMMENT"), it.comment),
        textColumn(QStringLiteral("LOCATION"), it.location),
        {QStringLiteral("STATE"), qint64(it.state)},
        {QStringLiteral("SELLPRICE"), money(it.sellPrice)},
        textColumn(QStringLiteral("ACTORS"), it.actors),
        {QStringLiteral("FORMAT"), qint64(it.format)},
        textColumn(QStringLiteral("\"GROUP\""), it.group),
    };
}

} // namespace

// Both rows come from editableRow, so like is compared with like. The key is loaded.filmId; the
// edited record's filmId is not used.
db::RowChange postItemChanges(const db::Database& db, const ItemRecord& loaded, const ItemRecord& edited)
{
    return db::postChangedColumns(db, QStringLiteral("INVENTORY"), QStringLiteral("FILMID"), loaded.filmId,
                                  editableRow(loaded), editableRow(edited));
}

db::RowChange saveItem(const db::Database& db, ItemRecord& item, const ItemRecord& loaded)
{
    // Works on a copy so that `item` keeps its old values, filmId 0 included, if the insert throws
    // or the update is not Saved.
    ItemRecord written = item;
    db::Transaction tx(db);
    if (written.isNew()) {
        insertItem(db, written);
    } else {
        const db::RowChange change = postItemChanges(db, loaded, written);
        // Any result other than Saved returns before tx.commit() is reached.
        if (change != db::RowChange::Saved)
            return change;
    }
    tx.commit();
    // Copied back only after commit, so a new item's filmId reaches `item` only once its row is
    // committed.
    item = written;
    return db::RowChange::Saved;
}

QString suggestedItemReference(const db::Database& db)
{
    // Reads the generator's current value instead of taking a new key; for example, a current
    // value of 41 offers "42".
    return QString::number(db::currentKey(db, QStringLiteral("GEN_INVENTORY_ID")) + 1);
}

std::optional<int> findItemByReference(const db::Database& db, const QString& reference, ItemScope scope)
{
    // ForSale matches STATE 1 only, and All matches any STATE below 1000. Both compare through
    // LOWER, so "ab12" finds "AB12".
    const QString sql = scope == ItemScope::ForSale
                            ? QStringLiteral("SELECT FILMID FROM INVENTORY WHERE STATE = 1 AND LOWER(REF) = LOWER(:ref)")
                            : QStringLiteral("SELECT FILMID FROM INVENTORY WHERE STATE < 1000 AND LOWER(REF) = LOWER(:ref)");
    db::Query q(db, sql);
    QString ref = reference.trimmed();
    // The one prepared query is rebound and rerun for each text findReference passes to the
    // lambda. Each run gives that text's first FILMID, or nullopt when no row matches.
    return findReference(ref, [&](const QString& r) -> std::optional<int> {
        q.bind(QStringLiteral("ref"), r).exec();
        if (!q.next())
            return std::nullopt;
        return q.toInt(QStringLiteral("FILMID"));
    });
}

bool itemReferenceTaken(const db::Database& db, const QString& reference, int exceptFilmId)
{
    db::Query q(db, QStringLiteral("SELECT FIRST 1 FILMID FROM INVENTORY WHERE LOWER(REF) = LOWER(:ref) "
                                   "AND FILMID <> :filmid"));
    // Unlike findItemByReference, the reference is compared as given, without trimming.
    q.bind(QStringLiteral("ref"), reference).bind(QStringLiteral("filmid"), exceptFilmId).exec();
    return q.next();
}

int countCopies(const db::Database& db, const QString& title)
{
    // An empty alias gives the bare "TITLE = :title", so only exact-case matches are counted;
    // "Alien" and "ALIEN" are counted apart.
    db::Query q(db, QStringLiteral("SELECT COUNT(*) AS NUM FROM INVENTORY WHERE ") + sameTitleCondition({}));
    q.bind(QStringLiteral("title"), title);
    q.exec();
    // COUNT(*) without GROUP BY yields one row, so the 0 is a fallback only.
    return q.next() ? q.toInt(QStringLiteral("NUM")) : 0;
}

QString copyCountText(int copies)
{
    // Only exactly 1 takes the singular text; 0 gives "There are 0 items with this title."
    if (copies == 1)
        return QStringLiteral("There is only 1 item with this title.");
    return QStringLiteral("There are %1 items with this title.").arg(copies);
}

bool isRentedOut(const db::Database& db, int filmId)
{
    // An item counts as out while any FILMLOG line for it has RETURNED = 0.
    db::Query q(db, QStringLiteral("SELECT FIRST 1 FILMID FROM FILMLOG WHERE RETURNED = 0 AND FILMID = :filmid"));
    q.bind(QStringLiteral("filmid"), filmId).exec();
    return q.next();
}

bool anyCopyRentedOut(const db::Database& db, const QString& title)
{
    // Copies by the title index, each probed on the rental-line index.
    db::Query q(db, QStringLiteral("SELECT FIRST 1 I.FILMID FROM INVENTORY I WHERE ") +
                        sameTitleCondition(QStringLiteral("I.")) +
                        QStringLiteral(" AND EXISTS (SELECT 1 FROM FILMLOG F WHERE F.FILMID = I.FILMID AND F.RETURNED = 0)"));
    q.bind(QStringLiteral("title"), title);
    q.exec();
    return q.next();
}

QList<CategoryEntry> listCategories(const db::Database& db)
{
    // Ties on NAME are broken by CATID, so categories with equal names keep a fixed order.
    db::Query q(db, QStringLiteral("SELECT CATID, NAME FROM MEDIACATEGORY ORDER BY NAME, CATID"));
    q.exec();
    QList<CategoryEntry> out;
    while (q.next())
        out.append({q.toInt(QStringLiteral("CATID")), q.text(QStringLiteral("NAME"))});
    return out;
}

bool categoryExists(const db::Database& db, int catId)
{
    db::Query q(db, QStringLiteral("SELECT CATID FROM MEDIACATEGORY WHERE CATID = :catid"));
    q.bind(QStringLiteral("catid"), catId).exec();
    return q.next();
}

ItemPricing itemPricing(const db::Database& db, std::optional<int> catId)
{
    ItemPricing p;
    // With no CATID, all three fields stay empty.
    if (!catId)
        return p;
    const std::optional<RentalCategory> category = loadCategory(db, *catId);
    if (category) {
        p.category = category->name;
        // Name and DEFAULTT are filled for any CATID that loads, even one below 1, which then
        // returns with rent still empty.
        p.days = category->defaultt;
    }
    if (*catId < 1)
        return p;
    // Reached only for a CATID of 1 or more that loads no category. That case gives rent 0 and
    // days 0, with an empty category name.
    if (!category) {
        // The item's category was deleted: no price, no days.
        p.rent = money::Currency();
        p.days = 0;
        return p;
    }
    // Here days holds the loaded DEFAULTT. Values 1 to 7 map to day[0..6], so DEFAULTT 3 reads
    // day[2], while 0 or 9 leaves rent empty.
    if (*p.days >= 1 && *p.days <= 7)
        p.rent = category->day[std::size_t(*p.days - 1)];
    return p;
}

} // namespace rk::catalogue
