/*
 * Looks up a typed reference; when no product has it, a warning is shown and nullopt keeps the
 * picker open.
 */
#include "catalogue/products/productpick.h"
#include "catalogue/products/product.h"

namespace rk::catalogue {

std::optional<int> pickProductByReference(const db::Database& db, const QString& typed, rk::Prompter& prompter)
{
    if (const auto prodId = findProductByReference(db, typed))
        return prodId;
    prompter.message(rk::kCaptionSmallV, QStringLiteral("The item # you have entered does not exist!"),
                     rk::Icon::Warning);
    return std::nullopt;
}

} // namespace rk::catalogue
