// Printing by printer name through a private CUPS scheduler whose raw
// queues write each job to a file: the receipt arrives as one PDF job, the
// drawer's control string as a raw job of exactly its bytes.

#include "common/clock.h"
#include "common/settings.h"
#include "pos/devicetests.h"
#include "pos/drawer.h"
#include "pos/receipt.h"
#include "pos/tests/pdfread.h"
#include "pos/tests/printqueue.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <QFile>
#include <QPrinterInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using rk::test::ScriptedPrompter;

namespace {

// One scheduler with queues Office and Till serves every test in the suite; being first, Office is
// its default printer, and job files from earlier tests remain in the output directory.
struct PrintFixture : ::testing::Test {
    static inline std::unique_ptr<rk::test::PrintQueues> queues;

    static void SetUpTestSuite()
    {
        queues = std::make_unique<rk::test::PrintQueues>(QStringList{QStringLiteral("Office"), QStringLiteral("Till")});
    }
    static void TearDownTestSuite() { queues.reset(); }

    // Each test stops here if the scheduler did not start, showing the script's output.
    void SetUp() override { ASSERT_TRUE(queues->ok()) << queues->error().toStdString(); }

    // No job arrives (the queue is given a moment to show one).
    void expectNoJob(const QString& queue)
    {
        // A fixed wait rather than a deadline: absence of a job can only be shown by no file
        // appearing within this time.
        QThread::msleep(1500);
        EXPECT_EQ(queues->pendingJobs(queue), 0) << queue.toStdString();
    }
};

// Each integer is stored as one char, so values up to 255 become single bytes.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

TEST_F(PrintFixture, TestReceiptIsOnePdfJobOnTheNamedPrinter)
{
    // Both preconditions matter: the receipt must reach Till while Office, the system default,
    // stays untouched.
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Till")));
    ASSERT_EQ(QPrinterInfo::defaultPrinterName(), QStringLiteral("Office"));

    rk::Settings live;
    live.receiptCopies = 2;
    live.storeName = QStringLiteral("Videodrome");
    live.footerText = QStringLiteral("Be kind, rewind");
    live.currencySymbol = QStringLiteral("$");
    rk::FixedClock clock;
    ScriptedPrompter prompter;
    rk::pos::TillReceiptPrinter printer(live, clock, prompter);
    rk::pos::ReceiptPage page;
    page.printer = QStringLiteral("Till");
    page.feedLinesText = QStringLiteral("0");
    // testReceiptPrinter checks the page, writes its choices to the live settings and prints the
    // sample receipt through the till printer, which with receiptCopies 2 submits one job of two
    // pages.
    ASSERT_TRUE(rk::pos::testReceiptPrinter(page, live, printer, prompter));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Receipt printed!")});

    const rk::test::CapturedJob job = queues->nextJob(QStringLiteral("Till"));
    ASSERT_FALSE(job.data.isEmpty()) << "no job reached the Till queue";
    EXPECT_EQ(job.title, QStringLiteral("Quorvane Reelkeeper Receipt"));
    // The receipt arrives as a PDF document, not as raw printer bytes.
    ASSERT_TRUE(job.data.startsWith("%PDF"));
    const QStringList pages = rk::test::pdfPagesText(job.file);
    ASSERT_EQ(pages.size(), 2); // two copies in the one job
    for (const QString& text : pages) {
        EXPECT_TRUE(text.contains(QStringLiteral("Videodrome")));
        EXPECT_TRUE(text.contains(QStringLiteral("Be kind, rewind")));
        // $1.65 is the sample's total: $1.50 plus taxes of $0.05 and $0.10.
        EXPECT_TRUE(text.contains(QStringLiteral("$1.65"))) << text.toStdString();
        // simplified collapses the layout's column gaps to single blanks, so the whole row
        // compares as one string.
        EXPECT_TRUE(text.simplified().contains(QStringLiteral("6/2/2008 Casablanca $1.50")));
    }
    // Nothing is left over: the one job went to Till and none strayed to Office.
    EXPECT_EQ(queues->pendingJobs(QStringLiteral("Till")), 0);
    EXPECT_EQ(queues->pendingJobs(QStringLiteral("Office")), 0);
    // The reports' default printer is untouched.
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), QStringLiteral("Office"));
}

