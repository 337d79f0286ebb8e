// The import and export on a real store: conversions, refusals that name
// the line and field and leave the store untouched, and round trips.

#include "db/demo.h"
#include "db/query.h"
#include "exchange/exporter.h"
#include "exchange/importer.h"
#include "testsupport/teststore.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rk::exchange;
using rk::test::TestStore;

namespace {

// The one date format these tests write and read. It is day first, so 03/01/1965 is 3 January
// 1965.
const QString kDates = QStringLiteral("dd/MM/yyyy");

// Supplies the test date format when the plan has none. Reads the bytes as comma-separated text
// with as many fields per record as the mapping has entries, and fails the test if the file itself
// is refused before the import runs.
ImportResult importText(TestStore& store, const QByteArray& text, ImportPlan plan, const Progress& progress = {})
{
    if (plan.dateFormat.isEmpty())
        plan.dateFormat = kDates;
    const CsvFile file = readImportText(text, QLatin1Char(','), int(plan.mapping.size()));
    EXPECT_EQ(file.error, QString());
    return importRecords(store.session(), file.records, plan, progress);
}

// Writes an export into memory rather than a file, with the test date format, and returns the
// bytes written.
QByteArray exportBytes(const TestStore& store, DataType type, const QStringList& columns,
                       CsvFormat format = CsvFormat{})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeExport(store.db(), ExportPlan{type, columns, format, kDates}, buffer);
    return buffer.data();
}

// The table name is joined into the SQL as it stands, so callers pass only fixed names.
int count(const TestStore& store, const QString& table)
{
    return store.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Adds the category that rental-item imports reference through categoryId.
void addCategory(const TestStore& store, int catId)
{
    store.exec(QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME) VALUES (%1, 'Weekly')").arg(catId));
}

} // namespace

// The cases show the order of the checks. "five", with neither category nor date format, still
// reports the field count. "5" is refused for the missing category before the blank-only format is
// looked at. 33 fields are accepted for customers and 34 refused, and " 1 " is accepted after
// trimming.
TEST(ImportDetails, ChecksInTheirOrder)
{
    struct Case {
        QString fields;
        DataType type;
        bool category;
        QString dateFormat;
        QString refusal;
    };
    const QList<Case> cases = {
        {"33", DataType::Customers, false, "dd/MM/yyyy", ""},
        {" 1 ", DataType::Products, false, "d/M/yy", ""},
        {"40", DataType::Customers, false, "dd/MM/yyyy", "Invalid number of fields entered"},
        {"34", DataType::Customers, false, "dd/MM/yyyy", "Invalid number of fields entered"},
        {"0", DataType::Customers, false, "dd/MM/yyyy", "Invalid number of fields entered"},
        {"five", DataType::RentalItems, false, "", "Invalid number of fields entered"},
        {"5", DataType::RentalItems, false, "", "No rental category selected!"},
        {"5", DataType::RentalItems, true, "  ", "Short Date Format is missing"},
        {"5", DataType::RentalItems, true, "dd/MM/yyyy", ""},
    };
    for (const Case& c : cases) {
        int n = -1;
        EXPECT_EQ(checkImportDetails(c.fields, c.type, c.category, c.dateFormat, &n), c.refusal) << c.fields.toStdString();
        // On acceptance, the trimmed count is written to n.
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(n, c.fields.trimmed().toInt());
        }
    }
}

// Each bad file gives an error naming the first bad line and returns no records at all. The third
// case shows an unquoted comma splitting a name into two fields.
TEST(ImportFile, BadFilesAreRefusedNamingTheLine)
{
    struct Case {
        QByteArray bytes;
        int fields;
        QString error;
    };
    const QList<Case> cases = {
        {"a,b\r\nc\r\n", 2, "Line 2 has 1 field; every record should have 2."},
        {"a,b\nc,d,e\n", 2, "Line 2 has 3 fields; every record should have 2."},
        {"\"Smith, John\",x\nSmith, John,x\n", 2, "Line 2 has 3 fields; every record should have 2."},
        {"", 2, "The file holds no records."},
        {"\r\n\r\n", 1, "The file holds no records."},
        {QByteArray("PK\x03\x04\x14\0\0\0", 8), 1, "Line 1 holds a NUL byte: this is not a text file."},
        {"a,b\nc,\"d\n", 2, "Line 2: a quoted field is not closed before the end of the file."},
        {"Zo\xC3\xAB,x\nB\xE9" "a,y\n", 2,
         "Line 2 holds a character that is not UTF-8, while the rest of the file is UTF-8 text. Save the file as "
         "UTF-8 (CSV UTF-8) and import it again."},
    };
    for (const Case& c : cases) {
        const CsvFile file = readImportText(c.bytes, QLatin1Char(','), c.fields);
        EXPECT_EQ(file.error, c.error) << c.bytes.toStdString();
        EXPECT_TRUE(file.records.isEmpty());
    }
}

