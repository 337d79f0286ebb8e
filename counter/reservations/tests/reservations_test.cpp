// Reservations on a real store with the clock on Monday 2 March 2026: the
// entry's checks in their order, the weekend rules, the collision and
// availability checks, and the list's date filter.

#include "session/session.h"
#include "counter/reservations/reservations.h"
#include "db/query.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"
#include "testsupport/twocounters.h"

#include <QLocale>
#include <QThread>
#include <thread>
#include <gtest/gtest.h>

using namespace rk;
using namespace rk::reservations;

namespace {

// 2 March 2026 is the Monday the clock is set to, so mar(6) is a Friday, mar(7) a Saturday and
// mar(10) a Tuesday.
QDate mar(int day) { return QDate(2026, 3, day); } // 2 March 2026 is a Monday

// Resets all seven day flags to open and writes START and ENDD, then closes each comma-separated
// column in `closed`; for example, "SUN" closes Sundays only and "" closes no day.
void setClosing(test::TestStore& store, const char* closed, const char* start, const char* endd)
{
    db::Query(store.db(), QStringLiteral("UPDATE CLOSDAYS SET SUN = 0, MON = 0, TUE = 0, WED = 0, THUR = 0, FRI = 0, "
                                         "SAT = 0, \"START\" = :s, ENDD = :e"))
        .bind(QStringLiteral("s"), QString::fromLatin1(start))
        .bind(QStringLiteral("e"), QString::fromLatin1(endd))
        .exec();
    // SkipEmptyParts makes an empty `closed` string run no update at all.
    for (const QString& col : QString::fromLatin1(closed).split(QLatin1Char(','), Qt::SkipEmptyParts))
        store.exec(QStringLiteral("UPDATE CLOSDAYS SET %1 = 1").arg(col));
}

// Members 1 (M1 Ann Lee) and 2 (M2 Bob Roe); items 10 (R10, active,
// available) and 11 (R11, damaged).
void addPeopleAndItems(test::TestStore& store)
{
    store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME) VALUES (1, 'M1', 'Ann', 'Lee')"));
    store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME) VALUES (2, 'M2', 'Bob', 'Roe')"));
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE, STATE, AVAIL) VALUES (10, 'R10', 'Alien', 0, 'Available')"));
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE, STATE, AVAIL) VALUES (11, 'R11', 'Brazil', 3, 'Available')"));
}

// The same date is bound to both RENTALDATE and DUEDATE, so each seeded reservation covers a
// single day.
void addReservation(test::TestStore& store, int resId, int subsId, int filmId, const QDate& date)
{
    db::Query(store.db(), QStringLiteral("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE, DUEDATE) "
                                         "VALUES (:r, :c, :f, :d, :d)"))
        .bind(QStringLiteral("r"), resId)
        .bind(QStringLiteral("c"), subsId)
        .bind(QStringLiteral("f"), filmId)
        .bind(QStringLiteral("d"), date)
        .exec();
}

// One row of the parameterised table: the store setup (closing days, item 10's rental, other
// reservations) and either the expected refusal or the expected return date.
struct EntryCase {
    const char* name;
    const char* closed;
    const char* start;
    const char* endd;
    QDate date;
    int lengthAfterDate;  // "Days:" once the date is set (7 = Weekend)
    int chosen;           // "Days:" as chosen (-1: keep what the date set)
    bool withMemberAndItem;
    int otherReservationDay; // day of March another member (2) reserved item 10; 0 none
    int ownReservationDay;   // ... member 1 reserved it; 0 none
    int itemDueDay;          // item 10 out, INVENTORY.DUE on this day of March; 0 on the shelf
    QString message;         // the refusal; empty: accepted
    QDate back;              // return date when accepted
};

// The expected text for a collision with member 1's own reservation, built by the same text
// function the checks use, so locale date formatting matches.
QString ownText(int day) { return text::ownReservation(mar(day)); }

