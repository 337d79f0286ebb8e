/*
 * Renders a Report three ways: painted page by page onto a QPrinter for printing or PDF, or
 * written out as HTML or RTF text. Pages walks the report's groups band by band, keeping the
 * vertical position in inches and starting a new page when the next band would not fit. It repeats
 * the page footer and caption rows as the layout asks and draws the title on page 1. reportHtml
 * and reportRtf lay out the same columns, group headers, row styles and footer lines as tables,
 * and writeReportFile picks between the painter and these texts by format.
 */
#include "reports/writers.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <stdexcept>

namespace rk::reports {

namespace {

// The page frame, in inches on a letter page: the printable region and the
// page footer's line.
constexpr double kLeft = 0.25, kTop = 0.13, kWidth = 8.0, kHeight = 10.0, kPageFooterTop = 10.3;
// Band heights.
constexpr double kTitleBand = 0.45, kSubtitleBand = 0.3, kCaptionBand = 0.27, kGroupBand = 0.28,
                 kDetailBand = 0.19, kFooterRule = 0.08, kFooterLine = 0.22, kGap = 0.12;
// The group header's fill.
const QColor kDarkBlue(0, 64, 128);

// Liberation Sans has Arial's metrics, so widths planned for Arial hold.
QFont arial(double points, bool bold)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Draws one report into a printer whose painter has already begun; draw() is meant to be called
// once, since m_y and m_page are never reset.
class Pages {
public:
    Pages(const Report& report, QPrinter& printer, QPainter& painter, const PageProgress& progress)
        : m_report(report), m_printer(printer), m_painter(painter), m_progress(progress),
          m_dpi(printer.resolution()), m_title(arial(24, true)), m_subtitle(arial(12, false)),
          m_caption(arial(12, true)), m_detail(arial(10, false)), m_detailBold(arial(10, true)),
          m_group(arial(12, true))
    {
    }

    int draw()
    {
        // The first page exists as soon as the painter begins, so it is started without newPage().
        startPage(false);
        // Captions go once at the top when they are not repeated per group, and also when there
        // are no groups, so an empty report still shows its column heads.
        if (!m_report.captionsPerGroup || m_report.groups.isEmpty())
            captions();
        for (const Group& g : m_report.groups) {
            double opening = g.header.isEmpty() ? 0 : kGroupBand;
            if (m_report.captionsPerGroup)
                opening += kCaptionBand;
            // A group's header and captions are kept with at least its first row: when those bands
            // plus one detail band do not fit, the whole opening moves to a new page.
            if (!fits(opening + kDetailBand)) {
                startPage(true);
                if (!m_report.captionsPerGroup)
                    captions();
            }
            if (!g.header.isEmpty())
                groupHeader(g);
            if (m_report.captionsPerGroup)
                captions();
            for (int i = 0; i < g.rows.size(); ++i) {
                // A gap added near the bottom is dropped when the row then moves to a new page,
                // since startPage resets m_y.
                if (g.style(i).gapAbove && m_y > 0)
                    m_y += kGap;
                if (!fits(kDetailBand)) {
                    startPage(true);
                    // Captions are repeated on each page that a group's rows continue onto.
                    captions();
                }
                detail(g.rows[i], g.style(i));
            }
        }
        if (!m_report.footer.isEmpty()) {
            // The body footer is kept whole: its rule and all its lines move to a new page
            // together.
            if (!fits(kFooterRule + kFooterLine * m_report.footer.size()))
                startPage(true);
            bodyFooter();
        }
        // The number of pages drawn, which paintReport returns.
        return m_page;
    }

private:
    // The tolerance keeps rounding in summed band heights from pushing a band that exactly fills
    // the 10 inches onto the next page.
    bool fits(double height) const { return m_y + height <= kHeight + 1e-9; }
    // Inches to device pixels at the printer's resolution: at 600 dpi, 0.25 inches is 150 pixels.
    double px(double inches) const { return inches * m_dpi; }

