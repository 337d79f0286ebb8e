// The graph windows on the offscreen platform: the bars are the SQL sums
// per period, the labels and axes carry the graph's texts and formats, the
// grouping buttons regroup, and the chart prints to a PDF and saves as a
// PNG (kept in the build folder's screenshots to be looked at).

#include "reports/graphs/graphwindows.h"
#include "reports/tests/reportstore.h"
#include "pos/tests/pdfread.h"
#include "testsupport/keyboardrules.h"

#include <QAbstractAxis>
#include <QBarSet>
#include <QChart>
#include <QApplication>
#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QTest>

using namespace rk;
using namespace rk::reports;

namespace {

// Builds one rental item and five transactions across three months and two years, one with a
// negative subtotal. Each transaction gets `lines` FILMLOG rows, so the rentals graph has counts
// to show.
class GraphWindowTest : public test::ReportStore {
protected:
    GraphWindowTest()
    {
        item(1, QStringLiteral("V1"), QStringLiteral("Alien"), 3);
        // Transaction ids run 1..5 in the order of the table below, so each UPDATE can find its
        // row by `id`.
        int id = 0;
        // Revenue in three months of two years, one negative day.
        const struct {
            QDate day;
            const char* subtotal;
            int lines;
        } days[] = {{QDate(2025, 11, 3), "1234.50", 2}, {QDate(2025, 11, 20), "15.25", 1},
                    {QDate(2025, 12, 24), "-40.00", 0}, {QDate(2026, 1, 2), "300.00", 4},
                    {QDate(2026, 1, 5), "12.75", 1}};
        for (const auto& d : days) {
            trans(++id, 7, d.day);
            // trans() fills only TOTAL, and the revenue graph sums SUBTOTAL, so SUBTOTAL is set
            // here afterwards. The text goes through Currency, so "-40.00" is stored exactly.
            db::Query(store.db(), QStringLiteral("UPDATE TRANS SET SUBTOTAL = :s WHERE TRANSID = :t"))
                .bind(QStringLiteral("s"), money::Currency::fromDecimalText(QString::fromLatin1(d.subtotal)))
                .bind(QStringLiteral("t"), id)
                .exec();
            // Each line falls due two days after its transaction. The counts add to 2+1+0+4+1 = 8
            // FILMLOG rows, which the week grouping later checks against COUNT(*).
            for (int n = 0; n < d.lines; ++n)
                line(id, 1, wallTime(d.day.addDays(2)));
        }
    }

    // Reads bar set i at index i, so each period is expected to have its own set carrying its
    // value in its own slot. It gives an empty list when the first series is not a
    // QStackedBarSeries, as with no data.
    static QList<double> barValues(const QChart* chart)
    {
        QList<double> out;
        const auto* series = qobject_cast<const QStackedBarSeries*>(chart->series().value(0));
        if (!series)
            return out;
        const QList<QBarSet*> sets = series->barSets();
        for (int i = 0; i < sets.size(); ++i)
            out << sets[i]->at(i);
        return out;
    }
    // AlignLeft picks the vertical axes and any other side picks the horizontal ones. The first
    // axis's title is returned, or an empty string when there is no axis.
    static QString axisTitle(const QChart* chart, Qt::Alignment side)
    {
        const QList<QAbstractAxis*> axes = chart->axes(side == Qt::AlignLeft ? Qt::Vertical : Qt::Horizontal);
        return axes.isEmpty() ? QString() : axes[0]->titleText();
    }
    // The folder sits two levels above the test executable's directory. mkpath creates it first,
    // so savePng has a place to write.
    static QString shots()
    {
        const QString dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../screenshots/graphs"));
        QDir().mkpath(dir);
        return dir;
    }
};

// The range spans three months over a year end. Month grouping is the default and is checked
// first; Year and Quarter are then reached by clicking their buttons.
TEST_F(GraphWindowTest, RevenueBarsPerMonthYearAndQuarter)
{
    const ReportRange range{QDate(2025, 11, 1), QDate(2026, 1, 31)};
    RevenueGraphWindow w(store.session(), range);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quorvane Chart Report"));
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    // The window opens maximised. It is unmaximised and resized so the saved PNGs have a fixed
    // size.
    w.setWindowState(Qt::WindowNoState);
    w.resize(1100, 700);
    w.show();
    EXPECT_EQ(w.chart()->title(), QStringLiteral("Revenue Report: From 11/1/25 To 1/31/26"));
    EXPECT_TRUE(w.chart()->titleFont().bold());
    EXPECT_EQ(axisTitle(w.chart(), Qt::AlignBottom), QStringLiteral("Time Period"));
    EXPECT_EQ(axisTitle(w.chart(), Qt::AlignLeft), QStringLiteral("Total"));
    EXPECT_TRUE(w.groupButton(Grouping::Month)->isChecked());
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(test::keyboardFaults(&w), QStringList());

    // Month: the SQL sums of each month, in order, labelled and formatted.
    auto monthSum = [&](int y, int m) {
        // Sums SUBTOTAL from the first to the last day of a month; the last day is the first day
        // plus one month minus one day. Each bar is compared with this sum rather than a
        // hard-coded number.
        return store.scalar(QStringLiteral("SELECT SUM(SUBTOTAL) FROM TRANS WHERE TDATE >= '%1' AND TDATE <= '%2'")
                                .arg(QDate(y, m, 1).toString(Qt::ISODate),
                                     QDate(y, m, 1).addMonths(1).addDays(-1).toString(Qt::ISODate)))
            .toDouble();
    };
    QStringList labels;
    for (const GraphBar& b : w.bars())
        labels << b.label;
    EXPECT_EQ(labels, QStringList({"Nov-2025", "Dec-2025", "Jan-2026"}));
    EXPECT_EQ(barValues(w.chart()), QList<double>({monthSum(2025, 11), monthSum(2025, 12), monthSum(2026, 1)}));
    // Worked: November 1234.50 + 15.25 = 1,249.75. December's -40.00 is shown in parentheses.
    // January 300.00 + 12.75 = 312.75.
    EXPECT_EQ(w.valueLabels(), QStringList({"1,249.75", "(40.00)", "312.75"}));
    // Lets the event loop run for 50 ms before the chart is grabbed to a PNG.
    QTest::qWait(50);
    w.savePng(shots() + QStringLiteral("/revenue_month.png"));

    // Year: two bars adding up to the whole range.
    w.groupButton(Grouping::Year)->click();
    // The first year is 1,249.75 - 40.00 = 1,209.75; the second holds only January's 312.75.
    EXPECT_EQ(w.valueLabels(), QStringList({"1,209.75", "312.75"}));
    const double all = store.scalar(QStringLiteral("SELECT SUM(SUBTOTAL) FROM TRANS")).toDouble();
    const QList<double> years = barValues(w.chart());
    ASSERT_EQ(years.size(), 2);
    // EXPECT_DOUBLE_EQ allows for rounding in the floating-point sum of the two bars.
    EXPECT_DOUBLE_EQ(years[0] + years[1], all);
    w.groupButton(Grouping::Quarter)->click();
    labels.clear();
    for (const GraphBar& b : w.bars())
        labels << b.label;
    // November and December fall in the fourth quarter and January in the first, so there are two
    // bars.
    EXPECT_EQ(labels, QStringList({"Q4, 2025", "Q1, 2026"}));

    // Printed and saved: the PDF carries the title and the values, the
    // PNG is the window's chart.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("chart.pdf")));
    // printChart writes into the PDF file set on the printer; pdfPagesText then reads back its
    // text.
    w.printChart(printer);
    const QString text = test::pdfPagesText(dir.filePath(QStringLiteral("chart.pdf"))).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Revenue Report: From 11/1/25 To 1/31/26"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1,209.75"))) << text.toStdString();
    const QString png = shots() + QStringLiteral("/revenue_quarter.png");
    w.savePng(png);
    const QImage image(png);
    // The saved image takes the chart view's size, not the window's.
    EXPECT_EQ(image.size(), w.view()->size());
    // A file that cannot be written makes savePng throw runtime_error.
    EXPECT_THROW(w.savePng(QStringLiteral("/nonexistent-dir/x.png")), std::runtime_error);
}

