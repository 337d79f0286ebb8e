// The transaction picker and detail window, headless: the newest keys
// first with more loaded on demand, a typed key, and the refusal of a key
// that does not exist.

#include "counter/transactions/transactionwindows.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace rk;
using namespace rk::transactions;

// The store gets kPage + 20 transactions keyed 1 to kPage + 20, so the first page holds the newest
// kPage keys, starting at 520, and leaves exactly 20 older keys for loadMore.
TEST(TransactionWindows, PickerPagesTypedKeysAndRefusals)
{
    test::TestStore store;
    for (int i = 1; i <= TransactionPicker::kPage + 20; ++i)
        store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, WID, TRANSTYPE) "
                                  "VALUES (%1, -1, '2026-01-05', 1, 2)").arg(i));
    test::ScriptedPrompter prompter;
    TransactionPicker picker(store.session(), nullptr, &prompter);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select transaction"));
    ASSERT_EQ(picker.keyBox()->count(), TransactionPicker::kPage);
    EXPECT_EQ(picker.keyBox()->itemText(0), QStringLiteral("520"));
    // loadMore appends the 20 keys below the oldest one shown, so the list ends at key 1 and
    // counts kPage + 20.
    picker.loadMore();
    EXPECT_EQ(picker.keyBox()->count(), TransactionPicker::kPage + 20);
    EXPECT_EQ(picker.keyBox()->itemText(picker.keyBox()->count() - 1), QStringLiteral("1"));

    // An empty key, a non-number and a key with no row are each refused: nothing is chosen, and
    // the prompter records one kNoTransactionSelected message per attempt, three in all.
    for (const char* typed : {"", "abc", "9999"}) {
        picker.keyBox()->setEditText(QString::fromLatin1(typed));
        picker.okButton()->click();
        EXPECT_FALSE(picker.chosen()) << typed;
    }
    EXPECT_EQ(prompter.texts(), QStringList(3, kNoTransactionSelected));
    // Spaces around a typed key are ignored, so " 7 " picks transaction 7.
    picker.keyBox()->setEditText(QStringLiteral(" 7 "));
    picker.okButton()->click();
    EXPECT_EQ(picker.chosen(), 7);
}

TEST(TransactionWindows, DetailWindowShowsTheSaleCustomerAndLines)
{
    TransactionView v;
    v.transId = 42;
    v.customer = kSaleCustomer;
    v.date = QDate(2026, 1, 5);
    // The amount 1234.5 shows in column 2 as "1,234.50", with grouping and two decimals.
    v.lines << TransactionLine{QStringLiteral("P2"), QStringLiteral("Candy"), money::Currency::fromDecimalText(QStringLiteral("1234.5"))};
    TransactionWindow w(v);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Details for Transaction 42"));
    EXPECT_EQ(w.customerLabel()->text(), kSaleCustomer);
    ASSERT_EQ(w.lineList()->topLevelItemCount(), 1);
    EXPECT_EQ(w.lineList()->topLevelItem(0)->text(2), QStringLiteral("1,234.50"));

    // "&Reprint receipt" shows once the command gives it something to run.
    EXPECT_TRUE(w.reprintButton()->isHidden());
    // The callback counts clicks through a captured reference, so one click must run it exactly
    // once.
    int reprints = 0;
    w.setReprint([&] { ++reprints; });
    EXPECT_FALSE(w.reprintButton()->isHidden());
    EXPECT_EQ(w.reprintButton()->text(), QStringLiteral("&Reprint receipt"));
    w.reprintButton()->click();
    EXPECT_EQ(reprints, 1);
}
