// Rental period, due moment and base price against a real store, with the
// clock standing on a chosen day.

#include "db/query.h"
#include "desk/pricing/rentalperiod.h"
#include "desk/pricing/tests/scriptedperiodprompter.h"
#include "testsupport/teststore.h"

#include <gtest/gtest.h>

using namespace rk;
using namespace rk::pricing;
using money::Currency;

namespace {

// 2026-01-05 is a Monday.
const QDate kMon(2026, 1, 5), kFri(2026, 1, 9), kSat(2026, 1, 10), kSun(2026, 1, 11);

// Table prices are written as decimal text and parsed here so they compare as Currency.
Currency cur(const char* text) { return Currency::fromDecimalText(QString::fromLatin1(text)); }

void setClosing(test::TestStore& store, const QString& closedColumns, const char* start, const char* endd,
                int alwaysDefault = 0)
{
    // Every weekday is first opened again and all return times reset, so nothing from an earlier
    // case carries over. The times differ by weekday (Sun 20:00, Mon 21:00, Tue 22:00, Wed 22:30,
    // Thu 18:00, Fri 19:00, Sat 17:00), so each due time shows which day was reached.
    db::Query(store.db(), QStringLiteral("UPDATE CLOSDAYS SET SUN = 0, MON = 0, TUE = 0, WED = 0, THUR = 0, FRI = 0, "
                                         "SAT = 0, \"START\" = :s, ENDD = :e, ALWAYSDEFAULT = :a, "
                                         "RETSUN = '20:00:00', RETMON = '21:00:00', RETTUE = '22:00:00', "
                                         "RETWED = '22:30:00', RETTHUR = '18:00:00', RETFRI = '19:00:00', "
                                         "RETSAT = '17:00:00'"))
        .bind(QStringLiteral("s"), QString::fromLatin1(start))
        .bind(QStringLiteral("e"), QString::fromLatin1(endd))
        .bind(QStringLiteral("a"), alwaysDefault)
        .exec();
    // Column names cannot be bound as parameters, so each name in the comma list goes into the
    // statement text; an empty list closes nothing.
    for (const QString& col : closedColumns.split(QLatin1Char(','), Qt::SkipEmptyParts))
        db::execDirect(store.db(), QStringLiteral("UPDATE CLOSDAYS SET %1 = 1").arg(col));
}

// Category 3: DAY<n> = n.10 ... (1.10, 2.10, ...), WEEKEND 5.55.
void addCategory(test::TestStore& store, int defaultDays)
{
    // DEFAULTT is bound, so tests can store values outside 1 .. 7 as well.
    db::Query(store.db(), QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME, DAY1, DAY2, DAY3, DAY4, DAY5, DAY6, "
                                         "DAY7, WEEKEND, DEFAULTT) VALUES (3, 'New releases', 1.10, 2.10, 3.10, "
                                         "4.10, 5.10, 6.10, 7.10, 5.55, :d)"))
        .bind(QStringLiteral("d"), defaultDays)
        .exec();
}

// One row of the due-moment table; `chosen` is read only when windowShown is set.
struct DueCase {
    const char* name;
    QDate today;
    const char* closed;   // CLOSDAYS columns set to 1
    const char* start;
    const char* endd;
    int alwaysDefault;
    int defaultDays;
    // What the "Days" window offers (unchecked when it must not open).
    bool windowShown;
    bool weekendOffered;
    int preselected;
    int chosen;           // entry chosen in the window
    // Result.
    QDateTime due;
    int days;
    bool weekend;
    const char* price;
};

// One store for the whole table: each case rewrites CLOSDAYS and the category.
class DueMomentTest : public ::testing::TestWithParam<DueCase> {
protected:
    static void SetUpTestSuite() { s_store = new test::TestStore; }
    static void TearDownTestSuite()
    {
        delete s_store;
        s_store = nullptr;
    }
    static test::TestStore* s_store;
};
test::TestStore* DueMomentTest::s_store = nullptr;

