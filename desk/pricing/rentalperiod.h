#pragma once
// Rental period, due moment and base price of a rented item.
//
// A period is a number of days from 1 to 7 or a weekend. The due moment
// walks from today over the store's closing days and ends at the return
// time of the day reached; the base price comes from the item's rental
// category. Renewals and reservations reuse the walks.

#include "common/prompter.h"
#include "desk/pricing/closingdays.h"
#include "money/currency.h"

#include <QDateTime>
#include "db/connection.h"
#include <array>
#include <optional>

namespace rk {
struct Session;
}

namespace rk::pricing {

// The pricing columns of one MEDIACATEGORY row.
struct RentalCategory {
    int catId = 0;
    QString name;
    std::array<money::Currency, 7> day{}; // DAY1 .. DAY7
    money::Currency weekend;              // WEEKEND
    int defaultDays = 1;                  // DEFAULTT
    bool offer3 = false;                  // takes part in offer 3

    bool hasValidDefault() const { return defaultDays >= 1 && defaultDays <= 7; }

    // The row of `catId`, or nullopt when there is none.
    static std::optional<RentalCategory> load(const db::Database& db, int catId);
};

struct Period {
    int days = 1;         // N; for a weekend rental the whole days to the due moment
    bool weekend = false;

    bool operator==(const Period&) const = default;
};

// The "# Days" column text: N, or "WKD" for a weekend rental.
QString daysColumnText(const Period& p);
// The customer display's text: N + " Day(s)", or "WKD".
QString displayDaysText(const Period& p);

// ---- Choosing the period -------------------------------------------------

// Index of the "Weekend" entry in the period list (entries 0 .. 6 are
// "1 day" .. "7 days").
inline constexpr int kWeekendEntry = 7;

// What the "Days" window offers on a given day.
struct PeriodOffer {
    bool weekendOffered = false; // "Weekend" appended as the eighth entry
    int preselected = 0;         // entry index, 0 .. 7
};

// True when a weekend rental may be started on `today`: START "Fri" and
// today a Friday, Saturday or Sunday, or START "Sat" and today a Saturday
// or Sunday; and ENDD names a return day.
bool weekendOffered(const ClosingDays& closing, const QDate& today);

// The list and preselection of the "Days" window. The weekend entry is
// preselected when offered, except on a Sunday with ENDD "Sun": then, as
// when no weekend is offered, the category's default (entry DEFAULTT - 1).
// `defaultDays` must lie in 1 .. 7.
PeriodOffer periodOffer(const ClosingDays& closing, int defaultDays, const QDate& today);

// The period of list entry `index` (0 .. 6: index + 1 days; 7: weekend,
// whose day count is set once the due moment is known).
Period periodOfEntry(int index);

// ---- Due moment -----------------------------------------------------------

// Walks `n` days from `from`: each step adds one day; a step that lands on
// a closed day adds one more day, which is not tested again (two closed
// days in a row can leave the result on a closed day).
QDate walkDays(const ClosingDays& closing, const QDate& from, int n);

// Steps day by day from `from`, testing `from` itself first, to the
// weekday ENDD names; closing days do not count. Invalid date when ENDD
// names no weekday.
QDate weekendReturnDate(const ClosingDays& closing, const QDate& from);

// A date at the store's return time of its weekday.
QDateTime atReturnTime(const ClosingDays& closing, const QDate& date);

// The due moment of a rental of period `p` starting `today`. Invalid for a
// weekend rental when ENDD names no weekday.
QDateTime dueMoment(const ClosingDays& closing, const QDate& today, const Period& p);

// Whole days from `today` (at 00:00) to `due`, truncated: a weekend
// rental's N.
int wholeDaysUntil(const QDate& today, const QDateTime& due);

// ---- Price ---------------------------------------------------------------

// WEEKEND for a weekend rental, else DAY<N>. N must lie in 1 .. 7 for a
// rental by days.
money::Currency basePrice(const RentalCategory& category, const Period& p);

// ---- The interactive choice ----------------------------------------------

// What the person chose in the "Days" window.
struct PeriodAnswer {
    int entry = 0;              // 0 .. 6 days, 7 weekend
    bool alwaysDefault = false; // "Do not show this window again always use default!" ticked
    bool cancelled = false;     // the window was closed without "&OK": the item is not added
};

// A Prompter that can also show the "Days" window. choosePeriod() returns
// once the window was closed with "&OK", or cancelled (Escape).
class PeriodPrompter : public Prompter {
public:
    virtual PeriodAnswer choosePeriod(const PeriodOffer& offer) = 0;
};

inline const QString kAlwaysDefaultQuestion =
    QStringLiteral("Are you sure you always want to use the default rental period?");
inline const QString kInvalidCategoryMessage = QStringLiteral("Invalid rental category assigned to film item!");

// The refusal of a category whose DEFAULTT lies outside 1 .. 7.
QString invalidDefaultDaysMessage(const RentalCategory& category);

// Chooses the period for an item of `category` rented today: the category's
// default without asking when ALWAYSDEFAULT is set, else through the
// "Days" window (and, when its check box is ticked and the person confirms,
// sets ALWAYSDEFAULT at once in its own transaction). The weekend day count
// is not yet set here (see rentalTerms). Nullopt, after a message, when the
// category's DEFAULTT lies outside 1 .. 7.
std::optional<Period> choosePeriod(Session& session, PeriodPrompter& prompter, const RentalCategory& category);

// Sets CLOSDAYS.ALWAYSDEFAULT = 1 and commits.
void setAlwaysDefault(Session& session);

// Everything pricing decides for one rented item.
struct RentalTerms {
    RentalCategory category;
    Period period;           // a weekend rental's days already set
    QDateTime due;
    money::Currency basePrice;
};

// Reads the category of `catId` ("Invalid rental category assigned to film
// item!", caption "QuorVane", question icon, when there is none), chooses the
// period, computes the due moment from today and the base price. Nullopt
// when the item may not be added.
std::optional<RentalTerms> rentalTerms(Session& session, PeriodPrompter& prompter, int catId);

} // namespace rk::pricing