    void startPage(bool another)
    {
        if (another && !m_printer.newPage())
            throw std::runtime_error("the printer refused a new page");
        ++m_page;
        if (m_progress)
            m_progress(m_page);
        m_y = 0;
        // Page footer: "Page N" at the left, the print date at the right.
        const double footerTop = kPageFooterTop - kTop;
        // kPageFooterTop is measured from the paper's top edge while text() adds kTop, so the
        // footer lands at 10.3 inches on the paper, below the 10-inch body region.
        text(0.05, footerTop, 2.0, QStringLiteral("Page %1").arg(m_page), Align::Left, m_detail);
        text(kWidth - 2.05, footerTop, 2.0, QLocale().toString(m_report.printedOn, QLocale::ShortFormat),
             Align::Right, m_detail);
        // Title and subtitle appear only on page 1 and push the body down by their bands.
        if (m_page == 1) {
            centred(m_report.title, m_title, kTitleBand);
            if (!m_report.subtitle.isEmpty())
                centred(m_report.subtitle, m_subtitle, kSubtitleBand);
        }
    }

    // The painter's font and pen, set only when they change (each change is
    // written to the page).
    void use(const QFont& font, const QColor& colour)
    {
        // Fonts are compared by address, which holds because every font passed in is one of Pages'
        // own members.
        if (m_font != &font) {
            m_painter.setFont(font);
            m_font = &font;
        }
        // m_pen forces a reset after rule() has set a pen of its own width, even when the colour
        // is unchanged; it starts true so the first call always sets a pen.
        if (m_colour != colour || m_pen) {
            m_painter.setPen(colour);
            m_colour = colour;
            m_pen = false;
        }
    }

    void centred(const QString& s, const QFont& font, double band)
    {
        use(font, Qt::black);
        // The band spans the full region width, so the text is centred on the page.
        m_painter.drawText(QRectF(px(kLeft), px(kTop + m_y), px(kWidth), px(band)),
                           int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine), s);
        m_y += band;
    }

    // A text in its box on the current band; a text wider than its box
    // loses characters, so that what is printed is what the PDF holds.
    void text(double left, double top, double width, const QString& s, Align align, const QFont& font,
              const QColor& colour = Qt::black)
    {
        // An empty text changes nothing on the painter.
        if (s.isEmpty())
            return;
        use(font, colour);
        // Laid out once: measured by the same layout that is drawn. Only a
        // text that does not fit is laid out again, shortened.
        const double limit = px(width) + 0.5;
        // The limit carries half a pixel of slack, so a text that fits but for rounding is not
        // shortened.
        QTextLayout layout(s, font, m_painter.device());
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // A line width far beyond any page lets naturalTextWidth give the full unwrapped advance.
        line.setLineWidth(1e9);
        layout.endLayout();
        const double advance = line.naturalTextWidth();
        if (advance <= limit) {
            // For right alignment the text starts so that its advance ends at the box's right
            // edge.
            const double x = align == Align::Right ? px(kLeft + left + width) - advance : px(kLeft + left);
            layout.draw(&m_painter, QPointF(x, px(kTop + top)));
            return;
        }
        const QFontMetricsF fm(font, m_painter.device());
        // xToCursor gives the character at the limit; one more is kept, then characters are
        // chopped until the font metrics fit. A cut at character 22 keeps 23 characters and drops
        // from there, and a negative cursor keeps one character to start.
        QString shown = s.left(std::max(0, line.xToCursor(limit, QTextLine::CursorOnCharacter)) + 1);
        while (!shown.isEmpty() && fm.horizontalAdvance(shown) > limit)
            shown.chop(1);
        const QRectF box(px(kLeft + left), px(kTop + top), px(width), px(0.25));
        const Qt::Alignment a = align == Align::Right ? Qt::AlignRight : Qt::AlignLeft;
        // The shortened text goes through drawText, not the layout; TextDontClip keeps glyphs that
        // reach past the 0.25-inch box height.
        m_painter.drawText(box, int(a | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), shown);
    }

    void rule(double top)
    {
        QPen pen(Qt::black);
        // One point wide: 1/72 inch at the device resolution.
        pen.setWidthF(px(1.0 / 72));
        m_painter.setPen(pen);
        // Marks that the painter's pen is no longer the plain text pen, so the next use() sets it
        // again.
        m_pen = true;
        m_painter.drawLine(QPointF(px(kLeft), px(kTop + top)), QPointF(px(kLeft + kWidth), px(kTop + top)));
    }

    void captions()
    {
        for (const Column& c : m_report.columns)
            text(c.left, m_y + 0.03, c.width, c.caption, c.align, m_caption);
        // The rule sits just above the bottom of the caption band.
        rule(m_y + kCaptionBand - 0.03);
        m_y += kCaptionBand;
    }

