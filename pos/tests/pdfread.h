#pragma once
// PDF files read back with poppler's pdftotext.

#include <QList>
#include <QString>
#include <QStringList>

namespace rk::test {

// The text laid out as on the page (-layout); pages are split at '\f'.
QStringList pdfPagesText(const QString& pdfFile);

// One word with its box, in points from the page's top left corner.
struct PdfWord {
    int page = 0; // from 0
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
QList<PdfWord> pdfWords(const QString& pdfFile);

} // namespace rk::test
