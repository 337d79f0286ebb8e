// The main window's wiring: start-up, commands through the rights check,
// log off, and the settings store written on close.

#include "app/mainwindow/helpwindow.h"
#include "catalogue/categories/categorieswindow.h"
#include "catalogue/items/itemsearchdialog.h"
#include "catalogue/members/memberpickerdialogs.h"
#include "catalogue/members/memberwindow.h"
#include "catalogue/products/productsearchdialog.h"
#include "testsupport/teststore.h"
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>
#include "app/commandsetup.h"
#include "app/mainwindow/mainwindow.h"
#include "db/query.h"
#include "pos/tests/serialpty.h"
#include "reports/reportwindows.h"
#include "testsupport/scriptedprompter.h"

#include <QAction>
#include <QDateEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using rk::Command;

namespace {

// Gives each test its own data and settings directories inside a temporary directory, and restores
// the previous environment values afterwards.
struct WindowFixture : ::testing::Test {
    QTemporaryDir dir;
    QByteArray oldData, oldConfig;

    void SetUp() override
    {
        oldData = qgetenv("REELKEEPER_DATA_DIR");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("REELKEEPER_DATA_DIR", (dir.path() + QStringLiteral("/MYDATA")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    }
    void TearDown() override
    {
        qputenv("REELKEEPER_DATA_DIR", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
};

} // namespace

TEST_F(WindowFixture, StartsOnAnEmptyDataDirectoryAndWritesSettingsOnClose)
{
    int logins = 0;
    QString settingsFile;
    {
        // The window lives in this scope, so it is destroyed before the settings file is read
        // below.
        rk::app::MainWindow w(rk::app::allCommands());
        w.setStoreChooser([](QWidget*) { return rk::app::StoreChoice::Data; });
        w.setLoginRunner([&](rk::Session&, QWidget* parent) {
            ++logins;
            // The login runner receives the main window as its parent, which makes this cast
            // valid.
            auto* mw = static_cast<rk::app::MainWindow*>(parent);
            EXPECT_FALSE(mw->pageArea()->isVisibleTo(mw)); // hidden while the login runs
            return true;
        });
        ASSERT_TRUE(w.startUp());
        EXPECT_EQ(logins, 1);
        EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/MYDATA/DATA.FDB")));
        EXPECT_TRUE(w.pageArea()->isVisibleTo(&w));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Reel Keeper"));
        EXPECT_EQ(w.minimumSize(), QSize(600, 460));
        settingsFile = w.session().settingsFile;
        EXPECT_TRUE(settingsFile.startsWith(dir.path()));
        // Running the program does not write the settings file. Only closing the window does.
        EXPECT_FALSE(QFile::exists(settingsFile));
        w.close();
    }
    // After the close, the file must exist with its keys at the top level.
    QSettings ini(settingsFile, QSettings::IniFormat);
    // "[general]" is QSettings' top level.
    EXPECT_EQ(ini.childKeys().size(), 11) << ini.fileName().toStdString();
    EXPECT_EQ(ini.value(QStringLiteral("MaxDays")).toInt(), 7);
}

TEST_F(WindowFixture, PoleShowsTheIdleTextAfterLoginAndTheDrawerCommandWarns)
{
    // The pseudo-terminal's device path is mapped to serial port 5 inside the login runner, so the
    // pole's output can be read back here.
    rk::test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    rk::app::MainWindow w(rk::app::allCommands());
    rk::test::ScriptedPrompter prompter;
    w.setPrompter(&prompter);
    w.setStoreChooser([](QWidget*) { return rk::app::StoreChoice::Data; });
    w.setLoginRunner([&](rk::Session& s, QWidget*) {
        // The store was just made; connect its pole to the pseudo-terminal.
        db::execDirect(s.db, QStringLiteral("UPDATE PDATA SET POLCONNECTED = 1, POLPORTNUM = 5, "
                                            "POLDEFAULT1 = 'Reel Keeper', POLDEFAULT2 = 'Open till nine'"));
        s.settings.serialPorts.insert(5, pty.devicePath());
        // The pole must stay silent until the login has finished.
        EXPECT_TRUE(pty.read(300).isEmpty()); // nothing before the login is done
        return true;
    });
    ASSERT_TRUE(w.startUp());
    // Each idle line is padded to 20 characters. The first text, 11 characters long, gets 9
    // spaces, and the second, 14 long, gets 6.
    EXPECT_EQ(pty.read(), QByteArray("\r\rReel Keeper         Open till nine      \r"));

    QPushButton* drawer = w.commandButton(QStringLiteral("Open Drawer"));
    ASSERT_TRUE(drawer->isEnabled());
    // The freshly made store has no cash drawer connected, so the command only warns.
    drawer->click();
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("The cashdrawer is not connected. If it is connected check configuration!")});
    EXPECT_EQ(w.action(Command::OpenCashDrawer)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    w.close();
}

TEST_F(WindowFixture, CancelledLoginEndsTheApplication)
{
    rk::app::MainWindow w(rk::app::allCommands());
    w.setStoreChooser([](QWidget*) { return rk::app::StoreChoice::Data; });
    // A refused login makes startUp return false and hides the window that was shown.
    w.setLoginRunner([](rk::Session&, QWidget*) { return false; });
    w.show();
    EXPECT_FALSE(w.startUp());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(WindowFixture, CommandsAreShownDisabledUntilBuiltAndRunTheRightsCheck)
{
    // Only Rent is registered. Commands that are neither registered nor built in must show
    // disabled.
    rk::CommandRegistry registry;
    int rents = 0;
    registry.add(Command::Rent, [&](rk::CommandContext&) { ++rents; });
    rk::app::MainWindow w(std::move(registry));
    rk::test::ScriptedPrompter prompter;
    w.setPrompter(&prompter);
    // Not built yet: disabled, never pretending.
    ASSERT_NE(w.action(Command::Backup), nullptr);
    EXPECT_FALSE(w.action(Command::Backup)->isEnabled());
    EXPECT_FALSE(w.commandButton(QStringLiteral("Open Drawer"))->isEnabled());
    // Built in: options, help, about, log off, close.
    EXPECT_TRUE(w.action(Command::About)->isEnabled());
    EXPECT_TRUE(w.action(Command::LogOff)->isEnabled());
    EXPECT_FALSE(w.action(Command::Offer5)->isVisible());
    EXPECT_EQ(w.action(Command::Rent)->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(w.action(Command::ReservationList)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));

    // F7 and the "Rent (F7)" button run the same command, rights first.
    w.session().login.rights.fill(false);
    w.action(Command::Rent)->trigger();
    EXPECT_EQ(rents, 0);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("You do not have rights to rental screen!")});
    w.session().login.rights[int(rk::Right::Rent)] = true;
    w.action(Command::Rent)->trigger();
    // The shortcut and the button run the same command, so after one of each the count is 2.
    w.commandButton(QStringLiteral("Rent (F7)"))->click();
    EXPECT_EQ(rents, 2);
}

TEST_F(WindowFixture, ReportsTabListsTheReportsAndSpeaksThroughTheWindow)
{
    rk::app::MainWindow w{rk::CommandRegistry()};
    rk::test::ScriptedPrompter prompter;
    w.setPrompter(&prompter);
    auto* tab = w.findChild<rk::reports::ReportsTab*>();
    ASSERT_NE(tab, nullptr);
    auto* tabs = w.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->indexOf(tab)), QStringLiteral("Reports"));
    EXPECT_EQ(tab->list()->count(), rk::reports::kEntryCount);
    // Setting the end date one day before the start date makes the report refuse to run.
    tab->toEdit()->setDate(tab->fromEdit()->date().addDays(-1));
    tab->run(5);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Incorrect range")});
}

