#pragma once
// The price rules of the special offers, without database or questions:
// pricing a new rented line (after offer 1 was decided) and re-pricing
// the remaining lines after one was removed.

#include "desk/basket/basket.h"
#include "desk/offers/offersettings.h"

#include <vector>

namespace rk::offers {

// The basket's types, as the offer rules name them.
using basket::Basket;
using basket::OfferState;
using basket::PendingPoints;
using basket::TransDat;

// What happened to the basket when a line was added.
struct AddedLine {
    int row = -1;              // the new line
    std::vector<int> repriced; // earlier rows whose price changed
};

// Prices a rented line and appends it. `line.price` is the base price;
// `line.freeRental` (offer 1 applied), `line.prepaidUsed` and `line.days`
// are set by the caller. In order: a free or prepaid line costs 0; offer 6
// halves a price above 0 on a half-price day; offer 3 (when it runs today,
// for a category taking part) or else offer 4 (when offer 2 has not started
// and today is no half-price day); then offer 2 for a line of OFFER2DAYS
// days, which prices a complete group, earlier lines included, at the group
// price. Free and prepaid lines stay free: they join no offer-2 group.
// Taxes follow the final price.
AddedLine priceRentalLine(Basket& basket, const OfferSettings& s, const QDate& today, TransDat line,
                          bool categoryOffer3);

// Re-prices the remaining lines after `removed` was taken out of the basket
// (Basket::takeAt): the offer-3 lines when the removed line was one, the
// offer-4 lines when offer 4 is on, the offer-2 lines when the removed line
// was one. Returns the rows whose price changed.
std::vector<int> repriceAfterRemoval(Basket& basket, const OfferSettings& s, const TransDat& removed);

} // namespace rk::offers
