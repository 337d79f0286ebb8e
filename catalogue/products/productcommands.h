#pragma once
// The main window's commands of this feature.

#include "session/commands.h"

namespace rk::catalogue {

// Adds NewProduct, EditProduct and DeleteProduct. (runCommand checks the
// PRODUCTS right before each.)
void registerProductCommands(rk::CommandRegistry& registry);

} // namespace rk::catalogue