// Each record goes into IMPTEMP, one column per field, with columns named "1", "2" and so on.
// Column "4" exists but stays NULL for a three-field record.
TEST(ImportPreview, StagesFileFieldsInNumberedColumnsAndCancelsCleanly)
{
    TestStore store;
    const CsvFile file = readImportText("a,\"b, c\",d\ne,f,g\n", QLatin1Char(','), 3);
    ASSERT_TRUE(stagePreview(store.db(), file.records, 3));
    EXPECT_EQ(count(store, "IMPTEMP"), 2);
    EXPECT_EQ(store.scalar("SELECT \"2\" FROM IMPTEMP WHERE \"1\" = 'a'").toString(), "b, c");
    EXPECT_TRUE(store.scalar("SELECT \"4\" FROM IMPTEMP WHERE \"1\" = 'e'").isNull());

    const CsvFile other = readImportText("x\ny\nz\n", QLatin1Char(','), 1);
    // The progress callback returns false once two records are done, so staging reports failure.
    // The earlier preview rows are left as they were.
    EXPECT_FALSE(stagePreview(store.db(), other.records, 1, [](int done, int) { return done < 2; }));
    EXPECT_EQ(store.scalar("SELECT \"2\" FROM IMPTEMP WHERE \"1\" = 'a'").toString(), "b, c");
}

// Two connections stage into IMPTEMP. The first still sees its own two rows after the second
// stages one, and the second sees only its own "x".
TEST(ImportPreview, EachCounterSeesOnlyItsOwnStagedRows)
{
    TestStore store;
    const auto otherCounter = store.secondCounter();
    const db::Database other = otherCounter->database();
    ASSERT_TRUE(stagePreview(store.db(), readImportText("a\nb\n", QLatin1Char(','), 1).records, 1));
    ASSERT_TRUE(stagePreview(other, readImportText("x\n", QLatin1Char(','), 1).records, 1));
    // The second counter's staging emptied nothing of the first's.
    EXPECT_EQ(count(store, "IMPTEMP"), 2);
    db::Query q(other, QStringLiteral("SELECT \"1\" AS F FROM IMPTEMP"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("F")), QStringLiteral("x"));
    EXPECT_FALSE(q.next());
}

TEST(Import, MembersGetGeneratedIdsConvertedValuesAndPoints)
{
    TestStore store;
    // With the generator at 500, the two new members get the keys 501 and 502.
    store.exec("SET GENERATOR GEN_SUBSCRIBERS_ID TO 500");
    int notified = 0;
    // Counts Members notifications; one import gives exactly one, not one per row.
    QObject::connect(&store.notifier(), &rk::Notifier::changed, [&](rk::Table t) { notified += t == rk::Table::Members; });
    // The header row is skipped through skipFirstRow, and the last field is mapped to "" and so
    // ignored. The quoted last name keeps its comma and its doubled quotes, and blank fields on
    // the second record test NULL and zero.
    const QByteArray text = "Number,First,Last,Born,Balance,Note\r\n"
                            "X-77,Zoë,\"O'Neil, \"\"Jr\"\"\",03/01/1965,-3.25,skip me\r\n"
                            "X-78, Bob ,Lee,, ,\r\n";
    ImportPlan plan;
    plan.mapping = {"ID", "Firstname", "Lastname", "DOB", "AccBal", ""};
    plan.skipFirstRow = true;
    const ImportResult r = importText(store, text, plan);
    ASSERT_EQ(r.status, ImportResult::Imported) << r.reason.toStdString();
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(notified, 1);

    db::Query q(store.db(), "SELECT SUBSID, ID, FIRSTNAME, LASTNAME, DOB, ACCBAL FROM SUBSCRIBERS ORDER BY SUBSID");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt("SUBSID"), 501);
    EXPECT_EQ(q.text("ID"), "501"); // the file's ID is replaced by the key
    EXPECT_EQ(q.text("FIRSTNAME"), "Zoë");
    EXPECT_EQ(q.text("LASTNAME"), "O'Neil, \"Jr\"");
    // "03/01/1965" is read day first.
    EXPECT_EQ(q.date("DOB"), QDate(1965, 1, 3));
    EXPECT_EQ(q.money("ACCBAL"), money::Currency::fromDecimalText("-3.25"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("ID"), "502");
    EXPECT_EQ(q.text("FIRSTNAME"), " Bob "); // texts are taken as they stand
    EXPECT_TRUE(q.isNull("DOB"));
    EXPECT_EQ(q.money("ACCBAL"), money::Currency()); // blank: 0
    EXPECT_FALSE(q.next());
    // Each imported member gets a POINTS row holding zero points.
    EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM POINTS WHERE SUBSID IN (501, 502) AND PTS = 0").toInt(), 2);
}

