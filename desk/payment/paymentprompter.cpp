/*
 * Derives the payment dialog's figures and turns the texts that the payment and change dialogs
 * hand back into a Payment. takePayment asks the prompter for the payment dialog first and asks
 * for the change calculator only when a positive amount is paid in cash. takeWholePayment skips
 * the payment dialog and goes straight to the change calculator for cash. Both read every text
 * with money::readAmountExact and return nullopt as soon as a dialog is cancelled.
 */
#include "desk/payment/paymentprompter.h"

#include "money/format.h"
#include "money/reader.h"

namespace rk::payment {

// Example: total 3, balance -1.5 and paying 1 give totalDue 3 - (-1.5) = 4.5, addToAccount 1 - 3 =
// -2 and newBalance -1.5 + (-2) = -3.5.
PaymentFigures paymentFigures(const PaymentOffer& offer, money::Currency paying)
{
    PaymentFigures f;
    f.totalDue = offer.total - offer.balance;
    f.addToAccount = paying - offer.total;
    f.newBalance = offer.balance + f.addToAccount;
    return f;
}

std::optional<Payment> takePayment(PaymentPrompter& prompter, const PaymentOffer& offer, Method method)
{
    const std::optional<PaymentTexts> texts = prompter.payment(offer);
    if (!texts)
        return std::nullopt;
    Payment p;
    p.method = method;
    p.paid = money::readAmountExact(texts->payingNow);
    p.onAccount = money::readAmountExact(texts->addToAccount);
    // When nothing, or a negative amount, is paid, the change calculator is not shown and tendered
    // and change keep their default values.
    if (p.paid > money::Currency()) {
        if (method == Method::Cash) {
            const std::optional<ChangeTexts> change = prompter.change(p.paid);
            if (!change)
                return std::nullopt;
            p.tendered = money::readAmountExact(change->tendered);
            p.change = money::readAmountExact(change->change);
        } else {
            // A card or other method tenders exactly what is paid, so there is no change.
            p.tendered = p.paid;
        }
    }
    return p;
}

std::optional<Payment> takeWholePayment(PaymentPrompter& prompter, money::Currency total, Method method)
{
    Payment p;
    p.method = method;
    p.paid = total;
    p.tendered = total;
    if (method == Method::Cash) {
        const std::optional<ChangeTexts> change = prompter.change(total);
        if (!change)
            return std::nullopt;
        p.tendered = money::readAmountExact(change->tendered);
        p.change = money::readAmountExact(change->change);
    }
    return p;
}

} // namespace rk::payment
