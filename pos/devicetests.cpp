#include "pos/devicetests.h"
#include "common/settings.h"
#include "pos/deviceerror.h"
#include "pos/drawer.h"
#include "pos/pole.h"

#include <QDebug>

namespace rk::pos {

std::optional<int> readFeedLines(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 20)
        return std::nullopt;
    return n;
}

Receipt sampleReceipt(const Settings& s)
{
    Receipt r;
    r.storeName = QStringLiteral("Reelkeeper Store");
    r.add1 = s.address1;
    r.add2 = s.address2;
    r.add3 = s.cityState + QStringLiteral("  ") + s.zip;
    r.tel = s.telephone;
    r.id = QStringLiteral("23");
    r.name = QStringLiteral("John Doe");
    r.receiptNum = QStringLiteral("45");
    r.subtotal = QStringLiteral("$1.50");
    r.tax1Val = QStringLiteral("$0.05");
    r.tax2Val = QStringLiteral("$0.10");
    r.total = QStringLiteral("$1.15");
    r.tax1 = QStringLiteral("Tax1");
    r.tax2 = QStringLiteral("Tax2");
    r.tendered = QStringLiteral("$2.00");
    r.change = QStringLiteral("$0.85");
    r.paid = QStringLiteral("$1.15");
    r.accBal = QStringLiteral("0.00");
    r.paidBy = QStringLiteral("Cash:");
    r.prepaid = QStringLiteral("0");
    r.salesId = QStringLiteral("Admin");
    r.footerText = QStringLiteral("Have a blessed day!");
    r.lines = {{QStringLiteral("6/2/2008"), QStringLiteral("Casablanca"), QStringLiteral("$1.50")}};
    return r;
}

bool testReceiptPrinter(ReceiptPage& page, Settings& live, ReceiptPrinter& printer, Prompter& prompter)
{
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
    d.polPortType = parallelPort ? 1 : 2;
    try {
        SerialLine line;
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
    d.drwPortType = parallelPort ? 1 : 2;
    SerialLine line;
    openDrawerOrReport(line, d, chosenPaths, receiptPrinter, prompter);
}

} // namespace rk::pos
