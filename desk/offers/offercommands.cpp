/*
 * Links the main window's Offer1 to Offer6 commands to the offer configuration windows.
 * runOfferCommand loads the current offer settings and asks configurationRefusal whether this
 * offer conflicts with one already on. If it does, a warning is shown; otherwise the matching
 * window from makeOfferDialog runs modally.
 */
#include "desk/offers/offercommands.h"

#include "common/prompter.h"
#include "desk/offers/offerdialogs.h"

namespace rk {

namespace offers {

bool runOfferCommand(int offer, CommandContext& ctx)
{
    if (const auto refusal = configurationRefusal(offer, OfferSettings::load(ctx.session.db))) {
        ctx.prompter.message(kCaptionSmallV, *refusal, Icon::Warning);
        return false;
    }
    std::unique_ptr<OfferDialog> dialog = makeOfferDialog(offer, ctx.session, nullptr, ctx.parent);
    // An offer number outside 1 to 6 gets no window and returns false.
    return dialog && dialog->exec() == QDialog::Accepted;
}

} // namespace offers

void registerOfferCommands(CommandRegistry& registry)
{
    const std::pair<Command, int> commands[] = {
        {Command::Offer1, 1}, {Command::Offer2, 2}, {Command::Offer3, 3},
        {Command::Offer4, 4}, {Command::Offer5, 5}, {Command::Offer6, 6},
    };
    for (const auto& [command, offer] : commands)
        registry.add(command, [offer = offer](CommandContext& ctx) { offers::runOfferCommand(offer, ctx); });
}

} // namespace rk