// Both items take categoryId 7 whatever the file's CatID says ("3" on the first line), are marked
// Available, and get a reference equal to their generated key. The second item's empty price and
// year are accepted.
TEST(Import, RentalItemsTakeTheChosenCategoryAndAreOnTheShelf)
{
    TestStore store;
    addCategory(store, 7);
    ImportPlan plan;
    plan.type = DataType::RentalItems;
    plan.mapping = {"Title", "CatID", "SellPrice", "RelYear"};
    plan.categoryId = 7;
    const ImportResult r = importText(store, "Alien,3,9.99,25/05/1979\nHeat,,,\n", plan);
    ASSERT_EQ(r.status, ImportResult::Imported) << r.reason.toStdString();
    EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM INVENTORY WHERE CATID = 7 AND AVAIL = 'Available' "
                           "AND REF = CAST(FILMID AS VARCHAR(20))").toInt(), 2);
    EXPECT_EQ(db::moneyFromVariant(store.scalar("SELECT SELLPRICE FROM INVENTORY WHERE TITLE = 'Alien'")),
              money::Currency::fromDecimalText("9.99"));
    EXPECT_EQ(store.scalar("SELECT RELYEAR FROM INVENTORY WHERE TITLE = 'Alien'").toDate(), QDate(1979, 5, 25));

    // A header-only file with "Start from second row" stores nothing.
    plan.skipFirstRow = true;
    const ImportResult none = importText(store, "Title,Cat,Price,Year\n", plan);
    EXPECT_EQ(none.status, ImportResult::Imported);
    EXPECT_EQ(none.rows, 0);
    // The header-only import left the two earlier items as the only rows.
    EXPECT_EQ(count(store, "INVENTORY"), 2);
}

