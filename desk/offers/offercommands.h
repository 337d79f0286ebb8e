#pragma once
// The main window's commands of the special offers (File > "S&pecial
// Offers.."): offer 1 .. 6, each refused when a conflicting offer is on,
// otherwise opening its configuration window.

#include "session/commands.h"

namespace rk {

void registerOfferCommands(CommandRegistry& registry);

namespace offers {
// Runs configuration command `offer` (1 .. 6): shows the refusal (caption
// "Quorvane", warning icon) or the window. True when the window was
// closed with OK.
bool runOfferCommand(int offer, CommandContext& ctx);
} // namespace offers

} // namespace rk
