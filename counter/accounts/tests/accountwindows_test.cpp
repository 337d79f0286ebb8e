// The account windows' wiring, headless: the right checked before anything
// opens, a new entry through the dialog, a refused amount, a void.

#include "counter/accounts/accountwindows.h"
#include "counter/accounts/tests/accountfixture.h"
#include "testsupport/modal.h"
#include "widgets/widgetprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace rk;
using namespace rk::accounts;
using test::cur;

namespace {

class AccountWindowsTest : public ::testing::Test, public test::AccountStore {
protected:
    // The texts of the summary figures in Figure order: credit, late fines, arrears, tax 1, tax 2,
    // balance.
    QStringList figures(const AccountWindow& w) const
    {
        QStringList texts;
        for (int f = 0; f < AccountWindow::kFigureCount; ++f)
            texts << w.figure(AccountWindow::Figure(f))->text();
        return texts;
    }
    // The texts of row r in Column order, with the date first.
    QStringList row(const AccountWindow& w, int r) const
    {
        QStringList texts;
        for (int c = 0; c < AccountWindow::kColumnCount; ++c)
            texts << w.entryList()->topLevelItem(r)->text(c);
        return texts;
    }
    // Records each prompt instead of showing a box. The tests read it to check the text and icon,
    // or that nothing was asked.
    test::ScriptedPrompter prompter;
};

TEST_F(AccountWindowsTest, OpensOnlyWithTheAccountsRight)
{
    addEntry(7, 1, "LATE FEE", "2", "0.1", "0.05");
    store.session().login.rights[int(Right::Accounts)] = false;
    // When the guard is destroyed at the end of the test, the pending single shot goes with it.
    // Until then it closes a wrongly opened modal after 2000 ms, so the test can't hang.
    QObject guard; // closes a window that should not have opened
    bool windowOpened = false;
    QTimer::singleShot(2000, &guard, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            windowOpened = true;
            w->close();
        }
    });
    EXPECT_FALSE(openAccountWindow(store.session(), 7, nullptr, &prompter));
    EXPECT_FALSE(windowOpened);
    // The refusal must be the only prompt. The count is checked again after the window has opened,
    // to show that opening asks nothing.
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("QuorVane|You do not have rights to access accounts!"));
    EXPECT_EQ(prompter.last().icon, Icon::Information);

    store.session().login.rights[int(Right::Accounts)] = true;
    bool shown = false;
    test::whenModal<AccountWindow>([&](AccountWindow* w) {
        shown = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Account Status"));
        QStringList headers;
        for (int c = 0; c < AccountWindow::kColumnCount; ++c)
            headers << w->entryList()->headerItem()->text(c);
        EXPECT_EQ(headers, (QStringList{"Date", "Item type", "Amount", "Tax 1", "Tax 2", "Comment"}));
        QStringList captions;
        for (int f = 0; f < AccountWindow::kFigureCount; ++f)
            captions << w->figureCaption(AccountWindow::Figure(f))->text();
        // The two tax captions come from the tax names the fixture writes to CLOSDAYS.
        EXPECT_EQ(captions, (QStringList{"Credit:", "Late fines:", "Arrears:", "GST:", "PST:", "Balance:"}));
        // From the one late fee of 2 with taxes 0.10 and 0.05: balance -2 - 0.10 - 0.05 = -2.15.
        EXPECT_EQ(figures(*w), (QStringList{"0.00", "2.00", "0.00", "0.10", "0.05", "-2.15"}));
        w->reject();
    });
    EXPECT_TRUE(openAccountWindow(store.session(), 7, nullptr, &prompter));
    EXPECT_TRUE(shown);
    EXPECT_EQ(prompter.prompts().size(), 1);
}

TEST_F(AccountWindowsTest, NewItemThroughTheDialogIsListedAndTotalled)
{
    // Tax 2 stays at the fixture's rate. The expected figures show it adds nothing.
    store.session().settings.taxRate1 = 10;
    AccountWindow w(store.session(), 7, nullptr, &prompter);
    EXPECT_EQ(figures(w), (QStringList{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    bool driven = false;
    test::whenModal<AccountItemDialog>([&](AccountItemDialog* dlg) {
        driven = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("New Account Item"));
        EXPECT_TRUE(dlg->typeButton(code::AccountEntry::Arrears)->isChecked());
        EXPECT_EQ(dlg->focusWidget(), dlg->amountBox());
        // The dialog opens on arrears with the focus in the amount. Paid by only becomes available
        // once the kind is switched to credit.
        EXPECT_FALSE(dlg->paidByBox()->isEnabled()); // arrears take no money
        dlg->typeButton(code::AccountEntry::Credit)->click();
        ASSERT_TRUE(dlg->paidByBox()->isEnabled());
        EXPECT_EQ(dlg->paidByBox()->currentText(), QStringLiteral("Cash"));
        dlg->paidByBox()->setCurrentIndex(dlg->paidByBox()->findText(QStringLiteral("Credit Card")));
        dlg->amountBox()->setText(QStringLiteral("1234.5"));
        dlg->commentBox()->setText(QStringLiteral("  overpaid  "));
        dlg->applyTaxBox()->click();
        dlg->okButton()->click();
    });
    w.newItemButton()->click();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(prompter.prompts().isEmpty());
    ASSERT_EQ(w.entryList()->topLevelItemCount(), 1);
    // The date is skipped. The tax is 10 % of 1,234.50 = 123.45, and the comment is trimmed.
    EXPECT_EQ(row(w, 0).mid(1), (QStringList{"CREDIT", "1,234.50", "123.45", "0.00", "overpaid"}));
    // Balance 1,234.50 - 123.45 = 1,111.05. Figures are shown with thousands separators and two
    // decimals.
    EXPECT_EQ(figures(w), (QStringList{"1,234.50", "0.00", "0.00", "123.45", "0.00", "1,111.05"}));
    EXPECT_EQ(accbal(), cur("1111.05"));
    EXPECT_EQ(w.entryList()->currentItem(), w.entryList()->topLevelItem(0)); // the new entry
    // The money taken is a payment on account for the cash-up.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRANS WHERE TRANSTYPE = 5 AND SUBSID = 7 AND CCARD = 1234.5 "
                                   "AND CASH = 0 AND CREDIT = 1234.5 AND SUBTOTAL = 0 AND TOTAL = 0")),
              1);

    // Cancel writes nothing.
    test::whenModal<AccountItemDialog>([](AccountItemDialog* dlg) {
        dlg->amountBox()->setText(QStringLiteral("5"));
        dlg->reject();
    });
    w.newItemButton()->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")), 1);
}

