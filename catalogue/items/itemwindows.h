#pragma once
// The rental-item commands as the main window runs them: the real picker,
// search window and item dialog over the operations of itemcommands.h.

#include "session/commands.h"

namespace rk::catalogue {


} // namespace rk::catalogue
