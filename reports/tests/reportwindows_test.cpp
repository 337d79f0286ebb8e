// The report windows without a screen: the date-range buttons, the report
// list and how it runs (range check, right, lateness), the lateness dialog
// and delivery to a file with the status window.

#include "reports/tests/reportstore.h"
#include "reports/reportwindows.h"
#include "testsupport/keyboardrules.h"
#include "testsupport/modal.h"
#include "testsupport/scriptedprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace rk;
using namespace rk::reports;

namespace {

// Each button gives its own start date and always ends at today. Last4Weeks goes back 28 days and
// ThisWeek back to the Sunday. Custom gives no range at all.
TEST(ReportRangeTest, ButtonsSetTheirRanges)
{
    const struct {
        RangeButton button;
        QDate today, from;
    } cases[] = {
        {RangeButton::Today, QDate(2026, 3, 18), QDate(2026, 3, 18)},
        {RangeButton::YearToDate, QDate(2026, 3, 18), QDate(2026, 1, 1)},
        {RangeButton::MonthToDate, QDate(2026, 3, 18), QDate(2026, 3, 1)},
        {RangeButton::Last4Weeks, QDate(2026, 3, 18), QDate(2026, 2, 18)}, // 29 days with today
        {RangeButton::ThisWeek, QDate(2026, 3, 18), QDate(2026, 3, 15)},   // Wednesday: back to Sunday
        {RangeButton::ThisWeek, QDate(2026, 3, 15), QDate(2026, 3, 15)},   // a Sunday
        {RangeButton::ThisWeek, QDate(2026, 3, 21), QDate(2026, 3, 15)},   // Saturday
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        const auto r = buttonRange(c.button, c.today);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->from, c.from);
        EXPECT_EQ(r->to, c.today);
    }
    EXPECT_FALSE(buttonRange(RangeButton::Custom, QDate(2026, 3, 18)).has_value());
    // Spaces around the number are trimmed; text that is not a number throws invalid_argument.
    EXPECT_EQ(lateDaysFromText(QStringLiteral(" 12 ")), 12);
    EXPECT_THROW(lateDaysFromText(QStringLiteral("x1")), std::invalid_argument);
}

