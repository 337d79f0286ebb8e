#pragma once
// The special offers as the rental window uses them: pricing a rented line
// (offer 1 may ask whether to apply the member's free rental) and
// re-pricing after a line is removed. The settings are read anew for each
// call; the basket (lines, totals, counters) belongs to the caller.
//
// A rental window typically:
//   Basket basket(session.settings.taxRate1, session.settings.taxRate2);
//   OfferEngine offers(session, prompter);
//   AddedLine a = offers.addRental(basket, line, subsId, terms.category.catId, terms.category.offer3);
//   // show basket.line(a.row), rewrite the rows in a.repriced, redraw the totals
//   RemovedLine r = offers.removeLine(basket, row);
//   // r.line.prepaidUsed / r.line.kind tell the prepaid counts; rewrite r.repriced
// and at checkout, inside its transaction:
//   if (basket.pendingPoints()) postPendingPoints(db, *basket.pendingPoints());

#include "common/prompter.h"
#include "desk/basket/basket.h"
#include "desk/offers/offerrules.h"

#include "db/connection.h"
#include <vector>

namespace rk {
struct Session;
}

namespace rk::offers {

inline const QString kFreeRentalQuestion = QStringLiteral("Customer has qualified for 1 free rental. Apply now?");

struct RemovedLine {
    TransDat line;             // the line taken out
    std::vector<int> repriced; // rows (after the removal) whose price changed
};

class OfferEngine {
public:
    OfferEngine(Session& session, Prompter& prompter) : m_session(session), m_prompter(prompter) {}

    // Prices a rented line of member `subsId` and appends it to the basket.
    // `line` carries its base price in `price`, Title, ItemID, DueDate,
    // Days and PrepaidUsed. Offer 1 first: when it is on, no free rental
    // was given in this basket yet and the member's counter (POINTS.PTS, or
    // A<catId> when counted per category) reaches OFFER1DAYS, asks
    // "Customer has qualified for 1 free rental. Apply now?"; OK makes the
    // line free and holds the counter's decrease as the basket's pending
    // POINTS change. Then the rules of priceRentalLine.
    AddedLine addRental(Basket& basket, TransDat line, int subsId, int catId, bool categoryOffer3);

    // Takes row `row` out of the basket and re-prices the rest.
    RemovedLine removeLine(Basket& basket, int row);

    // The member's offer-1 counter: column PTS, or A<catId> when `perCategory`;
    // a missing row, column or value counts 0.
    static int pointsCounter(const db::Database& db, int subsId, int catId, bool perCategory);

private:
    Session& m_session;
    Prompter& m_prompter;
};

// Writes offer 1's pending change of the member's POINTS row: the counter
// is lowered by the spent rentals (returns counted meanwhile are kept).
// Runs inside the caller's transaction.
void postPendingPoints(const db::Database& db, const PendingPoints& p);

} // namespace rk::offers