// One store is shared by all cases, created once for the suite; each case therefore rewrites
// RESERVATIONS, CLOSDAYS and item 10's availability before it checks anything.
class EntryTest : public ::testing::TestWithParam<EntryCase> {
protected:
    static void SetUpTestSuite()
    {
        s_store = new test::TestStore;
        addPeopleAndItems(*s_store);
        s_store->clock().set(mar(2));
    }
    static void TearDownTestSuite()
    {
        delete s_store;
        s_store = nullptr;
    }
    static test::TestStore* s_store;
};
test::TestStore* EntryTest::s_store = nullptr;

TEST_P(EntryTest, ChecksInOrder)
{
    const EntryCase& c = GetParam();
    test::TestStore& store = *s_store;
    // Clears reservations that an earlier case on the shared store may have left.
    store.exec(QStringLiteral("DELETE FROM RESERVATIONS"));
    setClosing(store, c.closed, c.start, c.endd);
    // A nonzero itemDueDay marks item 10 as rented out until that day; zero puts it back on the
    // shelf, undoing an earlier case.
    if (c.itemDueDay)
        db::Query(store.db(), QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Due: later', DUE = :d WHERE FILMID = 10"))
            .bind(QStringLiteral("d"), mar(c.itemDueDay))
            .exec();
    else
        store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Available', DUE = NULL WHERE FILMID = 10"));
    if (c.otherReservationDay)
        addReservation(store, 900, 2, 10, mar(c.otherReservationDay));
    if (c.ownReservationDay)
        addReservation(store, 901, 1, 10, mar(c.ownReservationDay));

    // Loaded after setClosing, so the length rules see this case's closing days and weekend span.
    const pricing::ClosingDays closing = pricing::ClosingDays::load(store.db());
    ReservationDraft d;
    d.dateRequired = c.date;
    // The default length for the date: with START Fri, a Saturday or Sunday gives 7 ("Weekend");
    // with START Sat, Friday the 6th gives 0 ("1 day").
    d.length = lengthForDate(closing, c.date);
    EXPECT_EQ(d.length, c.lengthAfterDate);
    // acceptedLength can overrule the choice: 7 chosen for Wednesday the 4th comes back as 0.
    if (c.chosen >= 0)
        d.length = acceptedLength(closing, c.date, c.chosen);
    test::ScriptedPrompter prompter;
    ReservationEntry entry(store.session(), prompter);
    // Without a member and an item the draft is incomplete; the check refuses with "One or more
    // fields not set", unless a closed date is refused first.
    if (c.withMemberAndItem) {
        ASSERT_TRUE(entry.setMember(d, 1));
        ASSERT_TRUE(entry.chooseItem(d, 10));
    }

    // check() returns the return date, or nothing after exactly one warning.
    const std::optional<QDate> back = entry.check(d);
    if (c.message.isEmpty()) {
        // On failure, the last prompt's text is printed to show which refusal fired unexpectedly.
        EXPECT_TRUE(prompter.prompts().isEmpty()) << prompter.lastText().toStdString();
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.back);
    } else {
        EXPECT_FALSE(back.has_value());
        ASSERT_EQ(prompter.prompts().size(), 1);
        EXPECT_EQ(prompter.last().caption, QStringLiteral("Quorvane"));
        EXPECT_EQ(prompter.last().text, c.message);
        EXPECT_EQ(prompter.last().icon, Icon::Warning);
    }
}

