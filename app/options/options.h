#pragma once
// The options: what the dialog edits, loaded from the settings members and
// the CLOSDAYS and PDATA rows, checked and saved by OptionsEditor.

#include "common/prompter.h"
#include "common/session.h"
#include "desk/pricing/closingdays.h"

#include <QStringList>
#include <QTime>
#include <array>

namespace app {

// The CLOSDAYS row is the desk's ClosingDays (closed days and return
// times indexed by weekday - 1, Sunday first).
using ClosingDays = rk::pricing::ClosingDays;

// The PDATA row: pole display, cash drawer, mail identity.
struct DeviceSettings {
    int polPortType = 2, polPortNum = 1, polBaud = 9600, polData = 8, polStop = 1;
    QString polParity = QStringLiteral("None");
    bool polConnected = false;
    int polDispType = 2;
    int drwPortType = 2, drwPortNum = 1, drwBaud = 9600, drwData = 8, drwStop = 1;
    bool drwConnected = false;
    QString drwParity = QStringLiteral("None");
    QString drwContStr = QStringLiteral("07");
    bool drwChecks = false, drwCcard = false;
    QString polTransStart1, polTransStart2, polDefault1, polDefault2;
    QString serverName, userName, email, tname, pass;
    int port = 25;
};

DeviceSettings loadDeviceSettings(const db::Database& db);

// Everything the options dialog shows, as the person edits it.
struct OptionsForm {
    QString storeName, address1, address2, cityState, zip, telephone;
    QString tax1Text, tax2Text;
    int copies = 1;
    bool printReceipts = true;
    bool tillPaper = true;
    QString footer;
    QString printer;
    QStringList installedPrinters;
    // Values without a visible control.
    bool passwordChecking = true;
    QString currencySymbol;
    int defaultDuration = 1;
    QString feedLinesText = QStringLiteral("0");
    QString controlBefore, controlAfter;
    bool polParallel = false, drwParallel = false;
    ClosingDays closing;
    DeviceSettings devices;
};

class OptionsEditor {
public:
    explicit OptionsEditor(rk::Session& session) : m_session(session) {}

    // The form filled from the settings members and the two rows.
    OptionsForm load(const QStringList& installedPrinters) const;

    // The OK button: checks in order ("Invalid tax rate!", "Invalid value
    // in the bottom feed lines field!"), then posts CLOSDAYS and PDATA,
    // takes the values into the settings members, writes the settings store
    // and the SETUP rows. False (and nothing written) when a check fails.
    bool accept(OptionsForm& form, rk::Prompter& prompter);

private:
    rk::Session& m_session;
};

// Bottom feed lines, 0 to 20; anything outside is taken as 0.
std::optional<int> readFeedLines(const QString& text);

} // namespace app
