#pragma once
// The reference picker's "Ok" in rental-item mode: the typed or scanned
// reference, trimmed, looked up without regard to letter case.

#include "catalogue/items/item.h"
#include "common/prompter.h"

#include <optional>

namespace rk::catalogue {

// FILMID of the item, or nullopt after the refusal (caption "Quorvane",
// warning icon): "The item # you have entered does not exist!", or for the
// for-sale scope "The item # you have entered does not exist or the item
// has not been marked for sale. Set the items state to 'For Sale'!".
std::optional<int> pickItemByReference(const db::Database& db, const QString& typed, ItemScope scope,
                                       rk::Prompter& prompter);

} // namespace rk::catalogue
