/*
 * Runs the reference picker for products: a typed reference is checked in the database, and F2
 * opens the product search.
 */
#include "catalogue/products/productpicker.h"

#include "catalogue/items/referencepicker.h"
#include "catalogue/products/productpick.h"
#include "catalogue/products/productsearchdialog.h"
#include "widgets/widgetprompter.h"

namespace rk::catalogue {

int pickProductReference(rk::Session& session, QWidget* parent)
{
    // The callbacks capture these by reference. Both are set right after the picker is constructed
    // and before exec, which is when the callbacks can first run.
    ReferencePicker* self = nullptr;
    std::unique_ptr<rk::WidgetPrompter> prompter;
    ReferencePicker picker(
        [&](const QString& typed) -> std::optional<int> {
            try {
                return pickProductByReference(session.db, typed, *prompter);
            } catch (const db::Error& e) {
                db::report(*prompter, e);
                return std::nullopt;
            }
        },
        [&]() -> std::optional<QString> {
            const auto choice = chooseProduct(session, self, ProductSearchMode::Picker);
            return choice ? std::optional<QString>(choice->id) : std::nullopt;
        },
        parent);
    self = &picker;
    prompter = std::make_unique<rk::WidgetPrompter>(&picker);
    return picker.exec() == QDialog::Accepted ? picker.key() : -1;
}

} // namespace rk::catalogue
