#pragma once
#include "session/commands.h"

namespace rk::app {

// Every subsystem's commands, as they are built. A command left out here
// is shown disabled.
rk::CommandRegistry allCommands();

} // namespace rk::app
