/*
 * Builds a Receipt's display texts from the store settings and a posting, then draws the receipt
 * onto a till-paper column of a letter page through QPrinter, sending it to a named printer or a
 * PDF file. ReceiptSheet lays out the bands top to bottom in inches, tracking how far down the
 * column it has reached. printReceipt drives it once per copy within one job, and
 * TillReceiptPrinter fills that job from the settings and clock at print time.
 */
#include "pos/receipt.h"

#include "common/dates.h"
#include "common/clock.h"
#include "common/settings.h"
#include "money/format.h"
#include "pos/deviceerror.h"

#include <QDebug>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace rk::pos {

ReceiptPrinter::~ReceiptPrinter() = default;

QString paidByText(PaymentChoice choice)
{
    // Debit card is labelled "Paid-Check:". None, and any value not listed, gives an empty label.
    switch (choice) {
    case PaymentChoice::Cash: return QStringLiteral("Paid-Cash:");
    case PaymentChoice::CreditCard: return QStringLiteral("Paid-CCard:");
    case PaymentChoice::DebitCard: return QStringLiteral("Paid-Check:");
    case PaymentChoice::Other: return QStringLiteral("Paid-Other:");
    case PaymentChoice::None: break;
    }
    return QString();
}

QString receiptDueText(const QDateTime& due, const QLocale& locale)
{
    return dateTimeText(due, locale);
}

ReceiptLine rentedLine(const QDateTime& due, const QString& title, money::Currency price,
                       const QString& currencySymbol)
{
    return {receiptDueText(due), title, money::currencyText(price, currencySymbol)};
}

ReceiptLine soldLine(int quantity, const QString& title, money::Currency price, const QString& currencySymbol)
{
    // A quantity of 3 shows as "X3" in the due column.
    return {QStringLiteral("X%1").arg(quantity), title, money::currencyText(price, currencySymbol)};
}

Receipt postingReceipt(const Settings& s, const ReceiptPosting& p)
{
    const QString& sym = s.currencySymbol;
    auto cur = [&](money::Currency c) { return money::currencyText(c, sym); };
    Receipt r;
    r.storeName = s.storeName;
    r.add1 = s.address1;
    r.add2 = s.address2;
    r.add3 = s.cityState + QStringLiteral("  ") + s.zip;
    r.tel = s.telephone;
    r.id = p.memberId;
    r.name = p.firstName + QLatin1Char(' ') + p.lastName;
    r.receiptNum = QString::number(p.transId);
    r.subtotal = cur(p.subtotal);
    r.tax1Val = cur(p.tax1);
    r.tax2Val = cur(p.tax2);
    // The total is summed as Currency values and then formatted once, not built from the formatted
    // texts.
    r.total = cur(p.subtotal + p.tax1 + p.tax2);
    r.tax1 = p.tax1Label;
    r.tax2 = p.tax2Label;
    // Tendered, change and paid arrive as doubles and are converted to Currency only here.
    r.tendered = cur(money::Currency::fromDouble(p.tendered));
    r.change = cur(money::Currency::fromDouble(p.change));
    r.paid = cur(money::Currency::fromDouble(p.paid));
    r.accBal = cur(p.balanceAfter);
    r.paidBy = paidByText(p.payment);
    r.prepaid = p.prepaidShown;
    r.salesId = p.workerId;
    r.footerText = s.footerText;
    r.lines = p.lines;
    return r;
}

namespace {

// The till-paper column on the letter page, in inches.
constexpr double kRegionLeft = 0.25, kRegionTop = 0.07, kRegionWidth = 2.59, kRegionHeight = 6.47;
constexpr double kHeaderBand = 1.95, kColumnBand = 0.17, kLineBand = 0.17, kTotalsBand = 3.06;
// Every text box is one line of 8-point type high.
constexpr double kTextHeight = 0.16;

enum class Align { Left, Right, Centre };

// Draws the bands of one receipt, top to bottom, starting a new page (with
// the column header) when a band no longer fits in the column.
class ReceiptSheet {
public:
    // The fonts are fixed here: 8-point Liberation Sans in regular and bold, and 10-point for the
    // star row. Inches are turned into device pixels using the printer's resolution.
    ReceiptSheet(QPrinter& printer, QPainter& painter) : m_printer(printer), m_painter(painter)
    {
        m_dpi = printer.resolution();
        m_regular = QFont(QStringLiteral("Liberation Sans"));
        m_regular.setPointSizeF(8);
        m_bold = m_regular;
        m_bold.setBold(true);
        m_stars = m_regular;
        m_stars.setPointSizeF(10);
    }

