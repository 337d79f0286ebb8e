#pragma once
// Taking the money at the counter: the payment and change dialogs as an
// operation asks for them, and the figures those dialogs show.
//
// The dialogs hand back what their boxes hold, accepted only when every
// box holds an amount; the posting reads the texts with the same strict,
// exact reader the dialogs use (money::readAmount), so what is posted is
// what was shown.

#include "desk/pricing/rentalperiod.h"
#include "money/currency.h"

#include <QString>
#include <optional>

namespace rk::payment {

// The payment button the person chose.
enum class Method { Cash, CreditCard, DebitCard, Other };

// What the payment dialog opens with.
struct PaymentOffer {
    money::Currency total;   // "Transaction Total:"
    money::Currency balance; // the member's ACCBAL ("Current Balance")
    bool showTotalDue = true; // "Total Due:" filled (a renewal leaves it empty)
};

// The payment dialog's boxes on OK.
struct PaymentTexts {
    QString payingNow;    // "Paying Now:"
    QString addToAccount; // "Add to Account"
};

// The change calculator's boxes on OK.
struct ChangeTexts {
    QString tendered; // "Amount tendered"
    QString change;   // "Change Due"
};

// A Prompter that can also show the "Days" window, the payment dialog and
// the change calculator; nullopt when the person cancelled.
class PaymentPrompter : public pricing::PeriodPrompter {
public:
    virtual std::optional<PaymentTexts> payment(const PaymentOffer& offer) = 0;
    virtual std::optional<ChangeTexts> change(money::Currency amountDue) = 0;
};

// The payment dialog's figures for a "Paying Now:" amount.
struct PaymentFigures {
    money::Currency totalDue;     // total - balance
    money::Currency addToAccount; // paying - total
    money::Currency newBalance;   // balance + (paying - total)
};
PaymentFigures paymentFigures(const PaymentOffer& offer, money::Currency paying);

inline const QString kTenderTooLow = QStringLiteral("Amount tendered cannot be less than amount due");

// What the person paid, read from the dialogs' texts.
struct Payment {
    Method method = Method::Cash;
    money::Currency paid;      // "Paying Now:"
    money::Currency onAccount; // "Add to Account": > 0 a credit, < 0 arrears
    money::Currency tendered;
    money::Currency change;
};

// The payment step: the payment dialog for `total`, then, when something
// is paid in cash, the change calculator; another method tenders exactly
// what is paid. Nullopt when the person cancelled either dialog. The
// texts are read exactly: a text that is no amount throws
// money::ConversionError, one out of range money::OverflowError.
std::optional<Payment> takePayment(PaymentPrompter& prompter, const PaymentOffer& offer, Method method);

// The whole `total` paid at once, with no account to settle against (a
// sale): in cash the change calculator for it, else exactly the total is
// tendered. Nullopt when the change calculator was cancelled. Throws
// money::ConversionError as takePayment does.
std::optional<Payment> takeWholePayment(PaymentPrompter& prompter, money::Currency total, Method method);

} // namespace rk::payment
