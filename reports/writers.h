#pragma once
// The writers of a filled report: pages drawn on a QPrinter (a printer, a
// PDF file or the preview), a web page and a Rich Text document.

#include "reports/report.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QPrinter;

namespace rk::reports {

// Called with the number of the page about to be drawn.
using PageProgress = std::function<void(int page)>;

// Draws the report on a letter page frame (portrait) and returns the
// number of pages. The printer is set to full page, letter, portrait.
// Throws std::runtime_error when the printer cannot start or fails.
int paintReport(const Report& report, QPrinter& printer, const PageProgress& progress = {});

// The three file formats of the output dialog.
enum class FileFormat { Pdf, Html, Rtf };
struct FileFormatInfo {
    FileFormat format;
    QString name;     // "Adobe Acrobat (PDF)"
    QString patterns; // "*.pdf"
};
const QList<FileFormatInfo>& fileFormats();

// A web page: a table per band (captions with the detail rows, each group
// header, the body footer), the title and subtitle as headings.
QString reportHtml(const Report& report);

// A Rich Text document: one paragraph per band line, cells at tab stops.
QByteArray reportRtf(const Report& report);

// Writes the report to `file` in `format`; the page progress is called for
// each page of a PDF. Throws std::runtime_error when the file cannot be
// written.
void writeReportFile(const Report& report, FileFormat format, const QString& file,
                     const PageProgress& progress = {});

} // namespace rk::reports
