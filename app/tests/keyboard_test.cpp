// The whole program by keyboard: every command of the main window opens a
// window (or says why not), and every window, those the commands open and
// the record windows behind them, keeps the keyboard rules
// (testsupport/keyboardrules.h): one control per Alt key, every button and
// box within reach, the cursor where the work is; and Esc closes it. Also
// what the clerk reads on them: captions whole, plain messages titled.

#include "app/commandsetup.h"
#include "app/mainwindow/decorations.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/storechoicedialog.h"
#include "app/options/optionsdialog.h"
#include "app/staff/logindialog.h"
#include "app/staff/workerdialog.h"
#include "app/staff/workerservice.h"
#include "catalogue/categories/categorydialog.h"
#include "catalogue/items/itemdialog.h"
#include "catalogue/items/itemeditor.h"
#include "catalogue/members/memberpickerdialogs.h"
#include "catalogue/members/memberwindow.h"
#include "catalogue/products/productdialog.h"
#include "catalogue/products/producteditor.h"
#include "catalogue/products/productentrydialog.h"
#include "catalogue/products/productsearchdialog.h"
#include "counter/returns/returnwindows.h"
#include "desk/payment/moneydialogs.h"
#include "desk/pricing/rentalperioddialog.h"
#include "desk/rental/rentalwindow.h"
#include "testsupport/keyboardrules.h"
#include "testsupport/modal.h"
#include "testsupport/scriptedprompter.h"
#include "widgets/application.h"
#include "widgets/searchwindow.h"
#include "widgets/widgetprompter.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using rk::Command;

namespace {

// A main window on a fresh demonstration store, logged in with every right.
class KeyboardRules : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        qputenv("REELKEEPER_DATA_DIR", (s_dir->path() + QStringLiteral("/MYDATA")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (s_dir->path() + QStringLiteral("/config")).toUtf8());
        s_main = new rk::app::MainWindow(rk::app::allCommands());
        s_prompter = new rk::test::ScriptedPrompter;
        s_main->setPrompter(s_prompter);
        s_main->setStoreChooser([](QWidget*) { return rk::app::StoreChoice::Demo; });
        s_main->setLoginRunner([](rk::Session& s, QWidget*) {
            s.login.rights.fill(true);
            return true;
        });
        s_started = s_main->startUp();
    }
    static void TearDownTestSuite()
    {
        delete s_main;
        delete s_prompter;
        delete s_dir;
    }
    void SetUp() override { ASSERT_TRUE(s_started); }

    rk::Session& session() { return s_main->session(); }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline rk::app::MainWindow* s_main = nullptr;
    static inline rk::test::ScriptedPrompter* s_prompter = nullptr;
    static inline bool s_started = false;
};

// Shows `window`, checks the rules, presses Esc where the cursor is and
// expects the window gone. The faults are returned with the title.
QStringList checkAndEscape(QWidget* window)
{
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return {QStringLiteral("'%1' never became the active window").arg(window->windowTitle())};
    QStringList faults = rk::test::keyboardFaults(window);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_Escape);
    if (window->isVisible()) {
        faults.append(QStringLiteral("Esc does not close it"));
        window->close();
    }
    for (QString& f : faults)
        f.prepend(QStringLiteral("'%1': ").arg(window->windowTitle()));
    return faults;
}

QString join(const QStringList& faults) { return faults.join(QLatin1Char('\n')); }

} // namespace

