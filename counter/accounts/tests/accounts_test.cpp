// A member's account on a real store: the ledger's totals, new entries with
// and without tax, voids, the balance set to the whole ledger, a failure
// before the commit and two counters at once.

#include "counter/accounts/accounts.h"
#include "counter/accounts/tests/accountfixture.h"
#include "testsupport/twocounters.h"

#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <thread>

using namespace rk;
using namespace rk::accounts;
using code::AccountEntry;
using money::Currency;
using test::cur;

namespace {

// Each test gets a fresh store from the fixture: member 7 and member 8 with no entries and a
// balance of 0, taxes named GST and PST, and today set to 2026-01-05.
class AccountsTest : public ::testing::Test, public test::AccountStore {};

// Builds the input of the "New Account Item" dialog. The comment is passed through as given, so
// the tests can check that the stored notes are trimmed.
NewItem item(AccountEntry type, const char* amount, bool applyTax = false, const char* comment = "")
{
    NewItem i;
    i.type = type;
    i.amount = cur(amount);
    i.applyTax = applyTax;
    i.comment = QString::fromLatin1(comment);
    return i;
}

// Each case runs on its own store, so the balance and tax rates one case sets can't reach the
// next.
TEST(AccountsLedger, NewItemCases)
{
    struct Case {
        const char* name;
        const char* accbalBefore;
        // Its tax 1 of 0.50 still lowers the balance. In the last case the balance is 10 - 0.50 =
        // 9.5, while the 4.00 counts in none of credit, late fines or arrears.
        bool otherTypeEntry; // an entry of TYPE 9 (4.00, tax 1 0.50) already there
        AccountEntry type;
        const char* amount;
        bool applyTax;
        double rate1, rate2;
        const char* item;
        const char* tax1;
        const char* tax2;
        const char* credit;
        const char* lateFines;
        const char* arrears;
        // The balance is credit - late fines - arrears - tax 1 - tax 2. For the rounding case:
        // 3.99 at 8.25 % is 0.329175, which becomes 0.3292, and 3.99 at 5 % is 0.1995, so the
        // balance is -3.99 - 0.3292 - 0.1995 = -4.5187.
        const char* balance; // of the ledger, and ACCBAL after
    };
    const Case cases[] = {
        {"credit without tax", "0", false, AccountEntry::Credit, "10", false, 10, 5, "CREDIT", "0", "0", "10", "0",
         "0", "10"},
        {"credit taxed at 10 % and 0 %: taxes lower the balance", "0", false, AccountEntry::Credit, "10", true, 10, 0,
         "CREDIT", "1", "0", "10", "0", "0", "9"},
        {"tax applied while both rates are 0", "0", false, AccountEntry::LateFee, "2.50", true, 0, 0, "LATE FEE", "0",
         "0", "0", "2.5", "0", "-2.5"},
        {"the tax rule rounds each tax half to even", "0", false, AccountEntry::Arrears, "3.99", true, 8.25, 5,
         "ARREARS", "0.3292", "0.1995", "0", "0", "3.99", "-4.5187"},
        {"a stale balance is set to the ledger's", "-5", false, AccountEntry::Arrears, "1", false, 0, 0, "ARREARS", "0",
         "0", "0", "0", "1", "-1"},
        {"a negative amount is taken as typed", "0", false, AccountEntry::Arrears, "-2", false, 0, 0, "ARREARS", "0",
         "0", "0", "0", "-2", "2"},
        {"an entry of another type counts in no kind total", "0", true, AccountEntry::Credit, "10", false, 0, 0,
         "CREDIT", "0", "0", "10", "0", "0", "9.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::AccountStore s;
        // A starting ACCBAL that doesn't match the ledger. With -5 and arrears of 1, the expected
        // balance is -1 (the ledger's), not -6.
        s.store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = %1 WHERE SUBSID = 7")
                         .arg(QString::fromLatin1(c.accbalBefore)));
        if (c.otherTypeEntry)
            s.addEntry(7, 9, "OTHER", "4", "0.5");
        s.store.session().settings.taxRate1 = c.rate1;
        s.store.session().settings.taxRate2 = c.rate2;
        int notified = 0;
        // Counts only the changes announced for the accounts table, so the check below proves that
        // one save sends exactly one notice for it.
        QObject::connect(&s.store.notifier(), &Notifier::changed, [&](Table t) { notified += t == Table::Accounts; });

        const Change done = saveNewItem(s.store.session(), 7, item(c.type, c.amount, c.applyTax, "  by hand "));
        ASSERT_EQ(done.refusal, QString());
        EXPECT_EQ(done.balance, cur(c.balance));
        EXPECT_EQ(notified, 1);

        // Reading again after a reopen shows that the balance and the entry were committed, not
        // just held by the open connection.
        s.store.reopen();
        EXPECT_EQ(s.accbal(), cur(c.balance));
        const MemberLedger l = loadLedger(s.store.db(), 7);
        ASSERT_EQ(l.entries.size(), c.otherTypeEntry ? 2u : 1u);
        const LedgerEntry& e = l.entries.back();
        EXPECT_EQ(e.accId, done.accId);
        EXPECT_EQ(e.item, QString::fromLatin1(c.item));
        EXPECT_EQ(e.type, code::value(c.type));
        EXPECT_EQ(e.amount, cur(c.amount));
        EXPECT_EQ(e.tax1, cur(c.tax1));
        EXPECT_EQ(e.tax2, cur(c.tax2));
        // The comment was given as "  by hand " and comes back trimmed.
        EXPECT_EQ(e.notes, QStringLiteral("by hand"));
        // The entry is dated by the store clock, not by anything in the item.
        EXPECT_EQ(e.date, QDate(2026, 1, 5));
        EXPECT_EQ(l.totals.credit, cur(c.credit));
        EXPECT_EQ(l.totals.lateFines, cur(c.lateFines));
        EXPECT_EQ(l.totals.arrears, cur(c.arrears));
        EXPECT_EQ(l.totals.balance(), cur(c.balance));
    }
}

TEST_F(AccountsTest, EmptyLedgerIsAllZeroAndEntriesComeByDateThenKey)
{
    const MemberLedger empty = loadLedger(store.db(), 7);
    EXPECT_TRUE(empty.entries.empty());
    const ledger::LedgerTotals& z = empty.totals;
    // A default Currency is zero, so each total of an empty ledger, and the balance made from
    // them, must equal it.
    for (Currency figure : {z.credit, z.lateFines, z.arrears, z.tax1, z.tax2, z.balance()})
        EXPECT_EQ(figure, Currency());

    const int late = addEntry(7, 1, "LATE FEE", "2", "0.1", "0.05", "2026-01-03");
    const int first = addEntry(7, 0, "CREDIT", "10", "0", "0", "2026-01-01");
    // Same date as `first` but written after it, so it has the higher key and must come second.
    const int sameDay = addEntry(7, 2, "DEBIT", "1", "0", "0", "2026-01-01");
    addEntry(8, 0, "CREDIT", "99"); // another member's
    const MemberLedger l = loadLedger(store.db(), 7);
    ASSERT_EQ(l.entries.size(), 3u);
    EXPECT_EQ(l.entries[0].accId, first);
    EXPECT_EQ(l.entries[1].accId, sameDay);
    EXPECT_EQ(l.entries[2].accId, late);
    EXPECT_EQ(l.totals.credit, cur("10"));
    EXPECT_EQ(l.totals.lateFines, cur("2"));
    EXPECT_EQ(l.totals.arrears, cur("1")); // a void's "DEBIT" is arrears
    EXPECT_EQ(l.totals.tax1, cur("0.1"));
    EXPECT_EQ(l.totals.tax2, cur("0.05"));
    // 10 - 2 - 1 - 0.1 - 0.05 = 6.85. Member 8's 99 doesn't count.
    EXPECT_EQ(l.totals.balance(), cur("6.85"));
}

TEST_F(AccountsTest, VoidCases)
{
    addEntry(7, 0, "CREDIT", "10");
    const int lateFee = addEntry(7, 1, "LATE FEE", "2", "0.1", "0.05");
    const int othersEntry = addEntry(8, 0, "CREDIT", "5");
    // A stale ACCBAL lets the refusals below show that they leave the balance untouched, and the
    // void shows that it sets the balance to the whole ledger.
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = 1 WHERE SUBSID = 7")); // stale

    // Another member's entry, then one already gone: refused, nothing written.
    for (int accId : {othersEntry, 999}) {
        const Change refused = saveVoid(store.session(), 7, accId);
        EXPECT_EQ(refused.refusal,
              QStringLiteral("This entry was removed at another counter meanwhile. Nothing was voided; the list "
                             "now shows the account as it stands."));
        EXPECT_EQ(accbal(), cur("1"));
        // Three rows, counting member 8's entry, so a refused void deleted nothing anywhere.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")), 3);
    }
    // 10 - 2 - 0.1 - 0.05 = 7.85, while ACCBAL still reads 1.
    EXPECT_EQ(loadLedger(store.db(), 7).totals.balance(), cur("7.85"));
    const Change done = saveVoid(store.session(), 7, lateFee);
    EXPECT_EQ(done.refusal, QString());
    EXPECT_EQ(done.balance, cur("10")); // 7.85 + 2.15
    store.reopen();
    EXPECT_EQ(accbal(), cur("10"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE ACCID = %1").arg(lateFee)), 0);
    EXPECT_EQ(accbal(8), cur("0"));

    // A member deleted at another counter meanwhile.
    store.exec(QStringLiteral("DELETE FROM SUBSCRIBERS WHERE SUBSID = 8"));
    // Both calls report a refusal instead of throwing. The count below shows that member 8's entry
    // stays in place and no new one was written.
    EXPECT_FALSE(saveVoid(store.session(), 8, othersEntry).refusal.isEmpty());
    EXPECT_FALSE(saveNewItem(store.session(), 8, item(AccountEntry::Credit, "1")).refusal.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE SUBSID = 8")), 1);
}

// The balance is written last: a failure there takes the entry written (or
// deleted) before it back with it.
TEST_F(AccountsTest, FailureBeforeTheCommitKeepsEntriesAndBalance)
{
    const int entry = addEntry(7, 0, "CREDIT", "3");
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = -5 WHERE SUBSID = 7"));
    // Makes every change to ACCBAL fail. It works through a trigger, which is dropped by name
    // further down.
    store.failChangesOf(QStringLiteral("SUBSCRIBERS"), QStringLiteral("ACCBAL"));
    // The new entry is written before the balance, so this failure must take that entry back as
    // well.
    EXPECT_THROW(saveNewItem(store.session(), 7, item(AccountEntry::Arrears, "1")), db::Error);
    EXPECT_THROW(saveVoid(store.session(), 7, entry), db::Error);
    store.reopen();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE ACCID = %1").arg(entry)), 1);
    EXPECT_EQ(accbal(), cur("-5"));
    // Nothing is left open: the next change goes through.
    store.exec(QStringLiteral("DROP TRIGGER RK_FAIL_SUBSCRIBERS_ACCBAL"));
    // Ledger after: credit 3 - arrears 1 = 2. That result also shows the ACCBAL of -5 was
    // replaced, not added to.
    EXPECT_EQ(saveNewItem(store.session(), 7, item(AccountEntry::Arrears, "1")).balance, cur("2"));
}

// This counter has written an entry and holds the member while another
// counter posts to the same member: the other waits, then its posting
// counts on top, and ACCBAL ends equal to the ledger.
TEST_F(AccountsTest, TwoCountersPostingToOneMemberAtOnceBothCount)
{
    struct Case {
        const char* name;
        std::function<void(Session&)> other;
    };
    const Case cases[] = {
        {"another account window",
         [](Session& s) { EXPECT_EQ(saveNewItem(s, 7, item(AccountEntry::Arrears, "3")).refusal, QString()); }},
        {"a late fee at the return desk, moving ACCBAL by its effect",
         [](Session& s) {
             ledger::AccountEntry fee;
             fee.subsId = 7;
             fee.type = AccountEntry::LateFee;
             fee.amount = cur("3");
             fee.date = s.today();
             db::Transaction tx(s.db);
             ledger::postAccountEntry(s.db, fee);
             tx.commit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::AccountStore s;
        // A second connection acting as another counter. The second session below shares this
        // one's settings but uses that connection.
        const auto otherConnection = s.store.secondCounter(10);
        Session other = s.store.session();
        other.db = otherConnection->database();
        other.notifier = nullptr; // the notifier lives in this thread

        // The transaction stays open while the other counter runs, so the other counter's write to
        // member 7 has to wait for it.
        db::Transaction mine(s.store.db());
        const ledger::AccountEntry credit =
            entryFor(item(AccountEntry::Credit, "10"), 7, 0, 0, s.store.session().today());
        // Inside the open transaction this counter already sees its own credit in the balance: 10.
        ASSERT_EQ(postNewItem(s.store.db(), credit).balance, cur("10"));
        test::SecondCounterRun counter(s.store, *otherConnection, [&] { c.other(other); });
        // Commits only once the other counter is shown to be blocked on member 7. Otherwise the
        // test would not prove that the two postings overlapped.
        ASSERT_TRUE(counter.waitsForTheFirst());
        mine.commit();
        counter.join();
        other.db = db::Database();

        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE SUBSID = 7")), 2);
        // Credit 10 minus the other counter's 3 (arrears or late fee) = 7. Both ACCBAL and the
        // ledger total agree, so neither posting was lost.
        EXPECT_EQ(s.accbal(), cur("7"));
        EXPECT_EQ(ledger::ledgerTotals(s.store.db(), 7).balance(), cur("7"));
    }
}

} // namespace