// Worked cases: Friday the 6th with index 1 and Sunday closed ends on Monday the 9th; item 10 due
// on the 10th refuses the 10th but takes the 11th, back on the 12th; another member's reservation
// on the 13th clashes with a 10th-to-13th period; with both an own reservation on the 11th and
// another on the 12th, the own one is reported. The last argument names each case after its name
// field.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryTest,
    ::testing::Values(
        EntryCase{"SaturdayWeekendToSunday", "", "Fri", "Sun", mar(7), 7, -1, true, 0, 0, 0, {}, mar(8)},
        EntryCase{"SaturdayWeekendToMonday", "", "Fri", "Mon", mar(7), 7, -1, true, 0, 0, 0, {}, mar(9)},
        EntryCase{"SundayWeekendSameDay", "", "Fri", "Sun", mar(8), 7, -1, true, 0, 0, 0, {}, mar(8)},
        EntryCase{"StartSaturdayFridayIsOneDay", "", "Sat", "Mon", mar(6), 0, -1, true, 0, 0, 0, {}, mar(7)},
        // "Weekend" picked for a Wednesday falls back to "1 day".
        EntryCase{"WeekendOnWednesdayFallsBack", "", "Fri", "Mon", mar(4), 0, 7, true, 0, 0, 0, {}, mar(5)},
        // Saturday, then Sunday (closed) moves to Monday.
        EntryCase{"TwoDaysFromFridaySundayClosed", "SUN", "Fri", "Mon", mar(6), 7, 1, true, 0, 0, 0, {}, mar(9)},
        EntryCase{"ClosedDateRefusedBeforeAnythingElse", "TUE", "Fri", "Mon", mar(10), 0, -1, false, 10, 0, 10,
                  QStringLiteral("Store is closed on this date! Check program options."), {}},
        EntryCase{"NothingChosen", "", "Fri", "Mon", mar(10), 0, -1, false, 0, 0, 0, QStringLiteral("One or more fields not set"), {}},
        EntryCase{"RentedUntilThe10th", "", "Fri", "Mon", mar(10), 0, -1, true, 0, 0, 10, QStringLiteral("Item has been rented for this period!"), {}},
        EntryCase{"RentedUntilThe10thFreeOnThe11th", "", "Fri", "Mon", mar(11), 0, -1, true, 0, 0, 10, {}, mar(12)},
        // Another member's reservation on the 12th lies in 10th..13th.
        EntryCase{"OtherReservationInsidePeriod", "", "Fri", "Mon", mar(10), 0, 2, true, 12, 0, 0,
                  QStringLiteral("This item has been reserved for this period!"), {}},
        EntryCase{"OtherReservationBeforePeriod", "", "Fri", "Mon", mar(13), 7, 2, true, 12, 0, 0, {}, mar(16)},
        EntryCase{"OtherReservationOnReturnDay", "", "Fri", "Mon", mar(10), 0, 2, true, 13, 0, 0,
                  QStringLiteral("This item has been reserved for this period!"), {}},
        EntryCase{"OwnReservationNamedFirst", "", "Fri", "Mon", mar(10), 0, 2, true, 12, 11, 0, ownText(11), {}}),
    [](const ::testing::TestParamInfo<EntryCase>& c) { return std::string(c.param.name); });

// A fresh store per test, with the same members, items and clock as the shared suite.
class ReservationStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        addPeopleAndItems(store);
        store.clock().set(mar(2));
    }
    test::TestStore store;
    test::ScriptedPrompter prompter;
};

