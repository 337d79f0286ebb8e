/*
 * Drives the customer pole display. Each SerialPoleDisplay call reads PDATA afresh and does
 * nothing when the pole is not connected; otherwise it frames or converts the text and sends it
 * through sendToPole on the object's own SerialLine. Every call catches its own errors, and only a
 * DeviceError from the send reaches the prompter, at most once per object.
 */
#include "pos/pole.h"
#include "session/session.h"
#include "pos/deviceerror.h"

#include <QDebug>

namespace rk::pos {

PoleDisplay::~PoleDisplay() = default;

QString leftJustify(const QString& text, int width)
{
    // For example, "Hello" at width 8 gives "Hello   ", and "Hello world" at width 5 gives
    // "Hello".
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString rightJustify(const QString& text, int width)
{
    return text.left(width).rightJustified(width, QLatin1Char(' '));
}

QByteArray poleBytes(const QString& text)
{
    // Characters that Latin-1 cannot hold come out as question marks.
    return text.toLatin1();
}

QByteArray poleFrame(const QString& line1, const QString& line2)
{
    // For example, ("Total", "1.65") gives CR CR, then "Total" and 15 blanks, then "1.65" and 16
    // blanks, then CR.
    return poleBytes(QStringLiteral("\r\r") + leftJustify(line1, 20) + leftJustify(line2, 20) + QStringLiteral("\r"));
}

void sendToPole(SerialLine& line, const DeviceSettings& d, const QMap<int, QString>& chosenPaths,
                const QByteArray& bytes)
{
    // The line is configured on every send, so port edits take effect the next time a line is
    // shown.
    line.configure(serialSetup(d.poleSerial(), chosenPaths));
    line.send(bytes);
}

SerialPoleDisplay::SerialPoleDisplay(const Session& session, Prompter& prompter)
    : m_session(session), m_prompter(prompter)
{
}

void SerialPoleDisplay::show(const QString& line1, const QString& line2)
{
    try {
        const DeviceSettings d = loadDeviceSettings(m_session.db);
        if (d.polConnected)
            send(poleFrame(line1, line2), d);
    } catch (const std::exception& e) {
        // A failure to read PDATA, or any error from the send other than a DeviceError, is logged
        // only and never shown.
        qWarning().noquote() << "Pole display:" << e.what();
    }
}

void SerialPoleDisplay::sendRaw(const QString& text)
{
    try {
        const DeviceSettings d = loadDeviceSettings(m_session.db);
        if (d.polConnected)
            send(poleBytes(text), d);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Pole display:" << e.what();
    }
}

void SerialPoleDisplay::showIdle()
{
    showPair(&DeviceSettings::polDefault1, &DeviceSettings::polDefault2);
}

void SerialPoleDisplay::showWelcome()
{
    showPair(&DeviceSettings::polTransStart1, &DeviceSettings::polTransStart2);
}

void SerialPoleDisplay::showPair(QString DeviceSettings::*line1, QString DeviceSettings::*line2)
{
    try {
        const DeviceSettings d = loadDeviceSettings(m_session.db);
        if (d.polConnected)
            send(poleFrame(d.*line1, d.*line2), d);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Pole display:" << e.what();
    }
}

void SerialPoleDisplay::send(const QByteArray& bytes, const DeviceSettings& d)
{
    try {
        sendToPole(m_line, d, m_session.settings.serialPorts, bytes);
    } catch (const DeviceError& e) {
        qWarning().noquote() << "Pole display:" << e.what();
        // The flag stays set for the whole life of the object, so later failures are only logged.
        if (!m_failureShown) {
            m_failureShown = true;
            m_prompter.message(QString(), kPoleErrorText, Icon::None);
        }
    }
}

} // namespace rk::pos
