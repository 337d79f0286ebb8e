/*
 * Reads PDF files back for tests by running pdftotext and parsing its standard output.
 * pdfPagesText takes the layout text and splits it into pages at form feeds. pdfWords parses the
 * bounding-box output into words tagged with a page index counted from the page tags. Both go
 * through run, which waits up to 30 seconds and returns whatever output arrived.
 */
#include "pos/tests/pdfread.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace rk::test {

namespace {

QString run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QStringList pdfPagesText(const QString& pdfFile)
{
    QStringList pages = run({QStringLiteral("-layout"), pdfFile, QStringLiteral("-")}).split(QLatin1Char('\f'));
    // A blank last piece, as left by a form feed after the final page, is dropped so the list
    // holds one entry per page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QList<PdfWord> pdfWords(const QString& pdfFile)
{
    const QString html = run({QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = -1;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Each page tag advances the index, so the first page's words get 0.
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        PdfWord w;
        w.page = page;
        w.xMin = m.captured(1).toDouble();
        w.yMin = m.captured(2).toDouble();
        w.xMax = m.captured(3).toDouble();
        w.yMax = m.captured(4).toDouble();
        // The word text arrives HTML-escaped; a document fragment turns entities such as &amp;
        // back into their characters.
        w.text = QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText();
        words << w;
    }
    return words;
}

} // namespace rk::test
