// The sale window's wiring, headless: the lines from the choosers, the
// refusals of a copy, Delete, the figures and the display, and "&Finish"
// posting the sale and closing; a cancelled change calculator keeps it open.

#include "counter/sales/salewindow.h"
#include "desk/rental/tests/rentalfixture.h"
#include "pos/tests/recordingdevices.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace rk;
using namespace rk::sales;
using test::cur;

namespace {

using Printer = test::RecordingPrinter;
using Drawer = test::RecordingDrawer;
using Pole = test::RecordingPole;

// Fixture over test::RentalStore's store: copy 20 "S1" "Old Film" is put up for sale at 4.00. The
// window gets scripted choosers and recording devices, so no chooser dialog or hardware is
// touched.
class SaleWindowTest : public ::testing::Test, public test::RentalStore {
protected:
    void SetUp() override
    {
        // Tax rate 1 at 10 makes each tax figure a tenth of its line: 4.00 gives 0.40, and
        // popcorn's 3.00 gives 0.30.
        store.session().settings.taxRate1 = 10;
        store.session().settings.taxRate2 = 0;
        // Marks a cash drawer as connected; the finish case expects the drawer to open once.
        store.exec(QStringLiteral("UPDATE PDATA SET DRWCONNECTED = 1"));
        addItem(20, "S1", "Old Film", 3, 1, "For Sale", "4.00");
        window = std::make_unique<SaleWindow>(store.session(), nullptr, &prompter, SaleDevices{&pole, &drawer, &printer});
        SaleChoosers c;
        // The product chooser always yields popcorn at 1.50 with 2 as its last field. The totals
        // below count that as two bags, 3.00 before tax.
        c.product = [] {
            return std::optional<catalogue::ProductSaleEntry>(
                catalogue::ProductSaleEntry{1, QStringLiteral("P1"), QStringLiteral("Popcorn"), cur("1.50"), 2});
        };
        // The item chooser hands back whatever nextItem holds, so the same copy comes back on each
        // call.
        c.item = [this] { return nextItem; };
        // The price chooser answers 1 for any line; changePrice uses it.
        c.price = [](const basket::TransDat&) { return std::optional<money::Currency>(cur("1")); };
        window->setChoosers(c);
    }

    test::ScriptedPaymentPrompter prompter;
    Pole pole;
    Drawer drawer;
    Printer printer;
    int nextItem = 20;
    std::unique_ptr<SaleWindow> window;
};

TEST_F(SaleWindowTest, LinesFiguresAndRefusals)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sale"));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F2);
    window->addRentalItem();
    // Adding the same copy a second time is refused with kAlreadyAdded and leaves two lines.
    window->addRentalItem();
    EXPECT_EQ(prompter.boxes.texts(), QStringList{kAlreadyAdded});
    ASSERT_EQ(window->lineList()->topLevelItemCount(), 2);
    const QTreeWidgetItem* row = window->lineList()->topLevelItem(1);
    EXPECT_EQ(row->text(0), QStringLiteral("S1"));
    EXPECT_EQ(row->text(1), QStringLiteral("Old Film"));
    EXPECT_EQ(row->text(2), QStringLiteral("1"));
    EXPECT_EQ(row->text(3), QStringLiteral("4.00"));
    EXPECT_EQ(row->text(4), QStringLiteral("0.40"));
    // 7.70 is popcorn's 3.00 + 0.30 plus the copy's 4.00 + 0.40.
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("7.70"));
    EXPECT_EQ(pole.shown.back().first, QStringLiteral("Old Film            "));

    // A copy rented out meanwhile is named, not added.
    store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Due: 1/6/2026 6:00 PM' WHERE FILMID = 20"));
    prompter.boxes.clear();
    // Removing the selected line leaves one line, which the Delete key below empties.
    window->removeSelected();
    window->addRentalItem();
    EXPECT_TRUE(prompter.boxes.texts().value(0).contains(QStringLiteral("not on the shelf")));

    // Delete on the list removes the selected line; a double-click's price.
    window->lineList()->setCurrentItem(window->lineList()->topLevelItem(0));
    window->changePrice(0);
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("1.10"));
    QTest::keyClick(window->lineList(), Qt::Key_Delete);
    EXPECT_EQ(window->lineList()->topLevelItemCount(), 0);
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("0.00"));
}

TEST_F(SaleWindowTest, FinishPostsAndClosesACancelledChangeKeepsTheBasket)
{
    window->printReceiptBox()->setChecked(true);
    window->addProduct();
    // A nullopt in changes stands for the cashier cancelling the change calculator.
    prompter.changes.push_back(std::nullopt);
    window->finishButton()->click();
    // The cancel posts no sale, leaves the dialog result at 0 and keeps the line.
    EXPECT_FALSE(window->lastSale());
    EXPECT_EQ(window->result(), 0);
    EXPECT_EQ(window->lineList()->topLevelItemCount(), 1);

    // Paid by debit card, the sale finishes and CHECKS holds 3.30: popcorn's 3.00 plus 0.30 tax.
    window->paymentButton(payment::Method::DebitCard)->setChecked(true);
    window->finishButton()->click();
    ASSERT_TRUE(window->lastSale());
    EXPECT_EQ(window->result(), int(QDialog::Accepted));
    EXPECT_EQ(money(QStringLiteral("SELECT CHECKS FROM TRANS")), cur("3.30"));
    // One drawer opening and one printed receipt, both from the posted sale; the checked box asked
    // for the receipt.
    EXPECT_EQ(drawer.opened, 1);
    EXPECT_EQ(printer.printed, 1);
}

} // namespace
