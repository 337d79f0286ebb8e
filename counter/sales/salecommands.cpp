/*
 * Registers the sale and stock commands: selling greets on the serial customer display, runs the
 * sale window modally, then sets the display idle; adjusting stock runs the product entry dialog
 * and then reports the products table changed.
 */
#include "counter/sales/salecommands.h"

#include "catalogue/products/productentrydialog.h"
#include "counter/sales/salewindow.h"
#include "pos/pole.h"

namespace rk::sales {

namespace {

void sell(CommandContext& ctx)
{
    pos::SerialPoleDisplay pole(ctx.session, ctx.prompter);
    pole.showWelcome();
    {
        SaleWindow window(ctx.session, ctx.parent);
        window.exec();
    }
    pole.showIdle();
}

void adjustStock(CommandContext& ctx)
{
    catalogue::ProductEntryDialog dialog(ctx.session, catalogue::ProductEntryMode::AdjustStock, ctx.parent);
    dialog.exec();
    ctx.session.changed(Table::Products);
}

} // namespace

void registerSaleCommands(CommandRegistry& registry)
{
    registry.add(Command::Sell, sell);
    registry.add(Command::AdjustStock, adjustStock);
}

} // namespace rk::sales
