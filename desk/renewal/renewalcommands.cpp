/*
 * Registers the Renew command. Its handler picks a member, runs the entry checks, shows the
 * renewal window modally and then returns the customer display to its idle lines.
 */
#include "desk/renewal/renewalcommands.h"

#include "catalogue/members/memberpicker.h"
#include "desk/renewal/renewaldesk.h"
#include "desk/renewal/renewalwindow.h"
#include "pos/pole.h"

namespace rk::renewal {

namespace {

void renew(CommandContext& ctx)
{
    // A negative number means no member was picked, so the command ends quietly.
    const int subsId = catalogue::pickMemberNumber(ctx.session, ctx.parent);
    if (subsId < 0)
        return;
    if (!mayRenew(ctx.session.db, subsId, ctx.session.now(), ctx.prompter))
        return;
    {
        // The window lives in its own block, so it is destroyed before the display is reset.
        RenewalWindow window(ctx.session, subsId, ctx.parent);
        window.exec();
    }
    // The total shown to the customer gives way to the idle lines.
    pos::SerialPoleDisplay pole(ctx.session, ctx.prompter);
    pole.showIdle();
}

} // namespace

void registerRenewalCommands(CommandRegistry& registry)
{
    registry.add(Command::Renew, renew);
}

} // namespace rk::renewal