TEST(Import, RefusalsNameLineAndFieldAndWriteNothing)
{
    struct Case {
        DataType type;
        QStringList mapping;
        bool generateIds;
        QByteArray text;
        QString reason; // a trailing '*' compares the beginning only
    };
    const QList<Case> cases = {
        {DataType::Customers, {"ID", "Firstname", "DOB"}, false, "A1,Ann,01/02/1990\nA2,Bob,02/03/1991\nA3,Cy,31/02/1990\n",
         "Line 3, field 3 (DOB): \"31/02/1990\" is not a date in the format dd/MM/yyyy."},
        {DataType::Products, {"ID", "Name", "Price", "StockLevel"}, false, "P1,Tea,1.50,4\nP2,Cake,2,lots\n",
         "Line 2, field 4 (StockLevel): \"lots\" is not a whole number."},
        {DataType::Products, {"ID", "Name", "Price", "StockLevel"}, false, "P1,Tea,1.50,40000\n",
         "Line 1, field 4 (StockLevel): \"40000\" is out of range."},
        // Amounts are read exactly as the export writes them, or refused.
        {DataType::Products, {"ID", "Name", "Price"}, false, "P1,Tea,1.50\nP2,Cake,$4.99\n",
         "Line 2, field 3 (Price): \"$4.99\" is not an amount (digits with a decimal point)."},
        {DataType::Products, {"ID", "Name", "Price"}, false, "P1,Tea,\"12,50\"\n",
         "Line 1, field 3 (Price): \"12,50\" is not an amount (digits with a decimal point)."},
        {DataType::Products, {"ID", "Name", "Price"}, false, "P1,Tea,\"1,234.50\"\n",
         "Line 1, field 3 (Price): \"1,234.50\" is not an amount (digits with a decimal point)."},
        {DataType::Products, {"ID", "Name", "Price"}, false, "P1,Tea,NaN\n",
         "Line 1, field 3 (Price): \"NaN\" is not an amount (digits with a decimal point)."},
        {DataType::Products, {"ID", "Name", "Price"}, false, "P1,Tea,1e300\n",
         "Line 1, field 3 (Price): \"1e300\" is out of range."},
        {DataType::Products, {"ID", "Name", "Price", "UnitCost"}, false, "P1,Tea,1,-inf\n",
         "Line 1, field 4 (UnitCost): \"-inf\" is not an amount (digits with a decimal point)."},
        {DataType::Customers, {"ID", "AccBal"}, false, "M1,1.5.0\n",
         "Line 1, field 2 (AccBal): \"1.5.0\" is not an amount (digits with a decimal point)."},
        {DataType::Customers, {"ID", "DOB"}, false, "M1,01/01/0001\n",
         "Line 1, field 2 (DOB): \"01/01/0001\" is out of range (from 01/01/1800 to 31/12/2199)."},
        // A long bad value is quoted in part.
        {DataType::Customers, {"ID", "DOB"}, false, "M1," + QByteArray(1 << 20, '7') + "\n",
         "Line 1, field 2 (DOB): \"" + QString(40, QLatin1Char('7')) + "...\" is not a date in the format dd/MM/yyyy."},
        {DataType::Products, {"ID", "Name", "Price"}, true, "P1,Tea,1\nP2,,2\n", "Line 2, field 2 (Name): a value is needed."},
        {DataType::Products, {"ID", "Price"}, true, "P1,1\n", "No file field is mapped to Name, which every record of Products needs."},
        {DataType::Customers, {"ID", "Initial"}, true, "M1,A\nM2,AB\n", "Line 2, field 2 (Initial): the text has 2 characters; the column holds 1."},
        {DataType::Customers, {"Firstname", "Firstname"}, true, "a,b\n", "Field 1 and field 2 are both mapped to Firstname."},
        {DataType::Customers, {"Password"}, true, "x\n", "Field 1: Customers has no column Password."},
        {DataType::Customers, {"ID", "Lastname"}, false, "K1,Ann\nk1,Bob\n", "Line 2: *"}, // the unique member ID
    };
    // A fresh store per case keeps one refusal from affecting the next.
    for (const Case& c : cases) {
        TestStore store;
        store.exec("INSERT INTO SUBSCRIBERS (SUBSID, ID) VALUES (1, 'OLD')");
        store.exec("SET GENERATOR GEN_SUBSCRIBERS_ID TO 1");
        ImportPlan plan;
        plan.type = c.type;
        plan.mapping = c.mapping;
        plan.generateIds = c.generateIds;
        const ImportResult r = importText(store, c.text, plan);
        EXPECT_EQ(r.status, ImportResult::Refused) << c.text.toStdString();
        if (c.reason.endsWith('*'))
            EXPECT_TRUE(r.reason.startsWith(c.reason.chopped(1))) << r.reason.toStdString();
        else
            EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(count(store, "SUBSCRIBERS") + count(store, "PRODUCTS") + count(store, "POINTS"), 1)
            << c.text.toStdString();
    }
}

// Initial holds one character. The value below is two UTF-16 units in a QString but one character,
// and it must be accepted and stored whole.
TEST(Import, TextLengthsCountCharactersNotUnits)
{
    TestStore store;
    ImportPlan plan;
    plan.mapping = {"ID", "Initial"};
    plan.generateIds = false;
    // One character beyond the basic plane: two UTF-16 units, one character.
    const ImportResult r = importText(store, "M1,\xF0\x9F\x98\x80\n", plan);
    ASSERT_EQ(r.status, ImportResult::Imported) << r.reason.toStdString();
    EXPECT_EQ(store.scalar("SELECT \"INITIAL\" FROM SUBSCRIBERS WHERE ID = 'M1'").toString(),
              QString::fromUtf8("\xF0\x9F\x98\x80"));
}

