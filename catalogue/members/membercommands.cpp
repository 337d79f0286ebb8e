/*
 * Runs the new, edit and delete customer commands in the catalogue namespace, against MemberStore
 * and through MemberPrompter. Each command shows a database failure with db::report and then
 * returns. newCustomers repeats while "Add another customer?" is answered Yes, and returns how
 * many members it passed to insert.
 */
#include "catalogue/members/membercommands.h"

#include "db/error.h"

namespace catalogue {

int newCustomers(rk::Session& session, MemberPrompter& prompter)
{
    MemberStore store(session);
    int stored = 0;
    try {
        for (;;) {
            Member m = store.newMember();
            if (!prompter.editMember(m, MemberMode::New))
                return stored;
            store.insert(m);
            ++stored;
            if (!prompter.confirmYesNo(rk::kCaptionSmallV, kMemberAddAnother, rk::Icon::Question))
                return stored;
        }
    } catch (const db::Error& e) {
        db::report(prompter, e);
    }
    return stored;
}

bool editCustomer(rk::Session& session, MemberPrompter& prompter, int subsid)
{
    // A negative subsid opens the member-number dialog, and a -1 from it ends the command.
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
        if (!prompter.editMember(*m, MemberMode::Existing))
            return false;
        store.update(*m);
        return true;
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
        // The refusals come before the question: an item out first, then a balance below zero.
        if (store.hasItemsOut(subsid)) {
            prompter.message(rk::kCaptionSmallV, kMemberItemsOut, rk::Icon::Warning);
            return false;
        }
        if (m->accBal < money::Currency()) {
            prompter.message(rk::kCaptionSmallV, kMemberOwes, rk::Icon::Warning);
            return false;
        }
        // The member is deleted only after a Yes to this question.
        if (!prompter.confirmYesNo(rk::kCaptionCapitalV, kMemberDeleteQuestion, rk::Icon::Question))
            return false;
        store.remove(subsid);
        return true;
    } catch (const db::Error& e) {
        db::report(prompter, e);
    }
    return false;
}

} // namespace catalogue
