/*
 * Registers the new, edit and delete product commands. Each one runs with an adapter that sends
 * messages to the command context's prompter, picks a product with the reference picker and edits
 * it in the product dialog.
 */
#include "catalogue/products/productcommands.h"
#include "catalogue/products/productwindows.h"

#include "catalogue/products/productactions.h"
#include "catalogue/products/productdialog.h"
#include "catalogue/products/productpicker.h"

namespace rk::catalogue {

namespace {

// ProductUi with the main window's prompter and the real windows.
class WidgetProductUi final : public rk::Forwarding<ProductUi> {
public:
    explicit WidgetProductUi(rk::CommandContext& ctx) : rk::Forwarding<ProductUi>(ctx.prompter), m_ctx(ctx) {}

    int pickProduct() override { return pickProductReference(m_ctx.session, m_ctx.parent); }
    bool editProduct(ProductEditor& editor) override
    {
        ProductDialog dialog(editor, m_ctx.parent);
        // Only an accepted dialog counts as an edit, so after Cancel the command posts nothing.
        return dialog.exec() == QDialog::Accepted;
    }

private:
    rk::CommandContext& m_ctx;
};

void add(rk::CommandRegistry& registry, rk::Command command, void (*run)(rk::Session&, ProductUi&))
{
    registry.add(command, [run](rk::CommandContext& ctx) {
        // A fresh adapter is built for each run and bound to that run's context.
        WidgetProductUi ui(ctx);
        run(ctx.session, ui);
    });
}

} // namespace

void registerProductCommands(rk::CommandRegistry& registry)
{
    add(registry, rk::Command::NewProduct, &runNewProducts);
    add(registry, rk::Command::EditProduct, &runEditProduct);
    add(registry, rk::Command::DeleteProduct, &runDeleteProduct);
}

} // namespace rk::catalogue
