/*
 * Runs the Customers commands against MemberStore, with every window, question and message going
 * through the prompter. Each command builds its own MemberStore on the session. Each one catches
 * db::Error, shows it with db::report and returns its failure value. Store results that mean a
 * conflict with another counter are turned into the matching message.
 */
#include "catalogue/members/memberactions.h"

#include "db/error.h"

#include <QDebug>

namespace rk::catalogue {

int newCustomers(rk::Session& session, MemberPrompter& prompter)
{
    MemberStore store(session);
    int stored = 0;
    try {
        for (;;) {
            // A fresh member is made each round, so after a taken ID the window reopens on an
            // empty member with a new suggestion.
            Member m = store.newMember();
            if (!prompter.editMember(m, MemberMode::New))
                return stored;
            // nullopt means the ID was taken between validate() and the insert. The message is
            // shown and the loop starts over without counting this member.
            if (!store.insert(m)) {
                prompter.message(rk::kCaptionSmallV, kMemberIdExistsNew, rk::Icon::None);
                continue;
            }
            ++stored;
            if (!prompter.confirmYesNo(rk::kCaptionSmallV, kMemberAddAnother, rk::Icon::Question))
                return stored;
        }
    } catch (const db::Error& e) {
        // Members stored before the failure stay counted in the returned number.
        db::report(prompter, e);
    }
    return stored;
}

bool editCustomer(rk::Session& session, MemberPrompter& prompter, int subsid)
{
    // A negative subsid opens the member-number dialog; a -1 from the dialog means it was
    // cancelled.
    if (subsid < 0)
        subsid = prompter.pickMemberNumber();
    if (subsid < 0)
        return false;
    MemberStore store(session);
    try {
        std::optional<Member> m = store.find(subsid);
        if (!m) {
            prompter.message(rk::kCaptionSmallV, kMemberNotFound, rk::Icon::Warning);
            return false;
        }
        // The member as read is copied before the window edits m, so update can compare the edit
        // against it.
        const Member loaded = *m;
        if (!prompter.editMember(*m, MemberMode::Existing))
            return false;
        switch (store.update(loaded, *m)) {
        case MemberStore::Saved::Yes:
            return true;
        case MemberStore::Saved::ChangedElsewhere:
            prompter.message(rk::kCaptionSmallV, kMemberChangedElsewhere, rk::Icon::Warning);
            break;
        case MemberStore::Saved::Gone:
            prompter.message(rk::kCaptionSmallV, kMemberGone, rk::Icon::Warning);
            break;
        case MemberStore::Saved::IdTaken:
            prompter.message(rk::kCaptionSmallV, kMemberIdExistsEdit, rk::Icon::None);
            break;
        }
        return false;
    } catch (const db::Error& e) {
        db::report(prompter, e);
    }
    return false;
}

bool deleteCustomer(rk::Session& session, MemberPrompter& prompter)
{
    const int subsid = prompter.pickMemberNumber();
    if (subsid < 0)
        return false;
    MemberStore store(session);
    try {
        const std::optional<Member> m = store.find(subsid);
        if (!m) {
            prompter.message(rk::kCaptionSmallV, kMemberNotFound, rk::Icon::Warning);
            return false;
        }
        if (store.hasItemsOut(subsid)) {
            prompter.message(rk::kCaptionSmallV, kMemberItemsOut, rk::Icon::Warning);
            return false;
        }
        if (m->accBal < money::Currency()) {
            prompter.message(rk::kCaptionSmallV, kMemberOwes, rk::Icon::Warning);
            return false;
        }
        // The checks above use the values find read, so a refusal comes before the question is
        // asked.
        if (!prompter.confirmDestructive(rk::kCaptionCapitalV, kMemberDeleteQuestion, rk::Icon::Question))
            return false;
        // Checked again under the member's lock: an item may have been
        // rented at another counter while the question was up.
        if (const QString refusal = store.saveRemoval(subsid); !refusal.isEmpty()) {
            prompter.message(rk::kCaptionSmallV, refusal, rk::Icon::Warning);
            return false;
        }
        return true;
    } catch (const db::Error& e) {
        db::report(prompter, e);
    }
    return false;
}

int maskCardNumbers(rk::Session& session, rk::Prompter& prompter)
{
    MemberStore store(session);
    try {
        const int full = store.countFullCardNumbers();
        if (full == 0) {
            prompter.message(rk::kCaptionSmallV, kNoFullCardNumbers, rk::Icon::Information);
            return 0;
        }
        if (!prompter.confirmYesNo(rk::kCaptionCapitalV, maskCardNumbersQuestion(full), rk::Icon::Question))
            return 0;
        // masked can be below full when another counter changed a number after it was counted.
        const int masked = store.maskStoredCardNumbers();
        // The log line records the worker's login ID and the number masked.
        qInfo().noquote() << "Card numbers: worker" << session.login.id << "masked" << masked
                          << "stored card numbers to their last four digits";
        prompter.message(rk::kCaptionSmallV, cardNumbersMaskedMessage(masked), rk::Icon::Information);
        return masked;
    } catch (const db::Error& e) {
        db::report(prompter, e);
    }
    return 0;
}

} // namespace rk::catalogue
