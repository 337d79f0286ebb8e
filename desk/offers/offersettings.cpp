/*
 * Reads and writes the special offers' configuration. load turns the OFFERS row into an
 * OfferSettings whose Sunday-first weekday arrays the RunsOn helpers test against a date.
 * configurationRefusal tells which offers exclude one another, and loadCategoryFlags lists the
 * categories with one offer flag. saveOfferWindow writes one window's columns and its changed
 * category flags in a single transaction, then tells the session which tables changed.
 */
#include "desk/offers/offersettings.h"
#include "catalogue/categories/rentalcategory.h"

#include "session/session.h"
#include "db/query.h"
#include "desk/pricing/closingdays.h"

#include <algorithm>
#include <stdexcept>

namespace rk::offers {

namespace {

const char* const kDayColumns[] = {"SUN", "MON", "TUE", "WED", "THUR", "FRI", "SAT"};

bool runsOn(const WeekdayFlags& flags, const QDate& d)
{
    // An invalid date never runs an offer; a valid one picks the flag at weekdayNumber - 1.
    return d.isValid() && flags[size_t(pricing::weekdayNumber(d) - 1)];
}

// The result is pasted into SQL text, so only these fixed column names can come out.
const char* flagColumn(CategoryFlagColumn c)
{
    switch (c) {
    case CategoryFlagColumn::Offer1: return "OFFER1";
    case CategoryFlagColumn::Offer3: return "OFFER3";
    case CategoryFlagColumn::Offer5: return "OFFER5";
    }
    return "OFFER3";
}

void bindWeekdays(db::Query& q, const char* prefix, const WeekdayFlags& flags)
{
    // The placeholders are the lowercased column names, matching weekdayAssignments: OFFER2MON is
    // bound as offer2mon.
    for (int i = 0; i < 7; ++i)
        q.bind(weekdayColumn(prefix, i).toLower(), flags[size_t(i)] ? 1 : 0);
}

// E.g. "OFFER6SUN = :offer6sun, OFFER6MON = :offer6mon, ..." through OFFER6SAT.
QString weekdayAssignments(const char* prefix)
{
    QStringList parts;
    for (int i = 0; i < 7; ++i) {
        const QString col = weekdayColumn(prefix, i);
        parts << col + QStringLiteral(" = :") + col.toLower();
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

// weekdayIndex must be 0..6; ("OFFER3", 4) gives OFFER3THUR.
QString weekdayColumn(const char* prefix, int weekdayIndex)
{
    return QLatin1String(prefix) + QLatin1String(kDayColumns[weekdayIndex]);
}

bool OfferSettings::offer2RunsOn(const QDate& d) const { return runsOn(offer2On, d); }
bool OfferSettings::offer3RunsOn(const QDate& d) const { return runsOn(offer3On, d); }
bool OfferSettings::halfPriceDay(const QDate& d) const { return runsOn(offer6On, d); }

money::Currency OfferSettings::offer2GroupPrice() const
{
    if (offer2Items <= 0)
        return money::Currency();
    // Goes through double: 10.00 over 3 items gives about 3.33, as Currency::fromDouble rounds it.
    return money::Currency::fromDouble(offer2Amount.toDouble() / double(offer2Items));
}

OfferSettings OfferSettings::load(const db::Database& db)
{
    db::Query q(db, QStringLiteral("SELECT * FROM OFFERS"));
    q.exec();
    // Only the first row is read; an empty table is an error rather than a set of defaults.
    if (!q.next())
        throw db::Error(QStringLiteral("The special offers' settings are missing (no OFFERS row)."));
    OfferSettings s;
    s.offer1Days = q.toInt(QStringLiteral("OFFER1DAYS"));
    // Any non-zero value turns per-category counting on, while OFFER4ACTIVE and the weekday flags
    // count as on only when exactly 1.
    s.offer1SameCat = q.toInt(QStringLiteral("OFFER1SAMECAT")) != 0;
    s.offer2Days = q.toInt(QStringLiteral("OFFER2DAYS"));
    s.offer2Items = q.toInt(QStringLiteral("OFFER2ITEMS"));
    s.offer2Amount = q.money(QStringLiteral("OFFER2AMOUNT"));
    s.offer3X = q.toInt(QStringLiteral("OFFER3X"));
    s.offer3Y = q.toInt(QStringLiteral("OFFER3Y"));
    s.offer4Active = q.toInt(QStringLiteral("OFFER4ACTIVE")) == 1;
    s.offer5X = q.toInt(QStringLiteral("OFFER5X"));
    for (int i = 0; i < 7; ++i) {
        s.offer2On[size_t(i)] = q.toInt(weekdayColumn("OFFER2", i)) == 1;
        s.offer3On[size_t(i)] = q.toInt(weekdayColumn("OFFER3", i)) == 1;
        s.offer6On[size_t(i)] = q.toInt(weekdayColumn("OFFER6", i)) == 1;
    }
    return s;
}

// Offers 2, 4 and 5 exclude one another: 4 by its active flag, 2 by OFFER2DAYS above 0, 5 by
// OFFER5X above 0. Other offers are never refused.
std::optional<QString> configurationRefusal(int offer, const OfferSettings& s)
{
    const QString offer4 =
        QStringLiteral("This offer is unavailable because offer 'rent 1,next for half price' is active!");
    const QString offer5 = QStringLiteral("This offer is unavailable because offer 'rent x for price of 1' is active!");
    switch (offer) {
    case 2:
        if (s.offer4Active)
            return offer4;
        if (s.offer5X > 0)
            return offer5;
        break;
    case 4:
        if (s.offer2Days > 0)
            return QStringLiteral("This offer is unavailable because offer 'rent x, for y amount' is active!");
        if (s.offer5X > 0)
            return offer5;
        break;
    case 5:
        if (s.offer4Active)
            return offer4;
        if (s.offer2Days > 0)
            return QStringLiteral(
                "This offer is unavailable because offer 'rent x for y amount is active' is active!");
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::vector<CategoryFlag> loadCategoryFlags(const db::Database& db, CategoryFlagColumn column)
{
    // By name, then key, as the offer windows list them.
    QList<rk::catalogue::RentalCategory> rows = rk::catalogue::loadCategories(db);
    // stable_sort keeps loadCategories' order among equal names.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    std::vector<CategoryFlag> out;
    for (const rk::catalogue::RentalCategory& c : rows) {
        const int flag = column == CategoryFlagColumn::Offer1   ? c.offer1
                         : column == CategoryFlagColumn::Offer3 ? c.offer3
                                                                : c.offer5;
        out.push_back({c.catId, c.name, flag != 0});
    }
    return out;
}

void saveOfferWindow(Session& session, int offer, const OfferSettings& s, const std::vector<CategoryFlag>& flags)
{
    const db::Database& db = session.db;
    // An exception before tx.commit() skips the commit and the change notices below.
    db::Transaction tx(db);
    std::optional<CategoryFlagColumn> flagCol;
    switch (offer) {
    case 1: {
        db::Query(db, QStringLiteral("UPDATE OFFERS SET OFFER1DAYS = :days, OFFER1SAMECAT = :same"))
            .bind(QStringLiteral("days"), s.offer1Days)
            .bind(QStringLiteral("same"), s.offer1SameCat ? 1 : 0)
            .exec();
        // Only offers 1, 3 and 5 set flagCol; the others touch no category.
        flagCol = CategoryFlagColumn::Offer1;
        break;
    }
    case 2: {
        db::Query q(db, QStringLiteral("UPDATE OFFERS SET OFFER2ITEMS = :items, OFFER2DAYS = :days, "
                                       "OFFER2AMOUNT = :amount, ") + weekdayAssignments("OFFER2"));
        q.bind(QStringLiteral("items"), s.offer2Items)
            .bind(QStringLiteral("days"), s.offer2Days)
            .bind(QStringLiteral("amount"), s.offer2Amount);
        bindWeekdays(q, "OFFER2", s.offer2On);
        q.exec();
        break;
    }
    case 3: {
        db::Query q(db, QStringLiteral("UPDATE OFFERS SET OFFER3X = :x, OFFER3Y = :y, ") + weekdayAssignments("OFFER3"));
        q.bind(QStringLiteral("x"), s.offer3X).bind(QStringLiteral("y"), s.offer3Y);
        bindWeekdays(q, "OFFER3", s.offer3On);
        q.exec();
        flagCol = CategoryFlagColumn::Offer3;
        break;
    }
    case 4:
        db::Query(db, QStringLiteral("UPDATE OFFERS SET OFFER4ACTIVE = :on"))
            .bind(QStringLiteral("on"), s.offer4Active ? 1 : 0)
            .exec();
        break;
    case 5:
        db::Query(db, QStringLiteral("UPDATE OFFERS SET OFFER5X = :x")).bind(QStringLiteral("x"), s.offer5X).exec();
        flagCol = CategoryFlagColumn::Offer5;
        break;
    case 6: {
        db::Query q(db, QStringLiteral("UPDATE OFFERS SET ") + weekdayAssignments("OFFER6"));
        bindWeekdays(q, "OFFER6", s.offer6On);
        q.exec();
        break;
    }
    default:
        // An unknown offer number throws before any update runs.
        throw std::invalid_argument("no such offer");
    }

    bool flagsChanged = false;
    if (flagCol) {
        const QString col = QLatin1String(flagColumn(*flagCol));
        // Only categories whose stored flag differs are updated; a catId not found among the
        // stored categories is skipped.
        std::vector<CategoryFlag> stored = loadCategoryFlags(db, *flagCol);
        for (const CategoryFlag& f : flags) {
            auto it = std::find_if(stored.begin(), stored.end(), [&](const CategoryFlag& c) { return c.catId == f.catId; });
            if (it == stored.end() || it->on == f.on)
                continue;
            db::Query(db, QStringLiteral("UPDATE MEDIACATEGORY SET %1 = :on WHERE CATID = :id").arg(col))
                .bind(QStringLiteral("on"), f.on ? 1 : 0)
                .bind(QStringLiteral("id"), f.catId)
                .exec();
            flagsChanged = true;
        }
    }
    // Notices go out only after commit, and Categories only when a flag was written.
    tx.commit();
    session.changed(Table::Offers);
    if (flagsChanged)
        session.changed(Table::Categories);
}

} // namespace rk::offers
