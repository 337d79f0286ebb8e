#pragma once
// The product commands as the main window runs them: the real picker and
// product dialog over the operations of productcommands.h.

#include "session/commands.h"

namespace rk::catalogue {

// Adds NewProduct, EditProduct and DeleteProduct. (runCommand checks the
// PRODUCTS right before each.)
void registerProductCommands(rk::CommandRegistry& registry);

} // namespace rk::catalogue
