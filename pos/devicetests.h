#pragma once
// The options dialog's device tests: the sample receipt, the pole test
// message and the drawer test. They work on what the dialog shows (the
// device settings as edited, not yet saved) and speak through a Prompter.

#include "common/prompter.h"
#include "pos/devicesettings.h"
#include "pos/receipt.h"

#include <QMap>
#include <QString>
#include <optional>

namespace rk {
struct Settings;
}

namespace rk::pos {

// Bottom feed lines, a whole number from 0 to 20 (blanks around it
// aside); nullopt for anything else.
std::optional<int> readFeedLines(const QString& text);
// The detail of the refusal: the range the field takes.
inline const QString kFeedLinesRange = QStringLiteral("Type a whole number from 0 to 20.");

// The receipt printer page as the dialog shows it.
struct ReceiptPage {
    bool tillPaper = true;
    QString printer;
    QString feedLinesText;
    QString controlBefore, controlAfter;
};

// The sample receipt: fixed sample values, the store's address and
// telephone from the settings.
Receipt sampleReceipt(const Settings& settings);

// "Test Pos Printer...": checks the page, takes the printer, control codes
// and feed lines into the live settings and prints the sample receipt.
// A feed-lines value outside 0..20 is set to "0" in `page`. Returns false
// when a check stopped it.
bool testReceiptPrinter(ReceiptPage& page, Settings& live, ReceiptPrinter& printer, Prompter& prompter);

// "&Test Pole Display": clears both lines, then sends the test message.
void testPoleDisplay(DeviceSettings& d, bool parallelPort, const QMap<int, QString>& chosenPaths,
                     const QString& testMessage, Prompter& prompter);

// "&Test Cash Drawer": opens the drawer with the settings as edited.
void testCashDrawer(DeviceSettings& d, bool parallelPort, const QMap<int, QString>& chosenPaths,
                    const QString& receiptPrinter, Prompter& prompter);

} // namespace rk::pos
