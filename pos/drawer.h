#pragma once
// The cash drawer: on a serial port of its own, or behind the receipt
// printer (a control string sent to the printer as a raw job, for drawers
// plugged into the printer's drawer port).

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

// The control string for the serial drawer: decimal byte values separated
// by "+". Pieces that are empty, not a number or negative are skipped;
// each value is sent as its low eight bits. "27+112+0+25+250" gives five
// bytes, "07" the byte 7, "a+7+" the byte 7.
QByteArray serialControlBytes(const QString& controlString);

// The control string for the printer path, read strictly: after trimming,
// every piece between the "+" must be a decimal number (a trailing "+"
// leaves an empty last piece, which is not). Throws DeviceError. An empty
// string gives no bytes.
QByteArray printerControlBytes(const QString& controlString);

// A raw job (no filters) to the named printer of the print system.
// Throws DeviceError when the print system refuses any step.
void sendRawToPrinter(const QString& printerName, const QString& jobTitle, const QByteArray& bytes);

// Opens the drawer of `d`: the serial path when DRWPORTTYPE is 2 (only
// when DRWCONNECTED; no byte resulting sends the byte 7), else the printer
// path to `receiptPrinter` (nothing for an empty control string). Throws.
void openDrawer(SerialLine& line, const DeviceSettings& d, const QMap<int, QString>& chosenPaths,
                const QString& receiptPrinter);

// openDrawer, with any failure logged and shown as "Error opening
// cashdrawer". False when it failed.
bool openDrawerOrReport(SerialLine& line, const DeviceSettings& d, const QMap<int, QString>& chosenPaths,
                        const QString& receiptPrinter, Prompter& prompter);

// The main window's "&Open Cashdrawer" and "Open Drawer": a drawer that is
// not connected gets a warning instead.
void openDrawerOnDemand(const Session& session, Prompter& prompter);

// What the counter postings and the main window call.
class CashDrawer {
public:
    virtual ~CashDrawer();
    // Opens the drawer; reports its own failure ("Error opening cashdrawer").
    virtual void open() = 0;
};

// The drawer of this counter, from the PDATA row at the time of use and the
// receipt printer setting.
class CounterCashDrawer final : public CashDrawer {
public:
    CounterCashDrawer(const Session& session, Prompter& prompter);
    void open() override;

private:
    const Session& m_session;
    Prompter& m_prompter;
    SerialLine m_line;
};

inline const QString kDrawerErrorText = QStringLiteral("Error opening cashdrawer");

// The job title the printer path gives its raw job.
inline const QString kDrawerJobTitle = QStringLiteral("None");

} // namespace rk::pos
