#pragma once
// The reference picker's "Ok" in product mode: the typed or scanned
// reference, trimmed, looked up without regard to letter case.

#include "common/prompter.h"

#include "db/connection.h"
#include <optional>

namespace rk::catalogue {

// PRODID of the product, or nullopt after "The item # you have entered
// does not exist!" (caption "Quorvane", warning icon).
std::optional<int> pickProductByReference(const db::Database& db, const QString& typed, rk::Prompter& prompter);

} // namespace rk::catalogue
