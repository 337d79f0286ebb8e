/*
 * Gathers label texts from the INVENTORY table, checks them and paints them onto letter pages
 * three across. References are looked up one at a time through a single prepared query. The list
 * is either a picked set sorted by title, or a numeric run built from a first and last reference.
 * checkedLabels warns about bar values that libzint cannot encode or that are wider than a label.
 * paintLabels walks the list, asks labelPlace for each index's page and position, starts a new
 * page when the index crosses into one, and draws bars and information lines by the stored design.
 */
#include "labels/labelsheet.h"

#include "catalogue/items/scannedreference.h"
#include "db/query.h"
#include "labels/code39.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace rk::labels {

namespace {

const QString kLabelsCaption = kCaptionSmallV;

LabelText labelOf(const QString& storeName, const LabelItem& item)
{
    // The reference fills both the bar value and the readable text.
    return {storeName, item.location, item.ref, item.ref, item.title};
}

// A reference split into its beginning and its closing number.
struct NumberedRef {
    QString prefix;
    QString digits;
};

std::optional<NumberedRef> splitReference(const QString& ref)
{
    // The lazy prefix leaves the longest trailing digit run: "V000120" splits into "V" and
    // "000120", and "A1B22" into "A1B" and "22". A reference that does not end in a digit does not
    // match.
    static const QRegularExpression re(QStringLiteral("^(.*?)([0-9]+)$"));
    const QRegularExpressionMatch m = re.match(ref);
    if (!m.hasMatch())
        return std::nullopt;
    return NumberedRef{m.captured(1), m.captured(2)};
}

} // namespace

namespace {

// One prepared look-up, run for each reference of a list.
class ItemFinder {
public:
    // LOWER on both sides makes the match ignore letter case. FIRST 1 with ORDER BY FILMID picks
    // the lowest FILMID when several items share a reference.
    explicit ItemFinder(const db::Database& db)
        : m_query(db, QStringLiteral("SELECT FIRST 1 REF, TITLE, LOCATION FROM INVENTORY "
                                     "WHERE LOWER(REF) = LOWER(:ref) ORDER BY FILMID"))
    {
    }
    std::optional<LabelItem> find(const QString& ref)
    {
        // The statement is rebound and run for each reference. Only its first row is read, and it
        // is closed before the next find() reuses it.
        m_query.bind(QStringLiteral("ref"), ref.trimmed()).exec();
        std::optional<LabelItem> item;
        if (m_query.next())
            item = LabelItem{m_query.text(QStringLiteral("REF")), m_query.text(QStringLiteral("TITLE")),
                             m_query.text(QStringLiteral("LOCATION"))};
        m_query.close();
        return item;
    }

private:
    db::Query m_query;
};

} // namespace

std::optional<LabelItem> findLabelItem(const db::Database& db, const QString& ref)
{
    ItemFinder finder(db);
    QString typed = ref.trimmed();
    // typed, a trimmed copy, goes to catalogue::findReference together with finder.find as the
    // lookup it calls.
    return catalogue::findReference(typed, [&](const QString& r) { return finder.find(r); });
}

QList<LabelText> itemLabels(const db::Database& db, const QString& storeName, const QStringList& refs)
{
    QList<LabelItem> items;
    {
        db::Transaction t(db); // one read of the whole list
        ItemFinder finder(db);
        // References not found are dropped without notice, so the result can be shorter than refs.
        for (const QString& ref : refs)
            if (const std::optional<LabelItem> item = finder.find(ref))
                items.append(*item);
        t.commit();
    }
    // stable_sort keeps items with equal titles in the order of refs. QString's < compares code
    // units, so letter case affects the order.
    std::stable_sort(items.begin(), items.end(), [](const LabelItem& a, const LabelItem& b) {
        return a.title < b.title;
    });
    QList<LabelText> labels;
    for (const LabelItem& item : items)
        labels.append(labelOf(storeName, item));
    return labels;
}

