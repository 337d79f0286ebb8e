#pragma once
// The settings members: per-installation values from the settings store
// (quorreel.ini, section "general") and the store's printed details from
// the SETUP rows. Operations read them here, never from the stores.

#include <QMap>
#include <QString>

namespace rk {

struct Settings {
    // Settings store.
    double taxRate1 = 0;          // "dtax1", percent
    double taxRate2 = 0;          // "dtax2", percent
    bool printReceipts = true;    // "PR"
    int receiptCopies = 1;        // "PrintTimes", 1 to 5
    int defaultDurationIndex = 1; // "DefaultDays"
    int captureDriver = -1;       // "CapDriver" / "capdriver"
    bool ld = false;              // "LD", kept and written back
    bool passwordChecking = true; // always on at start
    QString currencySymbol;       // empty at each start
    // Device paths the store chose for serial port numbers ("SerialPort<n>");
    // a number without one is /dev/ttyS<n-1>.
    QMap<int, QString> serialPorts;
    // This counter's receipt printer ("ReceiptPrinter"): each counter has
    // its own. False until the settings store holds one; then SETUP row 9
    // (where older versions kept it for the whole store) is not read.
    bool counterHasReceiptPrinter = false;

    // SETUP rows 1 to 10.
    QString storeName = QStringLiteral("Store name not set");
    QString address1 = QStringLiteral("add1");
    QString address2 = QStringLiteral("add2");
    QString cityState = QStringLiteral("add3");
    QString zip = QStringLiteral("add4");
    QString telephone = QStringLiteral("not set");
    int receiptPaper = 1;         // 1 till paper on a POS printer, 2 other paper
    int bottomFeedLines = 0;      // 0 to 20
    QString controlBefore;        // printer control codes sent before printing
    QString controlAfter;         // ... and after
    QString receiptPrinter;       // the counter's (see counterHasReceiptPrinter)
    QString footerText;
};

// The settings store file: the per-user config location + "quorreel.ini".
QString settingsFilePath();

// Reads the keys that are read at start; absent keys keep the defaults.
void readSettingsStore(Settings& s, const QString& path = settingsFilePath());

// Writes, in order, "PasswordChecking", "MaxDays" (always 7), "PrintTimes",
// "Currency", "PR", "DefaultDays", "LD", "dtax1", "dtax2", "capdriver",
// then one "SerialPort<n>" per chosen device path and "ReceiptPrinter".
// The tax rates are the store's (SETUP rows 1, 2, 5, 6): "dtax1" and
// "dtax2" are written for older versions only.
void writeSettingsStore(const Settings& s, const QString& path = settingsFilePath());

} // namespace rk
