/*
 * Implements the two reservation menu commands and registers them. The new-reservation command
 * first checks that at least one member and one rental item exist, then opens the entry dialog on
 * the session's date. The list command opens the list window and waits for it to close.
 */
#include "counter/reservations/reservationcommands.h"

#include "common/prompter.h"
#include "counter/reservations/reservationwindows.h"

namespace rk {

namespace reservations {

bool newReservation(CommandContext& ctx)
{
    if (!anyMember(ctx.session.db)) {
        ctx.prompter.message(kCaptionSmallV, QStringLiteral("No customers available!"), Icon::Warning);
        return false;
    }
    if (!anyItem(ctx.session.db)) {
        ctx.prompter.message(kCaptionSmallV, QStringLiteral("No rental items available!"), Icon::Warning);
        return false;
    }
    // The starting date comes from the session, so the dialog's first date and "Days:" entry
    // follow the session clock.
    ReservationDialog dialog(ctx.session, ctx.session.today(), ctx.parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ctx.prompter.message(kCaptionSmallV, QStringLiteral("Reservation complete!"), Icon::Information);
    return true;
}

} // namespace reservations

void registerReservationCommands(CommandRegistry& registry)
{
    // The registry handler drops newReservation's result; the bool only matters to direct callers.
    registry.add(Command::NewReservation, [](CommandContext& ctx) { reservations::newReservation(ctx); });
    registry.add(Command::ReservationList, [](CommandContext& ctx) {
        reservations::ReservationListWindow window(ctx.session, ctx.parent);
        window.exec();
    });
}

} // namespace rk