QList<LabelText> checkedLabels(QList<LabelText> labels, Prompter& prompter)
{
    if (labels.isEmpty()) {
        prompter.message(kLabelsCaption, kNoItemFound, Icon::Information);
        return labels;
    }
    // Unencodable values are only reported; their labels stay in the list and print without bars.
    const QStringList bad = unencodableValues(labels);
    if (!bad.isEmpty())
        prompter.message(kLabelsCaption,
                         QStringLiteral("These references cannot be written as barcodes; their labels have no bars: %1")
                             .arg(bad.join(QStringLiteral(", "))),
                         Icon::Warning);
    QStringList wide;
    for (const LabelText& l : labels) {
        const Code39 symbol = code39(l.barValue);
        // Worked number: 240 modules at 0.01 inch is 2.4 inches, wider than 2.226, so the value is
        // named. Each value is named once, however many labels carry it.
        if (symbol.ok() && symbol.modules * kModuleWidth > kLabelWidth && !wide.contains(l.barValue))
            wide.append(l.barValue);
    }
    if (!wide.isEmpty())
        prompter.message(kLabelsCaption,
                         QStringLiteral("These barcodes are wider than a label and run into the next one: %1")
                             .arg(wide.join(QStringLiteral(", "))),
                         Icon::Warning);
    return labels;
}

std::optional<QStringList> consecutiveReferences(const QString& startText, const QString& endText,
                                                 Prompter& prompter)
{
    const QString start = startText.trimmed();
    const QString end = endText.trimmed();
    if (start.isEmpty() || end.isEmpty()) {
        prompter.message(kLabelsCaption, QStringLiteral("Please enter the first and the last reference."),
                         Icon::Warning);
        return std::nullopt;
    }
    const std::optional<NumberedRef> a = splitReference(start);
    const std::optional<NumberedRef> b = splitReference(end);
    if (!a || !b) {
        prompter.message(kLabelsCaption, QStringLiteral("Both references must end in a number."), Icon::Warning);
        return std::nullopt;
    }
    if (a->prefix.compare(b->prefix, Qt::CaseInsensitive) != 0) {
        prompter.message(kLabelsCaption,
                         QStringLiteral("Both references must begin alike: \"%1\" and \"%2\".").arg(a->prefix, b->prefix),
                         Icon::Warning);
        return std::nullopt;
    }
    bool okA = false, okB = false;
    const qint64 first = a->digits.toLongLong(&okA);
    const qint64 last = b->digits.toLongLong(&okB);
    // A digit run over 15 characters is refused even when toLongLong parsed it, which keeps both
    // numbers far inside qint64 and their difference from overflowing.
    if (!okA || !okB || a->digits.size() > 15 || b->digits.size() > 15) {
        prompter.message(kLabelsCaption, QStringLiteral("The numbers of the references are too long."),
                         Icon::Warning);
        return std::nullopt;
    }
    if (last < first) {
        prompter.message(kLabelsCaption, QStringLiteral("The last reference comes before the first."),
                         Icon::Warning);
        return std::nullopt;
    }
    // Worked number: V000120 to V000150 gives 150 − 120 + 1 = 31 labels.
    if (last - first + 1 > kMostConsecutiveLabels) {
        prompter.message(kLabelsCaption,
                         QStringLiteral("At most %1 labels can be printed at once.").arg(kMostConsecutiveLabels),
                         Icon::Warning);
        return std::nullopt;
    }
    QStringList refs;
    for (qint64 n = first; n <= last; ++n)
        refs.append(a->prefix + QStringLiteral("%1").arg(n, int(a->digits.size()), 10, QLatin1Char('0')));
    return refs;
}

QList<LabelText> consecutiveLabels(const db::Database& db, const QString& storeName, const QStringList& refs,
                                   bool onlyInStore)
{
    QList<LabelText> labels;
    db::Transaction t(db); // one read of the whole run
    ItemFinder finder(db);
    for (const QString& ref : refs) {
        // Found items carry their stored reference spelling. Unknown ones keep the typed reference
        // as both bar value and readable text, with no location or title.
        if (const std::optional<LabelItem> item = finder.find(ref))
            labels.append(labelOf(storeName, *item));
        else if (!onlyInStore)
            labels.append({storeName, QString(), ref, ref, QString()});
    }
    t.commit();
    return labels;
}

LabelPlace labelPlace(int index)
{
    const int row = index / 3;
    LabelPlace p;
    p.page = row / kRowsPerPage;
    p.left = kRegionLeft + kLabelCentres[index % 3] - kLabelWidth / 2;
    p.top = kRegionTop + (row % kRowsPerPage) * kRowHeight;
    return p;
}

int labelPageCount(int labels)
{
    const int perPage = 3 * kRowsPerPage;
    // Rounds up: 28 labels at 27 per page need 2 pages; zero or negative counts need none.
    return labels <= 0 ? 0 : (labels + perPage - 1) / perPage;
}

