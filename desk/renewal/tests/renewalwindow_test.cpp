// The renewal window's wiring, headless: the list and figures on screen,
// Extend by button and by Enter, the keys, OK posting and closing (or just
// closing with nothing extended), a refused renewal, and Returns reloading
// the list.

#include "desk/renewal/renewalwindow.h"
#include "common/dates.h"
#include "desk/renewal/tests/renewalfixture.h"
#include "pos/tests/recordingdevices.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace rk;
using namespace rk::renewal;
using test::RenewalStore;

namespace {

using Printer = test::RecordingPrinter;
using Drawer = test::RecordingDrawer;
using Pole = test::RecordingPole;

// Fixture over the renewal store with member 7 holding two copies: film 1 is row 0 (Alien) and
// film 2 is row 1, already overdue. The recording devices and scripted prompter let each test
// check what was shown, printed, asked and paid.
class RenewalWindowTest : public ::testing::Test, public RenewalStore {
protected:
    void SetUp() override
    {
        // A 5% first tax rate makes every total the subtotal plus a twentieth. Receipt paper 1
        // lets the OK test, with its box checked, get a printed receipt.
        store.session().settings.taxRate1 = 5;
        store.session().settings.receiptPaper = 1;
        // The drawer is marked connected so the OK test can expect exactly one opening. The pole
        // display type is fixed so that test's pole line can be compared.
        store.exec(QStringLiteral("UPDATE PDATA SET DRWCONNECTED = 1, POLDISPTYPE = 1"));
        // The third argument is the due date the list shows in column 3. The tests below move
        // these dates on by whole days.
        rentOut(1, 7, at(2026, 1, 7), QDate(2026, 1, 3));
        rentOut(2, 7, at(2026, 1, 2), QDate(2025, 12, 31)); // overdue
    }
    // The hooks are set through a free function rather than on a window, so the one the Returns
    // test installs is cleared here and does not reach later tests.
    void TearDown() override { setRenewalWindowHooks({}); }

    // Builds the window for member 7 with this fixture's prompter and devices, then waits until it
    // is active so key clicks reach it. The test fails if it never becomes active.
    void open()
    {
        window = std::make_unique<RenewalWindow>(store.session(), 7, nullptr, &prompter,
                                                 RenewalDevices{&pole, &drawer, &printer});
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QTreeWidgetItem* row(int i) const { return window->itemList()->topLevelItem(i); }
    // Leaves exactly the given rows selected, clearing any earlier selection first.
    void select(std::initializer_list<int> rows)
    {
        window->itemList()->clearSelection();
        for (int i : rows)
            row(i)->setSelected(true);
    }

    test::ScriptedRenewalPrompter prompter;
    Pole pole;
    Drawer drawer;
    Printer printer;
    std::unique_ptr<RenewalWindow> window;
};

TEST_F(RenewalWindowTest, ListExtendByButtonAndEnterTotalsAndKeys)
{
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Renew Rental"));
    EXPECT_EQ(window->pictureLabel()->text(), QStringLiteral("(No picture)"));
    EXPECT_FALSE(window->returnsButton()->isEnabled()); // no bulk return hooked
    ASSERT_EQ(window->itemList()->topLevelItemCount(), 2);
    EXPECT_EQ(row(0)->text(0), QStringLiteral("V1"));
    EXPECT_EQ(row(0)->text(1), QStringLiteral("Alien"));
    EXPECT_EQ(row(0)->text(3), dateTimeText(at(2026, 1, 7)));
    EXPECT_EQ(row(1)->text(3), dateTimeText(at(2026, 1, 2)));
    EXPECT_TRUE(row(0)->text(4).isEmpty());
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(window->printReceiptBox()->isChecked(), store.session().settings.printReceipts);

    select({0, 1});
    prompter.days.push_back(2);
    // One days answer is queued and one dialog serves both selected rows. Each due date moves two
    // days from its own old due, overdue or not. Row 0 costs 4.00, the subtotal of both rows is
    // 8.00, and 5% tax gives 8.40.
    QTest::mouseClick(window->extendButton(), Qt::LeftButton);
    EXPECT_EQ(row(0)->text(3), dateTimeText(at(2026, 1, 9)));
    EXPECT_EQ(row(1)->text(3), dateTimeText(at(2026, 1, 4)));
    EXPECT_EQ(row(0)->text(4), QStringLiteral("4.00"));
    EXPECT_EQ(window->subtotalLabel()->text(), QStringLiteral("8.00"));
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("8.40"));

