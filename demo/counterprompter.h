#pragma once
// A clerk in code: answers every question of the counter's operations the
// way a helpful clerk would, so that postings can be replayed without a
// window. Yes to renting a title again, to using prepaid rentals, to a
// fine, to a free rental, to a void and to putting its products back;
// no to another member's reservation and to deleting a sold copy. The
// "Days" window keeps its preselection unless `periodEntry` names one; the
// money follows `pay`; cash is tendered as the next note up.

#include "desk/renewal/renewaldesk.h"

#include <QStringList>

namespace rk::demo {

// How much of the payment dialog's total the customer pays.
enum class Pay {
    Total,  // the transaction's total
    Part,   // half of it in whole units, the rest on account
    Extra,  // rounded up to the next ten and twenty more, the excess a credit
    Settle, // the total and whatever the member owes
};

class CounterPrompter final : public renewal::RenewalPrompter {
public:
    void message(const QString& caption, const QString& text, Icon icon) override;
    Answer ask(const QString& caption, const QString& text, Icon icon, Answers buttons) override;
    pricing::PeriodAnswer choosePeriod(const pricing::PeriodOffer& offer) override;
    std::optional<payment::PaymentTexts> payment(const payment::PaymentOffer& offer) override;
    std::optional<payment::ChangeTexts> change(money::Currency due) override;
    std::optional<int> renewalDays() override { return renewDays; }

    int periodEntry = -1; // "Days" entry; -1: the preselected one
    Pay pay = Pay::Total;
    int renewDays = 1;
    QStringList messages; // "caption: text" of every message shown
};

} // namespace rk::demo