TEST_F(ReservationStore, LookUpsByTypedTextAndSearchChoice)
{
    ReservationEntry entry(store.session(), prompter);
    ReservationDraft d;
    // A blank box gives no result and no message; of the four messages checked below, two come
    // from the unknown "M9" and "x'1" and two from the 61-character strings.
    EXPECT_FALSE(entry.lookUpMember(d, QStringLiteral("   "))); // empty box: nothing
    EXPECT_FALSE(entry.lookUpMember(d, QStringLiteral("M9")));
    // Surrounding spaces are trimmed and case is ignored, so " m2 " finds member 2.
    EXPECT_TRUE(entry.lookUpMember(d, QStringLiteral(" m2 ")));
    EXPECT_EQ(d.subsId, 2);
    EXPECT_EQ(d.memberId, QStringLiteral("M2"));
    EXPECT_EQ(d.firstName + d.lastName, QStringLiteral("BobRoe"));

    EXPECT_FALSE(entry.lookUpItem(d, QStringLiteral("x'1")));
    // A typed reference is not asked about its state.
    EXPECT_TRUE(entry.lookUpItem(d, QStringLiteral(" r11 ")));
    EXPECT_EQ(d.filmId, 11);
    EXPECT_EQ(d.title, QStringLiteral("Brazil"));
    // Longer than any member ID or reference: not found, not the engine's
    // truncation error.
    EXPECT_FALSE(entry.lookUpMember(d, QString(61, QLatin1Char('M'))));
    EXPECT_FALSE(entry.lookUpItem(d, QString(61, QLatin1Char('R'))));
    EXPECT_EQ(prompter.texts(), (QStringList{QStringLiteral("The Customer # you have entered does not exist!"),
                                             QStringLiteral("The item # you have entered does not exist!"),
                                             QStringLiteral("The Customer # you have entered does not exist!"),
                                             QStringLiteral("The item # you have entered does not exist!")}));

    // A searched item that is not active is asked about; No keeps the draft.
    prompter.clear();
    // Item 10 is active and asks nothing, so No answers the first try with item 11, which leaves
    // the draft on item 10, and Yes answers the second, which takes item 11.
    prompter.answer(Answer::No).answer(Answer::Yes);
    ASSERT_TRUE(entry.chooseItem(d, 10));
    EXPECT_FALSE(entry.chooseItem(d, 11));
    EXPECT_EQ(d.filmId, 10);
    EXPECT_TRUE(entry.chooseItem(d, 11));
    EXPECT_EQ(d.ref, QStringLiteral("R11"));
    ASSERT_EQ(prompter.prompts().size(), 2);
    // This question uses a lowercase caption, unlike the warnings' caption.
    EXPECT_EQ(prompter.last().caption, QStringLiteral("quorvane"));
    EXPECT_EQ(prompter.last().text, QStringLiteral("This rental item is not active. Do you want to continue?"));
    EXPECT_EQ(prompter.last().buttons, Answer::Yes | Answer::No);
}

TEST_F(ReservationStore, PostTakesKeyFromGenerator)
{
    // With the generator at 41, the post must take 42 as its RESID.
    store.exec(QStringLiteral("SET GENERATOR GEN_RESERVATIONS_ID TO 41"));
    int notified = 0;
    QObject::connect(&store.notifier(), &Notifier::changed, [&](Table t) { notified += t == Table::Reservations; });
    ReservationEntry entry(store.session(), prompter);
    ReservationDraft d;
    entry.setMember(d, 1);
    entry.chooseItem(d, 10);
    d.dateRequired = mar(4);
    // Length is the "Days:" index; index 2 is three days, so the 4th returns on the 7th.
    d.length = 2;
    EXPECT_EQ(entry.submit(d), 42);
    EXPECT_EQ(notified, 1);
    // The row is read again over a reopened connection, so it must have been committed.
    store.reopen();
    db::Query q(store.db(), QStringLiteral("SELECT CUSTID, FILMID, RENTALDATE, DUEDATE FROM RESERVATIONS WHERE RESID = 42"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt(QStringLiteral("CUSTID")), 1);
    EXPECT_EQ(q.toInt(QStringLiteral("FILMID")), 10);
    EXPECT_EQ(q.date(QStringLiteral("RENTALDATE")), mar(4));
    EXPECT_EQ(q.date(QStringLiteral("DUEDATE")), mar(7));

    // The same request again collides with the member's own reservation.
    EXPECT_FALSE(entry.submit(d));
    // Posting the same draft again collides with member 1's reservation on the 4th and names that
    // date.
    EXPECT_EQ(prompter.lastText(), text::ownReservation(mar(4)));
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("This customer has reserved this item for ") +
                  QLocale().toString(mar(4), QLocale::ShortFormat) + QStringLiteral("."));
}