// No transaction falls in this range. The title is still built from the range, and no series with
// bars is found.
TEST_F(GraphWindowTest, AnEmptyRangeShowsTheTitleAndNoBars)
{
    RevenueGraphWindow w(store.session(), {QDate(2024, 3, 1), QDate(2024, 3, 31)});
    EXPECT_EQ(w.chart()->title(), QStringLiteral("Revenue Report: From 3/1/24 To 3/31/24"));
    EXPECT_TRUE(w.bars().isEmpty());
    EXPECT_TRUE(barValues(w.chart()).isEmpty());
}

// The grouping is chosen from the length of the range. A seven-day range gives days; three months
// give weeks.
TEST_F(GraphWindowTest, RentalsPerDayOrWeekByTheRange)
{
    {
        RentalsGraphWindow w(store.session(), {QDate(2025, 12, 30), QDate(2026, 1, 5)});
        w.resize(1100, 700);
        w.show();
        EXPECT_EQ(w.grouping(), Grouping::Day);
        QApplication::setActiveWindow(&w);
        EXPECT_EQ(test::keyboardFaults(&w), QStringList());
        EXPECT_EQ(w.chart()->title(), QStringLiteral("Rentals Report: From 12/30/25 To 1/5/26"));
        EXPECT_EQ(axisTitle(w.chart(), Qt::AlignLeft), QStringLiteral("Number of Rentals"));
        // There is one bar per day. Index 3 is the transaction with four lines and index 6 is the
        // one with one line; rentals are counted by transaction date.
        EXPECT_EQ(barValues(w.chart()), QList<double>({0, 0, 0, 4, 0, 0, 1}));
        EXPECT_EQ(w.valueLabels().value(3), QStringLiteral("4"));
        QTest::qWait(50);
        w.savePng(shots() + QStringLiteral("/rentals_days.png"));
    }
    RentalsGraphWindow w(store.session(), {QDate(2025, 11, 1), QDate(2026, 1, 31)});
    EXPECT_EQ(w.grouping(), Grouping::Week);
    double total = 0;
    for (double v : barValues(w.chart()))
        total += v;
    // All eight lines fall inside these three months, so the week bars together equal every
    // FILMLOG row.
    EXPECT_EQ(total, store.scalar(QStringLiteral("SELECT COUNT(*) FROM FILMLOG")).toDouble());
    // The first week is labelled by the Sunday on or before the range start, which is six days
    // earlier here.
    EXPECT_EQ(w.bars().first().label, QStringLiteral("Week of 10/26/25"));
}

// Revenue values use two decimals with group separators. Negative values go in parentheses.
TEST(GraphFormat, RevenueValuesInTheirFormat)
{
    EXPECT_EQ(revenueValueText(1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(revenueValueText(-1234.5), QStringLiteral("(1,234.50)"));
    EXPECT_EQ(revenueValueText(0), QStringLiteral("0.00"));
    // -0.001 rounds to 0.00 and shows with no parentheses, so a value that rounds to zero carries
    // no sign.
    EXPECT_EQ(revenueValueText(-0.001), QStringLiteral("0.00"));
}

} // namespace
