#pragma once
// The main window's "Renew (F11)": pick a member, check that something is
// out (and warn when something is overdue), open the renewal window.

#include "session/commands.h"

namespace rk::renewal {

void registerRenewalCommands(CommandRegistry& registry);

} // namespace rk::renewal
