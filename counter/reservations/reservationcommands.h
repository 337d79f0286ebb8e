#pragma once
// The main window's reservation commands: "&New Reservation..." (F6) and
// "&Reservation List..." (Ctrl+F2).

#include "session/commands.h"

namespace rk {

void registerReservationCommands(CommandRegistry& registry);

namespace reservations {
// "&New Reservation...": refused without members ("No customers
// available!") or rental items ("No rental items available!"); else the
// entry window on today, and "Reservation complete!" once posted. True
// when a reservation was posted.
bool newReservation(CommandContext& ctx);
} // namespace reservations

} // namespace rk