TEST(Import, CancelledHalfWayWritesNothing)
{
    TestStore store;
    ImportPlan plan;
    plan.mapping = {"Lastname"};
    // The callback sees the total of four records and cancels once three are done. Even the rows
    // handled before that are not kept.
    const ImportResult r = importText(store, "a\nb\nc\nd\n", plan, [](int done, int total) {
        EXPECT_EQ(total, 4);
        return done < 3;
    });
    EXPECT_EQ(r.status, ImportResult::Cancelled);
    EXPECT_EQ(count(store, "SUBSCRIBERS"), 0);
    EXPECT_EQ(count(store, "POINTS"), 0);
}

// M1 comes first although it was inserted second. A NULL date is written as "", -12.5 keeps no
// trailing zero, zero is written as "0", and no header line is written.
TEST(Export, WritesQuotedValuesInTheChosenOrderWithoutHeader)
{
    TestStore store;
    store.exec("INSERT INTO SUBSCRIBERS (SUBSID, ID, LASTNAME, DOB, ACCBAL) "
               "VALUES (2, 'M2', 'Lee', NULL, 0)");
    store.exec("INSERT INTO SUBSCRIBERS (SUBSID, ID, LASTNAME, DOB, ACCBAL) "
               "VALUES (1, 'M1', 'O\"Brien, Pat', '1965-03-01', -12.5)");
    const QStringList columns = {"Lastname", "ID", "DOB", "AccBal"};
    EXPECT_EQ(exportBytes(store, DataType::Customers, columns),
              QByteArray("\"O\"\"Brien, Pat\",\"M1\",\"01/03/1965\",\"-12.5\"\r\n"
                         "\"Lee\",\"M2\",\"\",\"0\"\r\n"));
    // Here the quote comes from " 'x " as ' and the separator from " ;" as ;. Texts that are blank
    // or empty fall back to a double quote and a comma.
    EXPECT_EQ(exportBytes(store, DataType::Customers, {"ID", "Lastname"}, exportFormat(" 'x ", " ;")),
              QByteArray("'M1';'O\"Brien, Pat'\r\n'M2';'Lee'\r\n"));
    const CsvFormat blank = exportFormat("  ", "");
    EXPECT_EQ(blank.quote, QLatin1Char('"'));
    EXPECT_EQ(blank.separator, QLatin1Char(','));
}

// An older store's full card numbers leave only masked; a file's numbers
// come in as their last four digits.
TEST(Export, CardNumbersLeaveMaskedAndComeInAsTheirLastFourDigits)
{
    // The stored full number leaves only as "**** 1234", and NULL leaves as "". On import, the
    // hyphenated number keeps its last four digits "0004", and an empty field stays NULL.
    TestStore store;
    store.exec("SET GENERATOR GEN_SUBSCRIBERS_ID TO 2");
    store.exec("INSERT INTO SUBSCRIBERS (SUBSID, ID, \"CREDIT CARD\") VALUES (1, 'M1', '4111 1111 1111 1234')");
    store.exec("INSERT INTO SUBSCRIBERS (SUBSID, ID, \"CREDIT CARD\") VALUES (2, 'M2', NULL)");
    EXPECT_EQ(exportBytes(store, DataType::Customers, {"ID", "Credit Card"}),
              QByteArray("\"M1\",\"**** 1234\"\r\n\"M2\",\"\"\r\n"));

    ImportPlan plan;
    plan.mapping = {"ID", "Credit Card"};
    plan.generateIds = false;
    const ImportResult r = importText(store, "N3,5500-0000-0000-0004\r\nN4,\r\n", plan);
    ASSERT_EQ(r.status, ImportResult::Imported) << r.reason.toStdString();
    EXPECT_EQ(store.scalar("SELECT \"CREDIT CARD\" FROM SUBSCRIBERS WHERE ID = 'N3'").toString(), "0004");
    EXPECT_TRUE(store.scalar("SELECT \"CREDIT CARD\" FROM SUBSCRIBERS WHERE ID = 'N4'").isNull());
}

