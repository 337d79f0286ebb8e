/*
 * Turns SIGTERM, SIGINT, SIGHUP and the engine's signal-caused shutdown into one Qt signal. The
 * handler only writes the signal number as a byte into a socket pair. A QSocketNotifier on the
 * read end then calls readPipe, which emits terminationRequested. The pair lives in file-scope
 * g_pipe, so only one watcher can work at a time.
 */
#include "app/startup/termination.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <ibase.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rk::app {

namespace {

// -1 means not open, so signals arriving before construction or after destruction write nothing.
int g_pipe[2] = {-1, -1};

void notify(int sig)
{
    const unsigned char byte = static_cast<unsigned char>(sig);
    if (g_pipe[1] >= 0)
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

extern "C" void onSignal(int sig) { notify(sig); }

// The engine asks before it shuts itself down on a signal: decline, and let
// the program end in its own order.
int onEngineShutdown(const int reason, const int, void*)
{
    // Only a shutdown caused by a signal is declined and passed on as SIGTERM. Other reasons
    // return 0.
    if (reason == fb_shutrsn_signal) {
        notify(SIGTERM);
        return 1;
    }
    return 0;
}

} // namespace

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent)
{
    // If the pair cannot be made, no handlers are installed and the watcher never emits.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::readPipe);

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);

    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, onEngineShutdown, fb_shut_confirmation, nullptr);
}

TerminationWatcher::~TerminationWatcher()
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, SIG_DFL);
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationWatcher::readPipe()
{
    unsigned char byte = 0;
    // One byte is read per activation, and any queued bytes activate the notifier again.
    if (::read(g_pipe[0], &byte, 1) == 1)
        emit terminationRequested(int(byte));
}

} // namespace rk::app
