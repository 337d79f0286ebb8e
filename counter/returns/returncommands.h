#pragma once
// The main window's "Return (F8)" and "Bulk Return (F10)".

#include "session/commands.h"

namespace rk::returns {

void registerReturnCommands(CommandRegistry& registry);

} // namespace rk::returns
