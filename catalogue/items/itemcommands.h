#pragma once
// The main window's commands of this feature.

#include "session/commands.h"

namespace rk::catalogue {

// Adds NewItem, EditItem, DeleteItem, MassDeleteTitle and MovieSearch.
// (runCommand checks the RENTALS right before each.)
void registerItemCommands(rk::CommandRegistry& registry);

} // namespace rk::catalogue
