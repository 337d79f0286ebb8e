// Files from and for a real spreadsheet: LibreOffice, run headless, writes
// a CSV from a spreadsheet this test makes, and reads our export back.

#include "exchange/exporter.h"
#include "exchange/importer.h"
#include "testsupport/teststore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rk::exchange;
using rk::test::TestStore;

namespace {

// Runs soffice headless with its own profile; the converted file's path.
QString convert(const QTemporaryDir& dir, const QString& input, const QString& to, const QString& outDir,
                const QStringList& extra = {})
{
    QDir().mkpath(outDir);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Each run gets its own profile directory inside the temporary dir, so soffice starts with a
    // fresh profile that is deleted with the dir instead of using the user's own.
    p.start(QStringLiteral(SOFFICE_PROGRAM),
            QStringList{QStringLiteral("-env:UserInstallation=file://") + dir.filePath("profile"),
                        QStringLiteral("--headless")}
                + extra + QStringList{QStringLiteral("--convert-to"), to, QStringLiteral("--outdir"), outDir, input});
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function; a failure
    // is recorded, and the later read of the missing file fails too.
    EXPECT_TRUE(p.waitForFinished(120000)) << "soffice did not finish";
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    // Only the part of the target before any colon is the extension: kCsvFilter gives "csv" and
    // "ods" stays "ods", so members.fods converted into dir/ods returns dir/ods/members.ods.
    const QString ext = to.section(QLatin1Char(':'), 0, 0);
    return outDir + QLatin1Char('/') + QFileInfo(input).completeBaseName() + QLatin1Char('.') + ext;
}

// On an open failure the test is marked failed and an empty array is returned, so the caller's
// parse sees no records.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Each line of the text becomes its own escaped text:p paragraph, which is how the sheet holds a
// multi-line cell; "12 High St\nFlat 2" gives two paragraphs, and an empty string gives one empty
// paragraph.
QString cell(const QString& text)
{
    QString paragraphs;
    for (const QString& line : text.split(QLatin1Char('\n')))
        paragraphs += QStringLiteral("<text:p>%1</text:p>").arg(line.toHtmlEscaped());
    return QStringLiteral("<table:table-cell office:value-type=\"string\">%1</table:table-cell>").arg(paragraphs);
}

// Filter name and options are passed after the colon of --convert-to; the CSV is written from the
// converted ODS.
const QString kCsvFilter = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1");

} // namespace

TEST(LibreOffice, SpreadsheetCsvImportsAndOurExportOpensWithTheSameCells)
{
    QTemporaryDir dir;
    // The values cover a non-ASCII letter, an embedded comma and quotes, a line break inside a
    // cell and an empty cell, so quoting is exercised in both directions.
    const QList<QStringList> rows = {
        {"ID", "First", "Last", "Address", "Born"},
        {"M1", "Zoë", "Smith, \"Jr\"", "12 High St\nFlat 2", "01/03/1965"},
        {"M2", "Ann", "O'Hara", "", "31/12/2001"},
    };
    QString body;
    for (const QStringList& row : rows) {
        body += QStringLiteral("<table:table-row>");
        for (const QString& value : row)
            body += cell(value);
        // Every row, including the header, gets a sixth numeric cell: 12.5 for M1, otherwise -3.
        // This makes each record six fields long, matching the count given to readImportText; the
        // header's number is dropped by skipFirstRow.
        body += QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"%1\"/></table:table-row>")
                    .arg(row.first() == QLatin1String("M1") ? QStringLiteral("12.5") : QStringLiteral("-3"));
    }
    const QString fods = dir.filePath("members.fods");
    {
        QFile f(fods);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
                    "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body>"
                    "<office:spreadsheet><table:table table:name=\"Members\">%1</table:table>"
                    "</office:spreadsheet></office:body></office:document>\n")
                    .arg(body)
                    .toUtf8());
    }
    const QString ods = convert(dir, fods, QStringLiteral("ods"), dir.filePath("ods"));
    const QString csv = convert(dir, ods, kCsvFilter, dir.filePath("csv"));

    TestStore store;
    const CsvFile file = readImportText(readAll(csv), QLatin1Char(','), 6);
    ASSERT_EQ(file.error, QString());
    ImportPlan plan;
    // Columns map to fields by position, so the sixth, numeric column lands in AccBal.
    plan.mapping = {"ID", "Firstname", "Lastname", "Address", "DOB", "AccBal"};
    // The IDs M1 and M2 come from the file, which the queries below select on.
    plan.generateIds = false;
    plan.skipFirstRow = true;
    plan.dateFormat = QStringLiteral("dd/MM/yyyy");
    const ImportResult r = importRecords(store.session(), file.records, plan);
    ASSERT_EQ(r.status, ImportResult::Imported) << r.reason.toStdString();
    EXPECT_EQ(store.scalar("SELECT FIRSTNAME || '|' || LASTNAME || '|' || ADDRESS FROM SUBSCRIBERS WHERE ID = 'M1'").toString(),
              "Zoë|Smith, \"Jr\"|12 High St\nFlat 2");
    EXPECT_EQ(store.scalar("SELECT DOB FROM SUBSCRIBERS WHERE ID = 'M2'").toDate(), QDate(2001, 12, 31));
    // ACCBAL reads back with four decimals: 12.5 becomes "12.5000" and -3 becomes "-3.0000".
    EXPECT_EQ(store.scalar("SELECT CAST(ACCBAL AS VARCHAR(30)) FROM SUBSCRIBERS WHERE ID = 'M1'").toString(), "12.5000");
    EXPECT_EQ(store.scalar("SELECT CAST(ACCBAL AS VARCHAR(30)) FROM SUBSCRIBERS WHERE ID = 'M2'").toString(), "-3.0000");

    // Our export, opened by the spreadsheet and saved again, has the same cells.
    const QString ours = dir.filePath("ours.csv");
    // The export reuses the import's mapping and date format, so its columns follow the same
    // order.
    const ExportPlan exportPlan{DataType::Customers, plan.mapping, CsvFormat{}, plan.dateFormat};
    ASSERT_EQ(exportToFile(store.db(), exportPlan, ours), QString());
    const QString again = convert(dir, ours, kCsvFilter, dir.filePath("again"),
                                  {QStringLiteral("--infilter=CSV:44,34,76,1,,0,true,false")});
    const QList<CsvRecord> written = parseCsv(decodeText(readAll(ours)), CsvFormat{});
    const QList<CsvRecord> reread = parseCsv(decodeText(readAll(again)), CsvFormat{});
    // The two records are M1 and M2; the re-saved file must hold the same number, field for field.
    ASSERT_EQ(written.size(), 2);
    ASSERT_EQ(reread.size(), written.size());
    for (int i = 0; i < written.size(); ++i)
        EXPECT_EQ(reread.at(i).fields, written.at(i).fields) << i;
}