// exportToFile returns an empty string on success. When the callback cancels, it reports through
// `cancelled`, still returns an empty string, and leaves the earlier file byte for byte even
// though a name changed. A path inside a missing folder gives a non-empty error.
TEST(Export, FileIsReplacedOnlyWhenWrittenWhole)
{
    TestStore store;
    store.exec("INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE) VALUES (1, 'P1', 'Tea', 1.5)");
    store.exec("INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE) VALUES (2, 'P2', 'Cake', 2)");
    QTemporaryDir dir;
    const QString path = dir.filePath("out.csv");
    const ExportPlan plan{DataType::Products, {"Name", "Price"}, CsvFormat{}, kDates};
    ASSERT_EQ(exportToFile(store.db(), plan, path), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    f.close();
    EXPECT_EQ(written, QByteArray("\"Tea\",\"1.5\"\r\n\"Cake\",\"2\"\r\n"));

    bool cancelled = false;
    store.exec("UPDATE PRODUCTS SET NAME = 'Coffee' WHERE PRODID = 1");
    EXPECT_EQ(exportToFile(store.db(), plan, path, [](int, int) { return false; }, &cancelled), QString());
    EXPECT_TRUE(cancelled);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);
    EXPECT_NE(exportToFile(store.db(), plan, dir.filePath("missing/out.csv")), QString());
}

// Export from the demo store (with awkward values added), import into an
// empty store, export again: the two files are the same, byte for byte.
TEST(RoundTrip, DemoStoreMembersItemsAndProductsSurviveExportAndImport)
{
    // The added rows hold commas, doubled quotes, a CRLF and a semicolon inside an address,
    // non-ASCII letters and a negative balance.
    TestStore from;
    db::fillDemoStore(from.db(), QDate(2026, 12, 13));
    db::Query(from.db(), "INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, ADDRESS, DOB, ACCBAL) "
                         "VALUES (90001, 'Q-1', :f, :l, :a, '1965-03-01', -12.5)")
        .bind("f", QStringLiteral("Zoë Łukasz"))
        .bind("l", QStringLiteral("Smith, \"Jr\""))
        .bind("a", QStringLiteral("12 High St\r\nFlat 2; rear"))
        .exec();
    db::Query(from.db(), "INSERT INTO INVENTORY (FILMID, REF, TITLE, SELLPRICE, COSTPRICE) VALUES (90001, 'T-1', :t, 3.5, 1)")
        .bind("t", QStringLiteral("The \"Best\" Film, Part 2"))
        .exec();
    db::Query(from.db(), "INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, STOCKLEVEL, UNITCOST) VALUES (90001, 'P-1', :n, 2.99, 7, 1.25)")
        .bind("n", QStringLiteral("Crème brûlée, 5\" box"))
        .exec();

    TestStore to;
    addCategory(to, 3);
    // For each type, every column is exported, imported into the second store with IDs taken from
    // the file, and exported again; the two texts must match exactly. CatID is left out because
    // imported items take category 3, not the demo's categories.
    for (DataType type : {DataType::Customers, DataType::RentalItems, DataType::Products}) {
        QStringList columns = tableSpec(type).columnNames();
        if (type == DataType::RentalItems)
            columns.removeAll("CatID"); // imported items take the chosen category
        const QByteArray first = exportBytes(from, type, columns);
        // The file must hold more than three line ends, so the round trip does not pass on an
        // almost empty table.
        ASSERT_GT(first.count('\n'), 3);

        ImportPlan plan;
        plan.type = type;
        plan.mapping = columns;
        plan.generateIds = false;
        plan.dateFormat = kDates;
        plan.categoryId = 3;
        const CsvFile file = readImportText(first, QLatin1Char(','), int(columns.size()));
        ASSERT_EQ(file.error, QString());
        const ImportResult r = importRecords(to.session(), file.records, plan);
        ASSERT_EQ(r.status, ImportResult::Imported) << r.reason.toStdString();
        EXPECT_EQ(QString::fromUtf8(exportBytes(to, type, columns)), QString::fromUtf8(first))
            << tableSpec(type).caption.toStdString();
    }
    // The stored values, and not just the exported text, come back intact.
    EXPECT_EQ(to.scalar("SELECT ADDRESS FROM SUBSCRIBERS WHERE ID = 'Q-1'").toString(), "12 High St\r\nFlat 2; rear");
    EXPECT_EQ(to.scalar("SELECT LASTNAME FROM SUBSCRIBERS WHERE ID = 'Q-1'").toString(), "Smith, \"Jr\"");
    EXPECT_EQ(to.scalar("SELECT FIRSTNAME FROM SUBSCRIBERS WHERE ID = 'Q-1'").toString(), "Zoë Łukasz");
    EXPECT_EQ(to.scalar("SELECT TITLE FROM INVENTORY WHERE REF = 'T-1'").toString(), "The \"Best\" Film, Part 2");
    EXPECT_EQ(to.scalar("SELECT NAME FROM PRODUCTS WHERE ID = 'P-1'").toString(), "Crème brûlée, 5\" box");
    EXPECT_EQ(count(to, "SUBSCRIBERS"), count(from, "SUBSCRIBERS"));
    EXPECT_EQ(count(to, "INVENTORY"), count(from, "INVENTORY"));
    EXPECT_EQ(count(to, "PRODUCTS"), count(from, "PRODUCTS"));
}

