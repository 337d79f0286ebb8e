/*
 * Registers a send and a configure command for each of the four mail kinds. All send commands
 * share one Remembered record, so the overdue days and birth month chosen last are offered again
 * next time. Sending asks for that value, selects the members, drops those without an address and
 * opens the mailing list window. Configuring opens the kind's template window.
 */
#include "mail/mailcommands.h"

#include "common/prompter.h"
#include "mail/mailwindows.h"

#include <memory>
#include <optional>

namespace rk::mail {

namespace {

// The last answers of the two questions, kept while the program runs.
struct Remembered {
    int days = 1;
    // Empty until the first birthday send, which seeds it from the session's date; later sends
    // start from the month chosen last.
    std::optional<int> month; // the month current at the first use
};

void sendKind(CommandContext& ctx, MailKind kind, Remembered& kept)
{
    Selection sel;
    sel.kind = kind;
    if (kind == MailKind::Overdue) {
        OverdueDaysDialog dialog(kept.days, &ctx.prompter, ctx.parent);
        // Cancelling ends the command without selecting anyone and leaves the kept days unchanged.
        if (dialog.exec() != QDialog::Accepted)
            return;
        kept.days = dialog.days();
        sel.overdueDays = kept.days;
    } else if (kind == MailKind::Birthday) {
        if (!kept.month)
            kept.month = ctx.session.today().month();
        BirthMonthDialog dialog(*kept.month, ctx.parent);
        dialog.exec();
        kept.month = dialog.month();
        sel.month = *kept.month;
    }
    // Blank addresses are removed only after this check, so the warning appears when the selection
    // itself is empty; members who all lack an address still open an empty list.
    const QList<Member> members = selectMembers(ctx.session.db, sel, ctx.session.today());
    if (members.isEmpty()) {
        ctx.prompter.message(kCaptionSmallV, noMembersWarning(kind), Icon::Warning);
        return;
    }
    MailingListWindow window(ctx.session, sel, withAddress(members), &ctx.prompter, ctx.parent);
    window.exec();
}

void configureKind(CommandContext& ctx, MailKind kind)
{
    MailTemplateWindow window(ctx.session, kind, &ctx.prompter, ctx.parent);
    window.exec();
}

} // namespace

void registerMailCommands(CommandRegistry& registry)
{
    // A shared pointer, so every send lambda captures the same record and it lives as long as the
    // registry keeps them.
    auto kept = std::make_shared<Remembered>();
    struct Pair { Command send, configure; MailKind kind; };
    const Pair pairs[] = {
        {Command::OverdueMailSend, Command::OverdueMailConfigure, MailKind::Overdue},
        {Command::AccountMailSend, Command::AccountMailConfigure, MailKind::Account},
        {Command::CustomMailSend, Command::CustomMailConfigure, MailKind::Custom},
        {Command::BirthdayMailSend, Command::BirthdayMailConfigure, MailKind::Birthday},
    };
    for (const Pair& p : pairs) {
        const MailKind kind = p.kind;
        registry.add(p.send, [kind, kept](CommandContext& ctx) { sendKind(ctx, kind, *kept); });
        registry.add(p.configure, [kind](CommandContext& ctx) { configureKind(ctx, kind); });
    }
}

} // namespace rk::mail
