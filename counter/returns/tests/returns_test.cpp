// Single and bulk returns on a real store: the rows they write, fines
// asked and declined, points, refusals, a failed posting and two counters
// returning the same copy.

#include "counter/returns/returns.h"
#include "desk/rental/tests/rentalfixture.h"

#include <gtest/gtest.h>

using namespace rk;
using namespace rk::returns;
using test::cur;

namespace {

// The clock stands on Monday 2026-01-05 at noon. Copy V1 is out to member
// 7, due `dueDaysAgo` days ago at 18:00; category 3 charges 1.00 a day.
class ReturnsTest : public ::testing::Test, public test::RentalStore {
protected:
    // Member 7 gets a POINTS row at zero and OFFER1DAYS is set to 5, so a return can earn a point;
    // SingleReturnCases shows that with OFFER1DAYS at 0 no point is given.
    ReturnsTest()
    {
        store.exec(QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (7, 0)"));
        store.exec(QStringLiteral("UPDATE OFFERS SET OFFER1DAYS = 5"));
    }
    // Writes a TRANS header whose id is 100 plus the film id, so each film gets its own
    // transaction. It adds an unreturned FILMLOG line due at 18:00 `dueDaysAgo` days before
    // 2026-01-05 and marks the copy 'Due: soon'. For example, 2 gives 2026-01-03 18:00, while -1
    // puts the due moment a day ahead, so the line is not late.
    int rentOut(int filmId, int subsId, int dueDaysAgo)
    {
        const int transId = 100 + filmId;
        store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, TRANSTYPE) VALUES (%1, %2, '2025-12-20', 1)")
                       .arg(transId).arg(subsId));
        const QDateTime due(QDate(2026, 1, 5).addDays(-dueDaysAgo), QTime(18, 0));
        store.exec(QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, RETURNED, DUEDATE) VALUES (%1, %2, 0, '%3')")
                       .arg(transId).arg(filmId).arg(due.toString(QStringLiteral("yyyy-MM-dd hh:mm"))));
        store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Due: soon' WHERE FILMID = %1").arg(filmId));
        return transId;
    }
    // Uses the fixture's session and prompter, so any answer to a fine question must be queued on
    // `prompter` before the call.
    std::optional<ReturnCandidate> prepare(const char* ref)
    {
        return prepareReturn(store.session(), QString::fromUtf8(ref), prompter);
    }

    test::ScriptedPrompter prompter;
};