TEST_F(ReservationStore, CollisionChecksForTheRentalWindow)
{
    // Item 10 holds reservation 1 on the 5th (member 2), reservation 2 on the 9th (member 1) and
    // reservation 3 on the 3rd (member 2).
    addReservation(store, 1, 2, 10, mar(5));
    addReservation(store, 2, 1, 10, mar(9));
    addReservation(store, 3, 2, 10, mar(3));
    const db::Database db = store.db();
    // Both ends count; the first by date is given.
    auto any = findAnyReservation(db, 10, mar(3), mar(9));
    ASSERT_TRUE(any);
    EXPECT_EQ(any->resId, 3);
    EXPECT_EQ(any->rentalDate, mar(3));
    EXPECT_FALSE(findAnyReservation(db, 10, mar(10), mar(12)));
    EXPECT_FALSE(findAnyReservation(db, 11, mar(1), mar(31)));
    // Only member 1's reservations count: the one on the 9th is found with the window ending on
    // the 9th and missed with it ending on the 8th.
    auto own = findOwnReservation(db, 10, 1, mar(2), mar(9));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->resId, 2);
    EXPECT_FALSE(findOwnReservation(db, 10, 1, mar(2), mar(8)));

    EXPECT_TRUE(isFreeOn(db, 10, mar(2)));
    // An item marked sold is not free even with no due date, and an unknown FILMID is not free
    // either.
    store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = '**Sold**', DUE = NULL WHERE FILMID = 11"));
    EXPECT_FALSE(isFreeOn(db, 11, mar(20)));
    EXPECT_FALSE(isFreeOn(db, 99, mar(20)));
}

TEST_F(ReservationStore, ListRangeAndDelete)
{
    addReservation(store, 1, 1, 10, mar(2));
    addReservation(store, 2, 2, 10, mar(5));
    addReservation(store, 3, 2, 11, mar(9));
    ReservationList list(store.session(), prompter);
    // With no range set, the list holds only today's reservations.
    ASSERT_EQ(list.rows().size(), 1); // today only
    EXPECT_EQ(list.rows()[0].resId, 1);

    // The 3rd..9th range yields reservations 2 and 3 in date order, so row 1 is reservation 3 with
    // item 11 and member 2.
    ASSERT_TRUE(list.setRange(mar(3), mar(9)));
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.rows()[1].ref, QStringLiteral("R11"));
    EXPECT_EQ(list.rows()[1].title, QStringLiteral("Brazil"));
    EXPECT_EQ(list.rows()[1].memberId, QStringLiteral("M2"));
    EXPECT_EQ(list.rows()[1].lastName, QStringLiteral("Roe"));

    // A wrong range is refused and the filter stays, also on refresh.
    EXPECT_FALSE(list.setRange(mar(9), mar(3)));
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("Quorvane|The date range is incorrect!"));
    EXPECT_EQ(list.from(), mar(3));
    EXPECT_EQ(list.to(), mar(9));
    list.refresh();
    EXPECT_EQ(list.rows().size(), 2);

    prompter.clear();
    // Cancel answers the first delete, which keeps both rows; Ok answers the second, which removes
    // reservation 2.
    prompter.answer(Answer::Cancel).answer(Answer::Ok);
    EXPECT_FALSE(list.deleteRow(0));
    EXPECT_EQ(list.rows().size(), 2);
    EXPECT_TRUE(list.deleteRow(0));
    ASSERT_EQ(list.rows().size(), 1);
    EXPECT_EQ(list.rows()[0].resId, 3);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Are you sure you want to delete the selected reservation?"));
    EXPECT_EQ(prompter.last().buttons, Answer::Ok | Answer::Cancel);
    EXPECT_EQ(prompter.last().icon, Icon::Question);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM RESERVATIONS WHERE RESID = 2")).toInt(), 0);
}

} // namespace