    void groupHeader(const Group& g)
    {
        // The fill is inset 0.02 inches top and bottom inside the band, and the header texts are
        // drawn in white on it.
        m_painter.fillRect(QRectF(px(kLeft), px(kTop + m_y + 0.02), px(kWidth), px(kGroupBand - 0.04)), kDarkBlue);
        for (const Placed& p : g.header)
            text(p.left, m_y + 0.05, p.width, p.text, p.align, m_group, Qt::white);
        m_y += kGroupBand;
    }

    void detail(const QStringList& row, const LineStyle& style)
    {
        if (style.ruleAbove)
            rule(m_y + 0.01);
        // Only cells with both a column and a value are drawn: extra cells are ignored and missing
        // ones left blank.
        for (int i = 0; i < m_report.columns.size() && i < row.size(); ++i) {
            const Column& c = m_report.columns[i];
            text(c.left, m_y + 0.02, c.width, row[i], c.align, style.bold ? m_detailBold : m_detail);
        }
        m_y += kDetailBand;
        // Drawn after m_y advances, so the rule sits on the band's bottom edge.
        if (style.ruleBelow)
            rule(m_y - 0.005);
    }

    void bodyFooter()
    {
        rule(m_y + 0.04);
        m_y += kFooterRule;
        for (const FooterLine& f : m_report.footer) {
            // Label and value sit at fixed positions, 0.1 to 3.5 and 3.6 to 5.2 inches, the same
            // spans as the RTF footer's cells.
            text(0.1, m_y + 0.03, 3.4, f.label, Align::Left, m_caption);
            text(3.6, m_y + 0.03, 1.6, f.value, Align::Right, m_caption);
            m_y += kFooterLine;
        }
    }