TEST_F(KeyboardRules, EveryCommandOpensAWindowThatKeepsTheRulesAndEscClosesIt)
{
    int windows = 0;
    for (int i = 0; i <= int(Command::About); ++i) {
        const auto c = Command(i);
        QAction* action = s_main->action(c);
        // Close ends the program; a hidden entry is not offered.
        if (!action || !action->isEnabled() || !action->isVisible() || c == Command::Close)
            continue;
        if (c == Command::LogOff)
            s_prompter->answer(rk::Answer::Cancel);
        const qsizetype said = s_prompter->prompts().size();

        // The first window that comes up is checked and closed by Esc; any
        // window after it is a fault (Esc should have ended the command).
        QStringList faults;
        QPointer<QDialog> first;
        bool opened = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || d == first)
                return;
            if (first) {
                faults.append(QStringLiteral("'%1' came up after Esc").arg(d->windowTitle()));
                d->reject();
                return;
            }
            first = d;
            opened = true;
            faults.append(checkAndEscape(d));
        });
        poll.start();
        action->trigger();
        poll.stop();

        EXPECT_TRUE(faults.isEmpty()) << action->text().toStdString() << ":\n" << join(faults).toStdString();
        if (opened)
            ++windows;
        else
            EXPECT_GT(s_prompter->prompts().size(), said)
                << action->text().toStdString() << " opened nothing and said nothing";
    }
    EXPECT_GE(windows, 20); // the commands with a window of their own
}

// A letter opens one menu and runs one entry of it.
TEST_F(KeyboardRules, EveryMenuHasOneEntryPerLetter)
{
    const QStringList faults = rk::test::menuKeyFaults(s_main->menuBar());
    EXPECT_TRUE(faults.isEmpty()) << join(faults).toStdString();
}

TEST_F(KeyboardRules, RecordWindowsBehindTheCommandsKeepThem)
{
    rk::test::ScriptedPrompter prompter;
    std::vector<std::unique_ptr<QWidget>> windows;

    rk::catalogue::MemberStore members(session());
    windows.push_back(std::make_unique<rk::catalogue::MemberWindow>(session(), prompter, members.newMember(),
                                                                    rk::catalogue::MemberMode::New));
    windows.push_back(std::make_unique<rk::catalogue::MemberWindow>(session(), prompter, *members.find(2),
                                                                    rk::catalogue::MemberMode::Existing));
    windows.push_back(std::make_unique<rk::catalogue::MemberSearchDialog>(session(), prompter));
    auto item = rk::catalogue::ItemEditor::newItem(session());
    windows.push_back(std::make_unique<rk::catalogue::ItemDialog>(item, nullptr, &prompter));
    auto product = rk::catalogue::ProductEditor::newProduct(session());
    windows.push_back(std::make_unique<rk::catalogue::ProductDialog>(product, nullptr, &prompter));
    windows.push_back(std::make_unique<rk::catalogue::ProductSearchDialog>(
        session(), rk::catalogue::ProductSearchMode::Sale, nullptr, &prompter));
    for (auto mode : {rk::catalogue::ProductEntryMode::Sale, rk::catalogue::ProductEntryMode::AdjustStock})
        windows.push_back(std::make_unique<rk::catalogue::ProductEntryDialog>(session(), mode, nullptr, &prompter));
    windows.push_back(std::make_unique<rk::catalogue::CategoryDialog>(rk::catalogue::RentalCategory{}, prompter));
    rk::staff::WorkerService workers(session().db, prompter);
    windows.push_back(std::make_unique<rk::staff::WorkerDialog>(workers, prompter, rk::staff::newWorkerEntry(),
                                                                QString(), false));
    windows.push_back(std::make_unique<rk::staff::LoginDialog>());
    windows.push_back(std::make_unique<rk::app::StoreChoiceDialog>());
    windows.push_back(std::make_unique<rk::rental::RentalWindow>(session(), 2));
    windows.push_back(std::make_unique<rk::returns::BulkReturnWindow>(session(), 2, nullptr, &prompter));
    windows.push_back(std::make_unique<rk::payment::PaymentDialog>(rk::payment::PaymentOffer{}, &prompter));
    windows.push_back(std::make_unique<rk::payment::ChangeCalculator>(money::Currency(), &prompter));
    windows.push_back(std::make_unique<rk::payment::PriceDialog>(QStringLiteral("100001"), QStringLiteral("Title"),
                                                                 money::Currency(), &prompter));
    windows.push_back(std::make_unique<rk::payment::PrepaidDialog>(0.0, 0.0, &prompter));
    windows.push_back(std::make_unique<rk::pricing::RentalPeriodDialog>(rk::pricing::PeriodOffer{true, 2}));

    for (const auto& w : windows) {
        const QStringList faults = checkAndEscape(w.get());
        EXPECT_TRUE(faults.isEmpty()) << join(faults).toStdString();
    }
}

