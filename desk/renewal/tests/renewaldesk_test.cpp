// The renewal desk on a real store: the entry checks with their messages,
// the member's items out, new due moments and prices as a table of cases,
// the totals taxed once on their sum, and the Extend messages.

#include "desk/renewal/renewaldesk.h"
#include "desk/renewal/tests/renewalfixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rk;
using namespace rk::renewal;
using test::cur;
using test::RenewalStore;

namespace {

// Reduces each recorded prompt to its "caption|text" brief, in the order shown, so a whole run of
// messages compares with a single EXPECT_EQ.
QStringList briefs(const test::ScriptedPrompter& p)
{
    QStringList out;
    for (const test::Prompt& m : p.prompts())
        out << m.brief();
    return out;
}

// One mayRenew scenario: the member asked about, the rows the case adds to the store, whether the
// window may open, and the exact messages expected.
struct EntryCase {
    const char* name;
    int subsId;
    std::function<void(RenewalStore&)> setUp;
    bool opens;
    QStringList messages; // "caption|text"
};

TEST(RenewalEntry, OpensOnlyWithItemsOutAndWarnsOfOverdueOnes)
{
    const QString nothingOut = kCaptionSmallV + QStringLiteral("|") + QStringLiteral("There are no rental items in customer's possession!");
    const QString overdue = kCaptionSmallV + QStringLiteral("|") + QStringLiteral("There are overdue rental items in customer's possession!");
    // Every case runs at the fixture's Monday noon. "Due later today" is due at 18:00 that Monday,
    // so it is not yet overdue, while the overdue copy was due at 11:00 the same morning. The
    // returned line and member 8's line leave member 7 with nothing out. Member 99 gets an "Error"
    // box with an empty caption before the usual nothing-out warning.
    const EntryCase cases[] = {
        {"nothing out", 7, [](RenewalStore&) {}, false, {nothingOut}},
        {"one out, due later in the week", 7, [](RenewalStore& s) { s.rentOut(1, 7, RenewalStore::at(2026, 1, 7)); },
         true, {}},
        {"due later today is not overdue", 7, [](RenewalStore& s) { s.rentOut(1, 7, RenewalStore::at(2026, 1, 5)); },
         true, {}},
        {"one overdue among others", 7,
         [](RenewalStore& s) {
             s.rentOut(1, 7, RenewalStore::at(2026, 1, 7));
             s.rentOut(2, 7, RenewalStore::at(2026, 1, 5, 11), QDate(2026, 1, 4));
         },
         true, {overdue}},
        {"only a returned line and another member's", 7,
         [](RenewalStore& s) {
             const int log = s.rentOut(1, 7, RenewalStore::at(2026, 1, 2));
             s.store.exec(QStringLiteral("UPDATE FILMLOG SET RETURNED = 1 WHERE LOGID = %1").arg(log));
             s.rentOut(2, 8, RenewalStore::at(2026, 1, 2));
         },
         false, {nothingOut}},
        {"member gone", 99, [](RenewalStore&) {}, false, {QStringLiteral("|Error"), nothingOut}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case, so a rental put out by one case never shows up in the next.
        RenewalStore s;
        c.setUp(s);
        test::ScriptedPrompter p;
        EXPECT_EQ(mayRenew(s.store.db(), c.subsId, s.store.session().now(), p), c.opens);
        EXPECT_EQ(briefs(p), c.messages);
        // Only captioned boxes are held to the warning icon; the missing member's "Error" box has
        // an empty caption and is exempt.
        for (const test::Prompt& m : p.prompts()) {
            if (!m.caption.isEmpty()) {
                EXPECT_EQ(m.icon, Icon::Warning);
            }
        }
    }
}

class RenewalDeskTest : public ::testing::Test, public RenewalStore {
protected:
    void SetUp() override
    {
        // A return time of its own for every weekday, so a due moment on the
        // wrong day cannot pass.
        store.exec(QStringLiteral("UPDATE CLOSDAYS SET RETSUN = '12:00:00', RETMON = '19:00:00', "
                                  "RETTUE = '20:00:00', RETWED = '18:00:00', RETTHUR = '17:00:00', "
                                  "RETFRI = '18:00:00', RETSAT = '16:00:00'"));
    }

    // Writes every weekday column, 1 for the listed days and 0 for all others, so closed days from
    // one case never carry over to the next.
    void closeOn(const QStringList& days)
    {
        QStringList sets;
        for (const char* d : {"SUN", "MON", "TUE", "WED", "THUR", "FRI", "SAT"})
            sets << QStringLiteral("%1 = %2").arg(QLatin1String(d)).arg(days.contains(QLatin1String(d)) ? 1 : 0);
        store.exec(QStringLiteral("UPDATE CLOSDAYS SET ") + sets.join(QStringLiteral(", ")));
    }

    test::ScriptedRenewalPrompter prompter;
};

struct DueCase {
    const char* name;
    QDateTime oldDue;
    QStringList closed;
    std::vector<int> extensions; // days of each Extend, in order
    QDateTime newDue;
    const char* cost;
};

// Today is Monday 2026-01-05; the 7th is a Wednesday.
TEST_F(RenewalDeskTest, NewDueMomentsAndPrices)
{
    // Traced with the return times set above: Friday plus 1 day is Saturday at 16:00. Saturday
    // plus 1 is a closed Sunday, so the due moment moves to Monday at 19:00. Friday plus 2 lands
    // on a closed Sunday and moves to Monday, and Monday's own closure is ignored. Wednesday plus
    // 2, then 2 more, is Sunday at 12:00 and costs DAY2 twice, 4 + 4 = 8.
    const DueCase cases[] = {
        {"Wednesday 18:00 and 2 days: Friday at its return time, DAY2", at(2026, 1, 7), {}, {2},
         at(2026, 1, 9, 18), "4"},
        {"overdue: counted from the old due date, not from today", at(2026, 1, 2), {}, {1}, at(2026, 1, 3, 16), "3"},
        {"a closed day met adds a day", at(2026, 1, 10, 16), {"SUN"}, {1}, at(2026, 1, 12, 19), "3"},
        {"two closed days in a row: the day after the first is not tested", at(2026, 1, 9), {"SUN", "MON"}, {2},
         at(2026, 1, 12, 19), "4"},
        {"a closed due day itself is not counted", at(2026, 1, 7), {"WED"}, {1}, at(2026, 1, 8, 17), "3"},
        {"twice by 2 days: 4 days on, DAY2 twice", at(2026, 1, 7), {}, {2, 2}, at(2026, 1, 11, 12), "8"},
        {"7 days: the same weekday a week on, DAY7", at(2026, 1, 7), {}, {7}, at(2026, 1, 14, 18), "9"},
    };
    for (const DueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rentals are cleared between cases, so the desk always loads exactly the one line this
        // case puts out.
        store.exec(QStringLiteral("DELETE FROM FILMLOG"));
        store.exec(QStringLiteral("DELETE FROM TRANS"));
        closeOn(c.closed);
        rentOut(1, 7, c.oldDue, QDate(2025, 12, 30));
        RenewalDesk desk(store.session(), 7);
        desk.load();
        ASSERT_EQ(desk.rows().size(), 1u);
        EXPECT_FALSE(desk.rows()[0].extended);
        // Each Extend builds on the line's already extended due moment and cost, and must report
        // row 0 as extended.
        for (int days : c.extensions)
            EXPECT_EQ(desk.extend({0}, days, prompter), std::vector<int>{0});
        const RenDat& r = desk.rows()[0];
        EXPECT_TRUE(r.extended);
        EXPECT_EQ(r.oldDue, c.oldDue);
        EXPECT_EQ(r.newDue, c.newDue);
        EXPECT_EQ(r.shownDue(), c.newDue);
        EXPECT_EQ(r.cost, cur(c.cost));
        EXPECT_EQ(desk.totals().subtotal, cur(c.cost));
        // The prompter is shared by all cases and never cleared, so this also proves that no
        // earlier case raised a box.
        EXPECT_TRUE(prompter.money.boxes.prompts().isEmpty());
    }
}

struct TotalsCase {
    const char* name;
    const char* day1; // the category's DAY1; each row is extended by 1 day
    int rows;
    double rate1, rate2;
    const char* subtotal, *tax1, *tax2, *total;
};

TEST_F(RenewalDeskTest, TotalsAreTaxedOnceOnTheSum)
{
    const TotalsCase cases[] = {
        {"two rows at 1.00 and 5 %", "1", 2, 5, 0, "2", "0.1", "0", "2.1"},
        {"both rates", "1", 2, 5, 8, "2", "0.1", "0.16", "2.26"},
        {"a rate of zero or below taxes nothing", "1.25", 2, 0, -3, "2.5", "0", "0", "2.5"},
        // Per row 0.0001 x 50 % rounds to 0.0000; the sum 0.0003 gives 0.0002.
        {"on the sum, not per row", "0.0001", 3, 50, 0, "0.0003", "0.0002", "0", "0.0005"},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        store.exec(QStringLiteral("DELETE FROM FILMLOG"));
        store.exec(QStringLiteral("DELETE FROM TRANS"));
        // DAY1 of category 3 and both tax rates are set anew for every case, so no value leaks
        // from the previous case.
        store.exec(QStringLiteral("UPDATE MEDIACATEGORY SET DAY1 = %1 WHERE CATID = 3").arg(QLatin1String(c.day1)));
        store.session().settings.taxRate1 = c.rate1;
        store.session().settings.taxRate2 = c.rate2;
        for (int i = 0; i < c.rows; ++i)
            rentOut(i + 1, 7, at(2026, 1, 7));
        RenewalDesk desk(store.session(), 7);
        desk.load();
        // Holds the indexes 0 to rows-1, so one Extend covers every line and the subtotal is rows
        // times DAY1, e.g. 2 x 1.25 = 2.5.
        std::vector<int> all(size_t(c.rows));
        for (int i = 0; i < c.rows; ++i)
            all[size_t(i)] = i;
        desk.extend(all, 1, prompter);
        const RenewalTotals t = desk.totals();
        EXPECT_EQ(t.subtotal, cur(c.subtotal));
        EXPECT_EQ(t.tax1, cur(c.tax1));
        EXPECT_EQ(t.tax2, cur(c.tax2));
        EXPECT_EQ(t.total(), cur(c.total));
    }
}

TEST_F(RenewalDeskTest, ListsTheMembersOpenLinesAndReloadingDropsExtensions)
{
    const int first = rentOut(2, 7, at(2026, 1, 6), QDate(2026, 1, 3));
    const int returned = rentOut(3, 7, at(2026, 1, 6));
    store.exec(QStringLiteral("UPDATE FILMLOG SET RETURNED = 1 WHERE LOGID = %1").arg(returned));
    rentOut(3, 8, at(2026, 1, 8)); // another member's
    const int second = rentOut(1, 7, at(2026, 1, 9, 17), QDate(2026, 1, 4));

    RenewalDesk desk(store.session(), 7);
    desk.load();
    // Only member 7's two unreturned lines are loaded; the returned line and member 8's line are
    // left out.
    ASSERT_EQ(desk.rows().size(), 2u);
    const RenDat& a = desk.rows()[0];
    EXPECT_EQ(a.logId, first);
    EXPECT_EQ(a.filmId, 2);
    EXPECT_EQ(a.ref, QStringLiteral("V2"));
    EXPECT_EQ(a.title, QStringLiteral("Brazil"));
    EXPECT_EQ(a.rented, QDate(2026, 1, 3));
    EXPECT_EQ(a.oldDue, at(2026, 1, 6));
    // Before any Extend, newDue holds today's date from wallTime. shownDue still gives the old due
    // moment, because extended is false.
    EXPECT_EQ(a.newDue, wallTime(QDate(2026, 1, 5)));
    EXPECT_EQ(a.shownDue(), at(2026, 1, 6));
    EXPECT_EQ(desk.rows()[1].logId, second);
    EXPECT_EQ(desk.rows()[1].title, QStringLiteral("Alien"));

    // The selection may come unsorted. 3 days on both lines comes to 10.00 in all, 5.00 each.
    desk.extend({1, 0}, 3, prompter);
    EXPECT_TRUE(desk.anyExtended());
    EXPECT_EQ(desk.totals().subtotal, cur("10"));
    // Loading again rebuilds the rows from the store, so the unsaved extensions and their costs
    // are discarded.
    desk.load();
    EXPECT_FALSE(desk.anyExtended());
    EXPECT_EQ(desk.totals().total(), cur("0"));
    EXPECT_FALSE(desk.rows()[0].extended);
    EXPECT_EQ(desk.rows()[0].cost, cur("0"));
}

TEST_F(RenewalDeskTest, ExtendAsksForTheDaysOnlyWithASelectionAndSkipsAnItemWithoutCategory)
{
    rentOut(1, 7, at(2026, 1, 7));
    rentOut(2, 7, at(2026, 1, 7));
    rentOut(3, 7, at(2026, 1, 7));
    // Points copy V2 at a category that does not exist, so pricing that row fails while the other
    // two rows still price.
    store.exec(QStringLiteral("UPDATE INVENTORY SET CATID = 99 WHERE FILMID = 2"));
    RenewalDesk desk(store.session(), 7);
    desk.load();

    // An empty selection stops before the Days window opens, and only the "No item selected!" box
    // appears.
    EXPECT_TRUE(desk.extendSelected({}, prompter).empty());
    EXPECT_EQ(briefs(prompter.money.boxes), QStringList{QStringLiteral("|No item selected!")});
    EXPECT_EQ(prompter.daysWindows, 0);

    prompter.money.boxes.clear();
    prompter.days.push_back(std::nullopt); // the Days window closed without OK
    // Closing the Days window without OK extends nothing and shows no box, yet it still counts in
    // daysWindows.
    EXPECT_TRUE(desk.extendSelected({0, 1, 2}, prompter).empty());
    EXPECT_FALSE(desk.anyExtended());
    EXPECT_TRUE(prompter.money.boxes.prompts().isEmpty());

    prompter.days.push_back(2);
    // The extended rows come back in ascending order, without the row that could not be priced;
    // that failure is reported in a single box. Row 2 moves from Wednesday 18:00 to Friday 18:00,
    // and the two priced rows give 2 x 4.00 = 8.00.
    EXPECT_EQ(desk.extendSelected({2, 1, 0}, prompter), (std::vector<int>{0, 2}));
    EXPECT_EQ(briefs(prompter.money.boxes), QStringList{QStringLiteral("|Rental category for one item not set")});
    EXPECT_EQ(prompter.daysWindows, 2);
    EXPECT_FALSE(desk.rows()[1].extended);
    EXPECT_EQ(desk.rows()[1].cost, cur("0"));
    EXPECT_EQ(desk.rows()[2].newDue, at(2026, 1, 9));
    EXPECT_EQ(desk.totals().subtotal, cur("8"));
}

} // namespace
