#pragma once
// The main window's "Sale (F9)" and "Adjust Stock" (Ctrl+A).

#include "session/commands.h"

namespace rk::sales {

void registerSaleCommands(CommandRegistry& registry);

} // namespace rk::sales
