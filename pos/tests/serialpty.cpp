/*
 * Starts socat with two linked pseudo-terminals in a temporary directory, opens the peer end for
 * non-blocking reads, and gathers bytes until the sender goes quiet. It also replaces tcsetattr
 * for the whole process: each call's termios is appended, under a mutex, to a list keyed by the
 * resolved path of the descriptor, and termiosSetOn and forgetTermios read and clear those lists.
 */
#include "pos/tests/serialpty.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QThread>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace rk::test {

namespace {

// Guards the map, since tcsetattr can be called from any thread of the process.
QMutex g_mutex;
QMap<QString, QList<termios>>& settingsByPath()
{
    static QMap<QString, QList<termios>> map;
    return map;
}

// The /proc/self/fd link names the real /dev/pts node rather than the link in the temporary
// directory, which is why termiosSetOn canonicalises its argument before looking it up.
QString pathOfFd(int fd)
{
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}

} // namespace

PtyPair::PtyPair()
{
    const QString device = devicePath();
    const QString peer = m_dir.path() + QStringLiteral("/peer");
    m_socat.start(QStringLiteral("socat"),
                  {QStringLiteral("pty,raw,echo=0,link=%1").arg(device),
                   QStringLiteral("pty,raw,echo=0,link=%1").arg(peer)});
    if (!m_socat.waitForStarted(5000))
        return;
    QDeadlineTimer deadline(5000);
    // The links appear only once socat has made both terminals, so this polls every 20 ms for up
    // to five seconds.
    while (!(QFileInfo::exists(device) && QFileInfo::exists(peer)) && !deadline.hasExpired())
        QThread::msleep(20);
    // Without the peer, m_readFd stays -1 and ok() reports false.
    if (!QFileInfo::exists(peer))
        return;
    // O_NONBLOCK keeps read from ever waiting, and O_NOCTTY keeps the terminal from becoming this
    // process's controlling terminal.
    m_readFd = ::open(QFile::encodeName(peer).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
}

PtyPair::~PtyPair()
{
    if (m_readFd >= 0)
        ::close(m_readFd);
    m_socat.terminate();
    m_socat.waitForFinished(3000);
}

QByteArray PtyPair::read(int timeoutMs, int quietMs)
{
    QByteArray data;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        pollfd p{m_readFd, POLLIN, 0};
        // Before the first byte it waits out whatever remains of the timeout; after that only
        // quietMs. With the defaults, a frame arriving at 100 ms is returned at about 400 ms.
        const int wait = data.isEmpty() ? int(deadline.remainingTime()) : quietMs;
        // A timeout or an error ends the read once data exists; with nothing yet, it retries until
        // the deadline.
        if (::poll(&p, 1, qMax(0, wait)) <= 0) {
            if (!data.isEmpty())
                break;
            continue;
        }
        char buf[512];
        const ssize_t n = ::read(m_readFd, buf, sizeof buf);
        if (n > 0)
            data.append(buf, n);
    }
    return data;
}

QList<termios> termiosSetOn(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QMutexLocker lock(&g_mutex);
    return settingsByPath().value(canonical);
}

void forgetTermios()
{
    QMutexLocker lock(&g_mutex);
    settingsByPath().clear();
}

} // namespace rk::test

// Every tcsetattr of this process (Qt Serial Port's among them) passes here
// on its way to the C library, so a test can see the parity and byte size
// asked of a pseudo-terminal, whose driver keeps neither.
extern "C" int tcsetattr(int fd, int action, const struct termios* t)
{
    using Real = int (*)(int, int, const struct termios*);
    // RTLD_NEXT finds the C library's tcsetattr that this definition hides, and it is looked up
    // only once.
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcsetattr"));
    // A null termios is still passed on but not recorded.
    if (t) {
        const QString path = rk::test::pathOfFd(fd);
        QMutexLocker lock(&rk::test::g_mutex);
        rk::test::settingsByPath()[path].append(*t);
    }
    return real(fd, action, t);
}
