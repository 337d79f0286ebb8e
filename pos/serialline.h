#pragma once
// The serial line the pole display and the serial cash drawer share. It is
// set up from a device's stored columns before every transmission, so the
// two devices may sit on different ports with different parameters.
//
// Port numbers: n is /dev/ttyS<n-1> unless the store chose a device path
// for it in the settings store (a USB-serial adapter is /dev/ttyUSB0).

#include "pos/devicesettings.h"

#include <QByteArray>
#include <QMap>
#include <QSerialPort>
#include <QString>

namespace rk::pos {

// The device path of port number n.
QString serialDevicePath(int portNumber, const QMap<int, QString>& chosenPaths);

// "N" or "n" is no parity; any other text even parity.
QSerialPort::Parity parityFor(const QString& stored);
// 1 one, 2 two, any other value one and a half.
QSerialPort::StopBits stopBitsFor(int stored);

// A port set-up. The initial values are the line's own before its first
// set-up: 9600 baud, 8 data bits, no parity, one and a half stop bits; DTR
// and RTS on and no flow control always; an 8192-byte receive buffer.
struct SerialSetup {
    QString device;
    qint32 baud = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneAndHalfStop;

    bool operator==(const SerialSetup&) const = default;
};

inline constexpr qint64 kSerialBufferSize = 8192;

SerialSetup serialSetup(const SerialColumns& columns, const QMap<int, QString>& chosenPaths);

// The stop bits a port is actually given. Serial drivers on Linux know one
// and two stop bits only; one and a half is sent as two, which a receiver
// expecting one and a half reads alike (the line just idles longer).
QSerialPort::StopBits platformStopBits(QSerialPort::StopBits wanted);

class SerialLine {
public:
    const SerialSetup& setup() const { return m_setup; }
    void configure(const SerialSetup& s) { m_setup = s; }

    // Opens the configured device, writes the bytes, waits until they have
    // left and closes it again. Throws DeviceError.
    void send(const QByteArray& bytes);

private:
    SerialSetup m_setup;
};

} // namespace rk::pos
