#pragma once
// Delimited text as spreadsheets write it (RFC 4180): fields joined by a
// separator, a field that holds the separator, the quote character or a
// line break enclosed in quotes with every quote inside doubled.
//
// Reading is lenient where older files need it: a quote that does not open
// a field (5" floppy) is kept as text, so a file written without quoting
// reads as it always did. Lines may end in CRLF, LF or CR; a UTF-8 byte-
// order mark is skipped. The encoding is decided for the whole file: UTF-8
// when all of it is UTF-8; Windows-1252 (what the spreadsheets of the shop's
// Windows machines write) when none of its 8-bit bytes form UTF-8; a file
// that mixes the two is not read, since either way would garble a part.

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
// returned is empty. A file mixing UTF-8 with other 8-bit bytes sets
// `mixedLine` to the line of the first byte that is not UTF-8 and gives an
// empty text (without `mixedLine` it is read as Windows-1252).
QString decodeText(const QByteArray& bytes, int* binaryLine = nullptr, int* mixedLine = nullptr);

// Every record of the text. Wholly empty lines are skipped. A quoted field
// still open at the end of the text is an error: its line is put in
// `unclosedLine` and the records read so far are returned.
QList<CsvRecord> parseCsv(const QString& text, const CsvFormat& format, int* unclosedLine = nullptr);

// One record, every field enclosed in the quote character with the quote
// doubled inside, fields joined by the separator; no line end.
QString formatCsvRecord(const QStringList& fields, const CsvFormat& format);

} // namespace rk::exchange