    // Enter on the list extends the selection again.
    select({0});
    // Makes row 0 current without touching the selection, so Enter on the list has an item under
    // it.
    window->itemList()->setCurrentItem(row(0), 0, QItemSelectionModel::NoUpdate);
    prompter.days.push_back(1);
    QTest::keyClick(window->itemList(), Qt::Key_Return);
    EXPECT_EQ(prompter.daysWindows, 2);
    EXPECT_EQ(row(0)->text(3), dateTimeText(at(2026, 1, 10)));
    // One more day takes row 0 from 4.00 to 7.00. The subtotal becomes 7.00 + 4.00 = 11.00, which
    // is 11.55 with 5%, and the window stays open because Enter did not accept the dialog.
    EXPECT_EQ(row(0)->text(4), QStringLiteral("7.00"));
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("11.55"));
    EXPECT_TRUE(window->isVisible());

    // Every Alt key of the window names one control.
    QStringList keys;
    // Gathers every button text and every label tied to a buddy widget, the two places an Alt
    // letter can be set.
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        keys << b->text();
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy())
            keys << l->text();
    QStringList letters;
    for (const QString& k : keys) {
        // Takes the character after an & that is not followed by another &. It is lower-cased so
        // letters compare regardless of case.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("&([^&])")).match(k);
        if (m.hasMatch())
            letters << m.captured(1).toLower();
    }
    // Six Alt letters in all. removeDuplicates returns how many entries it dropped, so 0 means no
    // two controls share a letter; both messages print the texts on failure.
    EXPECT_EQ(letters.size(), 6) << keys.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(letters.removeDuplicates(), 0) << keys.join(QLatin1Char(',')).toStdString();
    window->hide();
}

// A copy scanned into the list (with the label's check character) extends
// its own row alone; one not listed is named as nothing selected.
TEST_F(RenewalWindowTest, ScannedIntoTheListExtendsThatRow)
{
    open();
    select({0, 1});
    prompter.days.push_back(2);
    QTest::keyClicks(window->itemList(), QStringLiteral("V2X")); // V2 and its check character
    QTest::keyClick(window->itemList(), Qt::Key_Return);
    // Only one days dialog opens. The scanned reference narrows the extension to row 1 although
    // both rows were selected, and the selection follows it.
    EXPECT_EQ(prompter.daysWindows, 1);
    EXPECT_TRUE(row(0)->text(4).isEmpty());
    EXPECT_EQ(row(1)->text(3), dateTimeText(at(2026, 1, 4)));
    EXPECT_TRUE(row(0)->isSelected() == false && row(1)->isSelected());

    // V3 matches no row, so no days dialog opens and the message box reports that nothing is
    // selected.
    QTest::keyClicks(window->itemList(), QStringLiteral("V3"));
    QTest::keyClick(window->itemList(), Qt::Key_Return);
    EXPECT_EQ(prompter.daysWindows, 1);
    EXPECT_EQ(prompter.money.boxes.lastText(), QStringLiteral("No item selected!"));
    window->hide();
}