TEST_F(PrintFixture, DrawerBehindThePrinterIsARawJobOfItsBytes)
{
    rk::test::TestStore store;
    store.session().settings.receiptPrinter = QStringLiteral("Till");
    // The printer path does not look at "Drawer Connected"; its callers do.
    store.exec(QStringLiteral("UPDATE PDATA SET DRWPORTTYPE = 1, DRWCONNECTED = 0"));
    ScriptedPrompter prompter;
    rk::pos::CounterCashDrawer drawer(store.session(), prompter);

    struct Case { const char* control; QByteArray expected; };
    // Control strings are numbers joined by '+'; the cases show blanks around them ignored, a
    // leading zero accepted, and 263 (256 + 7) arriving as the byte 7.
    const Case sent[] = {
        {"27+112+0+25+250", bytes({27, 112, 0, 25, 250})},
        {" 07 ", bytes({7})},
        {"263", bytes({7})},
    };
    for (const Case& c : sent) {
        store.exec(QStringLiteral("UPDATE PDATA SET DRWCONTSTR = '%1'").arg(QString::fromLatin1(c.control)));
        drawer.open();
        const rk::test::CapturedJob job = queues->nextJob(QStringLiteral("Till"));
        EXPECT_EQ(job.data, c.expected) << c.control;
        // The raw job's title is the text None, not the receipt's job title.
        EXPECT_EQ(job.title, QStringLiteral("None"));
    }
    // Successful opens show no message at all.
    EXPECT_TRUE(prompter.prompts().isEmpty());

    // Read strictly: a piece that is not a number fails, an empty string
    // sends nothing at all.
    for (const char* bad : {"7+abc", "7+", "27+112+0+25+250x"}) {
        store.exec(QStringLiteral("UPDATE PDATA SET DRWCONTSTR = '%1'").arg(QString::fromLatin1(bad)));
        // Cleared before each bad string so the one expected error text belongs to that string
        // alone.
        prompter.clear();
        drawer.open();
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Error opening cashdrawer")}) << bad;
    }
    store.exec(QStringLiteral("UPDATE PDATA SET DRWCONTSTR = '  '"));
    prompter.clear();
    drawer.open();
    EXPECT_TRUE(prompter.prompts().isEmpty());
    // A blank control string neither prompts nor submits a job; the wait gives a stray job time to
    // appear.
    expectNoJob(QStringLiteral("Till"));

    // An unknown printer: the print system refuses the job.
    store.exec(QStringLiteral("UPDATE PDATA SET DRWCONTSTR = '07'"));
    // Changed after the drawer was built, yet the next open uses it, so the drawer reads the
    // printer name at each open.
    store.session().settings.receiptPrinter = QStringLiteral("Gone");
    drawer.open();
    // The blank case left no prompts, so this error is the only text.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Error opening cashdrawer")});
}

TEST_F(PrintFixture, DrawerTestButtonTakesTheParallelPortChoice)
{
    rk::pos::DeviceSettings d;
    d.drwConnected = true;
    d.drwPortType = 2;
    d.drwContStr = QStringLiteral("27+112+0+25+250");
    ScriptedPrompter prompter;
    // Called with port type 2 and the second argument true, the test button rewrites the type to 1
    // and sends the control bytes through the named Till printer, as the next checks require.
    rk::pos::testCashDrawer(d, true, {}, QStringLiteral("Till"), prompter);
    EXPECT_EQ(d.drwPortType, 1);
    EXPECT_EQ(queues->nextJob(QStringLiteral("Till")).data, bytes({27, 112, 0, 25, 250}));
    EXPECT_TRUE(prompter.prompts().isEmpty());
}