namespace {

// The records of an exported text with field `field` of the record on line
// `line` replaced by `value`, written back the way the export writes.
QByteArray withFieldChanged(const QByteArray& exported, int line, int field, const QString& value)
{
    // The exported text is parsed with the default format and every record is rewritten with CRLF
    // after it as UTF-8. `line` is a record's start line, so it equals the record number only
    // while no field holds a line break.
    QList<CsvRecord> records = parseCsv(QString::fromUtf8(exported), CsvFormat{});
    QByteArray out;
    for (CsvRecord& r : records) {
        if (r.line == line)
            r.fields[field] = value;
        out += (formatCsvRecord(r.fields, CsvFormat{}) + QStringLiteral("\r\n")).toUtf8();
    }
    return out;
}

// Builds a plan that maps every column in table order, takes IDs from the file, and uses the test
// date format and category 3.
ImportPlan everyColumn(DataType type)
{
    ImportPlan plan;
    plan.type = type;
    plan.mapping = tableSpec(type).columnNames();
    plan.generateIds = false;
    plan.dateFormat = kDates;
    plan.categoryId = 3;
    return plan;
}

} // namespace

// Every column of the demo store's members, items and products exported,
// one field changed in each file, imported back with "update": only that
// field changed and no row added; the same file into an empty store gives
// the same rows.
TEST(RoundTrip, EveryColumnExportedChangedAndImportedWithUpdateChangesOnlyThatField)
{
    TestStore from;
    db::fillDemoStore(from.db(), QDate(2026, 12, 13));
    // Fills three columns the demo leaves empty on one member, so the round trip covers them too.
    from.exec("UPDATE SUBSCRIBERS SET \"EXPIRY DATE\" = '2027-06-30', COMMENT = 'Pays late', "
              "CCEXPIRY = '2028-01-31' WHERE SUBSID = (SELECT MIN(SUBSID) FROM SUBSCRIBERS)");
    struct Change {
        DataType type;
        const char* column;
        const char* value;
    } const changes[] = {
        {DataType::Customers, "Tel", "555-0199"},
        {DataType::RentalItems, "Title", "Alien (Director's Cut)"},
        {DataType::Products, "Price", "4.75"},
    };
    TestStore empty;
    addCategory(empty, 3);
    for (const Change& c : changes) {
        const TableSpec& spec = tableSpec(c.type);
        SCOPED_TRACE(spec.caption.toStdString());
        const QStringList columns = spec.columnNames();
        const QByteArray exported = exportBytes(from, c.type, columns);
        // Line ends are counted as records. The check against the row count confirms that each
        // record sits on one line.
        const int records = int(exported.count('\n'));
        const int rowsBefore = count(from, spec.table);
        ASSERT_EQ(records, rowsBefore);
        const QByteArray changed =
            withFieldChanged(exported, 2, int(columns.indexOf(QString::fromLatin1(c.column))), QString::fromUtf8(c.value));
        ASSERT_NE(changed, exported);

        // Without "update" every record is a duplicate: refused, nothing written.
        ImportPlan plan = everyColumn(c.type);
        const ImportResult refused = importText(from, changed, plan);
        EXPECT_EQ(refused.status, ImportResult::Refused);
        EXPECT_TRUE(refused.reason.startsWith(QStringLiteral("Line 1: the %1 \"")
                                                  .arg(c.type == DataType::RentalItems ? "reference" : "ID")))
            << refused.reason.toStdString();
        EXPECT_TRUE(refused.reason.endsWith(QStringLiteral("Nothing was imported."))) << refused.reason.toStdString();
        EXPECT_EQ(exportBytes(from, c.type, columns), exported);

        // With "update", all lines are updated and none added, and the row count stays the same.
        // The export then equals the changed file, so only the one field differs.
        plan.updateExisting = true;
        const ImportResult updated = importText(from, changed, plan);
        ASSERT_EQ(updated.status, ImportResult::Imported) << updated.reason.toStdString();
        EXPECT_TRUE(updated.addedLines.isEmpty());
        EXPECT_EQ(updated.updatedLines.size(), records);
        // The updated lines are summed up as the single range 1-N.
        EXPECT_EQ(updated.summary(spec.caption), QStringLiteral("%1: none added, %2 updated (lines 1-%2), none refused.")
                                                     .arg(spec.caption)
                                                     .arg(records));
        EXPECT_EQ(count(from, spec.table), rowsBefore);
        EXPECT_EQ(QString::fromUtf8(exportBytes(from, c.type, columns)), QString::fromUtf8(changed));

        // The same file into an empty store: the same rows (new rental
        // items all take the category chosen in the wizard).
        const ImportResult added = importText(empty, changed, everyColumn(c.type));
        ASSERT_EQ(added.status, ImportResult::Imported) << added.reason.toStdString();
        EXPECT_EQ(added.addedLines.size(), records);
        QStringList compared = columns;
        if (c.type == DataType::RentalItems)
            compared.removeAll(QStringLiteral("CatID"));
        EXPECT_EQ(QString::fromUtf8(exportBytes(empty, c.type, compared)),
                  QString::fromUtf8(exportBytes(from, c.type, compared)));
    }
    // The expiry date and comment set on the source member reached the empty store.
    EXPECT_EQ(empty.scalar("SELECT COMMENT FROM SUBSCRIBERS WHERE \"EXPIRY DATE\" = '2027-06-30'").toString(),
              QStringLiteral("Pays late"));
}

