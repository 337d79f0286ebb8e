#pragma once
// The rental-item commands as the main window runs them: the real picker,
// search window and item dialog over the operations of itemcommands.h.

#include "session/commands.h"

namespace rk::catalogue {

// Adds NewItem, EditItem, DeleteItem, MassDeleteTitle and MovieSearch.
// (runCommand checks the RENTALS right before each.)
void registerItemCommands(rk::CommandRegistry& registry);

} // namespace rk::catalogue
