// The writers on filled reports: the pages read back with pdftotext (title,
// captions on every page, group headers, rows, footer, "Page N" and the
// print date), the web page parsed as a table per band, and the Rich Text
// read back with unrtf.

#include "reports/tests/reportstore.h"
#include "pos/tests/pdfread.h"
#include "reports/reportlist.h"
#include "reports/reportmodule.h"
#include "reports/writers.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace rk;
using namespace rk::reports;

namespace {

// Going by the expected pages, this adds the films Dune, Fargo and Eraser. Transaction 4 holds
// Dune and Fargo for member M8, due 1/7 at 18:00, and transaction 5 holds Eraser for M7, due 1/8.
class WritersTest : public test::ReportStore {
protected:
    WritersTest()
    {
        item(4, QStringLiteral("V4"), QStringLiteral("Dune"), 3);
        item(5, QStringLiteral("V5"), QStringLiteral("Fargo"), 3);
        item(6, QStringLiteral("V6"), QStringLiteral("Eraser"), 3);
        trans(4, 8, QDate(2026, 1, 5));
        line(4, 4, wallTime(QDate(2026, 1, 7), QTime(18, 0)));
        line(4, 5, wallTime(QDate(2026, 1, 7), QTime(18, 0)));
        trans(5, 7, QDate(2026, 1, 5));
        line(5, 6, wallTime(QDate(2026, 1, 8), QTime(18, 0)));
    }

    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Lines of a page with runs of blanks squeezed to one.
    static QStringList squeezed(const QString& page)
    {
        QStringList out;
        for (const QString& l : page.split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty())
                out << l.simplified();
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(WritersTest, RentalListPageCarriesEveryBand)
{
    const Report r = ReportModule(store.session()).rentalList(RentalList::Today);
    writeReportFile(r, FileFormat::Pdf, file("today.pdf"));
    const QStringList pages = test::pdfPagesText(file("today.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = squeezed(pages[0]);
    // The rows are ordered by title, and each row carries its own transaction's header. That is
    // why M8's transaction 4 appears once before M7's and once after it.
    const QStringList expected = {
        "Today's Rentals",
        "Name: Bob Ray Tel: 555-0108 ID: M8 Trans #: 4",
        "Ref # Title Rented Due",
        "V4 Dune 1/5/26 1/7/26 6:00 PM",
        "Name: Ann Lee Tel: 555-0107 ID: M7 Trans #: 5",
        "Ref # Title Rented Due",
        "V6 Eraser 1/5/26 1/8/26 6:00 PM",
        "Name: Bob Ray Tel: 555-0108 ID: M8 Trans #: 4",
        "Ref # Title Rented Due",
        "V5 Fargo 1/5/26 1/7/26 6:00 PM",
        "Page 1 1/5/26",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(WritersTest, LongListRepeatsItsCaptionsOnEveryPageAndEndsWithTheCount)
{
    // Adds 70 members on top of the store's own three, for 73 rows. The zero-padded last names
    // keep them in a fixed order.
    for (int i = 0; i < 70; ++i)
        db::Query(store.db(), QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, ACCBAL) "
                                             "VALUES (:s, :id, 'Zed', :last, 1)"))
            .bind(QStringLiteral("s"), 100 + i)
            .bind(QStringLiteral("id"), QStringLiteral("Z%1").arg(i))
            .bind(QStringLiteral("last"), QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')))
            .exec();
    const Report r = ReportModule(store.session()).members();
    int started = 0;
    // The page callback must be called once for each page, numbered 1, 2, 3 and so on. started
    // ends up equal to the number of pages.
    writeReportFile(r, FileFormat::Pdf, file("members.pdf"), [&](int page) { EXPECT_EQ(page, ++started); });
    const QStringList pages = test::pdfPagesText(file("members.pdf"));
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(started, pages.size());
    int rows = 0;
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const QStringList lines = squeezed(pages[p]);
        ASSERT_GE(lines.size(), 3);
        // The title appears only on the first page, while the caption line opens every page,
        // directly under the title on page one.
        EXPECT_EQ(lines.contains(QStringLiteral("Customers")), p == 0);
        EXPECT_EQ(lines[p == 0 ? 1 : 0], QStringLiteral("ID Name Tel Address Acc. Balance"));
        EXPECT_EQ(lines.last(), QStringLiteral("Page %1 1/5/26").arg(p + 1));
        for (const QString& l : lines)
            rows += l.startsWith(QLatin1Char('Z')) || l.startsWith(QLatin1Char('M'));
    }
    EXPECT_EQ(rows, 73);
    const QStringList last = squeezed(pages.last());
    // The count line sits just above the "Page N" footer on the last page.
    EXPECT_EQ(last[last.size() - 2], QStringLiteral("Total number of Customers: 73"));
}

// The tables of a web page: each one's class and its rows of cell texts.
struct HtmlTable {
    QString cls;
    QList<QStringList> rows;
};

// Walks the page as XML, so it must be well-formed. A table starts a new entry, a tr adds a row to
// the newest table, and each td or th adds its text to that row. h1 and h2 texts are collected
// into headings.
QList<HtmlTable> htmlTables(const QString& html, QStringList* headings)
{
    QList<HtmlTable> tables;
    QXmlStreamReader x(html);
    QString cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString n = x.name().toString();
            if (n == QLatin1String("table"))
                tables << HtmlTable{x.attributes().value(QLatin1String("class")).toString(), {}};
            else if (n == QLatin1String("tr"))
                tables.last().rows << QStringList();
            else if (n == QLatin1String("td") || n == QLatin1String("th"))
                tables.last().rows.last() << x.readElementText();
            else if (n == QLatin1String("h1") || n == QLatin1String("h2"))
                *headings << x.readElementText();
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return tables;
}

TEST_F(WritersTest, WebPageHasATablePerBand)
{
    ReportModule module(store.session());
    module.setRange({QDate(2026, 1, 5), QDate(2026, 1, 5)});
    QStringList headings;
    const QList<HtmlTable> tables = htmlTables(reportHtml(module.rentalList(RentalList::Period)), &headings);
    EXPECT_EQ(headings, QStringList({"Rentals Report", "From 1/5/26 To 1/5/26"}));
    // Each of the three groups gives two tables, a group header and a detail table, so tables[3]
    // holds the second group's rows, with Eraser.
    ASSERT_EQ(tables.size(), 6);
    EXPECT_EQ(tables[0].cls, QStringLiteral("group"));
    EXPECT_EQ(tables[0].rows, QList<QStringList>({{"Name:", "Bob Ray", "Tel:", "555-0108", "ID:", "M8", "Trans #:", "4"}}));
    EXPECT_EQ(tables[1].cls, QStringLiteral("detail"));
    EXPECT_EQ(tables[1].rows,
              QList<QStringList>({{"Ref #", "Title", "Rented", "Due"}, {"V4", "Dune", "1/5/26", "1/7/26 6:00 PM"}}));
    EXPECT_EQ(tables[3].rows.value(1).value(1), QStringLiteral("Eraser"));

    headings.clear();
    const QList<HtmlTable> debt = htmlTables(reportHtml(module.customersInDebt()), &headings);
    EXPECT_EQ(headings, QStringList({"Customers in Debt"}));
    ASSERT_EQ(debt.size(), 2);
    // Only M7 is in debt. The footer table carries both the customer count and the total.
    EXPECT_EQ(debt[0].rows, QList<QStringList>({{"ID", "Name", "Amount"}, {"M7", "Ann Lee", "0.40"}}));
    EXPECT_EQ(debt[1].cls, QStringLiteral("footer"));
    EXPECT_EQ(debt[1].rows, QList<QStringList>({{"Total number of Customers:", "1"}, {"Total:", "0.40"}}));
}

TEST_F(WritersTest, RichTextReadsBackBandByBand)
{
    // A name with ë checks that characters outside ASCII come through the RTF writer and back.
    exec("UPDATE SUBSCRIBERS SET FIRSTNAME = 'Zoë' WHERE SUBSID = 7");
    writeReportFile(ReportModule(store.session()).rentalList(RentalList::Current), FileFormat::Rtf, file("c.rtf"));
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), file("c.rtf")});
    ASSERT_TRUE(unrtf.waitForFinished(30000));
    QStringList lines;
    // unrtf writes the document's 8-bit code page.
    for (const QString& l : QString::fromLatin1(unrtf.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty() && !l.startsWith(QLatin1String("###")) && !l.startsWith(QLatin1String("---")))
            lines << l.simplified();
    const QStringList expected = {
        "Current Rentals",
        "Name: Bob Ray Tel: 555-0108 ID: M8 Trans #: 4",
        "Ref # Title Rented Due",
        "V4 Dune 1/5/26 1/7/26 6:00 PM",
        "Name: Zoë Lee Tel: 555-0107 ID: M7 Trans #: 5",
        "Ref # Title Rented Due",
        "V6 Eraser 1/5/26 1/8/26 6:00 PM",
        "Name: Bob Ray Tel: 555-0108 ID: M8 Trans #: 4",
        "Ref # Title Rented Due",
        "V5 Fargo 1/5/26 1/7/26 6:00 PM",
        "1/5/26",
    };
    EXPECT_EQ(lines, expected);
}

// The lines a filled report should read back as, band by band: the
// title, the subtitle, captions (once, or after every group header), each
// group's header and rows, and the footer's labels with their figures.
QStringList bandLines(const Report& r)
{
    QStringList captions;
    for (const Column& c : r.columns)
        captions << c.caption;
    QStringList lines{r.title};
    if (!r.subtitle.isEmpty())
        lines << r.subtitle;
    // A layout without captions (the revenue summary, the voids) shows
    // only the rule under them.
    const QString captionLine = captions.join(QLatin1Char(' ')).trimmed();
    // Captions are printed once under the title, unless the report repeats them for each group and
    // has at least one group. An empty caption line adds nothing.
    if ((!r.captionsPerGroup || r.groups.isEmpty()) && !captionLine.isEmpty())
        lines << captionLine;
    for (const Group& g : r.groups) {
        // Groups without a header text add no header line.
        if (!g.header.isEmpty())
            lines << test::ReportStore::headerText(g);
        if (r.captionsPerGroup)
            lines << captionLine;
        for (const QStringList& row : g.rows)
            lines << row.join(QLatin1Char(' ')).simplified();
    }
    for (const FooterLine& f : r.footer)
        lines << f.label + QLatin1Char(' ') + f.value;
    return lines;
}

TEST_F(WritersTest, EveryReportWritesEveryBandInEachFormat)
{
    // These rows give every report kind at least one row. Transaction 7 has one film overdue and
    // one due tonight, relative to 1/5.
    exec("INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, STOCKLEVEL, REORDERLEVEL) VALUES (1, 'P1', 'Candy', 0.5, 3, 1)");
    exec("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE, DUEDATE) VALUES (1, 8, 4, '2026-01-05', '2026-01-07')");
    trans(6, 7, QDate(2026, 1, 5), "2.00");
    exec("INSERT INTO RENEWALS (RENID, TRANSID, FILMID, RENTED, OLDDUE, NEWDUE) "
         "VALUES (1, 6, 6, '2026-01-05', '2026-01-08 18:00', '2026-01-10 18:00')");
    trans(7, 9, QDate(2026, 1, 2));
    line(7, 4, wallTime(QDate(2026, 1, 4), QTime(18, 0)));  // overdue
    line(7, 5, wallTime(QDate(2026, 1, 5), QTime(20, 0)));  // due tonight
    exec("INSERT INTO PREPAID (PREPID, TRANSID, AMOUNT, PTS) VALUES (1, 6, 10, 5)");
    exec("INSERT INTO SALES (TRANSREF, PRODID, QTY, SUBTOTAL, TOTAL, RENTALSALE, PRODUCT) "
         "VALUES (6, 1, 2, 1, 1, 0, 'Candy')");
    exec("INSERT INTO DELTRANS (DTID, DDATE, DWID, TRANSID, WID, TDATE, SUBSID, SUBTOTAL, TOTAL) "
         "VALUES (1, '2026-01-05', 1, 3, 1, '2026-01-04', 8, 4, 4)");
    // Making every transaction a cash payment by worker 1 gives the cash-up style reports rows to
    // show.
    exec("UPDATE TRANS SET CASH = TOTAL, TENDERED = TOTAL, WID = 1");
    ReportModule module(store.session());
    module.setRange({QDate(2026, 1, 1), QDate(2026, 1, 5)});
    int written = 0;
    for (const EntryInfo& e : reportEntries()) {
        const std::optional<Report> r = entryReport(module, e.entry, 0);
        // Only entries that are available and not graphs produce a report to write.
        ASSERT_EQ(r.has_value(), e.available && !e.graph) << e.caption.toStdString();
        if (!r)
            continue;
        SCOPED_TRACE(e.caption.toStdString());
        ++written;
        EXPECT_GT(r->rowCount(), 0);
        const QStringList expected = bandLines(*r);

        writeReportFile(*r, FileFormat::Pdf, file("r.pdf"));
        const QStringList pages = test::pdfPagesText(file("r.pdf"));
        ASSERT_EQ(pages.size(), 1);
        // The PDF is compared as one page, adding "Page 1" and the print date after the bands.
        EXPECT_EQ(squeezed(pages[0]), expected + QStringList{QStringLiteral("Page 1 1/5/26")});

        QStringList headings;
        QStringList html;
        for (const HtmlTable& t : htmlTables(reportHtml(*r), &headings))
            for (const QStringList& row : t.rows)
                html << row.join(QLatin1Char(' ')).simplified();
        // The web page must give the same lines in the same order: its headings, then each table's
        // rows.
        EXPECT_EQ(headings + html, expected);

        writeReportFile(*r, FileFormat::Rtf, file("r.rtf"));
        QProcess unrtf;
        unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), file("r.rtf")});
        ASSERT_TRUE(unrtf.waitForFinished(30000));
        QStringList rtf;
        for (const QString& l : QString::fromLatin1(unrtf.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty() && !l.startsWith(QLatin1String("###")) && !l.startsWith(QLatin1String("---")))
                rtf << l.simplified();
        EXPECT_EQ(rtf, expected + QStringList{QStringLiteral("1/5/26")});
    }
    // This is how many of the listed entries give a written report with this data.
    EXPECT_EQ(written, 19);
}

} // namespace
