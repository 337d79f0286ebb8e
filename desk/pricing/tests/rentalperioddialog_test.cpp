// The "Days" window: its list, preselection and that only "&OK" ends it.

#include "desk/pricing/rentalperioddialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include "testsupport/modal.h"

#include <gtest/gtest.h>

using namespace rk::pricing;

TEST(RentalPeriodDialog, EntriesAndPreselection)
{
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

    RentalPeriodDialog weekend(PeriodOffer{true, 7});
    ASSERT_EQ(weekend.periodBox()->count(), 8);
    EXPECT_EQ(weekend.periodBox()->itemText(7), QStringLiteral("Weekend"));
    EXPECT_EQ(weekend.entry(), 7);
}

TEST(RentalPeriodDialog, ShownAgainUntilOk)
{
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    int shown = 0;
    // First showing: closed with Escape (rejected); second: a choice and OK.
    rk::test::whenModal<RentalPeriodDialog>([&](RentalPeriodDialog* first) {
        ++shown;
        first->reject();
        rk::test::whenModal<RentalPeriodDialog>([&](RentalPeriodDialog* second) {
            ++shown;
            second->periodBox()->setCurrentIndex(4);
            second->alwaysDefaultBox()->setChecked(true);
            second->okButton()->click();
        });
    });
    const PeriodAnswer a = RentalPeriodDialog::choose(PeriodOffer{false, 0}, &parent);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(a.entry, 4);
    EXPECT_TRUE(a.alwaysDefault);
}
