#pragma once
// The main window's commands of this feature.

#include "session/commands.h"

namespace rk::staff {

// Adds the handler of Command::Workers (the workers window).
void registerStaffCommands(rk::CommandRegistry& registry);

} // namespace rk::staff
