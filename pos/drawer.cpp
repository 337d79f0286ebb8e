/*
 * Turns a drawer control string into bytes and delivers them, either on the drawer's serial line
 * or as a raw print job to the receipt printer, as DRWPORTTYPE selects. openDrawer throws on
 * failure, while openDrawerOrReport and CounterCashDrawer::open turn any failure into a log line
 * and the fixed error message.
 */
#include "pos/drawer.h"
#include "session/session.h"
#include "pos/deviceerror.h"

#include <QDebug>
#include <QStringList>
#include <cups/cups.h>

namespace rk::pos {

CashDrawer::~CashDrawer() = default;

QByteArray serialControlBytes(const QString& controlString)
{
    QByteArray bytes;
    for (const QString& piece : controlString.split(QLatin1Char('+'))) {
        bool ok = false;
        const int value = piece.toInt(&ok);
        if (ok && value >= 0)
            bytes.append(char(value & 0xFF));
    }
    return bytes;
}

QByteArray printerControlBytes(const QString& controlString)
{
    const QString text = controlString.trimmed();
    QByteArray bytes;
    if (text.isEmpty())
        return bytes;
    for (const QString& piece : text.split(QLatin1Char('+'))) {
        bool ok = false;
        const int value = piece.toInt(&ok);
        // A bad piece fails the whole string instead of being skipped. Negative numbers are
        // accepted here, so "-1" gives byte 255.
        if (!ok)
            throw DeviceError(QStringLiteral("'%1' is not a number").arg(piece));
        bytes.append(char(value & 0xFF));
    }
    return bytes;
}

void sendRawToPrinter(const QString& printerName, const QString& jobTitle, const QByteArray& bytes)
{
    const QByteArray name = printerName.toUtf8();
    const QByteArray title = jobTitle.toUtf8();
    // The error text is read from the print system when the lambda runs, so each failure is built
    // before a cancel call can replace the last error.
    auto failure = [&](const char* step) {
        return DeviceError(QStringLiteral("%1 on printer '%2': %3")
                               .arg(QLatin1String(step), printerName, QString::fromUtf8(cupsLastErrorString())));
    };
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    if (job <= 0)
        throw failure("creating the job");
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        const DeviceError e = failure("starting the document");
        // A job that was created but never started is cancelled so that it does not stay in the
        // queue.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        throw e;
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        const DeviceError e = failure("writing");
        // The open document request is finished before the cancel request is sent on the same
        // default connection.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        throw e;
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK)
        throw failure("finishing the job");
}

void openDrawer(SerialLine& line, const DeviceSettings& d, const QMap<int, QString>& chosenPaths,
                const QString& receiptPrinter)
{
    // Type 2 is the serial path; any other value, including 1 for parallel, goes to the printer.
    if (d.drwPortType == 2) {
        if (!d.drwConnected)
            return;
        QByteArray bytes = serialControlBytes(d.drwContStr);
        // An empty or wholly invalid string, such as "" or "a+b", still opens the drawer with byte
        // 7.
        if (bytes.isEmpty())
            bytes = QByteArray(1, char(7));
        // The line is configured on every open, so edits to the drawer's serial columns apply at
        // the next open.
        line.configure(serialSetup(d.drawerSerial(), chosenPaths));
        line.send(bytes);
        return;
    }
    const QByteArray bytes = printerControlBytes(d.drwContStr);
    // A string of only blanks gives no bytes, so no job is sent.
    if (bytes.isEmpty())
        return;
    sendRawToPrinter(receiptPrinter, kDrawerJobTitle, bytes);
}

bool openDrawerOrReport(SerialLine& line, const DeviceSettings& d, const QMap<int, QString>& chosenPaths,
                        const QString& receiptPrinter, Prompter& prompter)
{
    try {
        openDrawer(line, d, chosenPaths, receiptPrinter);
        return true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "Cash drawer:" << e.what();
        prompter.message(QString(), kDrawerErrorText, Icon::None);
        return false;
    }
}

void openDrawerOnDemand(const Session& session, Prompter& prompter)
{
    if (!loadDeviceSettings(session.db).drwConnected) {
        prompter.message(kCaptionSmallV,
                         QStringLiteral("The cashdrawer is not connected. If it is connected check configuration!"),
                         Icon::Warning);
        return;
    }
    // A temporary drawer with its own SerialLine serves this one request.
    CounterCashDrawer(session, prompter).open();
}

CounterCashDrawer::CounterCashDrawer(const Session& session, Prompter& prompter)
    : m_session(session), m_prompter(prompter)
{
}

void CounterCashDrawer::open()
{
    DeviceSettings d;
    try {
        d = loadDeviceSettings(m_session.db);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Cash drawer:" << e.what();
        m_prompter.message(QString(), kDrawerErrorText, Icon::None);
        return;
    }
    openDrawerOrReport(m_line, d, m_session.settings.serialPorts, m_session.settings.receiptPrinter, m_prompter);
}

} // namespace rk::pos
