#pragma once
// The product commands as the main window runs them: the real picker and
// product dialog over the operations of productcommands.h.

#include "session/commands.h"

namespace rk::catalogue {


} // namespace rk::catalogue