// Two records with one ID in a file, and an ID already stored: each line
// named, never the engine's words; new and updated lines summed up.
TEST(Import, DuplicatesAreRefusedNamingTheLineAndUpdatesAreSummed)
{
    TestStore store;
    // GEN_ID takes the key from the generator, so later generated keys do not collide with it.
    store.exec("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME) VALUES (GEN_ID(GEN_SUBSCRIBERS_ID, 1), 'M1', 'Ann')");
    ImportPlan plan;
    plan.type = DataType::Customers;
    plan.mapping = QStringList{"ID", "Firstname"};
    plan.generateIds = false;

    ImportResult r = importText(store, "M2,Bob\r\nm1,Cy\r\nM3,Di\r\nM2,Ed\r\n", plan);
    EXPECT_EQ(r.status, ImportResult::Refused);
    EXPECT_EQ(r.reason, QStringLiteral("Line 2: the ID \"m1\" is already in the store.\n"
                                       "Line 4: the ID \"M2\" is also on line 1.\n"
                                       "Tick \"Update the record with the same ID\" to update them.\n"
                                       "Nothing was imported."));
    EXPECT_EQ(count(store, "SUBSCRIBERS"), 1);

    plan.updateExisting = true;
    // With "update", m1 changes the stored member's first name to Cy, while M2 and M3 are added,
    // making three members.
    r = importText(store, "M2,Bob\r\nm1,Cy\r\nM3,Di\r\n", plan);
    ASSERT_EQ(r.status, ImportResult::Imported) << r.reason.toStdString();
    EXPECT_EQ(r.summary(QStringLiteral("Customers")),
              QStringLiteral("Customers: 2 added (lines 1, 3), 1 updated (line 2), none refused."));
    EXPECT_EQ(store.scalar("SELECT FIRSTNAME FROM SUBSCRIBERS WHERE LOWER(ID) = 'm1'").toString(), QStringLiteral("Cy"));
    EXPECT_EQ(count(store, "SUBSCRIBERS"), 3);
    EXPECT_EQ(count(store, "POINTS"), 3);
    // lineRanges sorts the numbers and merges consecutive runs: {9, 2, 3, 4, 7} becomes "2-4, 7,
    // 9".
    EXPECT_EQ(lineRanges({9, 2, 3, 4, 7}), QStringLiteral("2-4, 7, 9"));
}
