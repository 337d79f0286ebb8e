/*
 * Turns a device's stored serial columns into a port set-up and sends bytes over it. serialSetup
 * maps the columns through serialDevicePath, parityFor and stopBitsFor. SerialLine::send then
 * builds a fresh QSerialPort from the kept set-up for each transmission, adjusting the stop bits
 * to the platform, writes, waits until the output has drained and closes. No port stays open
 * between sends, so whatever configure stored last is what the next send uses.
 */
#include "pos/serialline.h"
#include "pos/deviceerror.h"

#ifdef Q_OS_UNIX
#include <termios.h>
#endif

namespace rk::pos {

QString serialDevicePath(int portNumber, const QMap<int, QString>& chosenPaths)
{
    // A chosen path counts only when it is non-blank after trimming; a whitespace-only entry falls
    // back to the numbered default.
    const QString chosen = chosenPaths.value(portNumber).trimmed();
    if (!chosen.isEmpty())
        return chosen;
    // Port numbers count from 1, so port 1 gives /dev/ttyS0 and port 3 gives /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

QSerialPort::Parity parityFor(const QString& stored)
{
    return stored == QLatin1String("N") || stored == QLatin1String("n") ? QSerialPort::NoParity
                                                                        : QSerialPort::EvenParity;
}

QSerialPort::StopBits stopBitsFor(int stored)
{
    switch (stored) {
    case 1: return QSerialPort::OneStop;
    case 2: return QSerialPort::TwoStop;
    default: return QSerialPort::OneAndHalfStop;
    }
}

SerialSetup serialSetup(const SerialColumns& c, const QMap<int, QString>& chosenPaths)
{
    SerialSetup s;
    s.device = serialDevicePath(c.portNumber, chosenPaths);
    s.baud = c.baud;
    // The stored count is cast straight to the enum, whose values equal the bit counts (8 is
    // Data8).
    s.dataBits = static_cast<QSerialPort::DataBits>(c.dataBits);
    s.parity = parityFor(c.parity);
    s.stopBits = stopBitsFor(c.stopBits);
    return s;
}

QSerialPort::StopBits platformStopBits(QSerialPort::StopBits wanted)
{
#ifdef Q_OS_WIN
    return wanted;
#else
    return wanted == QSerialPort::OneAndHalfStop ? QSerialPort::TwoStop : wanted;
#endif
}

void SerialLine::send(const QByteArray& bytes)
{
    const SerialSetup& s = m_setup;
    QSerialPort port;
    port.setPortName(s.device);
    port.setBaudRate(s.baud);
    port.setDataBits(s.dataBits);
    port.setParity(s.parity);
    port.setStopBits(platformStopBits(s.stopBits));
    port.setFlowControl(QSerialPort::NoFlowControl);
    port.setReadBufferSize(kSerialBufferSize);
    if (!port.open(QIODevice::ReadWrite))
        throw DeviceError(QStringLiteral("%1: %2").arg(s.device, port.errorString()));
    // Lines without modem control (a pseudo-terminal) refuse these; the
    // bytes go out all the same.
    port.setDataTerminalReady(true);
    port.setRequestToSend(true);
    // Clears any error the refused modem-control calls left behind, so a later errorString
    // describes the write's own failure.
    port.clearError();

    if (port.write(bytes) != bytes.size())
        throw DeviceError(QStringLiteral("%1: %2").arg(s.device, port.errorString()));
    // Waits up to 3 seconds for each chunk and repeats until the output buffer is empty; a wait
    // that times out or fails throws with the device path.
    while (port.bytesToWrite() > 0)
        if (!port.waitForBytesWritten(3000))
            throw DeviceError(QStringLiteral("%1: %2").arg(s.device, port.errorString()));
#ifdef Q_OS_UNIX
    ::tcdrain(port.handle());
#endif
    port.close();
}

} // namespace rk::pos
