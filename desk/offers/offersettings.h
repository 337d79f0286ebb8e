#pragma once
// The special offers' settings: the one OFFERS row and the categories'
// offer flags; the refusals of the configuration commands; saving what
// each configuration window edits.

#include "money/currency.h"

#include <QDate>
#include "db/connection.h"
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace rk {
struct Session;
}

namespace rk::offers {

// Per-weekday flags, by weekday number - 1 (Sunday first).
using WeekdayFlags = std::array<bool, 7>;

struct OfferSettings {
    // Offer 1: a free rental after OFFER1DAYS returned rentals (0 = off).
    int offer1Days = 0;
    bool offer1SameCat = false;
    // Offer 2: OFFER2ITEMS rentals of OFFER2DAYS days for OFFER2AMOUNT.
    int offer2Days = 0;
    int offer2Items = 0;
    money::Currency offer2Amount;
    WeekdayFlags offer2On{};
    // Offer 3: after OFFER3X paid rentals the next OFFER3Y are free.
    WeekdayFlags offer3On{};
    int offer3X = 0;
    int offer3Y = 0;
    // Offer 4: every second rental half price.
    bool offer4Active = false;
    // Offer 5: stored only.
    int offer5X = 0;
    // Offer 6: half price on these weekdays.
    WeekdayFlags offer6On{};

    bool offer2RunsOn(const QDate& d) const;
    bool offer3RunsOn(const QDate& d) const; // also needs X > 0 and Y > 0
    bool halfPriceDay(const QDate& d) const;
    // OFFER2AMOUNT / OFFER2ITEMS as a floating division, to Currency; 0
    // when there is no group size.
    money::Currency offer2GroupPrice() const;

    // Reads the OFFERS row; throws db::Error when there is none.
    static OfferSettings load(const db::Database& db);
};

// Names of a weekday column group, Sunday first: prefix + SUN, MON, TUE,
// WED, THUR, FRI, SAT.
QString weekdayColumn(const char* prefix, int weekdayIndex);

// The refusal of configuration command `offer` (1 .. 6) under the current
// settings (caption "Quorvane", warning icon), or nullopt.
std::optional<QString> configurationRefusal(int offer, const OfferSettings& s);

// A category's offer flag in a configuration window's list.
struct CategoryFlag {
    int catId = 0;
    QString name;
    bool on = false;
};

// The MEDIACATEGORY flag an offer window edits.
enum class CategoryFlagColumn { Offer1, Offer3, Offer5 };

std::vector<CategoryFlag> loadCategoryFlags(const db::Database& db, CategoryFlagColumn column);

// Posts what configuration window `offer` (1 .. 6) edits: that offer's
// OFFERS columns and, for offers 1, 3 and 5, the categories' flags whose
// value differs from the stored one; one transaction. Notifies Offers
// (and Categories when a flag changed).
void saveOfferWindow(Session& session, int offer, const OfferSettings& s,
                     const std::vector<CategoryFlag>& flags = {});

} // namespace rk::offers
