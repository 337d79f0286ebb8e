/*
 * Answers the counter's dialogs without a window: messages are recorded, questions get a fixed
 * answer by their text, and the payment and change windows are filled from the offer and the `pay`
 * setting.
 */
#include "demo/counterprompter.h"
#include "desk/rental/checkout.h"

namespace rk::demo {

using money::Currency;

void CounterPrompter::message(const QString& caption, const QString& text, Icon)
{
    messages << caption + QStringLiteral(": ") + text;
}

Answer CounterPrompter::ask(const QString&, const QString& text, Icon, Answers buttons)
{
    // Another member's reservation: the words before its date.
    static const QString reservedByOther = rental::text::reservedByOther(QDate()).section(QStringLiteral(" on "), 0, 0);
    // The two refused questions are matched by text: the delete-sold question exactly, and another
    // member's reservation by the words before its date, because the date varies.
    const bool no = text == rental::kDeleteSoldQuestion || text.startsWith(reservedByOther);
    if (buttons.testFlag(Answer::Yes))
        return no ? Answer::No : Answer::Yes;
    return buttons.testFlag(Answer::Ok) ? Answer::Ok : Answer::Cancel;
}

pricing::PeriodAnswer CounterPrompter::choosePeriod(const pricing::PeriodOffer& offer)
{
    return {periodEntry >= 0 ? periodEntry : offer.preselected, false};
}

std::optional<payment::PaymentTexts> CounterPrompter::payment(const payment::PaymentOffer& offer)
{
    // Whole units, truncated: a total of 23.75 gives 23, so Part pays 11 and Extra pays 20 + 20 =
    // 40.
    const qint64 whole = offer.total.units() / Currency::kScale;
    Currency paying = offer.total;
    switch (pay) {
    case Pay::Total: break;
    case Pay::Part: paying = Currency::fromInt(whole / 2); break;
    case Pay::Extra: paying = Currency::fromInt(whole / 10 * 10 + 20); break;
    case Pay::Settle:
        // A negative balance is owed: with a total of 10 and a balance of -4, the customer pays
        // 14.
        if (offer.balance < Currency())
            paying = offer.total - offer.balance;
        break;
    }
    return payment::PaymentTexts{paying.toDecimalText(), (paying - offer.total).toDecimalText()};
}

std::optional<payment::ChangeTexts> CounterPrompter::change(Currency due)
{
    Currency tendered = due;
    // The smallest note that covers the amount due; above 50 the exact amount is tendered and the
    // change is zero. A due of 7.40 tenders 10 with 2.60 change.
    for (int note : {5, 10, 20, 50})
        if (Currency::fromInt(note) >= due) {
            tendered = Currency::fromInt(note);
            break;
        }
    return payment::ChangeTexts{tendered.toDecimalText(), (tendered - due).toDecimalText()};
}

} // namespace rk::demo
