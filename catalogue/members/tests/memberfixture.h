/*
 * Seeds the test store with member and rental rows by plain SQL, and supplies a MemberPrompter
 * whose member picks and member-window answers come from queues the test fills beforehand. Each
 * pickMemberNumber or editMember call pops the front of its queue. An empty queue records a
 * non-fatal gtest failure and returns -1 or false, so the test carries on and reports the surplus
 * call.
 */
#pragma once
// Shared set-up of the member tests: members, rentals and a scripted
// MemberPrompter.

#include "catalogue/members/memberactions.h"

#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace membertest {

// A member row with its POINTS row; returns SUBSID.
inline int addMember(rk::test::TestStore& store, int subsid, const QString& id, const QString& balance = "0",
                     const QString& firstName = QString())
{
    // Single quotes in the first name are doubled so a name such as O'Hara stays inside the SQL
    // string literal; id and balance go in as given, so callers pass quote-free ids and numeric
    // balances.
    QString first = firstName;
    first.replace(QLatin1Char('\''), QStringLiteral("''"));
    store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, ACCBAL) VALUES (%1, '%2', '%3', %4)")
                   .arg(subsid)
                   .arg(id, first, balance));
    // Every member made here gets a POINTS row starting at 0.
    store.exec(QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (%1, 0)").arg(subsid));
    return subsid;
}

// One transaction of the member with one rental line.
inline void addRental(rk::test::TestStore& store, int transId, int subsid, int returned, const QString& due)
{
    // Each rental is its own transaction of type 1, holding one FILMLOG line for film 1.
    store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TRANSTYPE) VALUES (%1, %2, 1)")
                   .arg(transId)
                   .arg(subsid));
    // Returned 0 leaves the film out; the due text is stored exactly as passed, for example
    // "2026-03-09 23:00:00".
    store.exec(QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, RETURNED, DUEDATE) VALUES (%1, 1, %2, '%3')")
                   .arg(transId)
                   .arg(returned)
                   .arg(due));
}

// The Customers commands' windows, scripted.
class ScriptedMemberPrompter : public rk::Forwarding<rk::catalogue::MemberPrompter> {
public:
    ScriptedMemberPrompter() : rk::Forwarding<rk::catalogue::MemberPrompter>(script) {}
    using Edit = std::function<bool(rk::catalogue::Member&, rk::catalogue::MemberMode)>;

    rk::test::ScriptedPrompter script;
    std::deque<int> picks;
    std::deque<Edit> edits;
    int editCalls = 0;

    int pickMemberNumber() override
    {
        if (picks.empty()) {
            ADD_FAILURE() << "unexpected member pick";
            return -1;
        }
        const int p = picks.front();
        picks.pop_front();
        return p;
    }
    bool editMember(rk::catalogue::Member& m, rk::catalogue::MemberMode mode) override
    {
        // Counted before the empty check, so unexpected windows show up in editCalls too.
        ++editCalls;
        if (edits.empty()) {
            ADD_FAILURE() << "unexpected member window";
            return false;
        }
        // The callback is moved out before popping so its captures are still alive while it runs.
        Edit e = std::move(edits.front());
        edits.pop_front();
        return e(m, mode);
    }
};

} // namespace membertest