    const Report& m_report;
    QPrinter& m_printer;
    QPainter& m_painter;
    const PageProgress& m_progress;
    double m_dpi;
    QFont m_title, m_subtitle, m_caption, m_detail, m_detailBold, m_group;
    double m_y = 0; // inches from the top of the region
    int m_page = 0;
    const QFont* m_font = nullptr; // as set on the painter
    QColor m_colour;
    bool m_pen = true; // a rule's pen is set
};

QString alignStyle(Align a)
{
    // Left is the default alignment in HTML, so only right alignment needs a style.
    return a == Align::Right ? QStringLiteral(" style=\"text-align:right\"") : QString();
}

// Text for RTF: the specials escaped, everything beyond ASCII as \uN?.
QByteArray rtfText(const QString& s)
{
    QByteArray out;
    for (const QChar ch : s) {
        const ushort u = ch.unicode();
        // Backslash and the braces are RTF's control characters.
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u < 0x80) {
            out += char(u);
        } else if (u >= 0xa0 && u < 0x100) {
            // The document's code page (1252) agrees with Latin-1 here.
            out += "\\'" + QByteArray::number(u, 16);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// Twips from inches.
QByteArray twips(double inches)
{
    // 1440 twips to the inch: 0.25 inches is 360, the margin written in reportRtf.
    return QByteArray::number(qRound(inches * 1440));
}

} // namespace

int paintReport(const Report& report, QPrinter& printer, const PageProgress& progress)
{
    // Full page puts the origin at the paper's corner, so kLeft and kTop serve as the margins.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(report.title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("the printer could not start the report");
    Pages pages(report, printer, painter, progress);
    const int count = pages.draw();
    // A failure shows either in end() or in the printer's state; each one throws, so no page count
    // is returned for failed output.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw std::runtime_error("the report could not be printed");
    return count;
}

const QList<FileFormatInfo>& fileFormats()
{
    // Built once; a pattern lists its suffixes separated by semicolons.
    static const QList<FileFormatInfo> formats = {
        {FileFormat::Pdf, QStringLiteral("Adobe Acrobat (PDF)"), QStringLiteral("*.pdf")},
        {FileFormat::Html, QStringLiteral("Web Page (HTML)"), QStringLiteral("*.html;*.htm")},
        {FileFormat::Rtf, QStringLiteral("Rich Text Format (RTF)"), QStringLiteral("*.rtf")},
    };
    return formats;
}

QString reportHtml(const Report& r)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/><title>%1</title>\n")
             .arg(r.title.toHtmlEscaped());
    h += QStringLiteral("<style>body{font-family:Arial,sans-serif}h1{font-size:24pt;text-align:center}"
                        "h2{font-size:12pt;font-weight:normal;text-align:center}"
                        "table{width:100%;border-collapse:collapse}th{text-align:left;border-bottom:1px solid #000}"
                        "table.group{background:#004080;color:#fff;font-weight:bold}"
                        "table.footer{border-top:1px solid #000;font-weight:bold}</style></head><body>\n");
    h += QStringLiteral("<h1>%1</h1>\n").arg(r.title.toHtmlEscaped());
    if (!r.subtitle.isEmpty())
        h += QStringLiteral("<h2>%1</h2>\n").arg(r.subtitle.toHtmlEscaped());
    auto captions = [&] {
        // A layout without captions has no caption row.
        bool any = false;
        for (const Column& c : r.columns)
            any = any || !c.caption.isEmpty();
        if (!any)
            return QString();
        QString s = QStringLiteral("<tr>");
        for (const Column& c : r.columns)
            s += QStringLiteral("<th%1>%2</th>").arg(alignStyle(c.align), c.caption.toHtmlEscaped());
        return s + QStringLiteral("</tr>\n");
    };
    auto detailTable = [&](const Group& g) {
        // Each group gets its own table with the caption row, whatever captionsPerGroup says,
        // unlike the painted pages.
        QString s = QStringLiteral("<table class=\"detail\">\n") + captions();
        for (int n = 0; n < g.rows.size(); ++n) {
            const QStringList& row = g.rows[n];
            const LineStyle st = g.style(n);
            QString css;
            if (st.bold)
                css += QStringLiteral("font-weight:bold;");
            if (st.ruleAbove)
                css += QStringLiteral("border-top:1px solid #000;");
            if (st.ruleBelow)
                css += QStringLiteral("border-bottom:1px solid #000;");
            // A gap is a taller row whose text sits at its bottom.
            if (st.gapAbove)
                css += QStringLiteral("height:2.2em;vertical-align:bottom;");
            s += css.isEmpty() ? QStringLiteral("<tr>") : QStringLiteral("<tr style=\"%1\">").arg(css);
            for (int i = 0; i < r.columns.size(); ++i)
                s += QStringLiteral("<td%1>%2</td>").arg(alignStyle(r.columns[i].align), row.value(i).toHtmlEscaped());
            s += QStringLiteral("</tr>\n");
        }
        return s + QStringLiteral("</table>\n");
    };
    // With no groups, an empty group still produces a table with the caption row.
    if (r.groups.isEmpty())
        h += detailTable(Group{});
    for (const Group& g : r.groups) {
        if (!g.header.isEmpty()) {
            h += QStringLiteral("<table class=\"group\"><tr>");
            for (const Placed& p : g.header)
                h += QStringLiteral("<td%1>%2</td>").arg(alignStyle(p.align), p.text.toHtmlEscaped());
            h += QStringLiteral("</tr></table>\n");
        }
        h += detailTable(g);
    }
    if (!r.footer.isEmpty()) {
        h += QStringLiteral("<table class=\"footer\">\n");
        for (const FooterLine& f : r.footer)
            h += QStringLiteral("<tr><td>%1</td><td style=\"text-align:right\">%2</td></tr>\n")
                     .arg(f.label.toHtmlEscaped(), f.value.toHtmlEscaped());
        h += QStringLiteral("</table>\n");
    }
    // The print date closes the page, as the page footer does in print.
    h += QStringLiteral("<p>%1</p>\n</body></html>\n")
             .arg(QLocale().toString(r.printedOn, QLocale::ShortFormat).toHtmlEscaped());
    return h;
}

QByteArray reportRtf(const Report& r)
{
    // The colour table's first entry is empty, meaning automatic, so index 1 is the group header's
    // dark blue and index 2 white. The paper is 12240 by 15840 twips, 8.5 by 11 inches, with
    // 0.25-inch margins.
    QByteArray s = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                   "{\\colortbl;\\red0\\green64\\blue128;\\red255\\green255\\blue255;}\n"
                   "\\paperw12240\\paperh15840\\margl360\\margr360\\margt360\\margb360\n";
    // \fs counts half points: fs48 is the 24-point title and fs24 is 12 points.
    s += "\\pard\\qc\\b\\fs48 " + rtfText(r.title) + "\\b0\\par\n";
    if (!r.subtitle.isEmpty())
        s += "\\pard\\qc\\fs24 " + rtfText(r.subtitle) + "\\par\n";
    // Every line of cells is a table row, a cell per column ending where
    // the next column starts.
    auto line = [&](const QStringList& cells, const QByteArray& style, bool ruled = false, bool ruledAbove = false) {
        QByteArray l = "\\trowd\\trgaph60";
        for (int i = 0; i < r.columns.size(); ++i) {
            // A cell ends where the next column begins, and the last ends at kWidth: with columns
            // at 0 and 3.0 inches, the edges are 4320 and 11520 twips.
            const double right = i + 1 < r.columns.size() ? r.columns[i + 1].left : kWidth;
            if (ruledAbove)
                l += "\\clbrdrt\\brdrs\\brdrw10";
            if (ruled)
                l += "\\clbrdrb\\brdrs\\brdrw10";
            l += "\\cellx" + twips(right);
        }
        l += '\n';
        for (int i = 0; i < r.columns.size(); ++i)
            l += "\\pard\\intbl" + QByteArray(r.columns[i].align == Align::Right ? "\\qr" : "\\ql") + style + ' '
                 + rtfText(cells.value(i)) + "\\plain\\cell\n";
        return l + "\\row\n";
    };
    QStringList captionCells;
    for (const Column& c : r.columns)
        captionCells << c.caption;
    const QByteArray captionStyle = "\\b\\fs24";
    // Captions go once at the top under the same rule as the painted pages.
    if (!r.captionsPerGroup || r.groups.isEmpty())
        s += line(captionCells, captionStyle, true);
    for (const Group& g : r.groups) {
        if (!g.header.isEmpty()) {
            // Shading 10000 with pattern and background both colour 1 fills the paragraph dark
            // blue, and \cf2 writes white text. The header's placed texts are joined by spaces, so
            // their positions are not kept.
            QByteArray l = "\\pard\\ql\\shading10000\\cfpat1\\cbpat1\\b\\fs24\\cf2 ";
            QStringList parts;
            for (const Placed& p : g.header)
                parts << p.text;
            l += rtfText(parts.join(QLatin1Char(' '))) + "\\plain\\par\n";
            s += l;
        }
        if (r.captionsPerGroup)
            s += line(captionCells, captionStyle, true);
        for (int n = 0; n < g.rows.size(); ++n) {
            const LineStyle st = g.style(n);
            QByteArray style = st.bold ? "\\b\\fs20" : "\\fs20";
            // \sb170 adds 170 twips, about 0.12 inches, above the row, the same as the painted
            // kGap.
            if (st.gapAbove)
                style += "\\sb170";
            s += line(g.rows[n], style, st.ruleBelow, st.ruleAbove);
        }
    }
    // Each footer line is a two-cell row ending at 3.5 and 5.2 inches, bold 12 points, with the
    // value right-aligned.
    for (const FooterLine& f : r.footer)
        s += "\\trowd\\trgaph60\\cellx" + twips(3.5) + "\\cellx" + twips(5.2) + "\n\\pard\\intbl\\b\\fs24 "
             + rtfText(f.label) + "\\plain\\cell\\pard\\intbl\\qr\\b\\fs24 " + rtfText(f.value)
             + "\\plain\\cell\n\\row\n";
    s += "\\pard\\qr\\fs20 " + rtfText(QLocale().toString(r.printedOn, QLocale::ShortFormat)) + "\\par\n}\n";
    return s;
}

void writeReportFile(const Report& report, FileFormat format, const QString& file, const PageProgress& progress)
{
    if (format == FileFormat::Pdf) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        paintReport(report, printer, progress);
        return;
    }
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("cannot write " + file + ": " + f.errorString()).toStdString());
    // A text file counts as a single page for the progress callback.
    if (progress)
        progress(1);
    // HTML is written as UTF-8, the charset its head declares; the RTF is already ASCII bytes,
    // since rtfText escapes everything beyond ASCII.
    const QByteArray bytes = format == FileFormat::Html ? reportHtml(report).toUtf8() : reportRtf(report);
    // A short write or a failed flush throws; the file is closed when f goes out of scope.
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw std::runtime_error(("cannot write " + file + ": " + f.errorString()).toStdString());
}

} // namespace rk::reports
