/*
 * Looks a typed or scanned reference up within a scope and returns the item's FILMID, or warns the
 * worker and returns nullopt.
 */
#include "catalogue/items/itempick.h"

namespace rk::catalogue {

std::optional<int> pickItemByReference(const db::Database& db, const QString& typed, ItemScope scope,
                                       rk::Prompter& prompter)
{
    if (const auto filmId = findItemByReference(db, typed, scope))
        return filmId;
    // The miss is explained here; the for-sale scope adds which state to set.
    prompter.message(rk::kCaptionSmallV,
                     scope == ItemScope::ForSale
                         ? QStringLiteral("The item # you have entered does not exist or the item has not been "
                                          "marked for sale. Set the items state to 'For Sale'!")
                         : QStringLiteral("The item # you have entered does not exist!"),
                     rk::Icon::Warning);
    return std::nullopt;
}

} // namespace rk::catalogue