    void draw(const Receipt& r, const QDateTime& printedAt)
    {
        // Reset so that each copy's layout starts at the top of the column; for later copies,
        // newPage has already moved to a fresh page.
        m_bandTop = 0;
        header(r, printedAt);
        bool columnHeaderShown = false;
        // The column header is drawn only before the first line, so a receipt without lines goes
        // straight from the header to the totals.
        for (const ReceiptLine& line : r.lines) {
            if (!columnHeaderShown) {
                // The column header is drawn only where at least one line fits below it, so it
                // never sits alone at the foot of a page.
                if (!fits(kColumnBand + kLineBand))
                    newPage();
                columnHeader();
                columnHeaderShown = true;
            }
            if (!fits(kLineBand)) {
                newPage();
                columnHeader();
            }
            lineBand(line);
        }
        if (!fits(kTotalsBand)) {
            newPage();
            columnHeader();
        }
        totals(r);
    }

    void newPage()
    {
        if (!m_printer.newPage())
            throw DeviceError(QStringLiteral("the printer refused a new page"));
        m_bandTop = 0;
    }

private:
    // The 1e-9 slack absorbs rounding from summing band heights, so a band that ends exactly at
    // 6.47 in still fits.
    bool fits(double height) const { return m_bandTop + height <= kRegionHeight + 1e-9; }

    double px(double inches) const { return inches * m_dpi; }

    // A text box. Texts run on past their box (QPainter would clip them to
    // it) as far as the paper column goes, except where `cut` is set: the
    // Due and Item columns of a line stop at their box so that nothing runs
    // into the next column. Cut texts lose characters rather than being
    // clipped, so that what is printed is also what the PDF text holds.
    void text(double left, double top, double width, const QString& s, Align align, const QFont& font,
              bool cut = false, double height = kTextHeight)
    {
        m_painter.setFont(font);
        const QRectF box(px(kRegionLeft + left), px(kRegionTop + m_bandTop + top), px(width), px(height));
        // The room is the box width when cut. Otherwise, left-aligned text may run to the column's
        // right edge (from 0.86 in that is 2.59 - 0.86 = 1.73 in), right-aligned text back to the
        // column's left edge, and centred text across the whole column.
        const double room = cut ? width : align == Align::Left ? kRegionWidth - left
                                        : align == Align::Right ? left + width
                                                                : kRegionWidth;
        const QFontMetricsF fm(font, m_painter.device());
        // Characters are dropped from the end one at a time until the text fits within the room.
        QString shown = s;
        // Half a device pixel of slack: a box sized to its text (a wide due
        // moment) comes back from inches a hair narrower than the text.
        while (!shown.isEmpty() && fm.horizontalAdvance(shown) > px(room) + 0.5)
            shown.chop(1);
        const Qt::Alignment a = align == Align::Left    ? Qt::AlignLeft
                                : align == Align::Right ? Qt::AlignRight
                                                        : Qt::AlignHCenter;
        // TextDontClip keeps the painter from clipping to the box, so the width is limited only by
        // the chopping above.
        m_painter.drawText(box, int(a | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), shown);
    }

    void rule(double left, double top, double length, double points)
    {
        QPen pen(Qt::black);
        pen.setWidthF(px(points / 72.0));
        m_painter.setPen(pen);
        const double y = px(kRegionTop + m_bandTop + top);
        m_painter.drawLine(QPointF(px(kRegionLeft + left), y), QPointF(px(kRegionLeft + left + length), y));
        m_painter.setPen(Qt::black);
    }

