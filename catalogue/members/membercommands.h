#pragma once
// The main window's commands of this feature.

#include "session/commands.h"

namespace rk::catalogue {

// Registers Customers "&New Customer...", "&Edit Customer..." and
// "&Delete..." (the MEMBERS check is runCommand's).
void registerMemberCommands(rk::CommandRegistry& registry);

} // namespace rk::catalogue
