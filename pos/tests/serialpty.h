#pragma once
// A pair of connected pseudo-terminals made by socat: the code under test
// opens one end by its path, the test reads what arrived at the other.
// termiosSetOn() tells the line settings this process gave a device (the
// pseudo-terminal driver itself keeps no parity or byte size).

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <termios.h>

namespace rk::test {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();

    bool ok() const { return m_readFd >= 0; }
    // The end the application opens (a symbolic link to /dev/pts/N).
    QString devicePath() const { return m_dir.path() + QStringLiteral("/device"); }
    // Everything that arrives within `quietMs` of the last byte (at most
    // `timeoutMs` in all).
    QByteArray read(int timeoutMs = 3000, int quietMs = 300);

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    int m_readFd = -1;
};

// Every termios this process set on the device at `path` (symbolic links
// resolved) since forgetTermios(), in order. Qt Serial Port sets the byte
// size, parity and stop bits in one call, the speed in the next, and puts
// the settings it found back when it closes the port.
QList<termios> termiosSetOn(const QString& path);
void forgetTermios();

} // namespace rk::test