    void header(const Receipt& r, const QDateTime& printedAt)
    {
        const double centredLeft = (kRegionWidth - 2.5) / 2;
        if (!r.copyMark.isEmpty())
            text(centredLeft, 0.08, 2.5, r.copyMark, Align::Centre, m_bold);
        const QString lines[] = {r.storeName, r.add1, r.add2, r.add3, r.tel};
        const double tops[] = {0.27, 0.445, 0.62, 0.795, 0.97};
        for (int i = 0; i < 5; ++i)
            text(centredLeft, tops[i], 2.5, lines[i], Align::Centre, m_bold);
        const struct { const char* label; const QString& value; double top; } pairs[] = {
            {"Customer ID:", r.id, 1.24}, {"Name:", r.name, 1.38}, {"Receipt#:", r.receiptNum, 1.52}};
        for (const auto& p : pairs) {
            text(0, p.top, 0.74, QString::fromLatin1(p.label), Align::Left, m_bold);
            text(0.86, p.top, 1.0, p.value, Align::Left, m_regular);
        }
        const QLocale locale;
        text(0, 1.8, 1.4, locale.toString(printedAt.date(), QLocale::ShortFormat), Align::Left, m_bold);
        text(1.5, 1.8, 1.0, locale.toString(printedAt.time(), QLocale::ShortFormat), Align::Right, m_bold);
        m_bandTop += kHeaderBand;
    }

    void columnHeader()
    {
        rule(0, 0.02, kRegionWidth, 1.5);
        rule(0, 0.17, kRegionWidth, 1.0);
        text(0.03, 0.03, 0.52, QStringLiteral("Due"), Align::Left, m_bold);
        text(0.53, 0.03, 1.61, QStringLiteral("Item"), Align::Left, m_bold);
        text(1.95, 0.03, 0.58, QStringLiteral("Price"), Align::Right, m_bold);
        m_bandTop += kColumnBand;
    }

    void lineBand(const ReceiptLine& line)
    {
        // A due date with its time is wider than the Due column: it is
        // shown whole and the title moves right and gives way instead.
        const QFontMetricsF fm(m_regular, m_painter.device());
        // The due text's natural width in inches, capped at 1.9; its box is never narrower than
        // the 0.52 in Due column.
        const double dueWidth = qMin(fm.horizontalAdvance(line.due) / m_dpi, 1.9);
        text(0.03, 0.02, qMax(0.52, dueWidth), line.due, Align::Left, m_regular, true);
        // The item starts 0.06 in after the due text, or at 0.54 in if that is further right, and
        // always ends at 1.98 in, before the price box at 2.01. For example, a due 1.2 in wide
        // puts the item at 1.29 in with 0.69 in of room.
        const double itemLeft = qMax(0.54, 0.03 + dueWidth + 0.06);
        text(itemLeft, 0.02, 0.54 + 1.44 - itemLeft, line.item, Align::Left, m_regular, true);
        text(2.01, 0.02, 0.54, line.price, Align::Right, m_regular);
        m_bandTop += kLineBand;
    }