TEST_P(DueMomentTest, PeriodDueAndPrice)
{
    const DueCase& c = GetParam();
    test::TestStore& store = *s_store;
    // The 10:30 clock time moves no result: due moments come from the date and the return times
    // alone.
    store.clock().set(c.today, QTime(10, 30));
    setClosing(store, QString::fromLatin1(c.closed), c.start, c.endd, c.alwaysDefault);
    // Clearing MEDIACATEGORY first leaves only the category 3 this case defines.
    db::Query(store.db(), QStringLiteral("DELETE FROM MEDIACATEGORY")).exec();
    addCategory(store, c.defaultDays);

    test::ScriptedPeriodPrompter prompter;
    // An answer is queued only when the window should open; an unexpected window then fails the
    // case through ScriptedPeriodPrompter.
    if (c.windowShown)
        prompter.periods.push_back({c.chosen, false});
    const std::optional<RentalTerms> t = rentalTerms(store.session(), prompter, 3);
    ASSERT_TRUE(t.has_value());
    // None of these paths may show a message box.
    EXPECT_TRUE(prompter.boxes.prompts().isEmpty());

    if (c.windowShown) {
        ASSERT_EQ(prompter.offers.size(), 1u);
        EXPECT_EQ(prompter.offers[0].weekendOffered, c.weekendOffered);
        EXPECT_EQ(prompter.offers[0].preselected, c.preselected);
    } else {
        EXPECT_TRUE(prompter.offers.empty());
    }
    EXPECT_EQ(t->due, c.due);
    EXPECT_EQ(t->due.timeSpec(), Qt::UTC);
    EXPECT_EQ(t->period.days, c.days);
    EXPECT_EQ(t->period.weekend, c.weekend);
    EXPECT_EQ(t->basePrice, cur(c.price));
}

QDateTime at(const QDate& d, int h, int m = 0) { return wallTime(d, QTime(h, m)); }

// Traced examples: in MondayThreeDays, DEFAULTT 2 preselects entry 1, and the chosen entry 2 is 3
// days, Mon to Thu at 18:00, priced DAY3 3.10. In SevenDaysOverTwoClosedDays the walk goes Tue,
// Wed (closed) to Thu, Fri, Sat (closed) to Sun, Mon, Tue, Wed (closed) to Thu 15 January at
// 18:00. In FridayWeekendToSunday the due moment is Sun 20:00, two whole days, priced WEEKEND
// 5.55.
INSTANTIATE_TEST_SUITE_P(
    Cases, DueMomentTest,
    ::testing::Values(
        DueCase{"MondayThreeDays", kMon, "", "Fri", "Mon", 0, 2, true, false, 1, 2, at(kMon.addDays(3), 18), 3, false, "3.10"},
        DueCase{"SaturdayOneDaySundayClosed", kSat, "SUN", "Sat", "Sun", 0, 1, true, true, 7, 0, at(kSat.addDays(2), 21), 1, false, "1.10"},
        // Saturday, Sunday closed -> Monday, which is closed too but not tested again.
        DueCase{"FridayTwoDaysSundayMondayClosed", kFri, "SUN,MON", "Sat", "Mon", 0, 1, true, false, 0, 1, at(kFri.addDays(3), 21), 2, false, "2.10"},
        DueCase{"FridayWeekendToSunday", kFri, "", "Fri", "Sun", 0, 3, true, true, 7, 7, at(kSun, 20), 2, true, "5.55"},
        DueCase{"StartSaturdayNoWeekendOnFriday", kFri, "", "Sat", "Sun", 0, 3, true, false, 2, 2, at(kFri.addDays(3), 21), 3, false, "3.10"},
        // Sunday with a Sunday return: "Weekend" listed, the default preselected; chosen anyway it is due today.
        DueCase{"SundayWeekendDueToday", kSun, "", "Fri", "Sun", 0, 3, true, true, 2, 7, at(kSun, 20), 0, true, "5.55"},
        DueCase{"SundayDefaultWithSundayReturn", kSun, "", "Sat", "Sun", 0, 3, true, true, 2, 2, at(kSun.addDays(3), 22, 30), 3, false, "3.10"},
        DueCase{"SundayWeekendToMonday", kSun, "", "Fri", "Mon", 0, 3, true, true, 7, 7, at(kSun.addDays(1), 21), 1, true, "5.55"},
        DueCase{"SaturdayWeekendToMonday", kSat, "", "Fri", "Mon", 0, 1, true, true, 7, 7, at(kSat.addDays(2), 21), 2, true, "5.55"},
        DueCase{"SaturdayWeekendToSaturdayIsToday", kSat, "", "Fri", "Sat", 0, 1, true, true, 7, 7, at(kSat, 17), 0, true, "5.55"},
        DueCase{"AlwaysDefaultFourDays", kFri, "", "Fri", "Sun", 1, 4, false, false, 0, 0, at(kFri.addDays(4), 22), 4, false, "4.10"},
        DueCase{"SevenDaysOverTwoClosedDays", kMon, "WED,SAT", "Fri", "Mon", 0, 1, true, false, 0, 6, at(QDate(2026, 1, 15), 18), 7, false, "7.10"}),
    [](const ::testing::TestParamInfo<DueCase>& c) { return std::string(c.param.name); });

