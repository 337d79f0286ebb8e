/*
 * The main counter window owns the session, the database connection and the command registry, and
 * routes every menu entry and button through run(). The constructor builds the menus and the page,
 * then disables each entry whose command the registry lacks. The first show schedules startUp,
 * which chooses and opens the store, asks for a login and starts the counter day. The backup
 * subsystem gets closures over this window so it can close the connection, reopen it and log in
 * again, and reopenStore then announces a change to every table. Closing always writes the
 * settings, and terminate lets a system stop request end the program.
 */
#include "app/mainwindow/mainwindow.h"
#include "reports/reportwindows.h"
#include "db/error.h"
#include "app/mainwindow/aboutdialog.h"
#include "app/mainwindow/decorations.h"
#include "app/mainwindow/helpwindow.h"
#include "app/mainwindow/storechoicedialog.h"
#include "app/startup/storelocation.h"
#include "app/startup/paths.h"
#include "backup/backupcommands.h"
#include "mail/noticewindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using rk::Command;

namespace rk::app {

MainWindow::MainWindow(rk::CommandRegistry registry, QWidget* parent)
    : QMainWindow(parent), m_registry(std::move(registry)), m_prompter(this)
{
    setWindowTitle(QStringLiteral("Reel Keeper"));
    setMinimumSize(600, 460);

    // The session keeps pointers to the clock and notifier members of this window, so these must
    // live as long as the session is used.
    m_session.clock = &m_clock;
    m_session.notifier = &m_notifier;
    m_session.dataDir = dataDirectory();
    m_session.picturesDir = picturesDirectory(m_session.dataDir);
    // Settings are loaded before any command can run; closeEvent writes them back.
    rk::readSettingsStore(m_session.settings, m_session.settingsFile);

    // The window's own commands.
    m_registry.add(Command::LogOff, [this](rk::CommandContext&) { logOff(); });
    // The window's own commands are added to the registry it was given before refreshEnabled runs,
    // so their entries start enabled.
    m_registry.add(Command::Close, [this](rk::CommandContext&) { close(); });
    m_registry.add(Command::HelpContents, [](rk::CommandContext& ctx) { showHelp(ctx.parent, ctx.prompter); });
    m_registry.add(Command::About, [](rk::CommandContext& ctx) {
        AboutDialog about(ctx.parent);
        about.exec();
    });

    // refreshEnabled walks the actions and buttons that buildMenus and buildPage record, so it has
    // to come after both.
    buildMenus();
    buildPage();
    refreshEnabled();

    // The backup and the restore work on this window's connection.
    rk::backup::StoreAccess store;
    store.params = [this] { return m_connection.params(); };
    // The session's database handle is dropped before the connection is closed; reopenStore and
    // the destructor use the same order.
    store.close = [this] {
        m_session.db = db::Database();
        m_connection.close();
    };
    store.reopen = [this] { return reopenStore(); };
    // If the login after a backup or restore fails, the whole window closes.
    store.login = [this] {
        if (runLogin())
            return true;
        close();
        return false;
    };
    // Registered under this window's pointer; the destructor clears it again before the captured
    // members go away.
    rk::backup::setStoreAccess(this, std::move(store));
}

MainWindow::~MainWindow()
{
    rk::backup::clearStoreAccess(this);
    // Replacing the handle with an empty Database releases the session's hold on the store.
    m_session.db = db::Database();
}

QAction* MainWindow::addCommand(QMenu* menu, Command c, const QString& caption, const QKeySequence& key)
{
    auto* a = menu->addAction(caption);
    // An empty key sequence leaves the action without a shortcut.
    if (!key.isEmpty())
        a->setShortcut(key);
    // Every menu entry runs through run(), so the registry decides what happens and errors are
    // reported in one place.
    connect(a, &QAction::triggered, this, [this, c] { run(c); });
    // m_actions keeps one action per command, the one added last.
    m_actions[c] = a;
    return a;
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(tr("&File"));
    addCommand(file, Command::Backup, tr("&Backup..."), QKeySequence(Qt::CTRL | Qt::Key_B));
    addCommand(file, Command::Restore, tr("&Restore..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    addCommand(file, Command::Export, tr("&Export... "), QKeySequence(Qt::CTRL | Qt::Key_E));
    addCommand(file, Command::Import, tr("&Import..."), QKeySequence(Qt::CTRL | Qt::Key_I));
    addCommand(file, Command::LogOff, tr("&Log Off..."));
    file->addSeparator();
    QMenu* setup = file->addMenu(tr("&Setup"));
    addCommand(setup, Command::Workers, tr("&Workers..."), QKeySequence(Qt::CTRL | Qt::Key_W));
    addCommand(setup, Command::RentalCategories, tr("&Rental Categories..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    addCommand(setup, Command::MaskCardNumbers, tr("&Mask Stored Card Numbers..."));
    addCommand(file, Command::Options, tr("&Options..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    QMenu* offers = file->addMenu(tr("S&pecial Offers.."));
    addCommand(offers, Command::Offer1, tr("&Get 1 free After x rentals..."));
    addCommand(offers, Command::Offer2, tr("&Rent x for y amount..."));
    addCommand(offers, Command::Offer3, tr("Rent &x get y free..."));
    addCommand(offers, Command::Offer4, tr("Rent 1, next half &price..."));
    // Hidden entries are still created and recorded, so refreshEnabled updates them and action()
    // returns them.
    addCommand(offers, Command::Offer5, tr("Rent x &for price of 1..."))->setVisible(false);
    addCommand(offers, Command::Offer6, tr("&Half price days..."));
    file->addSeparator();
    addCommand(file, Command::Close, tr("&Close"));

    QMenu* edit = bar->addMenu(tr("&Edit"));
    // Edit entries bypass the registry: they call the named slot on whichever widget has focus.
    // The application-wide shortcut context makes them work in other top-level windows too.
    auto addEdit = [&](const QString& caption, const QKeySequence& key, const char* slot) {
        QAction* a = edit->addAction(caption);
        a->setShortcut(key);
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, [this, slot] { editAction(slot); });
    };
    addEdit(tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), "copy");
    addEdit(tr("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X), "cut");
    addEdit(tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), "paste");

    QMenu* customers = bar->addMenu(tr("&Customers"));
    addCommand(customers, Command::NewCustomer, tr("&New Customer..."), QKeySequence(Qt::Key_F2));
    addCommand(customers, Command::EditCustomer, tr("&Edit Customer..."), QKeySequence(Qt::Key_F3));
    addCommand(customers, Command::DeleteCustomer, tr("&Delete..."));

    QMenu* items = bar->addMenu(tr("Rental &Items"));
    addCommand(items, Command::NewItem, tr("&New Item..."), QKeySequence(Qt::Key_F4));
    addCommand(items, Command::EditItem, tr("&Edit Item..."), QKeySequence(Qt::Key_F5));
    addCommand(items, Command::DeleteItem, tr("&Delete..."));
    items->addSeparator();
    addCommand(items, Command::BulkReturn, tr("&Bulk Return... "), QKeySequence(Qt::Key_F10));
    addCommand(items, Command::MassDeleteTitle, tr("&Mass Delete Title..."));
    items->addSeparator();
    addCommand(items, Command::Rent, tr("&Rent..."), QKeySequence(Qt::Key_F7));
    addCommand(items, Command::ReturnItem, tr("Re&turn Item..."), QKeySequence(Qt::Key_F8));
    // R is "&Rent...": W renews, so that each letter runs one entry.
    addCommand(items, Command::Renew, tr("Rene&w..."), QKeySequence(Qt::Key_F11));
    items->addSeparator();
    addCommand(items, Command::MovieSearch, tr("M&ovie Search..."), QKeySequence(Qt::CTRL | Qt::Key_M));

    QMenu* products = bar->addMenu(tr("&Products"));
    addCommand(products, Command::NewProduct, tr("&New Product..."), QKeySequence(Qt::CTRL | Qt::Key_F10));
    addCommand(products, Command::EditProduct, tr("&Edit Product..."), QKeySequence(Qt::CTRL | Qt::Key_F12));
    addCommand(products, Command::DeleteProduct, tr("&Delete..."));
    addCommand(products, Command::AdjustStock, tr("&Adjust Stock..."), QKeySequence(Qt::CTRL | Qt::Key_A));
    addCommand(products, Command::Sell, tr("&Sell..."), QKeySequence(Qt::Key_F9));

    QMenu* mail = bar->addMenu(tr("E&mail"));
    // Each mail kind gets a submenu holding its Send and Configure commands; the submenu text is
    // translated when the menu is built.
    struct MailKind { const char* menu; Command send; Command configure; };
    const MailKind kinds[] = {
        {"&Overdue emails", Command::OverdueMailSend, Command::OverdueMailConfigure},
        {"&Account status emails", Command::AccountMailSend, Command::AccountMailConfigure},
        {"&Custom emails...", Command::CustomMailSend, Command::CustomMailConfigure},
        {"&Birthday email...", Command::BirthdayMailSend, Command::BirthdayMailConfigure},
    };
    for (const MailKind& k : kinds) {
        QMenu* sub = mail->addMenu(tr(k.menu));
        addCommand(sub, k.send, tr("&Send..."));
        addCommand(sub, k.configure, tr("&Configure..."));
    }
    mail->addAction(tr("&New Release emails..."))->setVisible(false);
    mail->addSeparator();
    addCommand(mail, Command::ScheduledNotices, tr("Sc&heduled Notices..."));

    QMenu* reservations = bar->addMenu(tr("&Reservations"));
    addCommand(reservations, Command::NewReservation, tr("&New Reservation..."), QKeySequence(Qt::Key_F6));
    addCommand(reservations, Command::ReservationList, tr("&Reservation List..."), QKeySequence(Qt::CTRL | Qt::Key_F2));
    addCommand(reservations, Command::PrintTodaysReservations, tr("&Print Today's Reservations..."));

    QMenu* tools = bar->addMenu(tr("&Tools"));
    addCommand(tools, Command::BarcodeSetup, tr("Barcode &Setup..."))->setVisible(false);
    addCommand(tools, Command::PrintConsecutiveBarcodes, tr("Print Consecutive &Barcodes..."));
    addCommand(tools, Command::PrintItemBarcodes, tr("&Print Item Barcodes..."));
    tools->addSeparator();
    addCommand(tools, Command::OpenCashDrawer, tr("&Open Cashdrawer"), QKeySequence(Qt::CTRL | Qt::Key_D));
    tools->addSeparator();
    addCommand(tools, Command::ViewTransaction, tr("&View Transaction..."));
    addCommand(tools, Command::VoidTransaction, tr("Void &Transaction..."));
    tools->addSeparator();
    addCommand(tools, Command::StartShift, tr("Start Till S&hift..."));
    addCommand(tools, Command::CloseTill, tr("&Close Till..."));

    QMenu* help = bar->addMenu(tr("&Help"));
    addCommand(help, Command::HelpContents, tr("&Contents..."), QKeySequence(Qt::Key_F1));
    help->addAction(tr("&Index"))->setVisible(false);
    addCommand(help, Command::About, tr("&About..."));
}

void MainWindow::addButton(QWidget* owner, QLayout* layout, const QString& caption, Command c, bool large)
{
    auto* b = new QPushButton(caption, owner);
    if (large) {
        QFont f = b->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 3);
        b->setFont(f);
        b->setMinimumHeight(44);
    } else {
        b->setMinimumHeight(28);
    }
    // TabFocus stops a clicked button from taking focus away from the field the user was working
    // in.
    b->setFocusPolicy(Qt::TabFocus); // reachable with Tab, not taken by a click
    connect(b, &QPushButton::clicked, this, [this, c] { run(c); });
    layout->addWidget(b);
    // Recorded with its command so refreshEnabled and commandButton can find it later.
    m_buttons.append({b, c});
}

void MainWindow::buildPage()
{
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_dateBand = new GradientBand(QString(), central);
    // Friend access sets the larger font; at 14 points the band's sizeHint asks for 40 px,
    // matching the minimum set next.
    m_dateBand->m_pointSize = 14;
    m_dateBand->setMinimumHeight(40);
    outer->addWidget(m_dateBand);
    updateDateBand();
    // Rechecked every minute, so the shown date changes within a minute of midnight; the date
    // comes from the session's clock.
    auto* dayTimer = new QTimer(this);
    connect(dayTimer, &QTimer::timeout, this, &MainWindow::updateDateBand);
    dayTimer->start(60 * 1000);

    m_pages = new QWidget(central);
    auto* row = new QHBoxLayout(m_pages);
    row->setContentsMargins(8, 8, 8, 8);

    // Left-hand command buttons.
    auto* left = new QWidget(m_pages);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(6);
    // The F-keys in these captions are only text; the keys themselves belong to the menu actions.
    addButton(left, leftLayout, tr("Rent (F7)"), Command::Rent, true);
    addButton(left, leftLayout, tr("Return (F8)"), Command::ReturnItem, true);
    addButton(left, leftLayout, tr("Sale (F9)"), Command::Sell, true);
    addButton(left, leftLayout, tr("Reservation (F6)"), Command::NewReservation, true);
    addButton(left, leftLayout, tr("Bulk Return (F10)"), Command::BulkReturn, true);
    addButton(left, leftLayout, tr("Movie Search"), Command::MovieSearch, true);
    addButton(left, leftLayout, tr("Renew (F11)"), Command::Renew, true);
    addButton(left, leftLayout, tr("Open Drawer"), Command::OpenCashDrawer, true);
    leftLayout->addStretch(1);
    left->setFixedWidth(200);
    row->addWidget(left);

    m_tabs = new QTabWidget(m_pages);
    // "Main": a clock and the side bar.
    auto* mainTab = new QWidget(m_tabs);
    auto* mainRow = new QHBoxLayout(mainTab);
    auto* centre = new QVBoxLayout();
    auto* title = new QLabel(tr("Reel Keeper"), mainTab);
    QFont tf = title->font();
    tf.setPointSize(28);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: %1").arg(gradientBottom().name()));
    title->setAlignment(Qt::AlignCenter);
    centre->addStretch(1);
    centre->addWidget(title);
    auto* clock = new AnalogClock(mainTab);
    clock->setMinimumSize(200, 200);
    centre->addWidget(clock, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    mainRow->addLayout(centre, 1);

    auto* side = new SideBar(mainTab);
    // Main is added first, so it is the group the side bar shows at start.
    QVBoxLayout* mainGroup = side->addGroup(tr("Main"));
    addButton(side, mainGroup, tr("Products"), Command::EditProduct, false);
    addButton(side, mainGroup, tr("Rental Items"), Command::EditItem, false);
    addButton(side, mainGroup, tr("Customers"), Command::EditCustomer, false);
    addButton(side, mainGroup, tr("Reservations"), Command::ReservationList, false);
    addButton(side, mainGroup, tr("Log Off"), Command::LogOff, false);
    addButton(side, mainGroup, tr("Help"), Command::HelpContents, false);
    QVBoxLayout* toolsGroup = side->addGroup(tr("Tools"));
    addButton(side, toolsGroup, tr("View Transaction"), Command::ViewTransaction, false);
    addButton(side, toolsGroup, tr("Void Transaction"), Command::VoidTransaction, false);
    addButton(side, toolsGroup, tr("Setup Barcode"), Command::BarcodeSetup, false);
    addButton(side, toolsGroup, tr("Print Consecutive Barcodes"), Command::PrintConsecutiveBarcodes, false);
    addButton(side, toolsGroup, tr("Print Item Barcodes"), Command::PrintItemBarcodes, false);
    addButton(side, toolsGroup, tr("Adjust Stock"), Command::AdjustStock, false);
    mainRow->addWidget(side);
    m_tabs->addTab(mainTab, tr("Main"));

    // "Reports": the date range and the report list.
    auto* reportsTab = new rk::reports::ReportsTab(m_session, [this]() -> rk::Prompter& { return prompter(); }, m_tabs);
    m_tabs->addTab(reportsTab, tr("Reports"));
    m_tabs->setCurrentIndex(0);
    // Ctrl+Tab and Ctrl+PgDown turn to the next tab, with Shift or PgUp back,
    // wherever the cursor is in the window (the tab widget alone only hears
    // them while it holds the cursor).
    const auto turn = [this](int step) {
        // Adding count before the modulo keeps a backward step from going negative: from tab 0 of
        // 2, (0 - 1 + 2) % 2 = 1.
        m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + m_tabs->count()) % m_tabs->count());
        if (QWidget* page = m_tabs->currentWidget()) {
            // Focus moves into the new page, either to its focus proxy or to the next widget in
            // the focus chain when that widget lies inside the page.
            if (page->focusProxy())
                page->setFocus(Qt::TabFocusReason);
            else if (QWidget* first = page->nextInFocusChain(); first && page->isAncestorOf(first))
                first->setFocus(Qt::TabFocusReason);
        }
    };
    for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* shortcut = new QShortcut(keys, this);
        // Each shortcut's lambda keeps its own copy of turn and of its step.
        connect(shortcut, &QShortcut::activated, this, [turn, step = step] { turn(step); });
    }

    row->addWidget(m_tabs, 1);
    outer->addWidget(m_pages, 1);
    // Keeps the date band at the top while the pages are hidden (log in).
    outer->addStretch(0);
    setCentralWidget(central);
}

void MainWindow::updateDateBand()
{
    // Formatted with the default locale, so day and month names follow the system language.
    m_dateBand->setText(QLocale().toString(m_clock.today(), QStringLiteral("dddd MMMM, dd yyyy")));
}

void MainWindow::refreshEnabled()
{
    // An entry is enabled exactly when the registry holds a handler for its command; neither the
    // user nor the store is checked here.
    for (auto& [c, a] : m_actions)
        a->setEnabled(m_registry.has(c));
    for (const auto& [b, c] : m_buttons)
        b->setEnabled(m_registry.has(c));
}

QAction* MainWindow::action(Command c) const
{
    auto it = m_actions.find(c);
    return it == m_actions.end() ? nullptr : it->second;
}

// The caption must match exactly, including suffixes such as "(F7)"; the first match is returned.
QPushButton* MainWindow::commandButton(const QString& caption) const
{
    for (const auto& [b, c] : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

bool MainWindow::run(Command c)
{
    // Errors thrown by a command stop here. Database errors get their own report, any other
    // std::exception gets a generic one, and the command counts as failed; all reports go through
    // the active prompter.
    rk::CommandContext ctx{m_session, this, *m_activePrompter};
    try {
        return rk::runCommand(m_registry, c, ctx);
    } catch (const db::Error& e) {
        db::report(*m_activePrompter, e);
        return false;
    } catch (const std::exception& e) {
        rk::reportError(*m_activePrompter, QString::fromUtf8(e.what()));
        return false;
    }
}

void MainWindow::editAction(const char* slot)
{
    // The slot is invoked by name; a focus widget without a copy, cut or paste method makes the
    // call do nothing.
    if (QWidget* w = QApplication::focusWidget())
        QMetaObject::invokeMethod(w, slot);
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Deferred to the event loop so the window is on screen before the store dialogs appear;
        // m_shownOnce stops later shows from starting again.
        QTimer::singleShot(0, this, [this] { startUp(); });
    }
}

bool MainWindow::startUp()
{
    updateDateBand();
    const QString locationFile = storeLocationFile(m_session.settingsFile);
    const QString keyFile = storeKeyFile(m_session.settingsFile);
    StoreLocation location = loadStoreLocation(locationFile);
    QString notice;
    // Loops until a store opens; only a refused server login goes round again, and it shows a
    // notice in the dialog.
    for (;;) {
        StoreChoice choice = StoreChoice::Data;
        db::ConnectionParams params = m_params;
        // With a chooser function set, the dialog, the remembered password and the saving of the
        // location are all skipped.
        if (m_chooseStore) {
            choice = m_chooseStore(this);
        } else {
            std::optional<QString> remembered = openStorePassword(location, keyFile);
            StoreChoiceDialog dialog(this, location, remembered.has_value(), notice);
            dialog.exec();
            choice = dialog.choice();
            if (choice == StoreChoice::Server) {
                const StoreLocation chosen = dialog.location();
                const QString typed = dialog.typedPassword();
                // An empty typed password falls back to the remembered one, if there is one.
                const QString password = typed.isEmpty() && remembered ? *remembered : typed;
                params = serverParams(chosen, password);
                const QString keptSealed = location.sealedPassword;
                location = chosen;
                location.sealedPassword.clear();
                // If nothing was typed, the old sealed password is kept; a newly typed password is
                // sealed with the key file. If sealing throws, a warning is logged and the
                // password is not remembered.
                if (dialog.rememberPassword() && !password.isEmpty()) {
                    try {
                        location.sealedPassword =
                            typed.isEmpty() && remembered ? keptSealed : sealStorePassword(password, keyFile);
                    } catch (const std::exception& e) {
                        qWarning("The server password cannot be remembered: %s", e.what());
                    }
                }
            } else {
                location.choice = choice;
            }
        }
        // A terminate() that arrived while the dialog was open ends the start-up here.
        if (m_terminating)
            return false;

        m_choice = choice;
        StoreOpener opener(*m_activePrompter, m_connection, m_session);
        if (opener.open(m_session.dataDir, choice, params)) {
            // Kept for the reconnection after a backup or a restore.
            m_params = params;
            if (!m_chooseStore)
                saveStoreLocation(location, locationFile);
            break;
        }
        // A refused login asks again; any other failure ends the program.
        if (m_chooseStore || !opener.loginRefused()) {
            close();
            return false;
        }
        // The sealed password is cleared so the retry does not offer the refused password as
        // remembered.
        location.sealedPassword.clear();
        notice = tr("The server refused the user name or password: type them again.");
    }
    // Set after the store opens, so runLogin asks for a login at start-up whenever a login
    // function is set.
    m_session.settings.passwordChecking = true;
    if (m_terminating || !runLogin()) {
        close();
        return false;
    }
    m_started = true;
    // The overdue notices of the days no counter has sent yet.
    rk::mail::startCounterDay(m_session, *m_activePrompter, this, true);
    // The pole display goes to its idle text once someone works here.
    m_pole = std::make_unique<rk::pos::SerialPoleDisplay>(m_session, *m_activePrompter);
    m_pole->showIdle();
    return true;
}

bool MainWindow::reopenStore()
{
    // The session handle is released before the connection closes, as in the constructor's close
    // closure.
    m_session.db = db::Database();
    m_connection.close();
    StoreOpener opener(*m_activePrompter, m_connection, m_session);
    // Reuses the choice and parameters of the last successful opening. On success, each table from
    // 0 up to Barcode is announced as changed, so only tables numbered up to Barcode are covered.
    const bool ok = opener.open(m_session.dataDir, m_choice, m_params);
    // Every window shows the store as it is now.
    for (int t = 0; ok && t <= int(rk::Table::Barcode); ++t)
        m_session.changed(rk::Table(t));
    return ok;
}

bool MainWindow::runLogin()
{
    // If password checking is off or no login function is set, the login counts as passed without
    // asking.
    if (!m_session.settings.passwordChecking || !m_login)
        return true;
    // The pages are hidden during the login so nothing behind it can be used; the date band stays
    // visible.
    m_pages->setVisible(false);
    const bool ok = m_login(m_session, this);
    m_pages->setVisible(true);
    return ok;
}

void MainWindow::logOff()
{
    // Cancelling keeps the current user logged on.
    if (!m_activePrompter->confirmOkCancel(rk::kCaptionCapitalV, QStringLiteral("Logging off!"), rk::Icon::Information))
        return;
    // A failed login closes the window instead of leaving it open with nobody logged on.
    if (!runLogin()) {
        close();
        return;
    }
    rk::mail::startCounterDay(m_session, *m_activePrompter, this, false);
}

void MainWindow::terminate()
{
    // Repeated stop requests close the window only once; the flag also stops startUp between its
    // steps.
    if (m_terminating)
        return;
    m_terminating = true;
    qInfo("Asked by the system to stop: closing");
    close();
    // exit(0) ends the event loop even when closing the window alone would not.
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // Written on every close, also after a failed start.
    rk::writeSettingsStore(m_session.settings, m_session.settingsFile);
    QMainWindow::closeEvent(e);
}

} // namespace rk::app
