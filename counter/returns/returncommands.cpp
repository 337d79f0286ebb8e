/*
 * Registers the two return commands. ReturnItem opens the single-return window modally. BulkReturn
 * first asks for a member and opens the bulk window only when the pick gives a non-negative id.
 */
#include "counter/returns/returncommands.h"

#include "catalogue/members/memberpicker.h"
#include "counter/returns/returnwindows.h"

namespace rk::returns {

void registerReturnCommands(CommandRegistry& registry)
{
    registry.add(Command::ReturnItem, [](CommandContext& ctx) {
        ReturnWindow window(ctx.session, ctx.parent);
        window.exec();
    });
    registry.add(Command::BulkReturn, [](CommandContext& ctx) {
        const int subsId = catalogue::pickMemberNumber(ctx.session, ctx.parent);
        if (subsId >= 0)
            bulkReturn(ctx.session, subsId, ctx.parent);
    });
}

} // namespace rk::returns