// Each test gets its own fresh store and prompter.
class PricingStore : public ::testing::Test {
protected:
    test::TestStore store;
    test::ScriptedPeriodPrompter prompter;
};

TEST_F(PricingStore, TickedAlwaysDefaultAskedAndPostedOnYesOnly)
{
    store.clock().set(kMon);
    setClosing(store, {}, "Fri", "Mon");
    addCategory(store, 2);

    // Entry 4 with the box ticked, then No to the question: 5 days are still taken and
    // ALWAYSDEFAULT stays 0.
    prompter.periods.push_back({4, true});
    prompter.boxes.answer(Answer::No);
    auto t = rentalTerms(store.session(), prompter, 3);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->period, (Period{5, false})); // the choice of this rental is still taken
    ASSERT_EQ(prompter.boxes.prompts().size(), 1);
    EXPECT_EQ(prompter.boxes.last().caption, QStringLiteral("Quorvane"));
    EXPECT_EQ(prompter.boxes.last().text,
              QStringLiteral("Are you sure you always want to use the default rental period?"));
    EXPECT_EQ(prompter.boxes.last().icon, Icon::Warning);
    EXPECT_EQ(prompter.boxes.last().buttons, Answer::Yes | Answer::No);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT ALWAYSDEFAULT FROM CLOSDAYS")).toInt(), 0);

    int notified = 0;
    // Counts only ClosingDays change notices, which setAlwaysDefault sends after its commit.
    QObject::connect(&store.notifier(), &Notifier::changed, [&](Table tb) { notified += tb == Table::ClosingDays; });
    prompter.periods.push_back({0, true});
    prompter.boxes.answer(Answer::Yes);
    t = rentalTerms(store.session(), prompter, 3);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->period, (Period{1, false}));
    EXPECT_EQ(notified, 1);
    // Reopening the store shows the update was committed rather than left in an open transaction.
    store.reopen(); // committed at once, outside any rental
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT ALWAYSDEFAULT FROM CLOSDAYS")).toInt(), 1);

    // The next rental takes the default without a window.
    t = rentalTerms(store.session(), prompter, 3);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->period, (Period{2, false}));
    // Still two offers: the third rental opened no window, and with the queue empty a window would
    // have failed the test.
    EXPECT_EQ(prompter.offers.size(), 2u);
}

TEST_F(PricingStore, CancelledDaysWindowGivesNoTermsAndAsksNothing)
{
    store.clock().set(kMon);
    setClosing(store, {}, "Fri", "Mon");
    addCategory(store, 2);
    // Entry 4 with the box ticked, then cancelled: no question follows and ALWAYSDEFAULT stays 0.
    prompter.periods.push_back({4, true, true}); // ticked, then Escape
    EXPECT_FALSE(rentalTerms(store.session(), prompter, 3));
    EXPECT_TRUE(prompter.boxes.prompts().isEmpty());
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT ALWAYSDEFAULT FROM CLOSDAYS")).toInt(), 0);
}