TEST_F(KeyboardRules, EveryPageOfTheOptionsKeepsThem)
{
    rk::test::ScriptedPrompter prompter;
    rk::app::OptionsDialog options(session(), prompter);
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&options));
    for (int page = 0; page < options.tabs()->count(); ++page) {
        options.tabs()->setCurrentIndex(page);
        const QStringList faults = rk::test::keyboardFaults(&options, page == 0);
        EXPECT_TRUE(faults.isEmpty()) << options.tabs()->tabText(page).toStdString() << ":\n"
                                      << join(faults).toStdString();
    }
}

// The side bar's second group ("Tools") opens from the keyboard: its header
// is a Tab stop and Space opens it.
TEST(KeyboardReach, SideBarGroupsOpenWithTabAndSpace)
{
    QTemporaryDir dir; // the window reads its settings from there
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    qputenv("REELKEEPER_DATA_DIR", dir.path().toUtf8());
    rk::app::MainWindow w{rk::CommandRegistry{}};
    auto* side = w.findChild<rk::app::SideBar*>();
    ASSERT_NE(side, nullptr);
    QPushButton* view = w.commandButton(QStringLiteral("View Transaction"));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisibleTo(&w));
    rk::app::GradientBand* tools = side->header(1);
    ASSERT_NE(tools, nullptr);
    w.commandButton(QStringLiteral("Help"))->setFocus();
    EXPECT_TRUE(rk::test::tabStops(&w).contains(tools));
    QTest::keyClick(tools, Qt::Key_Space);
    EXPECT_TRUE(view->isVisibleTo(&w));
    QTest::keyClick(side->header(0), Qt::Key_Return);
    EXPECT_FALSE(view->isVisibleTo(&w));
}

// In a search window the arrows move through the rows while the cursor
// stays in the search box.
TEST(KeyboardReach, ArrowsInTheSearchBoxMoveThroughTheRows)
{
    QDialog dialog;
    QStandardItemModel model(3, 1);
    const rk::SearchWindowFrame frame =
        rk::SearchWindowFrame::build(&dialog, {QStringLiteral("Title")}, 0, 50, &model);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    frame.search->setFocus();
    frame.selectFirstRow();
    QTest::keyClick(frame.search, Qt::Key_Down);
    QTest::keyClick(frame.search, Qt::Key_Down);
    EXPECT_EQ(frame.currentRow(), 2);
    QTest::keyClick(frame.search, Qt::Key_Up);
    EXPECT_EQ(frame.currentRow(), 1);
    EXPECT_TRUE(frame.grid->selectionModel()->isRowSelected(1));
    EXPECT_TRUE(frame.search->text().isEmpty());
}

// A small dialog opens wide enough to show its caption whole.
TEST(Captions, ASmallDialogOpensAsWideAsItsCaption)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Rent 1 next half price"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("x"), &dialog));
    dialog.show();
    EXPECT_GE(dialog.width(), rk::Application::captionWidth(&dialog, dialog.windowTitle()));
    EXPECT_GT(rk::Application::captionWidth(&dialog, dialog.windowTitle()),
              dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()));
}

// A plain message, without a caption of its own, carries the program's
// title rather than its technical name.
TEST(Captions, APlainMessageCarriesTheProgramsTitle)
{
    QString title;
    rk::test::whenModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        box->accept();
    });
    rk::WidgetPrompter().message(QString(), QStringLiteral("Select an item with this title"), rk::Icon::None);
    EXPECT_EQ(title, QStringLiteral("Reel Keeper"));
}
