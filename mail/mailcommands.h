#pragma once
// The "E&mail" menu: for each kind "&Send..." and "&Configure...".

#include "session/commands.h"

namespace rk::mail {

void registerMailCommands(CommandRegistry& registry);

} // namespace rk::mail
