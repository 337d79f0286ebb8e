/*
 * Binds the open-drawer command to openDrawerOnDemand, using the command context's session and
 * prompter.
 */
#include "pos/devicecommands.h"
#include "pos/drawer.h"

namespace rk::pos {

void registerDeviceCommands(CommandRegistry& registry)
{
    registry.add(Command::OpenCashDrawer, [](CommandContext& ctx) { openDrawerOnDemand(ctx.session, ctx.prompter); });
}

} // namespace rk::pos