TEST_F(RenewalWindowTest, OkShowsTheTotalTakesThePaymentPostsPrintsOpensTheDrawerAndCloses)
{
    open();
    // Receipt printing is forced on regardless of the setting's default.
    window->printReceiptBox()->setChecked(true);
    select({1});
    // Row 1 alone for one day costs 3.00, which is 3.15 with tax.
    prompter.days.push_back(1);
    window->extendSelected();
    // Scripted answers for the payment and change dialogs. Paying 5.00 against a 3.15 total
    // matches the 1.85 the member's balance ends with below.
    prompter.money.pay("5.00", "1.85");
    prompter.money.tender("5.00", "0.00");
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    ASSERT_FALSE(pole.shown.empty());
    // The pole's last message is the total: the label padded to 10 characters and the amount
    // right-aligned in 20.
    EXPECT_EQ(pole.shown.back(), (std::pair{QStringLiteral("Total:    "), QStringLiteral("                3.15")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RENEWALS WHERE FILMID = 2")), 1);
    EXPECT_EQ(money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")), test::cur("1.85"));
    ASSERT_EQ(printer.receipts.size(), 1u);
    // Only the extended copy is on the receipt, because row 0 was never extended.
    ASSERT_EQ(printer.receipts[0].lines.size(), 1);
    EXPECT_EQ(printer.receipts[0].lines[0].item, QStringLiteral("Brazil"));
    EXPECT_EQ(drawer.opened, 1);
}

// With nothing extended, OK closes without offering a payment, and nothing is written, printed or
// opened.
TEST_F(RenewalWindowTest, OkWithNothingExtendedJustCloses)
{
    open();
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompter.money.offers.empty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RENEWALS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS WHERE TRANSTYPE = 4")), 0);
    EXPECT_TRUE(printer.receipts.empty());
    EXPECT_EQ(drawer.opened, 0);
}

TEST_F(RenewalWindowTest, RefusedRenewalStaysOpenWithWhatIsStillOut)
{
    open();
    select({0, 1});
    // Both rows for one day each come to 6.30 with tax, so 10.00 tendered leaves 3.70 change.
    prompter.days.push_back(1);
    window->extendSelected();
    prompter.money.payDefault();
    prompter.money.tender("10.00", "3.70");
    // Another counter's connection marks film 1 returned after the extension was priced, so
    // finish() meets a listed rental that changed under it.
    const auto otherCounter = store.secondCounter();
    db::Query(otherCounter->database(), QStringLiteral("UPDATE FILMLOG SET RETURNED = 1 WHERE FILMID = 1")).exec();
    window->finish();
    // The refusal keeps the window open and reloads the list from the database. Only V2 remains,
    // its unposted extension is dropped, and the total falls to 0.00.
    EXPECT_TRUE(window->isVisible());
    RenDat returned;
    returned.ref = QStringLiteral("V1");
    returned.title = QStringLiteral("Alien");
    // Exactly one message, the one built for the changed V1 line.
    EXPECT_EQ(prompter.money.boxes.texts(), QStringList{lineChangedMessage(returned)});
    ASSERT_EQ(window->itemList()->topLevelItemCount(), 1);
    EXPECT_EQ(row(0)->text(0), QStringLiteral("V2"));
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RENEWALS")), 0);
    EXPECT_TRUE(printer.receipts.empty());
    EXPECT_EQ(drawer.opened, 0);
    window->hide();
}

TEST_F(RenewalWindowTest, ReturnsReloadTheListAndCloseTheWindowWhenNothingIsLeft)
{
    std::vector<int> opened;
    // The hook fakes the returns screen: its n-th call marks film n returned. The first click
    // therefore returns V1 and the second returns V2.
    setRenewalWindowHooks({[&](Session& session, int subsId, QWidget*) {
        opened.push_back(subsId);
        db::Query(session.db, QStringLiteral("UPDATE FILMLOG SET RETURNED = 1 WHERE FILMID = :f"))
            .bind(QStringLiteral("f"), int(opened.size()))
            .exec();
    }});
    open();
    // Enabled only because a hook is installed, unlike in the first test.
    ASSERT_TRUE(window->returnsButton()->isEnabled());
    select({1});
    prompter.days.push_back(3);
    window->extendSelected();
    // Row 1 for three days costs 5.00, which is 5.25 with tax.
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("5.25"));

    QTest::mouseClick(window->returnsButton(), Qt::LeftButton);
    // The hook is called with the window's member number.
    EXPECT_EQ(opened, std::vector<int>{7});
    ASSERT_EQ(window->itemList()->topLevelItemCount(), 1);
    EXPECT_EQ(row(0)->text(0), QStringLiteral("V2"));
    EXPECT_TRUE(row(0)->text(4).isEmpty()); // the extension not posted is gone
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(window->isVisible());

    // The second return empties the list and the window closes itself. No RENEWALS row exists
    // because the extension was never posted.
    QTest::mouseClick(window->returnsButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RENEWALS")), 0);
}

} // namespace
