#pragma once
// The options: what the dialog edits, loaded from the settings members and
// the CLOSDAYS and PDATA rows, checked and saved by OptionsEditor.

#include "common/prompter.h"
#include "session/session.h"
#include "desk/pricing/closingdays.h"
#include "pos/devicesettings.h"

#include <QMap>
#include <QStringList>
#include <QTime>
#include <array>

namespace rk::options {

// The CLOSDAYS row is the desk's ClosingDays (closed days and return
// times indexed by weekday - 1, Sunday first).
using ClosingDays = rk::pricing::ClosingDays;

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
    rk::pos::DeviceSettings devices;
    // Device paths chosen for serial port numbers (settings store).
    QMap<int, QString> serialPorts;
    // The mail server's password as typed; empty keeps the one saved.
    QString mailPassword;
    bool mailPasswordSaved = false;
};

// The texts a new store's SETUP rows are seeded with ("Store name not set",
// "add1" ... "add4", "not set").
bool isSeedText(const QString& text);

class OptionsEditor {
public:
    explicit OptionsEditor(rk::Session& session) : m_session(session) {}

    // The form filled from the settings members and the two rows.
    OptionsForm load(const QStringList& installedPrinters) const;

    // The OK button: checks in order ("Invalid tax rate!", "Invalid value
    // in the bottom feed lines field!"), then writes CLOSDAYS, PDATA and the
    // SETUP rows in one transaction, takes the values into the settings
    // members and writes the settings store. False (and nothing written)
    // when a check fails.
    // `refused` (when given) names the box a refusal is about.
    enum class Box { None, Tax1, Tax2, FeedLines };
    bool accept(OptionsForm& form, rk::Prompter& prompter, Box* refused = nullptr);

private:
    rk::Session& m_session;
};

} // namespace rk::options
