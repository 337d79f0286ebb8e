/*
 * Registers the Rent command and builds the warnings the rental window shows. The command picks a
 * member, greets on the pole display, runs the rental window modally, and sets the pole back to
 * idle once the window is gone.
 */
#include "desk/rental/rentalcommands.h"

#include "catalogue/members/memberpicker.h"
#include "db/query.h"
#include "desk/rental/rentalwindow.h"
#include "pos/pole.h"

namespace rk::rental {

QStringList entryWarnings(const db::Database& db, int subsId, const QDate& today)
{
    db::Query q(db, QStringLiteral("SELECT CCEXPIRY, \"EXPIRY DATE\" FROM SUBSCRIBERS WHERE SUBSID = :s"));
    q.bind(QStringLiteral("s"), subsId).exec();
    QStringList warnings;
    // No member row gives no warnings.
    if (!q.next())
        return warnings;
    const QDate card = q.date(QStringLiteral("CCEXPIRY"));
    const QDate membership = q.date(QStringLiteral("EXPIRY DATE"));
    // A null date never warns; an expiry equal to today does.
    if (card.isValid() && card <= today)
        warnings << kCardExpired;
    if (membership.isValid() && membership <= today)
        warnings << kMembershipExpired;
    return warnings;
}

namespace {

void rent(CommandContext& ctx)
{
    const int subsId = catalogue::pickMemberNumber(ctx.session, ctx.parent);
    // A negative number means no member was picked.
    if (subsId < 0)
        return;
    pos::SerialPoleDisplay pole(ctx.session, ctx.prompter);
    pole.showWelcome();
    {
        RentalWindow window(ctx.session, subsId, ctx.parent);
        window.exec();
    }
    pole.showIdle();
}

} // namespace

void registerRentalCommands(CommandRegistry& registry)
{
    registry.add(Command::Rent, rent);
}

} // namespace rk::rental