TEST_F(WindowFixture, LogOffAsksThenLogsInAgainAndCancelEndsIt)
{
    rk::app::MainWindow w(rk::app::allCommands());
    rk::test::ScriptedPrompter prompter;
    w.setPrompter(&prompter);
    w.setStoreChooser([](QWidget*) { return rk::app::StoreChoice::Data; });
    int logins = 0;
    bool allowLogin = true;
    w.setLoginRunner([&](rk::Session&, QWidget*) { ++logins; return allowLogin; });
    // The start-up runs after the first showing, so events are processed up to 100 times, each for
    // up to 20 ms, until it has finished.
    w.show(); // the first showing runs the start-up
    for (int i = 0; i < 100 && !w.startedUp(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(w.startedUp());
    EXPECT_EQ(logins, 1);

    // Cancelling the log-off question keeps the session and asks for no new login.
    prompter.answer(rk::Answer::Cancel);
    w.logOff();
    EXPECT_EQ(logins, 1);
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Logging off!"));
    EXPECT_EQ(prompter.last().caption, QStringLiteral("QuorVane"));
    EXPECT_EQ(prompter.last().icon, rk::Icon::Information);
    EXPECT_TRUE(w.isVisible());

    // Confirming logs off and runs the login again.
    prompter.answer(rk::Answer::Ok);
    w.logOff();
    EXPECT_EQ(logins, 2);
    EXPECT_TRUE(w.isVisible());

    // A login refused after a log off closes the window.
    allowLogin = false; // the login is cancelled after a log off
    prompter.answer(rk::Answer::Ok);
    w.logOff();
    EXPECT_FALSE(w.isVisible());
}

namespace {

// The help pages open in the program's own window; links stay inside it.
TEST(HelpWindow, ShowsThePageAndFollowsItsLinks)
{
    // Two linked pages are written. The relative link in index.html resolves against the temporary
    // directory.
    QTemporaryDir dir;
    QFile index(dir.path() + QStringLiteral("/index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("<html><body><h1>Contents</h1><a href=\"rent.html\">Renting</a></body></html>");
    index.close();
    QFile rent(dir.path() + QStringLiteral("/rent.html"));
    ASSERT_TRUE(rent.open(QIODevice::WriteOnly));
    rent.write("<html><body><h1>Renting an item</h1></body></html>");
    rent.close();

    rk::app::HelpWindow window(index.fileName());
    EXPECT_TRUE(window.browser()->toPlainText().contains(QStringLiteral("Contents")));
    // A relative source resolves against the page shown, so the second page loads in the same
    // browser.
    window.browser()->setSource(QUrl(QStringLiteral("rent.html")));
    EXPECT_TRUE(window.browser()->toPlainText().contains(QStringLiteral("Renting an item")));
}

} // namespace

namespace {

// Every search window opens with the cursor in the box the clerk types
// into; the categories window with its list.
TEST(FocusRules, WindowsOpenWhereTheWorkIs)
{
    // The test store supplies the session that each window below reads from.
    rk::test::TestStore store;
    rk::test::ScriptedPrompter prompter;
    rk::catalogue::MemberSearchDialog members(store.session(), prompter);
    EXPECT_EQ(members.focusWidget(), static_cast<QWidget*>(members.searchEdit()));
    rk::catalogue::ItemSearchDialog items(store.session(), rk::catalogue::ItemSearchOptions{}, nullptr, &prompter);
    EXPECT_EQ(items.focusWidget(), static_cast<QWidget*>(items.searchEdit()));
    rk::catalogue::ProductSearchDialog products(store.session(), rk::catalogue::ProductSearchMode::Sale, nullptr,
                                                &prompter);
    EXPECT_EQ(products.focusWidget(), static_cast<QWidget*>(products.searchEdit()));
    rk::catalogue::CategoriesWindow categories(store.session(), prompter);
    EXPECT_EQ(categories.focusWidget(), static_cast<QWidget*>(categories.grid()));
    // A new member's window: the suggested ID selected, so typing replaces it.
    rk::catalogue::Member newMember;
    // The new member's suggested ID must appear selected in the ID box.
    newMember.id = QStringLiteral("7");
    rk::catalogue::MemberWindow member(store.session(), prompter, newMember, rk::catalogue::MemberMode::New);
    EXPECT_EQ(member.focusWidget(), static_cast<QWidget*>(member.idEdit()));
    EXPECT_EQ(member.idEdit()->selectedText(), QStringLiteral("7"));
}

} // namespace

namespace {

// Tab walks from the page to the left-hand buttons and the side bar, and
// Movie Search has a menu entry with a key.
TEST_F(WindowFixture, TabReachesEveryButtonAndMovieSearchHasAKey)
{
    // Registering these two commands makes their buttons enabled and so reachable by Tab.
    rk::CommandRegistry registry;
    registry.add(Command::MovieSearch, [](rk::CommandContext&) {});
    registry.add(Command::ReservationList, [](rk::CommandContext&) {});
    rk::app::MainWindow w(std::move(registry));
    ASSERT_NE(w.action(Command::MovieSearch), nullptr);
    EXPECT_EQ(w.action(Command::MovieSearch)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));

    QPushButton* movie = w.commandButton(QStringLiteral("Movie Search"));
    QPushButton* reservations = w.commandButton(QStringLiteral("Reservations"));
    ASSERT_TRUE(movie && reservations);
    QSet<QWidget*> reached;
    // Follows the focus chain from the window, collecting each widget that takes Tab focus. It
    // stops when a widget repeats, or after 500 collected, so a broken chain cannot loop forever.
    QWidget* start = w.nextInFocusChain();
    for (QWidget* x = start; x && reached.size() < 500; x = x->nextInFocusChain()) {
        if (reached.contains(x))
            break;
        if (x->focusPolicy() & Qt::TabFocus)
            reached.insert(x);
    }
    EXPECT_TRUE(reached.contains(movie));
    EXPECT_TRUE(reached.contains(reservations));
}

} // namespace
