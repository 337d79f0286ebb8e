/*
 * Checks money::tax on single amounts and TaxTotals over several lines against hand-worked
 * numbers, in units where 3.99 is 39,900. It also checks that the totals display to two places.
 */
#include "money/format.h"
#include "money/tax.h"

#include <gtest/gtest.h>

using money::Currency;

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

TEST(Tax, RateRule)
{
    struct Case {
        double amount;
        double rate;
        qint64 taxUnits;
    };
    // A zero or negative rate gives no tax. 7.12345 % counts as 7.12 %, so 1,000,000 units x 712 /
    // 10,000 = 71,200.
    const Case cases[] = {
        {3.99, 8.25, 3292},     // 39,900 x 825 / 10,000 = 3,291.75
        {3.99, 0, 0},
        {3.99, -5, 0},
        {1.25, 10, 1250},
        {100, 7.12345, 71200},  // the rate counts to 0.01 %
        {-10, 5, -5000},        // a refund line is taxed the same way
    };
    for (const Case& c : cases)
        EXPECT_EQ(money::tax(Currency::fromDouble(c.amount), c.rate).units(), c.taxUnits)
            << c.amount << " at " << c.rate << "%";
}

TEST(Tax, LineTaxesAreSummedNotRecomputed)
{
    money::TaxTotals rental(8.25, 0);
    const money::LineTaxes line = rental.addLine(Currency::fromDouble(3.99));
    EXPECT_EQ(line.tax1.units(), 3292);
    EXPECT_TRUE(line.tax2.isZero());
    // 39,900 + 3,292 = 43,192. Displayed, 0.3292 and 4.3192 show as 0.33 and 4.32.
    EXPECT_EQ(rental.total().units(), 43192);
    EXPECT_EQ(money::formatMoney(rental.tax1(), money::pattern::kAmount, kUs), QStringLiteral("0.33"));
    EXPECT_EQ(money::formatMoney(rental.total(), money::pattern::kAmount, kUs), QStringLiteral("4.32"));

    money::TaxTotals two(10, 0);
    EXPECT_EQ(two.addLine(Currency::fromDouble(1.25)).tax1.units(), 1250);
    EXPECT_EQ(two.addLine(Currency::fromDouble(1.25)).tax1.units(), 1250);
    EXPECT_EQ(two.subtotal().units(), 25000);
    EXPECT_EQ(two.tax1().units(), 2500);
    EXPECT_EQ(two.total().units(), 27500);

    // Tax 2 is taken from the amount, never from amount plus tax 1.
    money::TaxTotals both(10, 10);
    both.addLine(Currency::fromInt(10));
    EXPECT_EQ(both.tax2().units(), 10000);
    // 100,000 + 10,000 + 10,000: each tax is 10 % of the 100,000-unit amount.
    EXPECT_EQ(both.total().units(), 120000);
}

} // namespace