namespace {

// Builds a complete draft through setMember and chooseItem; their results are ignored, so both
// keys must exist in the store.
ReservationDraft draftFor(ReservationEntry& entry, int subsId, int filmId, const QDate& date)
{
    ReservationDraft d;
    entry.setMember(d, subsId);
    entry.chooseItem(d, filmId);
    d.dateRequired = date;
    d.length = 1;
    return d;
}

// Two counters reserve the same copy for the same day: the second one's
// checks passed before the first one saved; its save checks again under
// the item's lock and refuses.
TEST_F(ReservationStore, SecondCounterCheckedBeforeTheFirstSavedIsRefused)
{
    const auto otherConnection = store.secondCounter();
    // The second session is a copy of the first with its database swapped for the other
    // connection, so the second entry works as a separate counter.
    Session other = store.session();
    other.db = otherConnection->database();
    test::ScriptedPrompter otherPrompter;

    ReservationEntry first(store.session(), prompter);
    ReservationEntry second(other, otherPrompter);
    const ReservationDraft a = draftFor(first, 1, 10, mar(4));
    const ReservationDraft b = draftFor(second, 2, 10, mar(4));

    // The second counter's check passes because nothing is saved yet; the first then saves, and
    // the second's save checks again and refuses.
    const std::optional<QDate> back = second.check(b);
    ASSERT_TRUE(back);
    ASSERT_TRUE(first.submit(a));
    EXPECT_FALSE(second.save(b, *back));
    EXPECT_EQ(otherPrompter.texts(), QStringList{QStringLiteral("This item has been reserved for this period!")});
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM RESERVATIONS")).toInt(), 1);
    other.db = db::Database();
}

// While the first counter's save holds the item, the second waits for it
// and then sees the reservation it made.
TEST_F(ReservationStore, SimultaneousSavesAreSerializedByTheItemLock)
{
    const auto otherConnection = store.secondCounter(10);
    ReservationEntry entry(store.session(), prompter);
    const ReservationDraft a = draftFor(entry, 1, 10, mar(4));
    // The second draft differs only in member, so the refusal is the other-member text, not the
    // own-reservation one.
    ReservationDraft b = a;
    b.subsId = 2;
    const QDate back = mar(5);

    // The first counter's transaction stays open after its post, holding item 10 until the commit.
    db::Transaction mine(store.db());
    ASSERT_TRUE(postReservation(store.db(), a, back).refusal.isEmpty());
    PostedReservation theirs;
    test::SecondCounterRun counter(store, *otherConnection, [&] {
        db::Transaction tx(otherConnection->database());
        theirs = postReservation(otherConnection->database(), b, back);
        if (theirs.refusal.isEmpty())
            tx.commit();
    });
    // Confirms the second counter is blocked on the item before the first commits; after the
    // commit it sees reservation a and refuses without committing.
    ASSERT_TRUE(counter.waitsForTheFirst());
    mine.commit();
    counter.join();
    EXPECT_EQ(theirs.refusal, QStringLiteral("This item has been reserved for this period!"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM RESERVATIONS")).toInt(), 1);
}

TEST_F(ReservationStore, FailedSaveLeavesNothingAndFreesTheItem)
{
    ReservationEntry entry(store.session(), prompter);
    const ReservationDraft d = draftFor(entry, 1, 10, mar(4));
    // Every insert into RESERVATIONS now fails, so submit throws db::Error, and the zero count
    // shows that the whole save was rolled back.
    store.failInsertsInto(QStringLiteral("RESERVATIONS"));
    EXPECT_THROW(entry.submit(d), db::Error);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM RESERVATIONS")).toInt(), 0);
    // The item's lock went with the rollback: another counter changes it at once.
    const auto other = store.secondCounter();
    // The update on the other connection goes through at once, which it could not do if the failed
    // save still held item 10.
    db::Query(other->database(), QStringLiteral("UPDATE INVENTORY SET LOCATION = 'Shelf 2' WHERE FILMID = 10")).exec();
}

} // namespace
