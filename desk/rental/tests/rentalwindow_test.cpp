// The rental window's wiring, headless: scanning by Enter, the keys, the
// figures on screen, removing, and a checkout that posts and closes; a
// failed posting prints nothing and opens no drawer.

#include "desk/rental/rentalwindow.h"
#include "desk/rental/tests/rentalfixture.h"
#include "widgets/application.h"
#include "pos/tests/recordingdevices.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace rk;
using namespace rk::rental;
using test::cur;

namespace {

using Printer = test::RecordingPrinter;
using Drawer = test::RecordingDrawer;
using Pole = test::RecordingPole;

// Every test gets a fresh RentalStore and a window opened for member 7 with recording devices, so
// prints, drawer openings and pole texts can be counted.
class RentalWindowTest : public ::testing::Test, public test::RentalStore {
protected:
    void SetUp() override
    {
        // Set before the window is built; the checkout test then expects the drawer to open once.
        store.exec(QStringLiteral("UPDATE PDATA SET DRWCONNECTED = 1"));
        window = std::make_unique<RentalWindow>(store.session(), 7, nullptr, &prompter,
                                                RentalDevices{&pole, &drawer, &printer});
    }
    // Types the text into the item box and presses Return, as a barcode scanner does.
    void scan(const char* ref)
    {
        window->itemBox()->setText(QString::fromUtf8(ref));
        QTest::keyClick(window->itemBox(), Qt::Key_Return);
    }

    test::ScriptedPaymentPrompter prompter;
    Pole pole;
    Drawer drawer;
    Printer printer;
    std::unique_ptr<RentalWindow> window;
};

TEST_F(RentalWindowTest, ScanningRemovingAndTheFiguresOnScreen)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Rental"));
    EXPECT_EQ(window->pictureLabel()->text(), QStringLiteral("(No picture)"));
    EXPECT_FALSE(window->modifyButton()->isEnabled());
    // The spaces around V1 and the trailing check character of V2X are dropped. Each copy costs
    // the category's DAY1 price of 3.00, so the total is 6.00.
    scan(" V1 ");
    scan("V2X"); // as a scanner sends it with the label's check character
    EXPECT_TRUE(window->itemBox()->text().isEmpty());
    ASSERT_EQ(window->lineList()->topLevelItemCount(), 2);
    const QTreeWidgetItem* row = window->lineList()->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("V1"));
    EXPECT_EQ(row->text(1), QStringLiteral("Alien"));
    EXPECT_EQ(row->text(2), QStringLiteral("1"));
    EXPECT_EQ(row->text(4), QStringLiteral("3.00"));
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("6.00"));
    // The pole shows the last scan: the title padded to 20 characters, then "1 Day(s)" plus eight
    // spaces plus "3.00", also 20.
    EXPECT_EQ(pole.shown.back().first, QStringLiteral("Brazil              "));
    EXPECT_EQ(pole.shown.back().second, QStringLiteral("1 Day(s)        3.00"));

    window->lineList()->setCurrentItem(window->lineList()->topLevelItem(0));
    // Delete removes the current row, V1, and the total drops to the remaining 3.00.
    QTest::keyClick(window->lineList(), Qt::Key_Delete);
    ASSERT_EQ(window->lineList()->topLevelItemCount(), 1);
    EXPECT_EQ(window->lineList()->topLevelItem(0)->text(0), QStringLiteral("V2"));
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("3.00"));

    // The function keys are sent to a shown, active window; F4 comes last, leaving cash selected.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (auto [key, method] : {std::pair{Qt::Key_F5, payment::Method::CreditCard},
                               std::pair{Qt::Key_F6, payment::Method::DebitCard},
                               std::pair{Qt::Key_F7, payment::Method::Other},
                               std::pair{Qt::Key_F4, payment::Method::Cash}}) {
        QTest::keyClick(window->itemBox(), key);
        EXPECT_TRUE(window->paymentButton(method)->isChecked());
    }
    window->hide();
}

