// Reading and writing delimited text: quoting, line ends, encodings.

#include "exchange/csv.h"

#include <gtest/gtest.h>

using rk::exchange::CsvFormat;
using rk::exchange::CsvRecord;
using rk::exchange::decodeText;
using rk::exchange::formatCsvRecord;
using rk::exchange::parseCsv;

namespace {

// Flattens parsed records to their fields alone, so a whole file's result can be compared against
// one nested list literal.
QList<QStringList> fieldsOf(const QList<CsvRecord>& records)
{
    QList<QStringList> out;
    for (const CsvRecord& r : records)
        out << r.fields;
    return out;
}

// Collects the line each record starts on. A record whose quoted field holds a line break still
// counts as starting on its first line, so the records after it skip numbers.
QList<int> linesOf(const QList<CsvRecord>& records)
{
    QList<int> out;
    for (const CsvRecord& r : records)
        out << r.line;
    return out;
}

} // namespace

// Each case is parsed with its own separator and a double quote. `unclosed` starts at -1, so the
// final check that it is 0 also proves that parseCsv writes it when every quote closes. Blank
// lines count toward line numbers but give no record.
TEST(Csv, ReadsSpreadsheetFilesAndOldUnquotedOnes)
{
    struct Case {
        const char* name;
        QString text;
        QChar separator;
        QList<QStringList> records;
        QList<int> lines;
    };
    const QChar comma(QLatin1Char(','));
    const QList<Case> cases = {
        {"plain, CRLF", "a,b,c\r\nd,e,f\r\n", comma, {{"a", "b", "c"}, {"d", "e", "f"}}, {1, 2}},
        {"LF, no final line end", "a,b\nc,d", comma, {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"CR only", "a,b\rc,d\r", comma, {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"separator inside quotes", "\"Smith, John\",x\r\n", comma, {{"Smith, John", "x"}}, {1}},
        {"doubled quote", "\"say \"\"hi\"\"\",y\n", comma, {{"say \"hi\"", "y"}}, {1}},
        {"line break inside quotes", "\"one\r\ntwo\",z\r\nnext,w\r\n", comma, {{"one\r\ntwo", "z"}, {"next", "w"}}, {1, 3}},
        {"empty fields", ",,\n\"\",x,\n", comma, {{"", "", ""}, {"", "x", ""}}, {1, 2}},
        {"quote inside an unquoted value stays", "5\" floppy,a\"b\n", comma, {{"5\" floppy", "a\"b"}}, {1}},
        {"blank lines skipped", "a\n\n\r\nb\n", comma, {{"a"}, {"b"}}, {1, 4}},
        {"semicolon separator", "a;\"b;c\";d\n", QLatin1Char(';'), {{"a", "b;c", "d"}}, {1}},
        {"spaces kept", " a , b \n", comma, {{" a ", " b "}}, {1}},
    };
    for (const Case& c : cases) {
        int unclosed = -1;
        const QList<CsvRecord> records = parseCsv(c.text, CsvFormat{c.separator, QLatin1Char('"')}, &unclosed);
        EXPECT_EQ(fieldsOf(records), c.records) << c.name;
        EXPECT_EQ(linesOf(records), c.lines) << c.name;
        EXPECT_EQ(unclosed, 0) << c.name;
    }
}

TEST(Csv, QuoteLeftOpenNamesTheLineItOpensOn)
{
    int unclosed = 0;
    const QList<CsvRecord> records = parseCsv(QStringLiteral("a,b\nc,\"d\ne,f\n"), CsvFormat{}, &unclosed);
    EXPECT_EQ(unclosed, 2);
    EXPECT_EQ(records.size(), 1);
}

// The values hold the separator, both quote characters, a CRLF and an empty QString. Writing one
// record, adding CRLF, writing it again and parsing must give both records back exactly.
TEST(Csv, WrittenRecordsReadBackWhole)
{
    const QStringList values = {QStringLiteral("Smith, John"), QStringLiteral("say \"hi\""), QStringLiteral("two\r\nlines"),
                                QString(), QStringLiteral("Zoë Müller-Łukasz"), QStringLiteral("'single'")};
    for (const CsvFormat& format : {CsvFormat{}, CsvFormat{QLatin1Char(';'), QLatin1Char('\'')},
                                    CsvFormat{QLatin1Char('\t'), QLatin1Char('"')}}) {
        const QString line = formatCsvRecord(values, format);
        const QList<CsvRecord> back = parseCsv(line + QStringLiteral("\r\n") + line, format);
        ASSERT_EQ(back.size(), 2);
        EXPECT_EQ(back.at(0).fields, values);
        EXPECT_EQ(back.at(1).fields, values);
        EXPECT_EQ(back.at(1).line, 3); // the record before holds one line break
    }
    // Every field is quoted, even one that needs no quoting, and a quote inside a field is
    // doubled.
    EXPECT_EQ(formatCsvRecord({QStringLiteral("a\"b"), QStringLiteral("c")}, CsvFormat{}),
              QStringLiteral("\"a\"\"b\",\"c\""));
}

TEST(Csv, DecodesUtf8WithOrWithoutMarkAndFallsBackToWindows1252)
{
    EXPECT_EQ(decodeText(QByteArray("\xEF\xBB\xBFZo\xC3\xAB,x")), QStringLiteral("Zoë,x"));
    EXPECT_EQ(decodeText(QByteArray("Zo\xC3\xAB")), QStringLiteral("Zoë"));
    EXPECT_EQ(decodeText(QByteArray("Zo\xEB \x80")), QStringLiteral("Zoë €"));
    int binaryLine = 0;
    EXPECT_TRUE(decodeText(QByteArray("a\nb\nc\0d", 7), &binaryLine).isEmpty());
    EXPECT_EQ(binaryLine, 3);

    // UTF-8 with one stray 8-bit byte is neither: not read, its line named.
    int mixedLine = 0;
    EXPECT_TRUE(decodeText(QByteArray("Zo\xC3\xAB\nAnn\nB\xE9" "a\nZo\xC3\xAB"), &binaryLine, &mixedLine).isEmpty());
    EXPECT_EQ(mixedLine, 3);
    // With no valid multi-byte sequence anywhere, the whole text falls back to the 8-bit reading.
    // mixedLine is written back to 0, so one variable can be reused across calls.
    EXPECT_EQ(decodeText(QByteArray("Zo\xEB\nB\xE9" "a \x80"), &binaryLine, &mixedLine), QStringLiteral("Zoë\nBéa €"));
    EXPECT_EQ(mixedLine, 0);
    // A cut sequence at the end counts as a stray byte.
    EXPECT_TRUE(decodeText(QByteArray("Zo\xC3\xAB\n\xC3"), &binaryLine, &mixedLine).isEmpty());
    EXPECT_EQ(mixedLine, 2);
}
