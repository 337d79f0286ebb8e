/*
 * Joins the login service to a real dialog and registers the workers command. runLogin builds a
 * DialogLoginPrompter and runs LoginService on it. The prompter sends its warnings through a
 * WidgetPrompter and its login questions to one LoginDialog, which is reused for every round.
 */
#include "app/staff/staffcommands.h"
#include "app/staff/staff.h"

#include "app/staff/loginservice.h"
#include "app/staff/logindialog.h"
#include "app/staff/workerswindow.h"
#include "widgets/widgetprompter.h"

#include <QLineEdit>

namespace rk::staff {

namespace {

// The login loop's dialog: one LoginDialog kept for the whole loop, so a
// refused attempt leaves the typed text in place.
class DialogLoginPrompter final : public rk::Forwarding<LoginPrompter> {
public:
    explicit DialogLoginPrompter(QWidget* parent)
        : rk::Forwarding<LoginPrompter>(m_boxes), m_dialog(parent), m_boxes(parent)
    {
    }

    void clearLogin() override { m_dialog.clear(); }
    std::optional<LoginAnswer> askLogin(const std::optional<QString>& prefillId) override
    {
        if (prefillId)
            m_dialog.setWorkerId(*prefillId);
        (m_dialog.workerId().isEmpty() ? m_dialog.idEdit() : m_dialog.passwordEdit())->setFocus();
        if (m_dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return LoginAnswer{m_dialog.workerId(), m_dialog.password()};
    }

private:
    LoginDialog m_dialog;
    rk::WidgetPrompter m_boxes;
};

} // namespace

bool runLogin(rk::Session& session, QWidget* parent)
{
    DialogLoginPrompter prompter(parent);
    return LoginService(session, prompter).run();
}

void registerStaffCommands(rk::CommandRegistry& registry)
{
    registry.add(rk::Command::Workers, [](rk::CommandContext& ctx) {
        WorkersWindow window(ctx.session, ctx.parent);
        window.exec();
    });
}

} // namespace rk::staff
