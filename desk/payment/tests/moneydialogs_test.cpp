// The money dialogs: what the payment dialog computes as the amount is
// typed, the change calculator's refusal, and the checks of the price and
// prepaid-rental dialogs.

#include "desk/payment/moneydialogs.h"
#include "money/format.h"
#include "testsupport/scriptedprompter.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace rk;
using namespace rk::payment;
using money::Currency;

namespace {

// Parses a decimal literal into a Currency so that expected figures read as plain numbers.
Currency cur(const char* t) { return Currency::fromDecimalText(QString::fromLatin1(t)); }

TEST(PaymentDialog, PayingLessOrMoreGoesToTheAccount)
{
    test::ScriptedPrompter prompter;
    // With a total of 3 and a balance of -1.5, the total due is 3 - (-1.5) = 4.50; "Paying Now:"
    // opens at the total, so 0.00 is added to the account and the balance stays at -1.50.
    PaymentDialog d(PaymentOffer{cur("3"), cur("-1.5")}, &prompter);
    EXPECT_EQ(d.payingNowBox()->text(), QStringLiteral("3.00"));
    EXPECT_EQ(d.totalDueBox()->text(), QStringLiteral("4.50"));
    EXPECT_EQ(d.addToAccountBox()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(d.newBalanceBox()->text(), QStringLiteral("-1.50"));
    // Paying 1 adds 1 - 3 = -2.00 to the account, and the new balance is -1.5 + (-2) = -3.50.
    d.payingNowBox()->setText(QStringLiteral("1"));
    EXPECT_EQ(d.addToAccountBox()->text(), QStringLiteral("-2.00"));
    EXPECT_EQ(d.newBalanceBox()->text(), QStringLiteral("-3.50"));
    // Paying 10 adds 7.00 to the account, and the new balance is -1.5 + 7 = 5.50.
    d.payingNowBox()->setText(QStringLiteral("10"));
    EXPECT_EQ(d.texts().addToAccount, QStringLiteral("7.00"));
    EXPECT_EQ(d.newBalanceBox()->text(), QStringLiteral("5.50"));
    // A minus sign on its way to a number is not yet refused; letters are.
    d.payingNowBox()->setText(QStringLiteral("-"));
    EXPECT_TRUE(prompter.prompts().isEmpty());
    // Text with letters brings up exactly one prompt, and the computed boxes keep the figures from
    // the last readable amount.
    d.payingNowBox()->setText(QStringLiteral("1x"));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Invalid amount entered!")});
    EXPECT_EQ(d.texts().addToAccount, QStringLiteral("7.00"));
    // Calls paymentFigures directly: paying nothing against a total of 3 and a balance of 2 gives
    // a new balance of 2 + (0 - 3) = -1.
    EXPECT_EQ(paymentFigures(PaymentOffer{cur("3"), cur("2")}, cur("0")).newBalance, cur("-1"));
}

TEST(ChangeCalculator, TenderBelowTheAmountDueIsRefused)
{
    test::ScriptedPrompter prompter;
    // Before anything is tendered the change box shows 0 - 3 = -3.00, and OK is refused under the
    // application caption.
    ChangeCalculator d(cur("3"), &prompter);
    EXPECT_EQ(d.changeBox()->text(), QStringLiteral("-3.00"));
    d.accept();
    EXPECT_EQ(prompter.texts(), QStringList{kTenderTooLow});
    EXPECT_EQ(prompter.last().caption, QStringLiteral("Quorvane"));
    EXPECT_NE(d.result(), QDialog::Accepted);
    // Tendering 20 against 3 due gives 17.00 in change; texts() returns the tendered text as it
    // was typed, not reformatted.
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
    // Text that is not an amount is refused, but a negative price is accepted and price() returns
    // it after acceptance.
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
    // Each case uses a fresh dialog; a non-empty message names the single prompt expected, and an
    // empty one means the dialog accepts.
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
        // With rates of 10 and 0, an amount of 20 gives tax1 of 20 × 10 / 100 = 2 and a total of
        // 22.00.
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

// The payment step through the real dialogs: each typed text is either
// posted exactly as the dialogs showed it, or OK is refused naming the box.
class DialogPaymentPrompter : public PaymentPrompter {
public:
    // The texts typed into "Paying Now:" and "Amount tendered" before OK is pressed once.
    QString paying, tendered;
    // Collects every message box from both dialogs, so that a refusal's text, caption and detail
    // can be checked.
    test::ScriptedPrompter boxes;
    bool paymentAccepted = false, changeAccepted = false;
    // What the boxes showed after OK, compared with the amounts that takePayment posts.
    QString shownAddToAccount, shownChange;

    void message(const QString& caption, const QString& text, Icon icon) override
    {
        boxes.message(caption, text, icon);
    }
    Answer ask(const QString& caption, const QString& text, Icon icon, Answers buttons) override
    {
        return boxes.ask(caption, text, icon, buttons);
    }
    // takePayment never asks for a period, so this returns a default answer.
    pricing::PeriodAnswer choosePeriod(const pricing::PeriodOffer&) override { return {}; }
    // Builds a real dialog, types the text and presses OK once; a refused OK returns nullopt,
    // exactly as a cancel would.
    std::optional<PaymentTexts> payment(const PaymentOffer& offer) override
    {
        PaymentDialog d(offer, &boxes);
        d.payingNowBox()->setText(paying);
        d.accept();
        paymentAccepted = d.result() == QDialog::Accepted;
        shownAddToAccount = d.addToAccountBox()->text();
        return paymentAccepted ? std::optional<PaymentTexts>(d.texts()) : std::nullopt;
    }
    std::optional<ChangeTexts> change(Currency due) override
    {
        ChangeCalculator d(due, &boxes);
        d.tenderedBox()->setText(tendered);
        d.accept();
        changeAccepted = d.result() == QDialog::Accepted;
        shownChange = d.changeBox()->text();
        return changeAccepted ? std::optional<ChangeTexts>(d.texts()) : std::nullopt;
    }
};

TEST(PaymentStep, WhatIsPostedIsWhatTheDialogsShowedOrOkIsRefused)
{
    // The C locale fixes how amounts are read and formatted for these cases; the system default is
    // restored at the end.
    QLocale::setDefault(QLocale::c());
    struct Case {
        const char* paying;
        const char* tendered;
        const char* paid;       // posted; nullptr: the payment dialog refuses OK
        const char* onAccount;  // posted "Add to Account"
        const char* change;     // posted change; nullptr: the calculator refuses OK
        const char* detail;     // of the refusal
    };
    // The offer is a total of 7.99 against a balance of 0. For example, " 5 " posts 5 paid and 5 -
    // 7.99 = -2.99 on account, and "12.3" tendered against 20 gives 7.7 in change. Exponent
    // notation is read, while a separator, a currency sign, "nan", a third decimal or an
    // out-of-range value is refused.
    const Case cases[] = {
        {"7.99", "10", "7.99", "0", "2.01", nullptr},
        {" 5 ", "5", "5", "-2.99", "0", nullptr},
        {"1e3", "1000", "1000", "992.01", "0", nullptr},
        {"12.3", "20", "12.3", "4.31", "7.7", nullptr},
        {"-5", "", "-5", "-12.99", "0", nullptr}, // nothing paid: no calculator
        {"1234567890123.45", "1234567890123.45", "1234567890123.45", "1234567890115.46", "0", nullptr},
        {"1,000", "", nullptr, nullptr, nullptr, "In \"Paying Now:\"."},
        {"$4.99", "", nullptr, nullptr, nullptr, "In \"Paying Now:\"."},
        {"1e300", "", nullptr, nullptr, nullptr, "In \"Paying Now:\": the amount is out of range."},
        {"-922337203685477.58", "", nullptr, nullptr, nullptr, "In \"Paying Now:\": the amount is out of range."},
        {"12.345", "", nullptr, nullptr, nullptr, "In \"Paying Now:\": an amount here has at most two decimals."},
        {"nan", "", nullptr, nullptr, nullptr, "In \"Paying Now:\"."},
        {"20", "1,000", "20", "12.01", nullptr, "In \"Amount tendered\"."},
        {"20", "20.005", "20", "12.01", nullptr, "In \"Amount tendered\": an amount here has at most two decimals."},
        {"20", "1e300", "20", "12.01", nullptr, "In \"Amount tendered\": the amount is out of range."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paying + std::string(" / ") + c.tendered);
        DialogPaymentPrompter prompter;
        prompter.paying = QString::fromLatin1(c.paying);
        prompter.tendered = QString::fromLatin1(c.tendered);
        const PaymentOffer offer{cur("7.99"), cur("0")};
        const std::optional<Payment> p = takePayment(prompter, offer, Method::Cash);
        EXPECT_EQ(prompter.paymentAccepted, c.paid != nullptr);
        // A refusal by either dialog yields no Payment; the last prompt's detail names the
        // refusing box and the reason. When only the calculator refuses, the payment dialog still
        // counts as accepted.
        if (!c.paid || !c.change) {
            EXPECT_FALSE(p.has_value());
            ASSERT_FALSE(prompter.boxes.prompts().isEmpty());
            const test::Prompt& last = prompter.boxes.prompts().last();
            EXPECT_EQ(last.text, QStringLiteral("Invalid amount entered!"));
            EXPECT_EQ(last.caption, QStringLiteral("Quorvane"));
            EXPECT_EQ(last.detail, QString::fromLatin1(c.detail));
            continue;
        }
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->paid, cur(c.paid));
        EXPECT_EQ(p->onAccount, cur(c.onAccount));
        // The posted account amount, formatted as the edit box formats it, must match the text
        // that was shown.
        EXPECT_EQ(money::formatMoney(p->onAccount, money::pattern::kEditAmount), prompter.shownAddToAccount);
        EXPECT_EQ(p->change, cur(c.change));
        // Tendered and shown change are checked only when something was paid, because otherwise
        // the calculator never ran.
        if (p->paid > Currency()) {
            EXPECT_EQ(p->tendered, cur(c.tendered));
            EXPECT_EQ(money::formatMoney(p->change, money::pattern::kEditAmount), prompter.shownChange);
        }
    }
    QLocale::setDefault(QLocale::system());
}
