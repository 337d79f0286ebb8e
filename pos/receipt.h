#pragma once
// The till receipt: the value a rental (and later a sale or renewal) fills
// after its posting, and the printer that draws it on the receipt printer.

#include "common/prompter.h"
#include "money/currency.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

class QPrinter;

namespace rk {
class Clock;
struct Settings;
} // namespace rk

namespace rk::pos {

// One receipt line: due (a due moment, or "X" and a quantity for an item
// sold), the item's title and its price before tax.
struct ReceiptLine {
    QString due, item, price;
    bool operator==(const ReceiptLine&) const = default;
};

// Everything a receipt prints, as text.
struct Receipt {
    QString storeName, add1, add2, add3, tel;
    QString id, name, receiptNum;
    QString subtotal, tax1, tax2, tax1Val, tax2Val, total;
    QString tendered, change, paidBy, paid, accBal, prepaid;
    QString salesId, footerText, agreement;
    QList<ReceiptLine> lines;
    QString copyMark; // a reprint's kReceiptCopyMark above the store's name; empty on the original
};

inline const QString kReceiptCopyMark = QStringLiteral("*** COPY ***");

// The payment button the worker chose in the payment step.
enum class PaymentChoice { None, Cash, CreditCard, DebitCard, Other };

// What the posting wrote, in the terms the receipt needs.
struct ReceiptPosting {
    QString memberId, firstName, lastName;
    money::Currency balanceAfter;   // member's balance after the posting
    qint64 transId = 0;
    money::Currency subtotal, tax1, tax2;
    double tendered = 0, change = 0, paid = 0; // as the payment step recorded them
    PaymentChoice payment = PaymentChoice::None;
    QString prepaidShown;           // the prepaid-rentals figure the window showed
    QString workerId;               // login ID of the worker
    QString tax1Label, tax2Label;   // CLOSDAYS TAX1, TAX2
    QList<ReceiptLine> lines;
};

// "Paid-Cash:", "Paid-CCard:", "Paid-Check:" (debit card), "Paid-Other:", "".
QString paidByText(PaymentChoice choice);

// A rented line's due text: short date, a blank, the long time ("h:mm AM");
// the time is left out at exactly midnight.
QString receiptDueText(const QDateTime& due, const QLocale& locale = QLocale());

// The three texts of a rented line and of a sold line ("X" + quantity).
ReceiptLine rentedLine(const QDateTime& due, const QString& title, money::Currency price,
                       const QString& currencySymbol);
ReceiptLine soldLine(int quantity, const QString& title, money::Currency price, const QString& currencySymbol);

// The receipt of a posting with the store's details from the settings.
Receipt postingReceipt(const Settings& settings, const ReceiptPosting& posting);

// Where and how often a receipt is printed.
struct ReceiptJob {
    QString printerName;     // a printer of the print system, by name
    QString pdfFile;         // when not empty: a PDF file instead of the printer
    int copies = 1;
    QDateTime printedAt;     // the date and time printed in the header
};

inline const QString kReceiptJobTitle = QStringLiteral("Quorvane Reelkeeper Receipt");

// Draws the receipt `job.copies` times in one job, each copy from a new
// page, on US letter paper in the till-paper column. The printer is named
// directly; the print system's default printer is left alone. Throws
// DeviceError (unknown printer, a job that cannot start or fails).
void printReceipt(const Receipt& receipt, const ReceiptJob& job);

// What the postings call.
class ReceiptPrinter {
public:
    virtual ~ReceiptPrinter();
    // Prints and says "Receipt printed!", or says what failed; never throws.
    virtual void print(const Receipt& receipt) = 0;
};

// The receipt printer of this counter: the printer and copies settings.
class TillReceiptPrinter final : public ReceiptPrinter {
public:
    TillReceiptPrinter(const Settings& settings, const Clock& clock, Prompter& prompter);
    void print(const Receipt& receipt) override;

private:
    const Settings& m_settings;
    const Clock& m_clock;
    Prompter& m_prompter;
};

inline const QString kReceiptPrintedText = QStringLiteral("Receipt printed!");
inline const QString kReceiptErrorText =
    QStringLiteral("Error printing receipt! To setup receipt printer go to file options");

} // namespace rk::pos
