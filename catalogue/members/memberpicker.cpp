/*
 * Connects the member pickers and Customers commands to real windows. Each picker runs a modal
 * dialog with its own WidgetPrompter pointed at that dialog, so the dialog's messages appear over
 * it, and returns -1 on cancel. WidgetMemberPrompter forwards ordinary messages to a base prompter
 * and supplies the number picker and the member window, which newCustomers, editCustomer and
 * deleteCustomer can then ask for. registerMemberCommands binds the command IDs to lambdas that
 * build such a prompter on each run.
 */
#include "catalogue/members/membercommands.h"
#include "catalogue/members/memberpicker.h"
#include "catalogue/members/memberactions.h"
#include "catalogue/members/memberpickerdialogs.h"
#include "catalogue/members/memberwindow.h"

#include "widgets/widgetprompter.h"

namespace rk::catalogue {

namespace {

// The Customers commands with real windows; their own messages go to the
// prompter of the window that ran them.
class WidgetMemberPrompter : public rk::Forwarding<MemberPrompter> {
public:
    // The base is handed to Forwarding, which receives whatever this class does not override.
    WidgetMemberPrompter(rk::Session& session, QWidget* parent, rk::Prompter& base)
        : rk::Forwarding<MemberPrompter>(base), m_session(session), m_parent(parent), m_base(base)
    {
    }
    int pickMemberNumber() override { return rk::catalogue::pickMemberNumber(m_session, m_parent); }
    bool editMember(Member& m, MemberMode mode) override
    {
        // Declared before the window so it is destroyed after it; it is pointed at the window only
        // once the window exists.
        rk::WidgetPrompter prompter;
        MemberWindow window(m_session, prompter, m, mode, m_parent);
        prompter.setWindow(&window);
        if (window.exec() != QDialog::Accepted)
            return false;
        // The edited member is copied back only on OK; after a cancel `m` is left as it was.
        m = window.member();
        return true;
    }

private:
    rk::Session& m_session;
    QWidget* m_parent;
    rk::Prompter& m_base;
};

} // namespace

int pickMemberNumber(rk::Session& session, QWidget* parent)
{
    rk::WidgetPrompter prompter;
    MemberNumberDialog dialog(session, prompter, parent);
    prompter.setWindow(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.subsid();
}

int searchMember(rk::Session& session, QWidget* parent)
{
    rk::WidgetPrompter prompter;
    MemberSearchDialog dialog(session, prompter, parent);
    prompter.setWindow(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.selectedSubsid();
}

bool editMemberRecord(rk::Session& session, int subsid, QWidget* parent)
{
    // Unlike the pickers, this base prompter is built on `parent`, so editCustomer's own messages
    // appear over the caller's window.
    rk::WidgetPrompter base(parent);
    WidgetMemberPrompter prompter(session, parent, base);
    return editCustomer(session, prompter, subsid);
}

void registerMemberCommands(rk::CommandRegistry& registry)
{
    registry.add(rk::Command::NewCustomer, [](rk::CommandContext& ctx) {
        WidgetMemberPrompter prompter(ctx.session, ctx.parent, ctx.prompter);
        newCustomers(ctx.session, prompter);
    });
    registry.add(rk::Command::EditCustomer, [](rk::CommandContext& ctx) {
        WidgetMemberPrompter prompter(ctx.session, ctx.parent, ctx.prompter);
        editCustomer(ctx.session, prompter);
    });
    registry.add(rk::Command::DeleteCustomer, [](rk::CommandContext& ctx) {
        WidgetMemberPrompter prompter(ctx.session, ctx.parent, ctx.prompter);
        deleteCustomer(ctx.session, prompter);
    });
    // Needs no member prompts, so the context's prompter is used as it is.
    registry.add(rk::Command::MaskCardNumbers,
                 [](rk::CommandContext& ctx) { maskCardNumbers(ctx.session, ctx.prompter); });
}

} // namespace rk::catalogue
