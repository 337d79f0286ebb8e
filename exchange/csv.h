#pragma once
// Delimited text as spreadsheets write it (RFC 4180): fields joined by a
// separator, a field that holds the separator, the quote character or a
// line break enclosed in quotes with every quote inside doubled.
//
// Reading is lenient where older files need it: a quote that does not open
// a field (5" floppy) is kept as text, so a file written without quoting
// reads as it always did. Lines may end in CRLF, LF or CR; a UTF-8 byte-
// order mark is skipped; bytes that are not UTF-8 are read as Windows-1252
// (the spreadsheets of the shop's Windows machines write that).

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace rk::exchange {

struct CsvFormat {
    QChar separator = QLatin1Char(',');
    QChar quote = QLatin1Char('"');
};

struct CsvRecord {
    int line = 0; // the file line the record starts on, from 1
    QStringList fields;
};

// The file's bytes as text (see above). A NUL byte means the file is not
// text: `binaryLine` is then set to the line it is found on and the text
// returned is empty.
QString decodeText(const QByteArray& bytes, int* binaryLine = nullptr);

// Every record of the text. Wholly empty lines are skipped. A quoted field
// still open at the end of the text is an error: its line is put in
// `unclosedLine` and the records read so far are returned.
QList<CsvRecord> parseCsv(const QString& text, const CsvFormat& format, int* unclosedLine = nullptr);

// One record, every field enclosed in the quote character with the quote
// doubled inside, fields joined by the separator; no line end.
QString formatCsvRecord(const QStringList& fields, const CsvFormat& format);

} // namespace rk::exchange
