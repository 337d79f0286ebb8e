#pragma once
// The main window's "Import..." and "Export..." open the two wizards.

#include "session/commands.h"

namespace rk::exchange {

void registerExchangeCommands(CommandRegistry& registry);

} // namespace rk::exchange
