#pragma once
// The Customers commands as the person goes through them: new (repeated
// while "Add another customer?" is answered Yes), edit, delete.
//
// The member pickers and the member window reach the commands through
// MemberPrompter, so the commands run without widgets under test.

#include "catalogue/members/member.h"

namespace rk::catalogue {

class MemberPrompter : public rk::Prompter {
public:
    // The member-number dialog: SUBSID, or -1 when cancelled.
    virtual int pickMemberNumber() = 0;
    // The member window on `m`; returns true on "&Ok" (the window has
    // validated the member with MemberStore::validate), with `m` edited.
    virtual bool editMember(Member& m, MemberMode mode) = 0;
};

// New customer: the member window on a new member with the suggested ID;
// OK stores it with its POINTS row, then asks "Add another customer?" and
// repeats on Yes. Cancel stops without a question. Returns the number of
// members stored. A database failure is shown and ends the command.
int newCustomers(rk::Session& session, MemberPrompter& prompter);

// Edit customer: the member chosen with the member-number dialog (or
// `subsid` when given) in the member window; OK stores the changes.
// Returns true when stored.
bool editCustomer(rk::Session& session, MemberPrompter& prompter, int subsid = -1);

// Delete customer, in order: pick the member; refuse when a rental item is
// out, or when the balance is below zero; ask; delete the member and its
// POINTS row. Returns true when deleted.
bool deleteCustomer(rk::Session& session, MemberPrompter& prompter);

// The owner's command: says how many members still have a full card number
// stored, asks, and replaces each by its last four digits in one
// transaction; the change is logged. Returns the number masked.
int maskCardNumbers(rk::Session& session, rk::Prompter& prompter);

inline const QString kNoFullCardNumbers = QStringLiteral("No full card numbers are stored.");
inline QString maskCardNumbersQuestion(int count)
{
    return QStringLiteral("%1 customer(s) have a full credit card number stored. Keep only the last four digits "
                          "of each? This cannot be undone.")
        .arg(count);
}
inline QString cardNumbersMaskedMessage(int count)
{
    return QStringLiteral("%1 credit card number(s) now keep only their last four digits.").arg(count);
}

} // namespace rk::catalogue
