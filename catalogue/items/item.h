#pragma once
#include "common/codes.h"
#include "db/rowchange.h"
// Rental items: one INVENTORY row per physical copy, its coded values, the
// category price shown with it, and the look-ups the counter runs on it.
// Every function throws db::Error when a statement fails.

#include "money/currency.h"

#include <QDate>
#include <QList>
#include "db/connection.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace rk::catalogue {

// INVENTORY.STATE.
using ItemState = rk::code::ItemState;

// The texts of the item dialog's lists, in index order (STATE and FORMAT
// store the index).
const QStringList& itemStateNames();  // "Active", "For Sale", "Coming Soon", "Damaged", "Lost/Stolen"
const QStringList& itemFormatNames(); // "DVD", "Video", "Game", "Other"
const QStringList& itemGenres();      // the editable "Genre" list
const QStringList& itemRatings();     // the editable "Rating" list
const QStringList& itemGroups();      // "New Release", "Standard", "Catalog"

// INVENTORY.AVAIL of an item on the shelf.
inline const QString& kAvailable = rk::code::kAvailable;
inline const QString& kForSale = rk::code::kForSale;

// The column sizes the dialog's edits keep to.
namespace itemsize {
inline constexpr int kTitle = 150, kGenre = 150, kRating = 50, kRef = 60, kDirector = 100, kDat = 150,
                     kComment = 240, kLocation = 100, kActors = 200;
}

// One rental item. Empty texts are stored as NULL (REF, which may not be
// NULL, as an empty text). STATUS, DUE and RENTPRICE are not carried: an
// update leaves them as they are.
struct ItemRecord {
    int filmId = 0; // 0: not saved yet
    QString title;
    std::optional<int> catId;
    QString genre;
    QString rating;
    QDate lastRented;
    QString ref;
    QString director;
    QDate relYear;
    std::optional<money::Currency> costPrice;
    QDate purchaseDate;
    QString dat1, dat2, dat3;
    QString comment;
    QString location;
    int state = int(ItemState::Active);
    QString avail = kAvailable;
    std::optional<money::Currency> sellPrice;
    QString actors;
    int format = 0;
    QString group; // "" = NULL

    bool isNew() const { return filmId == 0; }
    bool operator==(const ItemRecord&) const = default;
};

std::optional<ItemRecord> loadItem(const db::Database& db, int filmId);

// Inserts the item under a new key from GEN_INVENTORY_ID (written into
// item.filmId). Runs inside the caller's transaction.
void insertItem(const db::Database& db, ItemRecord& item);

// Writes the columns the item dialog changed between `loaded` and `edited`
// of an existing item, never over another counter's change of them; AVAIL
// and LASTRENTED belong to the rental and return postings and are left as
// they are. Runs inside the caller's transaction.
db::RowChange postItemChanges(const db::Database& db, const ItemRecord& loaded, const ItemRecord& edited);

// Inserts (new item) or writes its changes since `loaded`, in one
// transaction of its own.
db::RowChange saveItem(const db::Database& db, ItemRecord& item, const ItemRecord& loaded);

// The reference offered for a new item: GEN_INVENTORY_ID's current value + 1.
QString suggestedItemReference(const db::Database& db);

// Which items a reference look-up may find.
enum class ItemScope {
    All,     // STATE < 1000
    ForSale, // STATE = 1
};

// FILMID of the item with this reference (trimmed, letter case ignored)
// within the scope, or nullopt.
std::optional<int> findItemByReference(const db::Database& db, const QString& reference,
                                       ItemScope scope = ItemScope::All);

// True when another item than `exceptFilmId` (0: none) has this reference,
// letter case ignored.
bool itemReferenceTaken(const db::Database& db, const QString& reference, int exceptFilmId = 0);

// The condition "same title as `title`" on INVENTORY (columns prefixed by
// `alias`, e.g. "I."): exact, letter case included, bound as :title. An
// empty title matches the empty titles only, not an item without a title.
QString sameTitleCondition(const QString& alias);

// Copies of a title, letter case included.
int countCopies(const db::Database& db, const QString& title);
// "There is only 1 item with this title." / "There are N items with this title."
QString copyCountText(int copies);

// True when the item is out on an unreturned rental.
bool isRentedOut(const db::Database& db, int filmId);
// True when any copy with exactly this title is out on an unreturned rental.
bool anyCopyRentedOut(const db::Database& db, const QString& title);

// A rental category as the item dialog lists it.
struct CategoryEntry {
    int catId = 0;
    QString name;
};
QList<CategoryEntry> listCategories(const db::Database& db); // by name
bool categoryExists(const db::Database& db, int catId);

// The values shown with an item for its category.
struct ItemPricing {
    QString category;                  // RCategory: NAME, "" when none
    std::optional<int> days;           // RDays: DEFAULTT of the category
    std::optional<money::Currency> rent; // RRent: the default price
};

// RCategory, RDays and RRent for a CATID. RRent is empty when the CATID is
// missing or below 1, 0 when no category has it, otherwise DAY<n> for
// n = DEFAULTT (1 to 7) whatever the category's SCHEME, empty for other
// DEFAULTT values.
ItemPricing itemPricing(const db::Database& db, std::optional<int> catId);

} // namespace rk::catalogue
