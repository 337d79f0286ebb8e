#pragma once
// The main window's "Setup Barcode", "Print Item Barcodes" and "Print
// Consecutive Barcodes".

#include "session/commands.h"

namespace rk::labels {

void registerLabelCommands(CommandRegistry& registry);

} // namespace rk::labels
