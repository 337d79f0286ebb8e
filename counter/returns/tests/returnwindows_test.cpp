// The return windows' wiring, headless.

#include "counter/returns/returnwindows.h"
#include "desk/rental/tests/rentalfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace rk;
using namespace rk::returns;

namespace {

// Transaction 1 puts V1 and V2 out to member 7, both due 2026-01-03 18:00. The tests expect this
// to mean two days late and a 2.00 fee.
class ReturnWindowsTest : public ::testing::Test, public test::RentalStore {
protected:
    ReturnWindowsTest()
    {
        store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, TRANSTYPE) VALUES (1, 7, '2025-12-30', 1)"));
        for (int film : {1, 2})
            store.exec(QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, RETURNED, DUEDATE) VALUES (1, %1, 0, "
                                      "'2026-01-03 18:00')").arg(film));
        store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Due: soon' WHERE FILMID IN (1, 2)"));
    }
    test::ScriptedPrompter prompter;
};

TEST_F(ReturnWindowsTest, EnterReturnsTheCopyAndListsIt)
{
    ReturnWindow w(store.session(), nullptr, &prompter);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Return Item"));
    w.show(); // Enter presses the default button of a shown dialog
    prompter.answer(Answer::Yes); // two days late: fined
    w.referenceBox()->setText(QStringLiteral("V1"));
    QTest::keyClick(w.referenceBox(), Qt::Key_Return);
    ASSERT_EQ(w.returnList()->topLevelItemCount(), 1);
    EXPECT_EQ(w.returnList()->topLevelItem(0)->text(2), QStringLiteral("M7"));
    // Column 5 holds the fee text: two days at 1.00.
    EXPECT_EQ(w.returnList()->topLevelItem(0)->text(5), QStringLiteral("2.00"));
    EXPECT_TRUE(w.referenceBox()->text().isEmpty());
    // A refusal keeps the reference to correct it.
    w.referenceBox()->setText(QStringLiteral("V1"));
    // V1 was already returned, so this second Enter is refused.
    QTest::keyClick(w.referenceBox(), Qt::Key_Return);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Item not on rental list?"));
    EXPECT_EQ(w.referenceBox()->text(), QStringLiteral("V1"));
    EXPECT_EQ(w.returnList()->topLevelItemCount(), 1);
}

TEST_F(ReturnWindowsTest, BulkWindowChecksAllAndAsksFirst)
{
    {
        // The first window lives in its own block, so it is gone before the second opens.
        // Answering No to the confirmation rejects the dialog, and nothing is returned.
        BulkReturnWindow w(store.session(), 7, nullptr, &prompter);
        ASSERT_EQ(w.rowCount(), 2);
        EXPECT_EQ(w.rentalList()->topLevelItem(0)->text(5), QStringLiteral("2.00"));
        w.allBox()->click();
        prompter.answer(Answer::No);
        w.returnChecked();
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 1")), 0);
    }
    BulkReturnWindow w(store.session(), 7, nullptr, &prompter);
    w.allBox()->click();
    // With everything checked and row 1 then unchecked, answering Yes returns exactly one line and
    // accepts the dialog.
    w.setChecked(1, false);
    prompter.answer(Answer::Yes);
    w.returnChecked();
    EXPECT_EQ(prompter.last().caption, QStringLiteral("Quorvane"));
    EXPECT_EQ(prompter.last().text, QStringLiteral("Are you sure you want to return the selected items and add the Late fee to customers account?"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 1")), 1);
}

} // namespace
