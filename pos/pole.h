#pragma once
// The customer pole display: two lines of 20 characters on a serial port.

#include "common/prompter.h"
#include "pos/devicesettings.h"
#include "pos/serialline.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace rk {
struct Session;
}

namespace rk::pos {

// Cut to `width` characters, then padded with blanks on the right (left
// justify) or on the left (right justify).
QString leftJustify(const QString& text, int width);
QString rightJustify(const QString& text, int width);

// The frame the pole shows two lines from: CR CR, each line left-justified
// to 20, CR (43 bytes).
QByteArray poleFrame(const QString& line1, const QString& line2);

// Text as the display takes it (one byte a character).
QByteArray poleBytes(const QString& text);

// What the counter postings and windows call.
class PoleDisplay {
public:
    virtual ~PoleDisplay();
    // The two lines; nothing when the display is not connected.
    virtual void show(const QString& line1, const QString& line2) = 0;
    // The text unchanged; nothing when the display is not connected.
    virtual void sendRaw(const QString& text) = 0;
};

// Sends to the serial port named by the pole's columns. Throws DeviceError.
void sendToPole(SerialLine& line, const DeviceSettings& d, const QMap<int, QString>& chosenPaths,
                const QByteArray& bytes);

// The pole of this counter, with the PDATA row read at every use. The
// display is optional equipment: a failure to reach it never stops the
// work in hand. The first failure in the life of this object (one per
// window) is shown, every one is logged.
class SerialPoleDisplay final : public PoleDisplay {
public:
    SerialPoleDisplay(const Session& session, Prompter& prompter);
    void show(const QString& line1, const QString& line2) override;
    void sendRaw(const QString& text) override;

    // The idle lines (POLDEFAULT1, POLDEFAULT2): after start-up and login,
    // and when a rental or sale window closes.
    void showIdle();
    // The welcome lines (POLTRANSSTART1, POLTRANSSTART2): before a rental
    // or sale window opens.
    void showWelcome();

private:
    void showPair(QString DeviceSettings::*line1, QString DeviceSettings::*line2);
    void send(const QByteArray& bytes, const DeviceSettings& d);

    const Session& m_session;
    Prompter& m_prompter;
    SerialLine m_line;
    bool m_failureShown = false;
};

inline const QString kPoleErrorText = QStringLiteral("Error sending data to pole check configuration");

} // namespace rk::pos
