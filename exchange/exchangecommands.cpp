/*
 * Registers the Import and Export commands; each builds its wizard on the context's session and
 * parent and runs it modally, ignoring the result.
 */
#include "exchange/exchangecommands.h"

#include "exchange/exportwizard.h"
#include "exchange/importwizard.h"

namespace rk::exchange {

void registerExchangeCommands(CommandRegistry& registry)
{
    registry.add(Command::Import, [](CommandContext& ctx) {
        ImportWizard wizard(ctx.session, ctx.parent);
        wizard.exec();
    });
    registry.add(Command::Export, [](CommandContext& ctx) {
        ExportWizard wizard(ctx.session, ctx.parent);
        wizard.exec();
    });
}

} // namespace rk::exchange
