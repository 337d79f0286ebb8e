#pragma once
// Rental categories: the pricing classes of rental items, and the POINTS
// counter column ("A" + CATID) each of them owns.
//
// RentalCategoryStore does the database work of the categories window:
// reading, adding (row and counter column), editing, deleting (row and
// column) and assigning a category to the items that have none.
// readCategoryForm() checks what was typed into the add/edit dialog.

#include "common/prompter.h"
#include "session/session.h"
#include "money/currency.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace rk::catalogue {

// One MEDIACATEGORY row. A new category starts with the defaults below.
struct RentalCategory {
    int catId = 0;
    QString name;
    money::Currency price = money::Currency::fromInt(1);
    money::Currency lateFee = money::Currency::fromInt(1);
    int duration = 1;
    std::array<money::Currency, 7> day{money::Currency::fromInt(1), money::Currency::fromInt(1),
                                       money::Currency::fromInt(1), money::Currency::fromInt(1),
                                       money::Currency::fromInt(1), money::Currency::fromInt(1),
                                       money::Currency::fromInt(1)};
    int defaultt = 1;  // DEFAULTT: default number of rental days (scheme 2)
    int scheme = 2;    // 1: PRICE for DURATION days; 2: price by days
    money::Currency weekend = money::Currency::fromInt(1);
    int offer1 = 0;
    int offer1Count = 0;
    int offer3 = 0;
    int offer5 = 0;
};

// The default rental period: scheme 1 gives DURATION; otherwise DEFAULTT
// when it is 1 to 7, else none.
std::optional<int> defDays(const RentalCategory& c);
// The default charge: scheme 1 gives PRICE; otherwise DAY<DEFAULTT> when
// DEFAULTT is 1 to 7, else none.
std::optional<money::Currency> defCharge(const RentalCategory& c);

// The POINTS column that counts a member's rentals of a category.
QString pointsColumn(int catId);

// The texts of the add/edit dialog.
struct CategoryForm {
    QString name;
    QString lateFee;
    std::array<QString, 7> day;
    QString weekend;
    QString defaultDays;
};

// The dialog's texts for a category (amounts as "#####0.00").
CategoryForm categoryForm(const RentalCategory& c);

// Checks the dialog's texts in order and, when all pass, writes them into
// `into` (name trimmed) and returns true. Otherwise shows the first failing
// message and returns false: a blank name, a "Default Days" text that is
// not a whole number, zero or fewer days, an amount that is not a number.
// `fault` (when given) tells which box the refusal is about, so that the
// dialog can put the cursor there.
enum class CategoryBox { Name, DefaultDays, LateFee, Day, Weekend };
struct CategoryFault {
    CategoryBox box = CategoryBox::Name;
    int day = 0; // 0 .. 6 for CategoryBox::Day
};
bool readCategoryForm(const CategoryForm& form, RentalCategory& into, rk::Prompter& prompter,
                      CategoryFault* fault = nullptr);

// The one reader of MEDIACATEGORY rows: every category in key order, or
// the one of `catId`.
QList<RentalCategory> loadCategories(const db::Database& db);
std::optional<RentalCategory> loadCategory(const db::Database& db, int catId);

class RentalCategoryStore {
public:
    explicit RentalCategoryStore(rk::Session& session);

    // Every category in key order.
    QList<RentalCategory> list() const;
    std::optional<RentalCategory> find(int catId) const;

    // Adds a category with scheme 2 and the next key of
    // GEN_MEDIACATEGORY_ID, together with its POINTS column, in one
    // transaction; then sets every member's counter of it to 0. Returns the
    // new CATID. Throws db::Error (nothing of the category is left then).
    int add(RentalCategory c);

    // Writes the edited category back (one transaction). Throws db::Error.
    void update(const RentalCategory& c);

    // Asks "Deleting Selected Rental Category!"; on OK drops the category's
    // POINTS column and deletes the row in one transaction. Items of the
    // category keep their CATID. Returns true when deleted; throws db::Error.
    bool remove(int catId, rk::Prompter& prompter);

    // Asks whether to give the category to every item without one; on Yes
    // sets CATID of the items whose CATID is null or negative. Returns the
    // number of items changed, or nullopt when the person said No.
    std::optional<int> assignToItemsWithout(int catId, rk::Prompter& prompter);

private:
    bool pointsColumnExists(int catId) const;

    rk::Session& m_session;
};

// Message texts.
inline const QString kCategoryNameBlank = QStringLiteral("Name field is blank!");
inline const QString kCategoryDaysZero = QStringLiteral("Rental time cannot be zero!");
inline const QString kCategoryDaysNotNumber = QStringLiteral("'%1' is not a valid number of days!");
inline const QString kCategoryDeleteQuestion = QStringLiteral("Deleting Selected Rental Category!");
inline const QString kCategoryAssignQuestion = QStringLiteral(
    "Are you sure you want to assign this rental category to all items without a rental category?");

} // namespace rk::catalogue