    void totals(const Receipt& r)
    {
        rule(0, 0.03, kRegionWidth, 1.0);
        const struct { QString label; const QString& value; double top; } left[] = {
            {QStringLiteral("Sub Total:"), r.subtotal, 0.05},
            {r.tax1, r.tax1Val, 0.22},
            {r.tax2, r.tax2Val, 0.39},
            {QStringLiteral("Total:"), r.total, 0.56}};
        for (const auto& l : left) {
            text(0, l.top, 0.59, l.label, Align::Left, m_bold);
            text(0.64, l.top, 0.85, l.value, Align::Right, m_regular);
        }
        const struct { QString label; const QString& value; double top; } right[] = {
            {QStringLiteral("Tendered:"), r.tendered, 0.76},
            {QStringLiteral("Change:"), r.change, 0.93},
            {r.paidBy, r.paid, 1.10},
            {QStringLiteral("Acc. Balance:"), r.accBal, 1.27},
            {QStringLiteral("Prepaid Rentals:"), r.prepaid, 1.50}};
        for (const auto& l : right) {
            text(0.9, l.top, 0.64, l.label, Align::Left, m_bold);
            text(1.54, l.top, 0.9, l.value, Align::Right, m_regular);
        }
        text(0.1, 1.72, 0.64, QStringLiteral("Salesman ID:"), Align::Left, m_bold);
        text(0.74, 1.72, 0.62, r.salesId, Align::Right, m_regular);
        rule(0, 1.88, kRegionWidth, 1.0);
        // The agreement wraps inside its block.
        m_painter.setFont(m_regular);
        // Drawn directly rather than through text(), so the agreement is neither chopped nor kept
        // to one line; its block is 2.5 in by 0.56 in.
        m_painter.drawText(QRectF(px(kRegionLeft + 0.05), px(kRegionTop + m_bandTop + 1.95), px(2.5), px(0.56)),
                           int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), r.agreement);
        text(0.1, 2.59, 0.6, QStringLiteral("Signature:"), Align::Left, m_bold);
        rule(0.71, 2.74, 1.66, 1.0);
        // Forty stars in 10-point type in a 0.2 in high box, allowed to run to the column's right
        // edge.
        text(0.11, 2.78, kRegionWidth - 0.11, QString(40, QLatin1Char('*')), Align::Left, m_stars, false, 0.2);
        text(0.14, 2.92, 2.22, r.footerText, Align::Centre, m_regular);
        m_bandTop += kTotalsBand;
    }

    QPrinter& m_printer;
    QPainter& m_painter;
    double m_dpi = 72;
    double m_bandTop = 0; // inches from the top of the column
    QFont m_regular, m_bold, m_stars;
};

} // namespace

void printReceipt(const Receipt& receipt, const ReceiptJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    // An empty PDF file name means a real printer; otherwise the job is written to that file.
    if (job.pdfFile.isEmpty()) {
        // The name is read back after setting it below; an empty name, a different name or a
        // non-native output format is refused.
        printer.setPrinterName(job.printerName);
        // An unknown name leaves QPrinter on whatever printer it had.
        if (job.printerName.isEmpty() || printer.printerName() != job.printerName
            || printer.outputFormat() != QPrinter::NativeFormat)
            throw DeviceError(QStringLiteral("no printer named '%1'").arg(job.printerName));
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(job.pdfFile);
    }
    printer.setDocName(kReceiptJobTitle);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The copies are drawn here, one job, whatever the driver does with a
    // copy count.
    printer.setCopyCount(1);

    QPainter painter;
    if (!painter.begin(&printer))
        throw DeviceError(QStringLiteral("the printer could not start the job"));
    ReceiptSheet sheet(printer, painter);
    // A copy count of zero or less still prints one copy.
    const int copies = qMax(1, job.copies);
    for (int c = 0; c < copies; ++c) {
        // Every copy after the first starts on a new page of the same job.
        if (c > 0)
            sheet.newPage();
        sheet.draw(receipt, job.printedAt);
    }
    // Both a failed end of painting and a printer left in the error state count as a failed job.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw DeviceError(QStringLiteral("the print job failed"));
}

TillReceiptPrinter::TillReceiptPrinter(const Settings& settings, const Clock& clock, Prompter& prompter)
    : m_settings(settings), m_clock(clock), m_prompter(prompter)
{
}

void TillReceiptPrinter::print(const Receipt& receipt)
{
    try {
        ReceiptJob job;
        // The printer, copy count and time are read at each print, so settings changes apply to
        // the next receipt.
        job.printerName = m_settings.receiptPrinter;
        job.copies = m_settings.receiptCopies;
        job.printedAt = m_clock.now();
        printReceipt(receipt, job);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Receipt:" << e.what();
        m_prompter.message(QString(), kReceiptErrorText, Icon::None);
        return;
    }
    // Reached only when printReceipt returned normally, so the success message never follows an
    // error message.
    m_prompter.message(QString(), kReceiptPrintedText, Icon::Information);
}

} // namespace rk::pos
