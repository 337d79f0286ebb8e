// The "Days" window: its list, preselection; "&OK" chooses, Escape cancels.

#include "desk/pricing/rentalperioddialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "testsupport/modal.h"

#include <gtest/gtest.h>

using namespace rk::pricing;

TEST(RentalPeriodDialog, EntriesAndPreselection)
{
    // Built without a parent and never shown: seven day entries, with the offered entry 3
    // preselected.
    RentalPeriodDialog plain(PeriodOffer{false, 3});
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Days"));
    ASSERT_EQ(plain.periodBox()->count(), 7);
    EXPECT_EQ(plain.periodBox()->itemText(0), QStringLiteral("1 day"));
    EXPECT_EQ(plain.periodBox()->itemText(6), QStringLiteral("7 days"));
    EXPECT_EQ(plain.entry(), 3);
    EXPECT_FALSE(plain.periodBox()->isEditable());
    EXPECT_EQ(plain.alwaysDefaultBox()->text(), QStringLiteral("Do not show this window again always use default!"));
    EXPECT_EQ(plain.okButton()->text(), QStringLiteral("&OK"));
    bool hasLabel = false;
    for (QLabel* l : plain.findChildren<QLabel*>())
        hasLabel |= l->text() == QStringLiteral("Period:");
    EXPECT_TRUE(hasLabel);

    // With the weekend offered the list has eight entries, and the preselected 7 is kept.
    RentalPeriodDialog weekend(PeriodOffer{true, 7});
    ASSERT_EQ(weekend.periodBox()->count(), 8);
    EXPECT_EQ(weekend.periodBox()->itemText(7), QStringLiteral("Weekend"));
    EXPECT_EQ(weekend.entry(), 7);
}

TEST(RentalPeriodDialog, OkChoosesEscapeCancels)
{
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    // The callback acts on the window that choose() opens: it picks entry 4, ticks the box and
    // presses "&OK", so the answer carries both.
    rk::test::whenModal<RentalPeriodDialog>([&](RentalPeriodDialog* first) {
        first->periodBox()->setCurrentIndex(4);
        first->alwaysDefaultBox()->setChecked(true);
        first->okButton()->click();
    });
    const PeriodAnswer a = RentalPeriodDialog::choose(PeriodOffer{false, 0}, &parent);
    EXPECT_FALSE(a.cancelled);
    EXPECT_EQ(a.entry, 4);
    EXPECT_TRUE(a.alwaysDefault);

    // Escape cancels at once: the window is not shown again.
    int shown = 0;
    // The box is ticked before Escape so the answer can show that a cancel drops it.
    rk::test::whenModal<RentalPeriodDialog>([&](RentalPeriodDialog* d) {
        ++shown;
        d->alwaysDefaultBox()->setChecked(true);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    const PeriodAnswer c = RentalPeriodDialog::choose(PeriodOffer{false, 0}, &parent);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(c.cancelled);
    EXPECT_FALSE(c.alwaysDefault);
}
