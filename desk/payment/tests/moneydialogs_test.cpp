// The money dialogs: what the payment dialog computes as the amount is
// typed, the change calculator's refusal, and the checks of the price and
// prepaid-rental dialogs.

#include "desk/payment/moneydialogs.h"
#include "testsupport/scriptedprompter.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace rk;
using namespace rk::payment;
using money::Currency;

namespace {

Currency cur(const char* t) { return Currency::fromDecimalText(QString::fromLatin1(t)); }

TEST(PaymentDialog, PayingLessOrMoreGoesToTheAccount)
{
    test::ScriptedPrompter prompter;
    PaymentDialog d(PaymentOffer{cur("3"), cur("-1.5")}, &prompter);
    EXPECT_EQ(d.payingNowBox()->text(), QStringLiteral("3.00"));
    EXPECT_EQ(d.totalDueBox()->text(), QStringLiteral("4.50"));
    EXPECT_EQ(d.addToAccountBox()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(d.newBalanceBox()->text(), QStringLiteral("-1.50"));
    d.payingNowBox()->setText(QStringLiteral("1"));
    EXPECT_EQ(d.addToAccountBox()->text(), QStringLiteral("-2.00"));
    EXPECT_EQ(d.newBalanceBox()->text(), QStringLiteral("-3.50"));
    d.payingNowBox()->setText(QStringLiteral("10"));
    EXPECT_EQ(d.texts().addToAccount, QStringLiteral("7.00"));
    EXPECT_EQ(d.newBalanceBox()->text(), QStringLiteral("5.50"));
    // A minus sign on its way to a number is not yet refused; letters are.
    d.payingNowBox()->setText(QStringLiteral("-"));
    EXPECT_TRUE(prompter.prompts().isEmpty());
    d.payingNowBox()->setText(QStringLiteral("1x"));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Invalid amount entered!")});
    EXPECT_EQ(d.texts().addToAccount, QStringLiteral("7.00"));
    EXPECT_EQ(paymentFigures(PaymentOffer{cur("3"), cur("2")}, cur("0")).newBalance, cur("-1"));
}

TEST(ChangeCalculator, TenderBelowTheAmountDueIsRefused)
{
    test::ScriptedPrompter prompter;
    ChangeCalculator d(cur("3"), &prompter);
    EXPECT_EQ(d.changeBox()->text(), QStringLiteral("-3.00"));
    d.accept();
    EXPECT_EQ(prompter.texts(), QStringList{kTenderTooLow});
    EXPECT_EQ(prompter.last().caption, QStringLiteral("Quorvane"));
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.tenderedBox()->setText(QStringLiteral("20"));
    EXPECT_EQ(d.changeBox()->text(), QStringLiteral("17.00"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.texts().tendered, QStringLiteral("20"));
}

TEST(PriceDialog, RefusesTextThatIsNoAmount)
{
    test::ScriptedPrompter prompter;
    PriceDialog d(QStringLiteral("V1"), QStringLiteral("Alien"), cur("3"), &prompter);
    EXPECT_EQ(d.priceBox()->text(), QStringLiteral("3.00"));
    d.priceBox()->setText(QStringLiteral("abc"));
    d.accept();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Invalid amount entered!")});
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.priceBox()->setText(QStringLiteral("-2.5"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.price(), cur("-2.5"));
}

TEST(PrepaidDialog, CountAndAmountAreChecked)
{
    struct Case {
        const char* count;
        const char* amount;
        const char* message; // "" when accepted
    };
    const Case cases[] = {
        {"", "10", "Enter the number of prepaid rentals: a whole number of 1 or more."},
        {"abc", "10", "Enter the number of prepaid rentals: a whole number of 1 or more."},
        {"0", "10", "Enter the number of prepaid rentals: a whole number of 1 or more."},
        {"5", "", "Invalid amount entered!"},
        {"5", "ten", "Invalid amount entered!"},
        {"5", "20", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + "/" + c.amount);
        test::ScriptedPrompter prompter;
        PrepaidDialog d(10, 0, &prompter);
        d.countBox()->setText(QString::fromLatin1(c.count));
        d.amountBox()->setText(QString::fromLatin1(c.amount));
        d.accept();
        if (*c.message) {
            EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(c.message)});
            EXPECT_NE(d.result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(prompter.prompts().isEmpty());
            EXPECT_EQ(d.count(), 5);
            EXPECT_EQ(d.amount(), cur("20"));
            EXPECT_EQ(d.tax1(), cur("2"));
            EXPECT_EQ(d.totalBox()->text(), QStringLiteral("22.00"));
        }
    }
}

} // namespace