TEST_F(PricingStore, RefusesMissingCategoryAndInvalidDefault)
{
    store.clock().set(kMon);
    // ALWAYSDEFAULT is 1 and category 3 does not exist yet, so the first call fails on the missing
    // category, with the question icon.
    setClosing(store, {}, "Fri", "Mon", 1);
    EXPECT_FALSE(rentalTerms(store.session(), prompter, 3));
    ASSERT_EQ(prompter.boxes.prompts().size(), 1);
    EXPECT_EQ(prompter.boxes.last().brief(), QStringLiteral("QuorVane|Invalid rental category assigned to film item!"));
    EXPECT_EQ(prompter.boxes.last().icon, Icon::Question);

    // DEFAULTT outside 1..7 is refused even when the default is always used.
    for (int bad : {0, 8}) {
        db::Query(store.db(), QStringLiteral("DELETE FROM MEDIACATEGORY")).exec();
        // DEFAULTT 0 and 8 both lie outside 1 .. 7; the refusal names the category.
        addCategory(store, bad);
        prompter.boxes.clear();
        EXPECT_FALSE(rentalTerms(store.session(), prompter, 3)) << bad;
        ASSERT_EQ(prompter.boxes.prompts().size(), 1);
        EXPECT_EQ(prompter.boxes.last().caption, QStringLiteral("QuorVane"));
        EXPECT_TRUE(prompter.boxes.last().text.contains(QStringLiteral("New releases")));
        EXPECT_TRUE(prompter.boxes.last().text.contains(QStringLiteral("1 to 7 days")));
    }
    // None of these refusals opened a window.
    EXPECT_TRUE(prompter.offers.empty());
}

TEST(PricingWalk, ClosedDaysAndWeekendWalks)
{
    // A default ClosingDays has nothing closed and no return times set.
    ClosingDays c;
    c.endd = QStringLiteral("Mon");
    c.start = QStringLiteral("Fri");
    // Nothing closed: plain calendar days.
    EXPECT_EQ(walkDays(c, kMon, 7), kMon.addDays(7));
    EXPECT_EQ(walkDays(c, kMon, 0), kMon);
    // Each closed day met adds one day: Tue, Wed(closed)->Thu.
    c.closed[3] = true; // Wednesday
    EXPECT_EQ(walkDays(c, kMon, 2), kMon.addDays(3));
    // Weekend walk ignores closing days and starts with the day itself.
    c.closed[1] = true; // Monday
    // Saturday reaches Monday in two steps even though Monday is closed.
    EXPECT_EQ(weekendReturnDate(c, kSat), kSat.addDays(2));
    // kMon + 7 is itself a Monday, so the walk returns it unchanged.
    EXPECT_EQ(weekendReturnDate(c, kMon.addDays(7)), kMon.addDays(7));
    // An ENDD that names no day gives no date instead of walking forever.
    c.endd = QStringLiteral("x");
    EXPECT_FALSE(weekendReturnDate(c, kSat).isValid());
    EXPECT_FALSE(weekendOffered(c, kSat));
    // With no weekend offered, DEFAULTT 4 preselects entry 3.
    EXPECT_EQ(periodOffer(c, 4, kSat).preselected, 3);
    // An empty return time is the start of the day.
    c.returnTime[2] = QTime();
    EXPECT_EQ(atReturnTime(c, kMon.addDays(1)), wallTime(kMon.addDays(1), QTime(0, 0)));
    // A weekend period shows "WKD" whatever its day count.
    EXPECT_EQ(daysColumnText({2, true}), QStringLiteral("WKD"));
    EXPECT_EQ(displayDaysText({3, false}), QStringLiteral("3 Day(s)"));
}

} // namespace
