/*
 * Maps each command to the right it needs and the text of its refusal, and runs a command only
 * after that check. runCommand asks rightFor first, so a refused command never reaches the
 * registry. A permitted command with no registered handler returns false without any message, just
 * as a refused one does.
 */
#include "session/commands.h"
#include "common/prompter.h"

namespace rk {

std::optional<RightCheck> rightFor(Command c)
{
    // Refusal texts shared by several commands are held in locals, so every case of a group
    // returns the same wording.
    const QString editItems = QStringLiteral("You do not have rights to edit rental items!");
    const QString editMembers = QStringLiteral("You do not have rights to edit members!");
    const QString editProducts = QStringLiteral("You do not have rights to edit products!");
    const QString rentalScreen = QStringLiteral("You do not have rights to rental screen!");
    switch (c) {
    case Command::Options:
    case Command::Restore:
    case Command::MaskCardNumbers:
    case Command::ScheduledNotices:
        // Options, restore, card-number masking and scheduled notices all need the program-options
        // right and share one refusal.
        return RightCheck{Right::ProgOptions, QStringLiteral("You do not have rights to access options!")};
    case Command::Workers:
        // Workers and rental categories need the same right but refuse with different texts.
        return RightCheck{Right::ModUsers, QStringLiteral("You do not have rights to access workers!")};
    case Command::RentalCategories:
        return RightCheck{Right::ModUsers, QStringLiteral("You do not have rights to access rental categories!")};
    case Command::Rent:
    case Command::Renew:
        return RightCheck{Right::Rent, rentalScreen};
    case Command::Sell:
        // Selling needs the same Rent right as the rental screen; only the refusal text differs.
        return RightCheck{Right::Rent, QStringLiteral("You do not have rights to rental screen and sales!")};
    case Command::NewItem:
    case Command::EditItem:
    case Command::DeleteItem:
    case Command::MassDeleteTitle:
    case Command::MovieSearch:
        return RightCheck{Right::Rentals, editItems};
    case Command::NewCustomer:
    case Command::EditCustomer:
    case Command::DeleteCustomer:
        return RightCheck{Right::Members, editMembers};
    case Command::NewProduct:
    case Command::EditProduct:
    case Command::DeleteProduct:
    case Command::AdjustStock:
        return RightCheck{Right::Products, editProducts};
    case Command::StartShift:
    case Command::CloseTill:
        // The till commands also need the Rent right, with a refusal of their own.
        return RightCheck{Right::Rent, QStringLiteral("You do not have rights to the till!")};
    case Command::VoidTransaction:
        return RightCheck{Right::VoidTrans, QStringLiteral("You do not have rights to void transactions!")};
    // Every command not listed needs no right, for example Backup, Export, ReturnItem, BulkReturn
    // and HelpContents.
    default:
        return std::nullopt;
    }
}

bool runCommand(const CommandRegistry& registry, Command c, CommandContext& ctx)
{
    // The session decides only when rightFor gives a check; Session::allowed lets everything
    // through while password checking is off, so no refusal is shown then.
    if (const auto check = rightFor(c); check && !ctx.session.allowed(check->right)) {
        ctx.prompter.message(kCaptionCapitalV, check->refusal, Icon::Information);
        return false;
    }
    // Reached when the right is held or none is needed.
    const CommandHandler* handler = registry.find(c);
    if (!handler)
        return false;
    (*handler)(ctx);
    return true;
}

} // namespace rk