TEST_F(RentalWindowTest, CheckoutPostsPrintsOpensTheDrawerAndCloses)
{
    window->printReceiptBox()->setChecked(true);
    scan("V1");
    // Paying 3.00 with 5.00 tendered leaves 2.00 change, which the transaction row stores; the
    // checked receipt box gives one print.
    prompter.pay("3.00", "0.00");
    prompter.tender("5.00", "2.00");
    window->checkout();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG WHERE FILMID = 1")), 1);
    EXPECT_EQ(money(QStringLiteral("SELECT CHANGE FROM TRANS")), cur("2"));
    EXPECT_EQ(printer.printed, 1);
    EXPECT_EQ(drawer.opened, 1);
}

TEST_F(RentalWindowTest, FailedCheckoutKeepsTheBasketPrintsNothingOpensNoDrawer)
{
    QStringList errors;
    Application::setErrorSink([&](const QString& text, const QString&) { errors << text; });
    scan("V1");
    prompter.payDefault();
    prompter.tender("3.00", "0.00");
    // Every insert into FILMLOG fails from here, so posting the checkout fails, and the
    // expectations below show no TRANS row kept.
    store.failInsertsInto(QStringLiteral("FILMLOG"));
    window->show();
    // The click is queued, and qWait runs the event loop long enough for it to be delivered to the
    // shown window.
    QMetaObject::invokeMethod(window->checkoutButton(), "click", Qt::QueuedConnection);
    QTest::qWait(200);
    // Exactly one error reaches the sink, and the basket and the window stay as they were.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(window->lineList()->topLevelItemCount(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS")), 0);
    EXPECT_EQ(printer.printed, 0);
    EXPECT_EQ(drawer.opened, 0);
    window->hide();
    Application::setErrorSink({});
}

TEST_F(RentalWindowTest, EscapeWithLinesInTheBasketAsksFirst)
{
    window->show();
    QTest::keyClick(window->itemBox(), Qt::Key_Escape); // nothing to lose: closes at once
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompter.boxes.prompts().isEmpty());

    window->show();
    scan("V1");
    // The No is queued before the Escape, so the window stays open with its line.
    prompter.boxes.answer(Answer::No);
    QTest::keyClick(window->itemBox(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompter.boxes.prompts().size(), 1);
    EXPECT_EQ(prompter.boxes.last().brief(),
              QStringLiteral("Quorvane|Cancel this rental? The lines in the basket will not be kept."));
    EXPECT_EQ(window->lineList()->topLevelItemCount(), 1);
    // Yes closes the window, rejected.
    prompter.boxes.answer(Answer::Yes);
    QTest::keyClick(window->itemBox(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

// The notices of the opening go to the strip, never to a box that would
// take the next scan; a scan right after them is added.
TEST_F(RentalWindowTest, OpeningNoticesInTheStripOnlyWhenThereIsSomethingToSay)
{
    // With nothing to report, the strip stays hidden.
    window->showOpeningMessages();
    EXPECT_TRUE(window->noticeStrip()->isHidden());
    // Film 3 went out on the 1st and was due at 18:00 on the 2nd, before the fixed noon of the
    // 5th, so it counts both as current and as due.
    store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, TRANSTYPE) VALUES (900, 7, '2026-01-01', 1)"));
    store.exec(QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, RETURNED, DUEDATE) VALUES (900, 3, 0, "
                              "'2026-01-02 18:00')"));
    // Brazil (film 2) is reserved for today; the card expiring today is already reported as
    // expired, and the membership ended in December.
    store.exec(QStringLiteral("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE) VALUES (1, 7, 2, '2026-01-05')"));
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET CCEXPIRY = '2026-01-05', \"EXPIRY DATE\" = '2025-12-01' "
                              "WHERE SUBSID = 7"));
    window->showOpeningMessages();
    EXPECT_FALSE(window->noticeStrip()->isHidden());
    EXPECT_EQ(window->noticeStrip()->text(),
              QStringLiteral("Member credit card has expired!\nCustomer Membership has expired!\n"
                             "Current rentals: 1  Due rentals: 1\nThe customer has 'Brazil' reserved for today!"));
    scan("V1");
    EXPECT_TRUE(prompter.boxes.prompts().isEmpty());
    EXPECT_EQ(window->lineList()->topLevelItemCount(), 1);
}

} // namespace
