#pragma once
// The main window: menus, left-hand command buttons, side bar, tabs. It
// owns the connection and the session; every command runs through
// rk::runCommand (right check first, then the registered handler).

#include "app/startup/startup.h"
#include "session/commands.h"
#include "session/session.h"
#include "db/connection.h"
#include "pos/pole.h"
#include "widgets/widgetprompter.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;

namespace rk::app {

class GradientBand;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    using LoginRunner = std::function<bool(rk::Session&, QWidget*)>;
    using StoreChooser = std::function<StoreChoice(QWidget*)>;

    explicit MainWindow(rk::CommandRegistry registry, QWidget* parent = nullptr);
    ~MainWindow() override;

    void setLoginRunner(LoginRunner runner) { m_login = std::move(runner); }
    void setStoreChooser(StoreChooser chooser) { m_chooseStore = std::move(chooser); }
    void setConnectionParams(const db::ConnectionParams& p) { m_params = p; }
    // Messages and questions go to `p` instead of message boxes (tests).
    void setPrompter(rk::Prompter* p) { m_activePrompter = p ? p : &m_prompter; }

    // The rest of the start-up, run once the window first shows: store
    // choice, connection, upgrade, SETUP rows, PREPAID, login. Returns false
    // when the application ends (the window closes itself).
    bool startUp();
    // Ends the program as File > Close does (the system asked it to stop):
    // every dialog's loop ends, the settings are written.
    void terminate();

    // Runs a command as the menu does.
    bool run(rk::Command c);
    // Log off: asks "Logging off!" and runs the login again on OK.
    void logOff();

    QAction* action(rk::Command c) const;
    QPushButton* commandButton(const QString& caption) const;
    rk::Session& session() { return m_session; }
    rk::Prompter& prompter() { return *m_activePrompter; }
    QWidget* pageArea() const { return m_pages; }
    bool startedUp() const { return m_started; }
    // The customer pole display of this counter.
    rk::pos::SerialPoleDisplay& pole() { return *m_pole; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void buildPage();
    QAction* addCommand(QMenu* menu, rk::Command c, const QString& caption, const QKeySequence& key = {});
    void addButton(QWidget* owner, class QLayout* layout, const QString& caption, rk::Command c, bool large);
    void refreshEnabled();
    bool runLogin();
    // Closes the connection and opens the chosen store again with the
    // start-up checks (after a backup or restore).
    bool reopenStore();
    void editAction(const char* slot);
    void updateDateBand();

    rk::CommandRegistry m_registry;
    db::Connection m_connection;
    db::ConnectionParams m_params;
    rk::SystemClock m_clock;
    rk::Notifier m_notifier;
    rk::Session m_session;
    rk::WidgetPrompter m_prompter;
    rk::Prompter* m_activePrompter = &m_prompter;
    std::unique_ptr<rk::pos::SerialPoleDisplay> m_pole;
    LoginRunner m_login;
    StoreChooser m_chooseStore;
    StoreChoice m_choice = StoreChoice::Data;
    std::map<rk::Command, QAction*> m_actions;
    QList<QPair<QPushButton*, rk::Command>> m_buttons;
    QWidget* m_pages = nullptr;
    QTabWidget* m_tabs = nullptr;
    GradientBand* m_dateBand = nullptr;
    bool m_shownOnce = false;
    bool m_started = false;
    bool m_terminating = false;
};

} // namespace rk::app