// The tab takes the prompter through a function. The output hook records titles instead of
// delivering reports, and the lateness hook counts its calls and always answers 30.
class ReportsTabTest : public test::ReportStore {
protected:
    ReportsTabTest() : tab(store.session(), [this]() -> Prompter& { return prompter; })
    {
        tab.setOutput([this](const Report& r) { output << r.title; });
        tab.setLatenessAsk([this] {
            ++asked;
            return 30;
        });
        tab.resize(900, 600);
        tab.show();
    }
    // Press and release come before the double-click, so the tab sees a press at that point first.
    void clickList(const QPoint& at, bool twice)
    {
        QTest::mousePress(tab.list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tab.list()->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(tab.list()->viewport(), Qt::LeftButton, {}, at);
    }

    test::ScriptedPrompter prompter;
    ReportsTab tab;
    QStringList output;
    int asked = 0;
};

TEST_F(ReportsTabTest, ListsTheEntriesInOrderAndRunsThem)
{
    // Rows 1, 7, 11, 15, 18, 19 and 20 are the entries used later by index.
    ASSERT_EQ(tab.list()->count(), kEntryCount);
    EXPECT_EQ(tab.list()->item(0)->text(), QStringLiteral("Revenue Report"));
    EXPECT_EQ(tab.list()->item(11)->text(), QStringLiteral("Customers with debt"));
    EXPECT_EQ(tab.list()->item(19)->text(), QStringLiteral("Rentals over time"));
    EXPECT_EQ(tab.list()->item(20)->text(), QStringLiteral("Cash-up by payment and worker"));
    for (int i = 0; i < tab.list()->count(); ++i)
        EXPECT_TRUE(tab.list()->item(i)->flags() & Qt::ItemIsEnabled) << i;
    EXPECT_TRUE(tab.rangeButton(RangeButton::Today)->isChecked());
    // Today is checked at start, so From is the fixture's today.
    EXPECT_EQ(tab.fromEdit()->date(), QDate(2026, 1, 5));

    // Enter runs the selected entry; the overdue entry asks its lateness first.
    tab.list()->setCurrentRow(7);
    tab.list()->setFocus();
    QTest::keyClick(tab.list(), Qt::Key_Return);
    tab.list()->setCurrentRow(1);
    QTest::keyClick(tab.list(), Qt::Key_Enter);
    EXPECT_EQ(output, QStringList({"Customers", "Late Rentals"}));
    EXPECT_EQ(asked, 1);
    tab.list()->clearSelection(); // Enter with nothing selected does nothing
    QTest::keyClick(tab.list(), Qt::Key_Return);
    EXPECT_EQ(output.size(), 2);
    // Reached by the keyboard (Ctrl+Tab), the highlighted entry is chosen:
    // Enter runs it without an arrow key first.
    tab.list()->setCurrentRow(7, QItemSelectionModel::Current);
    ASSERT_TRUE(tab.list()->selectedItems().isEmpty());
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(tab.list(), &focusIn);
    QTest::keyClick(tab.list(), Qt::Key_Return);
    EXPECT_EQ(output, QStringList({"Customers", "Late Rentals", "Customers"}));

    // A double-click runs the entry under the last press; empty space runs nothing.
    output.clear();
    // The double-click on row 15 runs it. The double-click on empty space adds nothing.
    clickList(tab.list()->visualItemRect(tab.list()->item(15)).center(), true);
    const QPoint empty(tab.list()->viewport()->width() - 5, tab.list()->viewport()->height() - 5);
    ASSERT_FALSE(tab.list()->indexAt(empty).isValid());
    clickList(empty, true);
    EXPECT_EQ(output, QStringList({"Customers with Credit"}));
    // The graph entries open their windows with the range.
    std::vector<std::pair<Entry, ReportRange>> graphs;
    // Graph entries go to this hook with the current range and never reach the output hook.
    tab.setGraphOpen([&](Entry e, const ReportRange& r) { graphs.push_back({e, r}); });
    tab.run(18);
    tab.run(19);
    ASSERT_EQ(graphs.size(), 2u);
    EXPECT_EQ(graphs[0].first, Entry::RevenueGraph);
    EXPECT_EQ(graphs[1].first, Entry::RentalsGraph);
    EXPECT_EQ(graphs[1].second.from, QDate(2026, 1, 5));
    EXPECT_EQ(output.size(), 1);
    tab.run(-1); // no entry: nothing
    EXPECT_EQ(output.size(), 1);
    // No prompt appeared, so nothing in this test was refused.
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

TEST_F(ReportsTabTest, RefusesAReversedRangeAndAWorkerWithoutTheRight)
{
    // Clicking MonthToDate moves From to the first of the month.
    tab.rangeButton(RangeButton::MonthToDate)->click();
    EXPECT_EQ(tab.fromEdit()->date(), QDate(2026, 1, 1));
    // The arrow keys check a button without a click: the range follows too.
    tab.rangeButton(RangeButton::Today)->setChecked(true);
    EXPECT_EQ(tab.fromEdit()->date(), store.session().today());
    tab.rangeButton(RangeButton::MonthToDate)->setChecked(true);
    EXPECT_EQ(tab.fromEdit()->date(), QDate(2026, 1, 1));
    // Setting To before From leaves MonthToDate checked; the reversed range is only caught when an
    // entry runs.
    tab.toEdit()->setDate(QDate(2025, 12, 31));
    EXPECT_TRUE(tab.rangeButton(RangeButton::MonthToDate)->isChecked());
    tab.run(12);
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.prompts()[0].brief(), QStringLiteral("Quorvane|Incorrect range"));
    EXPECT_EQ(prompter.prompts()[0].icon, Icon::Warning);

    tab.toEdit()->setDate(QDate(2026, 1, 1)); // From = To is a range
    // The range is valid again, so the missing Reports right is what is refused now.
    store.session().login.rights[int(Right::Reports)] = false;
    tab.run(12);
    ASSERT_EQ(prompter.prompts().size(), 2);
    EXPECT_EQ(prompter.prompts()[1].brief(), QStringLiteral("Quorvane|You do not have rights to view reports!"));
    EXPECT_EQ(prompter.prompts()[1].icon, Icon::Information);
    EXPECT_TRUE(output.isEmpty());

    // With password checking off, rights are not looked at and entry 12 runs.
    store.session().settings.passwordChecking = false;
    tab.run(12);
    EXPECT_EQ(output, QStringList({"Rentals Report"}));
}

TEST(LateRangeDialogTest, ButtonsGiveTheirDays)
{
    test::ScriptedPrompter prompter;
    // View all is the default, with the days box disabled and preset to 3.
    LateRangeDialog dialog(prompter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Late Rentals Report"));
    EXPECT_TRUE(dialog.viewAll()->isChecked());
    EXPECT_FALSE(dialog.daysEdit()->isEnabled());
    EXPECT_EQ(dialog.daysEdit()->text(), QStringLiteral("3"));

    dialog.numberOfDays()->setChecked(true);
    EXPECT_TRUE(dialog.daysEdit()->isEnabled());
    dialog.daysEdit()->setText(QStringLiteral("  "));
    // Accepting with blank days shows a warning, and the dialog is not accepted.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.prompts()[0].brief(), QStringLiteral("Quorvane|Please provide a valid number!"));

    dialog.daysEdit()->setText(QStringLiteral("12"));
    dialog.accept();
    EXPECT_EQ(dialog.lateDays(), 12);
    dialog.daysEdit()->setText(QStringLiteral("twelve"));
    // lateDays() reads the box only when it is chosen, and throws on text that is not a number.
    EXPECT_THROW(dialog.lateDays(), std::invalid_argument);
    dialog.thirtyDays()->setChecked(true);
    EXPECT_FALSE(dialog.daysEdit()->isEnabled());
    EXPECT_EQ(dialog.lateDays(), 30);
    dialog.oneWeek()->setChecked(true);
    EXPECT_EQ(dialog.lateDays(), 7);
    dialog.reject(); // Cancel: everything overdue
    // After reject, lateDays() is 0 whatever button is checked.
    EXPECT_EQ(dialog.lateDays(), 0);
}

TEST_F(ReportsTabTest, DeliversToAFileWithTheStatusWindow)
{
    QPrinter printer;
    // Starts on Preview. Format index 1 in the box is HTML.
    OutputOptionsDialog options(printer);
    EXPECT_EQ(options.windowTitle(), QStringLiteral("Output Options"));
    EXPECT_TRUE(options.destinationButton(Destination::Preview)->isChecked());
    QStringList formats;
    for (int i = 0; i < options.formatBox()->count(); ++i)
        formats << options.formatBox()->itemText(i);
    EXPECT_EQ(formats, QStringList({"Adobe Acrobat (PDF)", "Web Page (HTML)", "Rich Text Format (RTF)"}));
    options.destinationButton(Destination::File)->setChecked(true);
    options.formatBox()->setCurrentIndex(1);
    QTemporaryDir dir;
    options.fileEdit()->setText(dir.filePath(QStringLiteral("debt.html")));
    const OutputChoice choice = options.choice();
    EXPECT_EQ(choice.destination, Destination::File);
    EXPECT_EQ(choice.format, FileFormat::Html);

    // The file written holds the report's title as an h1 and its cells as td elements.
    deliverReport(ReportModule(store.session()).customersInDebt(), choice, printer, &tab);
    QFile f(choice.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>Customers in Debt</h1>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Ann Lee</td>")));

    // The status window fills the page number into the given text.
    ReportStatusWindow window(kGeneratingPage);
    window.showPage(3);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Report Status"));
    EXPECT_EQ(window.text(), QStringLiteral("Generating page 3"));
}

TEST_F(ReportsTabTest, PreviewOpensMaximisedAtFullSize)
{
    QPrinter printer;
    bool seen = false;
    // whenModal runs the lambda once the preview dialog is shown modally. Rejecting the dialog
    // lets deliverReport return.
    test::whenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
        seen = true;
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("Report Preview"));
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        auto* view = preview->findChild<QPrintPreviewWidget*>();
        EXPECT_NE(view, nullptr);
        if (view) {
            EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::CustomZoom);
            EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.0);
            EXPECT_EQ(view->pageCount(), 1);
        }
        preview->reject();
    });
    // The three-member list fits on one page of the preview.
    deliverReport(ReportModule(store.session()).members(), OutputChoice{Destination::Preview, 1, FileFormat::Pdf, {}},
                  printer, &tab);
    EXPECT_TRUE(seen);
}

