#pragma once
#include "session/commands.h"

namespace rk::pos {

// Tools "&Open Cashdrawer" (Ctrl+D) and the "Open Drawer" button.
void registerDeviceCommands(CommandRegistry& registry);

} // namespace rk::pos
