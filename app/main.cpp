// Reel Keeper: start-up only.

#include "app/commandsetup.h"
#include "app/mainwindow/aboutdialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/startup/logging.h"
#include "app/startup/paths.h"
#include "app/startup/termination.h"
#include "app/staff/staff.h"
#include "widgets/application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QThread>

int main(int argc, char** argv)
{
    rk::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("reelkeeper"));
    // No display name: Qt would append it to every window's caption, and
    // the captions are exactly the windows' own.
    QApplication::setApplicationVersion(QStringLiteral(REELKEEPER_VERSION));
    // The desktop entry and the icon installed with the program (the icon
    // theme finds it once installed; a build tree's program has none).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.reelkeeper.ReelKeeper"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("reelkeeper")));
    try {
        rk::app::installLog(rk::app::logFilePath(rk::app::dataDirectory()));
        rk::app::TerminationWatcher watcher;
        bool stopRequested = false;
        auto early = QObject::connect(&watcher, &rk::app::TerminationWatcher::terminationRequested,
                                      [&stopRequested](int) { stopRequested = true; });

        rk::app::SplashScreen splash;
        splash.show();
        splash.repaint();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 1200 && !stopRequested) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }

        if (stopRequested)
            return 0;
        QObject::disconnect(early);

        rk::app::MainWindow window(rk::app::allCommands());
        QObject::connect(&watcher, &rk::app::TerminationWatcher::terminationRequested, &window,
                         [&window](int) { window.terminate(); });
        window.setLoginRunner(&rk::staff::runLogin);
        // Maximised; sized to the screen too, for desktops without a window
        // manager that would honour the request.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window.resize(screen->availableGeometry().size());
        window.showMaximized();
        splash.close();
        return QApplication::exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Reel Keeper"), QString::fromUtf8(e.what()));
        return 1;
    }
}