TEST_F(AccountWindowsTest, AmountThatDoesNotReadKeepsTheDialogOpen)
{
    AccountWindow w(store.session(), 7, nullptr, &prompter);
    bool driven = false;
    test::whenModal<AccountItemDialog>([&](AccountItemDialog* dlg) {
        driven = true;
        // Text, empty, two points, and a number too large to read. Each must be refused the same
        // way.
        for (const char* typed : {"abc", "", "1.2.3", "1e400"}) {
            prompter.clear();
            dlg->amountBox()->setText(QString::fromLatin1(typed));
            // Moves the focus away first, so the check below shows that the refusal puts it back
            // on the amount.
            dlg->commentBox()->setFocus();
            dlg->okButton()->click();
            EXPECT_TRUE(dlg->isVisible()) << typed;
            ASSERT_EQ(prompter.prompts().size(), 1) << typed;
            EXPECT_EQ(prompter.last().brief(), QStringLiteral("QuorVane|Invalid amount entered!"));
            EXPECT_EQ(dlg->focusWidget(), dlg->amountBox()) << typed;
            // The whole bad amount is selected, so typing replaces it.
            EXPECT_EQ(dlg->amountBox()->selectedText(), QString::fromLatin1(typed));
        }
        dlg->amountBox()->setText(QStringLiteral("-2.5")); // taken as typed
        dlg->okButton()->click();
    });
    w.newItemButton()->click();
    ASSERT_TRUE(driven);
    // Arrears of -2.50 lower the arrears total, and the balance rises by the same: 0 - (-2.50) =
    // 2.50.
    EXPECT_EQ(figures(w), (QStringList{"0.00", "0.00", "-2.50", "0.00", "0.00", "2.50"}));
}

TEST_F(AccountWindowsTest, VoidRemovesTheSelectedEntryAtOnce)
{
    addEntry(7, 0, "CREDIT", "10", "0", "0", "2026-01-01");
    const int lateFee = addEntry(7, 1, "LATE FEE", "2", "0.1", "0.05", "2026-01-02");
    AccountWindow w(store.session(), 7, nullptr, &prompter);
    // Credit 10 - late fee 2 - 0.10 - 0.05 = 7.85.
    EXPECT_EQ(figures(w).last(), QStringLiteral("7.85"));
    EXPECT_FALSE(w.voidButton()->isEnabled());
    w.voidItem(); // nothing selected: nothing happens
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")), 2);

    // Entries are listed by date, so the late fee of 2026-01-02 is row 1.
    ASSERT_EQ(w.listedEntries().at(1), lateFee);
    w.entryList()->setCurrentItem(w.entryList()->topLevelItem(1));
    ASSERT_TRUE(w.voidButton()->isEnabled());
    w.voidButton()->click();
    // Voiding asks nothing: the ledger and the balance change on the click.
    EXPECT_TRUE(prompter.prompts().isEmpty()); // no question asked
    EXPECT_EQ(w.entryList()->topLevelItemCount(), 1);
    // Only the credit of 10 is left, so every other figure returns to zero.
    EXPECT_EQ(figures(w), (QStringList{"10.00", "0.00", "0.00", "0.00", "0.00", "10.00"}));
    EXPECT_EQ(accbal(), cur("10"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE ACCID = %1").arg(lateFee)), 0);
    // The cursor is on the neighbour, but a second press voids nothing.
    EXPECT_EQ(w.entryList()->currentItem(), w.entryList()->topLevelItem(0));
    EXPECT_FALSE(w.voidButton()->isEnabled());
    w.voidItem();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")), 1);
}

} // namespace

// A question that deletes or undoes something answers No to Enter; any
// other Yes/No question answers Yes to it.
TEST(WidgetPrompterTest, DestructiveQuestionsDefaultToNo)
{
    // Shows real message boxes, and drives each one as soon as it goes modal.
    WidgetPrompter boxes;
    for (bool destructive : {true, false}) {
        SCOPED_TRACE(destructive ? "destructive" : "plain");
        bool driven = false;
        test::whenModal<QMessageBox>([&](QMessageBox* box) {
            driven = true;
            QTest::keyClick(box, Qt::Key_Return);
        });
        // NoByDefault is the only difference between the two runs, and it alone decides what Enter
        // answers.
        const Answers buttons = destructive ? Answer::Yes | Answer::No | Answer::NoByDefault : Answer::Yes | Answer::No;
        const Answer a = boxes.ask(kCaptionSmallV, QStringLiteral("Do you want to delete sold Rental items from database?"),
                                   Icon::Question, buttons);
        EXPECT_TRUE(driven);
        EXPECT_EQ(a, destructive ? Answer::No : Answer::Yes);
    }
}
