// Rental history on a real store: nothing, out, returned, voided, and a
// member deleted since; the windows' columns.

#include "counter/history/history.h"
#include "counter/history/historywindows.h"
#include "counter/transactions/transactions.h"
#include "desk/rental/checkout.h"
#include "desk/rental/tests/rentalfixture.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace rk;
using namespace rk::history;

namespace {

// The fixture combines the test framework with RentalStore, which provides the store used here:
// its session, database, raw SQL execution and settable clock.
class HistoryTest : public ::testing::Test, public test::RentalStore {
protected:
    // Rents one copy to member `subsId` through the real desk path: add the reference, let the
    // scripted prompter pay the default, check out with Method::Other, then save. Returns the new
    // transaction's id so tests can touch its FILMLOG rows.
    qint64 rent(int subsId, const char* ref)
    {
        rental::RentalDesk desk(store.session(), subsId, 0, 2);
        EXPECT_TRUE(desk.addItem(QString::fromLatin1(ref), prompter));
        prompter.payDefault();
        const auto a = rental::askCheckout(store.session(), desk, payment::Method::Other, prompter);
        return rental::saveCheckout(store.session(), desk, *a).transId;
    }
    test::ScriptedPaymentPrompter prompter;
};

TEST_F(HistoryTest, OutReturnedVoidedAndDeletedMembers)
{
    // On an empty store, both histories give no rows before any rental.
    EXPECT_TRUE(memberHistory(store.db(), 7).isEmpty());
    EXPECT_TRUE(itemHistory(store.db(), 1).isEmpty());

    const qint64 first = rent(7, "V1");
    rent(7, "V2");
    // Marks the first rental returned and copy 1 available again directly in the tables, so member
    // 8 can rent V1 below.
    store.exec(QStringLiteral("UPDATE FILMLOG SET RETURNED = 1 WHERE TRANSID = %1").arg(first));
    store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Available' WHERE FILMID = 1"));
    // Bob's rental gets a later date, which the newest-first check on v1[0] relies on.
    store.clock().set(QDate(2026, 1, 7), QTime(10, 0));
    const qint64 bob = rent(8, "V1");

    // Member 7's rows come oldest first: the returned V1 rental, then the V2 rental ("Brazil")
    // that is still out.
    const QList<MemberHistoryRow> ann = memberHistory(store.db(), 7);
    ASSERT_EQ(ann.size(), 2);
    EXPECT_EQ(ann[0].transId, first);
    EXPECT_EQ(ann[0].itemRef, QStringLiteral("V1"));
    EXPECT_EQ(ann[0].returned, QStringLiteral("Yes"));
    EXPECT_EQ(ann[1].title, QStringLiteral("Brazil"));
    EXPECT_EQ(ann[1].returned, QStringLiteral("No"));

    // Copy 1 now has two rentals, member 7's returned one and member 8's.
    QList<ItemHistoryRow> v1 = itemHistory(store.db(), 1);
    ASSERT_EQ(v1.size(), 2);
    EXPECT_EQ(v1[0].customerId, QStringLiteral("M8")); // newest first
    EXPECT_EQ(v1[0].name, QStringLiteral("Bob Ray"));
    EXPECT_EQ(v1[0].date, QDate(2026, 1, 7));

    // Bob's rental voided; then Ann deleted: her rentals leave the copy's history.
    ASSERT_TRUE(transactions::saveVoid(store.session(), bob, {}).refusal.isEmpty());
    // The voided rental drops out of the copy's history, leaving Ann's.
    EXPECT_EQ(itemHistory(store.db(), 1).size(), 1);
    store.exec(QStringLiteral("DELETE FROM SUBSCRIBERS WHERE SUBSID = 7"));
    EXPECT_TRUE(itemHistory(store.db(), 1).isEmpty());
}

// Column positions are checked by index, so reordering a window's columns breaks these checks.
TEST_F(HistoryTest, WindowsShowTheirColumns)
{
    rent(7, "V1");
    MemberHistoryWindow member(store.session(), 7);
    EXPECT_EQ(member.windowTitle(), QStringLiteral("Rental History"));
    // The header text is compared exactly, including its trailing space.
    EXPECT_EQ(member.grid()->headerItem()->text(1), QStringLiteral("RENTED ON "));
    ASSERT_EQ(member.grid()->topLevelItemCount(), 1);
    // Column 4 of the member window holds the returned flag.
    EXPECT_EQ(member.grid()->topLevelItem(0)->text(4), QStringLiteral("No"));
    ItemHistoryWindow item(store.session(), 1);
    EXPECT_EQ(item.grid()->headerItem()->text(3), QStringLiteral("Tel"));
    ASSERT_EQ(item.grid()->topLevelItemCount(), 1);
    // Column 1 of the item window holds the member's ID.
    EXPECT_EQ(item.grid()->topLevelItem(0)->text(1), QStringLiteral("M7"));
}

} // namespace