// Each case builds its own RentalStore, so rows and settings from one case never reach the next.
// In the fined case, two days at 1.00 gives 2.00, and 7.5% tax adds 0.15. ACCOUNTS stores these
// apart (AMOUNT 2, TAX1 0.15), while the balance and the fee text carry the sum, 2.15.
TEST_F(ReturnsTest, SingleReturnCases)
{
    struct Case {
        const char* name;
        int dueDaysAgo;
        // With None the case expects no prompt at all; an on-time line is never asked about a
        // fine.
        Answer fine;              // None: not asked
        double rate1;
        const char* offer1Days;
        const char* feeText;
        const char* balance;
        int points;
    };
    const Case cases[] = {
        {"on time", -1, Answer::None, 0, "5", "none", "0", 1},
        {"two days late, fined with tax", 2, Answer::Yes, 7.5, "5", "2.15", "-2.15", 1},
        {"late, fine declined", 2, Answer::No, 0, "5", "none", "0", 1},
        {"offer 1 off: no point", 1, Answer::No, 0, "0", "none", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RentalStore s;
        s.store.exec(QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (7, 0)"));
        // The case "offer 1 off: no point" sets this to 0 and expects no point, while the others
        // set 5 and expect one.
        s.store.exec(QStringLiteral("UPDATE OFFERS SET OFFER1DAYS = %1").arg(QString::fromLatin1(c.offer1Days)));
        // The tax rate is set on the session before prepareReturn, which is where the fee and its
        // tax are worked out.
        s.store.session().settings.taxRate1 = c.rate1;
        s.store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, TRANSTYPE) VALUES (1, 7, '2025-12-30', 1)"));
        s.store.exec(QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, RETURNED, DUEDATE) VALUES (1, 1, 0, '%1 18:00')")
                         .arg(QDate(2026, 1, 5).addDays(-c.dueDaysAgo).toString(Qt::ISODate)));
        s.store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Due: soon' WHERE FILMID = 1"));
        test::ScriptedPrompter p;
        if (c.fine != Answer::None)
            p.answer(c.fine);
        // The spaces around " V1 " show the reference is trimmed before the lookup;
        // RefusalsWriteNothing shows that letter case still has to match.
        const auto candidate = prepareReturn(s.store.session(), QStringLiteral(" V1 "), p);
        ASSERT_TRUE(candidate);
        if (c.fine != Answer::None) {
            ASSERT_EQ(p.prompts().size(), 1);
            EXPECT_EQ(p.last().text, text::applyFine(c.dueDaysAgo));
            EXPECT_EQ(p.last().caption, QStringLiteral("QuorVane"));
        }
        // An empty string means the return was posted; any other text is a refusal.
        EXPECT_EQ(saveReturn(s.store.session(), *candidate), QString());
        EXPECT_EQ(returnedLine(*candidate).lateFeeText, QString::fromLatin1(c.feeText));
        EXPECT_EQ(returnedLine(*candidate).memberId, QStringLiteral("M7"));
        // The checks below run after reopen, so they read what the posting left in the store.
        s.store.reopen();
        EXPECT_EQ(s.count(QStringLiteral("SELECT RETURNED FROM FILMLOG WHERE FILMID = 1")), 1);
        EXPECT_EQ(s.text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 1")), QStringLiteral("Available"));
        EXPECT_EQ(s.money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")), cur(c.balance));
        EXPECT_EQ(s.count(QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = 7")), c.points);
        // Only a fine that is applied writes an ACCOUNTS row; a declined fine or an on-time return
        // writes none at all.
        if (c.fine == Answer::Yes)
            EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE ITEM = 'LATE FEE' AND TYPE = 1 "
                                             "AND AMOUNT = 2 AND TAX1 = 0.15 AND NOTES = 'Alien' AND SUBSID = 7 "
                                             "AND TDATE = '2026-01-05'")),
                      1);
        else
            EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")), 0);
    }
}

// Each refusal returns no candidate and shows exactly one prompt with the given text and icon. S1
// is out as sold but on no rental line. X1 carries category 99, which the expected text calls an
// invalid rental category.
TEST_F(ReturnsTest, RefusalsWriteNothing)
{
    addItem(20, "S1", "Old Film", 3, 1, "**Sold**");
    addItem(21, "X1", "No Category", 99, 0, "Due: soon");
    // V2 goes out a day late, while V1 stays on the shelf; that is why "V1" is refused as not on
    // the rental list.
    rentOut(2, 7, 1);
    struct Case {
        const char* ref;
        QString text;
        Icon icon;
    };
    const Case cases[] = {
        {"NOPE", QStringLiteral("Film item not in inventory!"), Icon::Question},
        {"v2", QStringLiteral("Film item not in inventory!"), Icon::Question}, // the reference must match exactly
        {"V2Y", QStringLiteral("Film item not in inventory!"), Icon::Question}, // "Y" is not V2's check character ("X")
        {"V1", QStringLiteral("Item not on rental list?"), Icon::Warning}, // on the shelf
        {"S1", QStringLiteral("Item not on rental list?"), Icon::Warning}, // sold: out, but on no rental line
        {"X1", QStringLiteral("Invalid rental category assigned to film item!"), Icon::Question},
    };
    for (const Case& c : cases) {
        // The prompter is cleared first, so the size check counts only this case's prompt.
        prompter.clear();
        EXPECT_FALSE(prepare(c.ref)) << c.ref;
        ASSERT_EQ(prompter.prompts().size(), 1) << c.ref;
        EXPECT_EQ(prompter.last().text, c.text) << c.ref;
        EXPECT_EQ(prompter.last().caption, QStringLiteral("QuorVane"));
        EXPECT_EQ(prompter.last().icon, c.icon);
    }
    prompter.clear();
    // A blank reference finds nothing and shows no prompt at all.
    EXPECT_FALSE(prepare("   "));
    EXPECT_TRUE(prompter.prompts().isEmpty());
    // The sold copy's status is left as it was by the refusal.
    EXPECT_EQ(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 20")), QStringLiteral("**Sold**"));

    // Scanned with the label's check character: the copy is found (and,
    // a day late, its fine asked about).
    prompter.answer(Answer::No);
    // The check character X is stripped, leaving the stored reference V2. V2 is one day late, so
    // the fine question comes up and is answered No from the queue.
    const auto scanned = prepare("V2X");
    ASSERT_TRUE(scanned);
    EXPECT_EQ(scanned->ref, QStringLiteral("V2"));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Item is 1 day(s) overdue. Apply fine?")});
}

// With OFFER1SAMECAT on and a column A3 for category 3, points go to A3 and not to PTS. The new
// column starts NULL; the first return sets it to 1 and the second to 2.
TEST_F(ReturnsTest, PointsPerCategoryStartAtOneFromNull)
{
    store.exec(QStringLiteral("ALTER TABLE POINTS ADD A3 INTEGER"));
    store.exec(QStringLiteral("UPDATE OFFERS SET OFFER1SAMECAT = 1"));
    rentOut(1, 7, -1);
    rentOut(2, 7, -1);
    ASSERT_EQ(saveReturn(store.session(), *prepare("V1")), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT A3 FROM POINTS WHERE SUBSID = 7")), 1);
    ASSERT_EQ(saveReturn(store.session(), *prepare("V2")), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT A3 FROM POINTS WHERE SUBSID = 7")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = 7")), 0);
    // A member without a POINTS row gains nothing.
    rentOut(3, 8, -1);
    ASSERT_EQ(saveReturn(store.session(), *prepare("V3")), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM POINTS WHERE SUBSID = 8")), 0);
}

// Inserts into ACCOUNTS fail, so writing the fine throws db::Error. After reopen the line is still
// out, the copy is still 'Due: soon', and the balance and points are unchanged: the whole return
// is undone together.
TEST_F(ReturnsTest, FailedReturnLeavesTheCopyOut)
{
    rentOut(1, 7, 2);
    prompter.answer(Answer::Yes);
    const auto c = prepare("V1");
    store.failInsertsInto(QStringLiteral("ACCOUNTS"));
    EXPECT_THROW(saveReturn(store.session(), *c), db::Error);
    store.reopen();
    EXPECT_EQ(count(QStringLiteral("SELECT RETURNED FROM FILMLOG WHERE FILMID = 1")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT AVAIL FROM INVENTORY WHERE FILMID = 1")), QStringLiteral("Due: soon"));
    EXPECT_EQ(money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")), cur("0"));
    EXPECT_EQ(count(QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = 7")), 0);
}

// Both counters prepare V1 before either saves, so both candidates are valid. The second save is
// refused with the not-on-rental-list text rather than throwing. Only one fee is charged (balance
// -2, two days at 1.00) and only one point is given.
TEST_F(ReturnsTest, SameCopyAtTwoCountersIsReturnedOnce)
{
    rentOut(1, 7, 2);
    const auto otherConnection = store.secondCounter();
    Session other = store.session();
    other.db = otherConnection->database();
    test::ScriptedPrompter otherPrompter;
    prompter.answer(Answer::Yes);
    otherPrompter.answer(Answer::Yes);
    const auto mine = prepare("V1");
    const auto theirs = prepareReturn(other, QStringLiteral("V1"), otherPrompter);
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(saveReturn(store.session(), *mine), QString());
    EXPECT_EQ(saveReturn(other, *theirs), QStringLiteral("Item not on rental list?"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")), 1);
    EXPECT_EQ(money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")), cur("-2"));
    EXPECT_EQ(count(QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = 7")), 1);
    other.db = db::Database();
}

// Two lines a day late at 1.00 each with 7.5% tax. Each ACCOUNTS row keeps AMOUNT 1 and TAX1
// 0.075, but the balance falls by 2.15: the tax on the 2.00 total, 0.15, is added once. Adding two
// rounded 1.08 fees would have given 2.16.
TEST_F(ReturnsTest, BulkReturnTaxesTheTotalOnTheBalance)
{
    store.session().settings.taxRate1 = 7.5;
    rentOut(1, 7, 1);
    rentOut(2, 7, 1);
    rentOut(3, 7, -2); // not late
    // The expectations take the rows in the order the films were rented out, so rows[2] is V3, the
    // copy due in two days.
    std::vector<OpenRental> rows = openRentals(store.session(), 7, prompter);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].lateFeeText(), QStringLiteral("1.08")); // 1.00 + 0.075
    EXPECT_EQ(rows[2].lateFeeText(), QStringLiteral("none"));
    EXPECT_EQ(rows[0].memberId, QStringLiteral("M7"));
    // Only checked rows are returned; here every row is checked.
    for (OpenRental& r : rows)
        r.checked = true;
    EXPECT_EQ(saveBulkReturn(store.session(), 7, rows), QString());
    store.reopen();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 1")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY WHERE AVAIL = 'Available'")), 3);
    // There are two fee rows and none for V3, which is not late, but three points, one for each
    // copy returned.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE AMOUNT = 1 AND TAX1 = 0.075 AND TYPE = 1")), 2);
    EXPECT_EQ(money(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 7")), cur("-2.15"));
    EXPECT_EQ(count(QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = 7")), 3);
}

// With nothing checked, the bulk return succeeds and writes nothing. After V2 is returned alone, a
// bulk return of both rows is refused naming V2, and V1 is not returned either: the bulk posting
// is all or none.
TEST_F(ReturnsTest, BulkReturnOfNothingCheckedWritesNothingAndOfALineReturnedElsewhereRefuses)
{
    rentOut(1, 7, 1);
    rentOut(2, 7, 1);
    std::vector<OpenRental> rows = openRentals(store.session(), 7, prompter);
    EXPECT_EQ(saveBulkReturn(store.session(), 7, rows), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 1")), 0);

    rows[0].checked = rows[1].checked = true;
    // The lambda queues the No answer before preparing, so the one-day fine question is answered.
    ASSERT_EQ(saveReturn(store.session(), *[&] { prompter.answer(Answer::No); return prepare("V2"); }()), QString());
    const QString refusal = saveBulkReturn(store.session(), 7, rows);
    EXPECT_TRUE(refusal.contains(QStringLiteral("V2"))) << refusal.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT RETURNED FROM FILMLOG WHERE FILMID = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")), 0);
}

} // namespace
