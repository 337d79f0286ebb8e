/*
 * Runs the options dialog's device tests on the edited values. The receipt test checks the page
 * and copies it into the live settings before printing the sample. The pole and drawer tests
 * refuse when their connected box is off, and otherwise send through a fresh SerialLine.
 */
#include "pos/devicetests.h"
#include "common/settings.h"
#include "pos/deviceerror.h"
#include "pos/drawer.h"
#include "pos/pole.h"
#include "money/format.h"

#include <QDebug>

namespace rk::pos {

std::optional<int> readFeedLines(const QString& text)
{
    bool ok = false;
    // Blanks are trimmed before parsing, so " 5 " gives 5, while "5.0", "" and "21" give nullopt.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 20)
        return std::nullopt;
    return n;
}

// A sample rental whose figures add up (1.50 + 0.05 + 0.10 = 1.65, paid
// from 2.00), printed with the store's own name, address, footer and
// currency symbol from the options.
Receipt sampleReceipt(const Settings& s)
{
    using money::Currency;
    ReceiptPosting p;
    p.memberId = QStringLiteral("23");
    p.firstName = QStringLiteral("John");
    p.lastName = QStringLiteral("Doe");
    p.transId = 45;
    p.subtotal = Currency::fromUnits(15000);
    p.tax1 = Currency::fromUnits(500);
    p.tax2 = Currency::fromUnits(1000);
    p.tendered = 2.00;
    p.paid = 1.65;
    p.change = 0.35;
    p.payment = PaymentChoice::Cash;
    p.prepaidShown = QStringLiteral("0");
    p.workerId = QStringLiteral("Admin");
    p.tax1Label = QStringLiteral("Tax1");
    p.tax2Label = QStringLiteral("Tax2");
    p.lines = {{QStringLiteral("6/2/2008"), QStringLiteral("Casablanca"),
                money::currencyText(p.subtotal, s.currencySymbol)}};
    // postingReceipt fills the store lines from the settings. paidBy is then replaced, so the
    // sample shows "Cash:" rather than the "Paid-Cash:" from paidByText.
    Receipt r = postingReceipt(s, p);
    r.paidBy = QStringLiteral("Cash:");
    return r;
}

bool testReceiptPrinter(ReceiptPage& page, Settings& live, ReceiptPrinter& printer, Prompter& prompter)
{
    // Both checks come before any write, so a refused page leaves the live settings as they were.
    if (!page.tillPaper) {
        prompter.message(QString(), QStringLiteral("Till paper receipt printer has not been selected!"), Icon::None);
        return false;
    }
    const std::optional<int> feed = readFeedLines(page.feedLinesText);
    if (!feed) {
        prompter.detailedMessage(kCaptionSmallV, QStringLiteral("Invalid value in the bottom feed lines field!"),
                                 kFeedLinesRange, Icon::Warning);
        return false;
    }
    // The field is written back in normal form, so " 07 " becomes "7".
    page.feedLinesText = QString::number(*feed);
    live.receiptPrinter = page.printer;
    live.controlBefore = page.controlBefore.trimmed();
    live.controlAfter = page.controlAfter.trimmed();
    live.bottomFeedLines = *feed;
    printer.print(sampleReceipt(live));
    return true;
}

void testPoleDisplay(DeviceSettings& d, bool parallelPort, const QMap<int, QString>& chosenPaths,
                     const QString& testMessage, Prompter& prompter)
{
    if (!d.polConnected) {
        prompter.message(QString(), QStringLiteral("Pole connected check box is unchecked"), Icon::None);
        return;
    }
    // Parallel is stored as 1 and serial as 2, in the caller's edited settings.
    d.polPortType = parallelPort ? 1 : 2;
    try {
        SerialLine line;
        // A carriage return, 40 blanks and another carriage return wipe both 20-character lines
        // before the message goes out.
        sendToPole(line, d, chosenPaths, poleBytes(QStringLiteral("\r") + QString(40, QLatin1Char(' ')) + QStringLiteral("\r")));
        sendToPole(line, d, chosenPaths, poleBytes(testMessage + QStringLiteral("\r")));
    } catch (const std::exception& e) {
        qWarning().noquote() << "Pole display test:" << e.what();
        prompter.message(QString(), kPoleErrorText, Icon::None);
    }
}

void testCashDrawer(DeviceSettings& d, bool parallelPort, const QMap<int, QString>& chosenPaths,
                    const QString& receiptPrinter, Prompter& prompter)
{
    if (!d.drwConnected) {
        prompter.message(QString(), QStringLiteral("Drawer connected check box is unchecked"), Icon::None);
        return;
    }
    // Parallel sets type 1, which sends openDrawer down the printer path to receiptPrinter; serial
    // sets 2, which uses the drawer's serial columns.
    d.drwPortType = parallelPort ? 1 : 2;
    SerialLine line;
    openDrawerOrReport(line, d, chosenPaths, receiptPrinter, prompter);
}

} // namespace rk::pos
