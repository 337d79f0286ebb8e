#pragma once
// Ending cleanly when the system asks the program to stop.
//
// SIGTERM, SIGINT and SIGHUP are turned into a Qt signal in the GUI thread
// (a self-pipe read by a QSocketNotifier). The embedded engine catches
// SIGTERM and SIGINT itself and would shut down under the open window; its
// shutdown is declined through fb_shutdown_callback and passed on the same
// way, so the program ends as File > Close does: settings written, the
// connection closed.

#include <QObject>

class QSocketNotifier;

namespace rk::app {

class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    // One per process.
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

signals:
    // `signal` is the signal number (SIGTERM, SIGINT, SIGHUP).
    void terminationRequested(int signal);

private:
    void readPipe();
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace rk::app