TEST_F(ReportsTabTest, PrintTodaysReservationsCommandChecksTheRightThenAsksForOutput)
{
    CommandRegistry registry;
    registerReportCommands(registry);
    CommandContext ctx{store.session(), &tab, prompter};
    store.session().login.rights[int(Right::Reports)] = false;
    // Without the right, the command still reports it ran, and only the rights prompt is shown.
    EXPECT_TRUE(runCommand(registry, Command::PrintTodaysReservations, ctx));
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.prompts()[0].brief(), QStringLiteral("Quorvane|You do not have rights to view reports!"));

    store.session().login.rights[int(Right::Reports)] = true;
    bool shown = false;
    // With the right, the output options dialog opens. Cancelling it adds no prompt.
    test::whenModal<OutputOptionsDialog>([&](OutputOptionsDialog* d) {
        shown = true;
        d->reject();
    });
    runCommand(registry, Command::PrintTodaysReservations, ctx);
    EXPECT_TRUE(shown);
    EXPECT_EQ(prompter.prompts().size(), 1);
}

using LatenessTest = test::ReportStore;

// No lateness hook is set on this tab, so the real LateRangeDialog runs and whenModal drives it.
// The two lines are 46 and 16 days late.
TEST_F(LatenessTest, OverdueEntryAsksTheLatenessDialogFirst)
{
    item(1, QStringLiteral("V1"), QStringLiteral("Alien"), 3);
    item(2, QStringLiteral("V2"), QStringLiteral("Brazil"), 3);
    trans(1, 7, QDate(2025, 11, 1));
    line(1, 1, wallTime(QDate(2025, 11, 20), QTime(12, 0))); // 46 days late
    line(1, 2, wallTime(QDate(2025, 12, 20), QTime(12, 0))); // 16 days late
    test::ScriptedPrompter prompter;
    ReportsTab tab(store.session(), [&]() -> Prompter& { return prompter; });
    QList<QStringList> refs;
    tab.setOutput([&](const Report& r) { refs << column(r); });
    const int overdue = int(Entry::Overdue);

    test::whenModal<LateRangeDialog>([](LateRangeDialog* d) {
        d->thirtyDays()->setChecked(true);
        d->accept();
    });
    // Thirty days keeps only the 46-day line; Cancel then lists both.
    tab.run(overdue);
    test::whenModal<LateRangeDialog>([](LateRangeDialog* d) {
        d->thirtyDays()->setChecked(true);
        d->reject(); // Cancel lists everything overdue
    });
    tab.run(overdue);
    EXPECT_EQ(refs, QList<QStringList>({{"V1"}, {"V1", "V2"}}));

    test::whenModal<LateRangeDialog>([](LateRangeDialog* d) {
        d->numberOfDays()->setChecked(true);
        d->daysEdit()->setText(QStringLiteral("ten"));
        d->accept();
    });
    // A days text that is not a number throws out of run(), and no report is delivered.
    EXPECT_THROW(tab.run(overdue), std::invalid_argument);
    EXPECT_EQ(refs.size(), 2);
}

TEST_F(ReportsTabTest, EveryReportWindowWorksByKeyboard)
{
    QPrinter printer;
    OutputOptionsDialog options(printer);
    LateRangeDialog late(prompter);
    ReportStatusWindow status(kPrintingPage);
    // keyboardFaults gets true for the three dialogs and false for the tab.
    for (QWidget* w : std::initializer_list<QWidget*>{&options, &late, &status, &tab}) {
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        EXPECT_EQ(test::keyboardFaults(w, w != &tab), QStringList()) << w->windowTitle().toStdString();
    }
    // The options dialog is checked again with File chosen as the destination.
    options.destinationButton(Destination::File)->setChecked(true);
    EXPECT_EQ(test::keyboardFaults(&options, false), QStringList());
}

} // namespace