QString infoText(const LabelText& label, InfoShow show)
{
    switch (show) {
    case InfoShow::StoreName:
        return label.storeName;
    case InfoShow::Location:
        return label.location;
    case InfoShow::Id:
        return label.readable;
    case InfoShow::Title:
        return label.title;
    }
    // Reached only for a value outside the four cases. It gives an empty text, which paintLabel
    // skips.
    return {};
}

void paintLabel(QPainter& painter, const LabelText& label, const LabelDesign& design, QPointF origin, double dpi)
{
    const double width = kLabelWidth * dpi;
    // The bars: one module 0.01 inch, as tall as the design's picture.
    const Code39 symbol = code39(label.barValue);
    // A value with no symbol, or a height of zero or less, leaves the bars out; the text lines
    // still print.
    if (symbol.ok() && design.barcode.heightPixels > 0) {
        const double module = kModuleWidth * dpi;
        const double symbolWidth = symbol.modules * module;
        double left = origin.x();
        if (design.barcode.align == Align::Centre)
            left += (width - symbolWidth) / 2;
        else if (design.barcode.align == Align::Right)
            left += width - symbolWidth;
        const double top = origin.y() + design.barcode.top * dpi;
        // Design pixels become inches through kPixelsPerInch: the standard 39 pixels are 39 ×
        // 0.521 / 50 ≈ 0.406 inch.
        const double height = design.barcode.heightPixels / kPixelsPerInch * dpi;
        for (const Bar& b : symbol.bars)
            painter.fillRect(QRectF(left + b.x * module, top, b.width * module, height), Qt::black);
    }
    for (const InfoDesign& line : design.info) {
        if (!line.visible)
            continue;
        const QString text = infoText(label, line.show);
        // Blank texts are skipped, e.g. the location and title of a label for a reference not in
        // the store.
        if (text.isEmpty())
            continue;
        QFont font(QStringLiteral("Arial"));
        font.setStyleHint(QFont::SansSerif);
        // The stored size is clamped to 1 to 30 points before use.
        font.setPointSizeF(std::clamp(line.fontSize, 1, 30));
        font.setBold(line.bold);
        painter.setFont(font);
        // Metrics are taken against the painter's device so the line height and elision match its
        // resolution. Text wider than the label is cut with an ellipsis.
        const QFontMetricsF fm(font, painter.device());
        const QString shown = fm.elidedText(text, Qt::ElideRight, width);
        const Qt::Alignment h = line.align == Align::Left    ? Qt::AlignLeft
                                : line.align == Align::Right ? Qt::AlignRight
                                                             : Qt::AlignHCenter;
        const QRectF box(origin.x(), origin.y() + line.top * dpi, width, fm.height());
        painter.setPen(Qt::black);
        painter.drawText(box, int(h | Qt::AlignTop) | Qt::TextSingleLine, shown);
    }
}

int paintLabels(const QList<LabelText>& labels, const LabelDesign& design, QPrinter& printer,
                const LabelProgress& progress)
{
    // Full page puts the origin at the paper's corner, matching the sheet geometry measured from
    // the page's top left.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QStringLiteral("Barcode labels"));
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("the printer could not start the labels");
    const double dpi = printer.resolution();
    int page = 0;
    // progress receives 1-based page numbers: 1 before drawing, then each new page's number.
    if (progress)
        progress(1);
    for (int i = 0; i < labels.size(); ++i) {
        const LabelPlace p = labelPlace(i);
        // Pages rise with the index, so one newPage per crossing suffices. An empty list draws
        // nothing yet returns one page.
        if (p.page > page) {
            page = p.page;
            if (!printer.newPage())
                throw std::runtime_error("the printer could not start a new page");
            if (progress)
                progress(page + 1);
        }
        paintLabel(painter, labels.at(i), design, QPointF(p.left * dpi, p.top * dpi), dpi);
    }
    // Both the painter's end and the printer's state are checked, since a failed output may only
    // show up here.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw std::runtime_error("the labels could not be printed");
    return page + 1;
}

void writeLabelsPdf(const QList<LabelText>& labels, const LabelDesign& design, const QString& file,
                    const LabelProgress& progress)
{
    // HighResolution gives the PDF device a fine resolution, which paintLabels reads as dpi.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    paintLabels(labels, design, printer, progress);
}

QStringList unencodableValues(const QList<LabelText>& labels)
{
    QStringList out;
    for (const LabelText& l : labels)
        if (!l.barValue.isEmpty() && !code39(l.barValue).ok() && !out.contains(l.barValue))
            out.append(l.barValue);
    return out;
}

} // namespace rk::labels
