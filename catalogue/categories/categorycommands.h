#pragma once
// The main window's commands of this feature.

#include "session/commands.h"

namespace rk::catalogue {

// Registers File > Setup > "&Rental Categories..." (the MODUSERS check is
// runCommand's).
void registerCategoryCommands(rk::CommandRegistry& registry);

} // namespace rk::catalogue
