/*
 * GoogleTest cases for the member code, each run against a fresh TestStore. Together they cover ID
 * validation and trimming, insert and update of every field, the standing counts, and the delete
 * checks. They also cover the new/edit/delete commands driven through scripted prompters, literal
 * lookup and search, and pictures shared between two counters. Further cases cover an 8-bit older
 * store, concurrent edits, and card number masking. The MemberTest fixture provides the store, a
 * ScriptedPrompter whose last prompt each check inspects, and a MemberStore on the store's
 * session. Tests outside the fixture build their own store.
 */
#include "memberfixture.h"

#include "catalogue/members/memberlookup.h"
#include "catalogue/members/memberpicture.h"
#include "catalogue/members/memberstanding.h"

#include "common/password.h"
#include "db/error.h"
#include "db/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using rk::catalogue::Member;
using rk::catalogue::MemberMode;
using rk::catalogue::MemberStore;
using membertest::addMember;
using membertest::addRental;
using membertest::ScriptedMemberPrompter;
using money::Currency;
using rk::Answer;
using rk::test::ScriptedPrompter;
using rk::test::TestStore;

namespace {

class MemberTest : public ::testing::Test {
protected:
    TestStore store;
    ScriptedPrompter prompter;
    MemberStore members{store.session()};

    // Runs a single-value query and returns it as an int; used for row counts.
    int count(const QString& sql) { return store.scalar(sql).toInt(); }
};

} // namespace

// An ID typed with spaces is stored trimmed. One that differs from a stored ID only in letter case
// is refused, whether it comes from a new member or an edit.
TEST_F(MemberTest, IdIsStoredTrimmedAndCaseOnlyDuplicatesAreRefusedOnNewAndEdit)
{
    Member first = members.newMember();
    first.id = QStringLiteral("  Ab12 ");
    ASSERT_TRUE(members.validate(first, MemberMode::New, prompter));
    // validate itself rewrites the ID: "  Ab12 " becomes "Ab12" before insert.
    EXPECT_EQ(first.id, QStringLiteral("Ab12"));
    const int subsid = *members.insert(first);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT ID FROM SUBSCRIBERS WHERE SUBSID = %1").arg(subsid)).toString(),
              QStringLiteral("Ab12"));

    Member second = members.newMember();
    second.id = QStringLiteral("aB12");
    EXPECT_FALSE(members.validate(second, MemberMode::New, prompter));
    // brief() is the caption and the text joined by a bar, as every expected string here shows.
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("Quorvane|The 'Cust ID' field already exists!"));

    second.id = QStringLiteral("X9");
    ASSERT_TRUE(members.validate(second, MemberMode::New, prompter));
    const int other = *members.insert(second);

    // Editing: keeping one's own ID passes; taking another's (any case) not.
    Member edited = *members.find(other);
    ASSERT_TRUE(members.validate(edited, MemberMode::Existing, prompter));
    edited.id = QStringLiteral(" AB12");
    EXPECT_FALSE(members.validate(edited, MemberMode::Existing, prompter));
    // The refusal on an edit reads "already exists" without the word "field", unlike the one for a
    // new member.
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("Quorvane|The 'Cust ID' already exists!"));

    // A blank ID.
    edited.id = QStringLiteral("   ");
    EXPECT_FALSE(members.validate(edited, MemberMode::Existing, prompter));
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("Quorvane|The 'Cust ID' field is blank"));

    // An update trims as well.
    const Member loaded = *members.find(other);
    edited.id = QStringLiteral(" x9  ");
    // update takes the member as loaded and the member as edited, and answers with a Saved value.
    EXPECT_EQ(members.update(loaded, edited), MemberStore::Saved::Yes);
    EXPECT_EQ(members.find(other)->id, QStringLiteral("x9"));

    // Taken by another counter after the window's check: refused when saved,
    // on insert and on edit alike.
    Member late = members.newMember();
    late.id = QStringLiteral("AB12");
    // insert gives an empty optional when the ID was taken after validation.
    EXPECT_FALSE(members.insert(late));
    Member taking = *members.find(other);
    const Member before = taking;
    taking.id = QStringLiteral("ab12");
    EXPECT_EQ(members.update(before, taking), MemberStore::Saved::IdTaken);
    // Only the first member ends up with an ID whose lower case is "ab12".
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS WHERE LOWER(ID) = 'ab12'")), 1);
}

TEST_F(MemberTest, SuggestedIdIsGeneratorPlusOneEvenWhenTaken)
{
    // With the generator at 41, the suggestion is 42 even though a member already holds ID "42",
    // so that suggestion fails validation.
    store.exec(QStringLiteral("SET GENERATOR GEN_SUBSCRIBERS_ID TO 41"));
    addMember(store, 7, QStringLiteral("42"));
    Member m = members.newMember();
    EXPECT_EQ(m.id, QStringLiteral("42"));
    EXPECT_FALSE(members.validate(m, MemberMode::New, prompter));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("The 'Cust ID' field already exists!"));
    // Reading the suggestion does not move the generator.
    EXPECT_EQ(members.suggestedId(), QStringLiteral("42"));
}

TEST_F(MemberTest, InsertTakesNextKeyWithPointsRowAndReadsBackEveryField)
{
    // Generator at 9, so the inserted member gets SUBSID 10.
    store.exec(QStringLiteral("SET GENERATOR GEN_SUBSCRIBERS_ID TO 9"));
    Member m;
    m.id = QStringLiteral("C-1");
    m.firstName = QStringLiteral("Ann");
    m.initial = QStringLiteral("Q");
    m.lastName = QStringLiteral("O'Neill");
    m.tel = QStringLiteral("555 0101");
    m.address = QStringLiteral("1 Mill Lane\nHarbour Town");
    m.ssn = QStringLiteral("123");
    m.email = QStringLiteral("ann@example.org");
    m.comment = QStringLiteral("likes \"noir\"");
    m.creditCard = QStringLiteral("4111 1111");
    m.ccExpiry = QDate(2027, 5, 31);
    m.expiryDate = QDate(2026, 12, 1);
    m.dob = QDate(1980, 2, 29);
    m.joinDate = QDate(2026, 1, 5);
    m.picFile = QStringLiteral("/pics/cust-C-1.bmp");
    m.dat = {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("d3"), QStringLiteral("d4")};
    m.newPassword = QStringLiteral("Secret");
    const int subsid = *members.insert(m);
    EXPECT_EQ(subsid, 10);

    // Reopening makes the reads below come from the stored rows rather than anything held by the
    // connection.
    store.reopen();
    // Each insert also writes one POINTS row with zero points.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM POINTS WHERE SUBSID = 10 AND PTS = 0")), 1);
    const Member r = *members.find(subsid);
    EXPECT_EQ(r.firstName, m.firstName);
    EXPECT_EQ(r.initial, m.initial);
    EXPECT_EQ(r.lastName, m.lastName);
    EXPECT_EQ(r.tel, m.tel);
    EXPECT_EQ(r.address, m.address);
    EXPECT_EQ(r.ssn, m.ssn);
    EXPECT_EQ(r.email, m.email);
    EXPECT_EQ(r.comment, m.comment);
    // "4111 1111" is typed, and only the last four digits, "1111", are stored.
    EXPECT_EQ(r.creditCard, QStringLiteral("1111")); // the card's last four digits only
    EXPECT_EQ(r.ccExpiry, m.ccExpiry);
    EXPECT_EQ(r.expiryDate, m.expiryDate);
    EXPECT_EQ(r.dob, m.dob);
    EXPECT_EQ(r.joinDate, m.joinDate);
    EXPECT_EQ(r.picFile, m.picFile);
    EXPECT_EQ(r.dat, m.dat);
    EXPECT_EQ(r.accBal, Currency());
    // The password is kept as a hash, never as typed.
    EXPECT_NE(r.password, QStringLiteral("Secret"));
    EXPECT_TRUE(rk::verifyPassword(r.password, QStringLiteral("Secret")));

    // An edit with an empty password box keeps the stored hash; a typed
    // one replaces it. The balance is the postings', never rewritten here.
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = -3.5 WHERE SUBSID = 10"));
    Member e = r;
    e.firstName = QStringLiteral("Anna");
    ASSERT_EQ(members.update(r, e), MemberStore::Saved::Yes);
    EXPECT_EQ(members.find(subsid)->password, r.password);
    // A balance of -3.5 reads back as -35000 units, that is 10000 units per whole amount; update
    // left it alone.
    EXPECT_EQ(members.find(subsid)->accBal, Currency::fromUnits(-35000));
    const Member named = *members.find(subsid);
    e = named;
    e.newPassword = QStringLiteral("other");
    ASSERT_EQ(members.update(named, e), MemberStore::Saved::Yes);
    EXPECT_TRUE(rk::verifyPassword(members.find(subsid)->password, QStringLiteral("other")));
    EXPECT_EQ(members.find(subsid)->firstName, QStringLiteral("Anna"));
    // "No password" empties it, as a member without one has.
    const Member withPassword = *members.find(subsid);
    e = withPassword;
    e.clearPassword = true;
    ASSERT_EQ(members.update(withPassword, e), MemberStore::Saved::Yes);
    EXPECT_TRUE(members.find(subsid)->password.isEmpty());
}

TEST_F(MemberTest, StandingCountsOnlyTheMembersOpenLinesAndThoseDueByTheClock)
{
    // The clock is set so that "now" is 18:00 on the test day. The due check counts a line due
    // exactly at now, because the query compares with <=.
    store.clock().set(QDate(2026, 3, 10), QTime(18, 0));
    addMember(store, 1, QStringLiteral("A"), QStringLiteral("-12.5"));
    addMember(store, 2, QStringLiteral("B"));
    // The third argument of addRental is the returned flag: 0 is open, 1 is returned.
    addRental(store, 1, 1, 0, QStringLiteral("2026-03-10 18:00:00")); // due now
    addRental(store, 2, 1, 0, QStringLiteral("2026-03-10 18:00:01")); // not yet
    addRental(store, 3, 1, 0, QStringLiteral("2026-03-01 23:00:00")); // overdue
    addRental(store, 4, 1, 1, QStringLiteral("2026-03-01 23:00:00")); // returned
    addRental(store, 5, 2, 0, QStringLiteral("2026-03-01 23:00:00")); // someone else's

    const rk::catalogue::MemberStanding s = rk::catalogue::memberStanding(store.db(), 1, store.session().now());
    // Rentals 1, 2 and 3 are open lines of member 1, so current is 3. Rental 4 is returned and
    // rental 5 belongs to member 2. Of the three, rentals 1 and 3 are due by 18:00, so due is 2.
    EXPECT_EQ(s.currentRentals, 3);
    EXPECT_EQ(s.dueRentals, 2);
    // -12.5 is -125000 units.
    EXPECT_EQ(s.balance, Currency::fromUnits(-125000));

    // An unknown SUBSID finds no lines, so both counts are zero.
    const rk::catalogue::MemberStanding none = rk::catalogue::memberStanding(store.db(), 99, store.session().now());
    EXPECT_EQ(none.currentRentals, 0);
    EXPECT_EQ(none.dueRentals, 0);
}

TEST_F(MemberTest, DeleteChecksInOrderAndTakesThePointsRowAlong)
{
    struct Case {
        const char* balance;
        bool itemOut;
        bool expectDeleted;
        QString expected; // last prompt
    };
    // Cases run in order. An item out is reported even when the balance also owes. Any negative
    // balance, down to -0.01, blocks the delete. A zero or positive balance allows it after a Yes.
    const Case cases[] = {
        {"0", true, false,
         "Quorvane|There is a rental item in the customer's possession; customer cannot be deleted!"},
        {"-5", true, false, // the items come first
         "Quorvane|There is a rental item in the customer's possession; customer cannot be deleted!"},
        {"-0.01", false, false,
         "Quorvane|Customer cannot be deleted; there are outstanding charges on customer's account!"},
        {"0.00", false, true, "QuorVane|Are you sure you want to delete the selected Customer?"},
        {"5.00", false, true, "QuorVane|Are you sure you want to delete the selected Customer?"},
    };
    int subsid = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << (c.itemOut ? " with item out" : ""));
        // Each case uses a fresh member, SUBSID 101 to 105, with one rental that is open or
        // returned.
        ++subsid;
        addMember(store, subsid, QStringLiteral("M%1").arg(subsid), QString::fromLatin1(c.balance));
        addRental(store, subsid, subsid, c.itemOut ? 0 : 1, QStringLiteral("2026-01-01 23:00:00"));
        ScriptedMemberPrompter ui;
        ui.picks.push_back(subsid);
        if (c.expectDeleted)
            ui.script.answer(Answer::Yes);
        EXPECT_EQ(rk::catalogue::deleteCustomer(store.session(), ui), c.expectDeleted);
        EXPECT_EQ(ui.script.last().brief(), c.expected);
        // Exactly one prompt per case: either the refusal or the question, never both.
        EXPECT_EQ(ui.script.prompts().size(), 1);
        const int left = count(QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS WHERE SUBSID = %1").arg(subsid));
        const int points = count(QStringLiteral("SELECT COUNT(*) FROM POINTS WHERE SUBSID = %1").arg(subsid));
        EXPECT_EQ(left, c.expectDeleted ? 0 : 1);
        // A deleted member's POINTS row goes with it; a kept member keeps its row.
        EXPECT_EQ(points, c.expectDeleted ? 0 : 1);
    }

    // Answering No, or cancelling the pick, deletes nothing.
    addMember(store, 500, QStringLiteral("Keep"));
    ScriptedMemberPrompter ui;
    // The first pick, 500, is answered No; the second pick, -1, stands for a cancelled pick, which
    // asks nothing.
    ui.picks = {500, -1};
    ui.script.answer(Answer::No);
    EXPECT_FALSE(rk::catalogue::deleteCustomer(store.session(), ui));
    EXPECT_FALSE(rk::catalogue::deleteCustomer(store.session(), ui));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS WHERE SUBSID = 500")), 1);
}

TEST_F(MemberTest, NewCustomerRepeatsWhileAnsweredYesAndCancelAsksNothing)
{
    ScriptedMemberPrompter ui;
    QStringList suggested;
    // Each scripted window records the ID it was offered, types its own ID and returns true as if
    // Ok was pressed.
    for (const char* id : {" first ", "second"})
        ui.edits.push_back([&, id](Member& m, MemberMode mode) {
            EXPECT_EQ(mode, MemberMode::New);
            suggested << m.id;
            m.id = QString::fromLatin1(id);
            return true;
        });
    // The third window returns false, so the loop ends without asking "Add another customer?" a
    // third time.
    ui.edits.push_back([](Member&, MemberMode) { return false; }); // third window cancelled
    ui.script.answer(Answer::Yes).answer(Answer::Yes);

    EXPECT_EQ(rk::catalogue::newCustomers(store.session(), ui), 2);
    EXPECT_EQ(ui.editCalls, 3);
    // A fresh store suggests "1", then "2", after the first insert.
    EXPECT_EQ(suggested, (QStringList{"1", "2"}));
    EXPECT_EQ(ui.script.texts(), (QStringList{"Add another customer?", "Add another customer?"}));
    EXPECT_EQ(ui.script.last().caption, QStringLiteral("Quorvane"));
    // " first " was stored trimmed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS WHERE ID IN ('first', 'second')")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM POINTS")), 2);

    // No: one member, then the command ends.
    ScriptedMemberPrompter once;
    once.edits.push_back([](Member& m, MemberMode) {
        m.id = QStringLiteral("third");
        return true;
    });
    once.script.answer(Answer::No);
    // Answering No after the first member ends the command; with the two earlier members that
    // makes three.
    EXPECT_EQ(rk::catalogue::newCustomers(store.session(), once), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS")), 3);
}

TEST_F(MemberTest, FailedPostLeavesNoMemberAndIsShown)
{
    ScriptedMemberPrompter ui;
    ui.edits.push_back([](Member& m, MemberMode) {
        m.id = QStringLiteral("new");
        return true;
    });
    // The POINTS row cannot be written: the member must not stay either.
    store.exec(QStringLiteral("CREATE EXCEPTION E_TEST 'points refused'"));
    // The trigger makes every POINTS insert fail. Since the member row must not stay without it,
    // the count of new customers is 0 and SUBSCRIBERS stays empty.
    store.exec(QStringLiteral("CREATE TRIGGER POINTS_REFUSE FOR POINTS BEFORE INSERT AS BEGIN "
                              "EXCEPTION E_TEST; END"));
    EXPECT_EQ(rk::catalogue::newCustomers(store.session(), ui), 0);
    // The failure is shown under a caption different from the one the prompts use, and the text
    // carries the trigger's message.
    EXPECT_EQ(ui.script.last().caption, QStringLiteral("Reel Keeper"));
    EXPECT_TRUE(ui.script.lastText().contains(QStringLiteral("points refused")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS")), 0);
}

TEST_F(MemberTest, EditCustomerStoresOnOkOnly)
{
    addMember(store, 3, QStringLiteral("C3"));
    ScriptedMemberPrompter ui;
    // Picks: member 3 twice, then -1, which cancels the pick.
    ui.picks = {3, 3, -1};
    ui.edits.push_back([](Member& m, MemberMode mode) {
        EXPECT_EQ(mode, MemberMode::Existing);
        m.lastName = QStringLiteral("Changed");
        // Returning false means the window was cancelled, so the changed last name is never stored
        // and LASTNAME stays null.
        return false;
    });
    ui.edits.push_back([](Member& m, MemberMode) {
        m.lastName = QStringLiteral("Stored");
        return true;
    });
    EXPECT_FALSE(rk::catalogue::editCustomer(store.session(), ui));
    EXPECT_TRUE(store.scalar(QStringLiteral("SELECT LASTNAME FROM SUBSCRIBERS WHERE SUBSID = 3")).isNull());
    EXPECT_TRUE(rk::catalogue::editCustomer(store.session(), ui));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT LASTNAME FROM SUBSCRIBERS WHERE SUBSID = 3")).toString(),
              QStringLiteral("Stored"));
    // A cancelled pick opens no window, so editCalls stays at 2.
    EXPECT_FALSE(rk::catalogue::editCustomer(store.session(), ui)); // pick cancelled
    EXPECT_EQ(ui.editCalls, 2);
}

TEST_F(MemberTest, NumberLookupIgnoresCaseAndBlanksAndTakesTextLiterally)
{
    addMember(store, 1, QStringLiteral("Ab-7"));
    addMember(store, 2, QStringLiteral("O''Hara"));
    addMember(store, 3, QStringLiteral("1%"));
    // Lookup trims the text and ignores letter case.
    EXPECT_EQ(rk::catalogue::findMemberByNumber(store.db(), QStringLiteral("  aB-7 ")), 1);
    EXPECT_EQ(rk::catalogue::findMemberByNumber(store.db(), QStringLiteral("o'hara")), 2);
    // "%" is matched as itself, and "1" is not a prefix match for "1%".
    EXPECT_EQ(rk::catalogue::findMemberByNumber(store.db(), QStringLiteral("1%")), 3);
    EXPECT_EQ(rk::catalogue::findMemberByNumber(store.db(), QStringLiteral("1")), std::nullopt);
    // Quote-laden text finds no member. An empty text finds none, and neither does one of 300
    // characters.
    EXPECT_EQ(rk::catalogue::findMemberByNumber(store.db(), QStringLiteral("' or 1=1 --")), std::nullopt);
    EXPECT_EQ(rk::catalogue::findMemberByNumber(store.db(), QString()), std::nullopt);
    EXPECT_EQ(rk::catalogue::findMemberByNumber(store.db(), QString(300, QLatin1Char('x'))), std::nullopt);
}

TEST_F(MemberTest, SearchFindsQuotesPercentAndUnderscoreLiterallyInFieldOrder)
{
    // The fourth argument is the first name searched below; the third is the balance.
    addMember(store, 1, QStringLiteral("10"), "0", QStringLiteral("O'Brien"));
    addMember(store, 2, QStringLiteral("11"), "0", QStringLiteral("Obi"));
    addMember(store, 3, QStringLiteral("12"), "0", QStringLiteral("Half_Moon"));
    addMember(store, 4, QStringLiteral("13"), "0", QStringLiteral("HalfXMoon"));
    addMember(store, 5, QStringLiteral("14"), "0", QStringLiteral("100% Ann"));
    addMember(store, 6, QStringLiteral("15"), "0", QStringLiteral("1000 Ann"));
    addMember(store, 7, QStringLiteral("16"), "0", QStringLiteral("back\\slash"));
    addMember(store, 8, QStringLiteral("17"), "0", QStringLiteral("ann"));

    using F = rk::catalogue::MemberSearchField;
    // The search window reads the members once and narrows them in memory:
    // it lists what the store lists.
    db::SearchIndex index;
    rk::catalogue::loadMemberSearch(store.db(), index);
    const auto ids = [&](F field, const QString& text) {
        db::Query q = rk::catalogue::searchMembers(store.db(), field, text);
        QStringList fromStore;
        while (q.next())
            fromStore << q.text(QStringLiteral("ID"));
        QStringList inMemory;
        for (const int row : rk::catalogue::findMembers(index, field, text))
            inMemory << index.text(row, rk::catalogue::kMemberIdColumn);
        // The store's query and the in-memory index must give the same IDs in the same order.
        EXPECT_EQ(inMemory, fromStore) << text.toStdString();
        return inMemory;
    };
    // The quote is literal, so the member whose first name has "O'B" matches while "Obi" does not.
    EXPECT_EQ(ids(F::FirstName, QStringLiteral("o'b")), QStringList{"10"});
    // "_" is literal: "Half_Moon" matches, "HalfXMoon" does not.
    EXPECT_EQ(ids(F::FirstName, QStringLiteral("F_m")), QStringList{"12"});
    // "%" is literal: "100% Ann" matches, "1000 Ann" does not.
    EXPECT_EQ(ids(F::FirstName, QStringLiteral("0%")), QStringList{"14"});
    // The C++ literal is k\s, one backslash, matching "back\slash".
    EXPECT_EQ(ids(F::FirstName, QStringLiteral("k\\s")), QStringList{"16"});
    // The text is trimmed and compared without case, as a substring, so both "... Ann" names and
    // "ann" match.
    EXPECT_EQ(ids(F::FirstName, QStringLiteral("  ANN ")), (QStringList{"14", "15", "17"}));
    EXPECT_EQ(ids(F::FirstName, QStringLiteral("'")), QStringList{"10"});
    // Ordered by the field; no text lists everyone.
    EXPECT_EQ(ids(F::Id, QStringLiteral("1")).size(), 8);
    // No text lists everyone in character-code order: capitals before lower case, "X" before "_",
    // and "'" before "b".
    EXPECT_EQ(ids(F::FirstName, QString()),
              (QStringList{"14", "15", "13", "12", "10", "11", "17", "16"}));
    // A hundred literal percent signs match no name.
    EXPECT_EQ(ids(F::FirstName, QString(100, QLatin1Char('%'))), QStringList{});
}

TEST(MemberPicture, FoundItselfOrByNameInThePictureFolder)
{
    QTemporaryDir dir;
    const QString pics = dir.path() + QStringLiteral("/pics/");
    QDir().mkpath(pics);
    const QString here = dir.path() + QStringLiteral("/own.bmp");
    for (const QString& f : {pics + QStringLiteral("cust7.bmp"), here}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    using rk::catalogue::memberPictureFile;
    // An existing file is returned as given. Otherwise only its file name is looked for in the
    // pictures folder, whether it came with a Windows path, another folder or no path.
    EXPECT_EQ(memberPictureFile(here, pics), here);
    EXPECT_EQ(memberPictureFile(QStringLiteral("C:\\Store\\pics\\cust7.bmp"), pics), pics + QStringLiteral("cust7.bmp"));
    EXPECT_EQ(memberPictureFile(QStringLiteral("/other/pics/cust7.bmp"), pics), pics + QStringLiteral("cust7.bmp"));
    EXPECT_EQ(memberPictureFile(QStringLiteral("cust7.bmp"), pics), pics + QStringLiteral("cust7.bmp"));
    // No such file in the folder, a path ending in a separator, or an empty name all give "".
    EXPECT_EQ(memberPictureFile(QStringLiteral("/other/pics/cust8.bmp"), pics), QString());
    EXPECT_EQ(memberPictureFile(QStringLiteral("C:\\Store\\pics\\"), pics), QString());
    EXPECT_EQ(memberPictureFile(QString(), pics), QString());
    // The ID is trimmed and framed as "cust" + ID + ".bmp".
    EXPECT_EQ(rk::catalogue::capturedPictureFile(pics, QStringLiteral(" 00042 ")), pics + QStringLiteral("cust00042.bmp"));
    // An ID is typed at the counter: it never leads the file out of the folder.
    EXPECT_EQ(rk::catalogue::capturedPictureFile(pics, QStringLiteral("../../etc/x")),
              pics + QStringLiteral("cust.._.._etc_x.bmp"));
    EXPECT_EQ(rk::catalogue::capturedPictureFile(pics, QStringLiteral("..\\up")), pics + QStringLiteral("cust.._up.bmp"));
}

// Two counters of one store, each with its own pictures folder: a picture
// kept at one shows at the other, a new capture replaces it there too, and a
// picture only one computer had (an older store) goes into the store.
TEST(MemberPicture, KeptInTheStoreShownAtEveryCounter)
{
    using namespace rk::catalogue;
    TestStore store;
    // A second connection to the same store stands for the other counter, with its own pictures
    // folder picsB.
    const std::unique_ptr<db::Connection> other = store.secondCounter();
    QTemporaryDir dir;
    const QString picsA = dir.path() + QStringLiteral("/a/pics/");
    const QString picsB = dir.path() + QStringLiteral("/b/pics/");
    auto write = [](const QString& file, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // Taken at counter A (saved in A's folder), then kept.
    const QString taken = capturedPictureFile(picsA, QStringLiteral("00042"));
    write(taken, QByteArray("first picture"));
    // An empty refusal means the store kept the picture.
    ASSERT_EQ(storeMemberPicture(store.db(), taken, picsA), QString());
    // Counter B has no copy: it gets the store's, under the same name.
    const QString shownAtB = fetchMemberPicture(other->database(), taken, picsB);
    EXPECT_EQ(shownAtB, picsB + QStringLiteral("cust00042.bmp"));
    EXPECT_EQ(read(shownAtB), QByteArray("first picture"));

    // A second capture at A replaces the picture at B (same name, same size).
    write(taken, QByteArray("other picture"));
    ASSERT_EQ(storeMemberPicture(store.db(), taken, picsA), QString());
    EXPECT_EQ(read(fetchMemberPicture(other->database(), taken, picsB)), QByteArray("other picture"));
    // The second store of the same file name raises its VERSION from 1 to 2, and B's fetch then
    // replaces its copy.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT VERSION FROM MEMBERPICS WHERE PICFILE = 'cust00042.bmp'")).toInt(), 2);

    // A picture chosen from anywhere is kept under its file name.
    const QString chosen = dir.path() + QStringLiteral("/elsewhere/portrait.jpg");
    write(chosen, QByteArray("chosen"));
    ASSERT_EQ(storeMemberPicture(store.db(), chosen, picsA), QString());
    // Kept under its bare file name, so a fetch by a Windows path with that name finds it.
    EXPECT_EQ(read(fetchMemberPicture(other->database(), QStringLiteral("C:\\Photos\\portrait.jpg"), picsB)),
              QByteArray("chosen"));

    // Only B's folder has this one (kept before the store kept pictures).
    write(picsB + QStringLiteral("cust7.bmp"), QByteArray("old"));
    // Only B's folder has this file, so B's fetch returns it as is. The fetch at A then gets the
    // same bytes, so the store received them from B's fetch.
    EXPECT_EQ(fetchMemberPicture(other->database(), QStringLiteral("cust7.bmp"), picsB), picsB + QStringLiteral("cust7.bmp"));
    EXPECT_EQ(read(fetchMemberPicture(store.db(), QStringLiteral("cust7.bmp"), picsA)), QByteArray("old"));

    // None anywhere; a name that is no file name.
    EXPECT_EQ(fetchMemberPicture(store.db(), QStringLiteral("cust8.bmp"), picsA), QString());
    // An unknown name, or ".." which is no file name, fetches nothing.
    EXPECT_EQ(fetchMemberPicture(store.db(), QStringLiteral(".."), picsA), QString());
    // Storing a file that does not exist is refused with a reason.
    EXPECT_NE(storeMemberPicture(store.db(), dir.path() + QStringLiteral("/missing.bmp"), picsA), QString());
}

// A store written by the previous program keeps Windows-1252 bytes in
// columns without a character set: an edit keeps them byte for byte.
TEST(MemberOlderStore, EightBitTextsRoundTripThroughAnEdit)
{
    rk::test::TestStore store(rk::test::StoreKind::Legacy8Bit);
    EXPECT_EQ(store.db().encoding(), db::TextEncoding::Windows1252);
    // The hex literals put raw bytes into the columns, bypassing any text conversion.
    store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, ADDRESS) "
                              "VALUES (5, 'M5', x'4A6F73E9', x'4DFC6C6C6572', x'53747261DF652031')"));
    rk::catalogue::MemberStore members(store.session());
    auto m = members.find(5);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->firstName + QLatin1Char(' ') + m->lastName, QStringLiteral("José Müller"));
    EXPECT_EQ(m->address, QStringLiteral("Straße 1"));
    const Member loaded = *m;
    m->tel = QStringLiteral("555 0101");
    m->comment = QStringLiteral("Prefers €-priced offers");
    ASSERT_EQ(members.update(loaded, *m), MemberStore::Saved::Yes);

    store.reopen();
    db::Query q(store.db(), QStringLiteral("SELECT FIRSTNAME, LASTNAME, ADDRESS, COMMENT FROM SUBSCRIBERS WHERE SUBSID = 5"));
    q.exec();
    ASSERT_TRUE(q.next());
    // Untouched columns come back as the same bytes after the edit.
    EXPECT_EQ(q.bytes(QStringLiteral("FIRSTNAME")), QByteArray::fromHex("4A6F73E9"));
    EXPECT_EQ(q.bytes(QStringLiteral("LASTNAME")), QByteArray::fromHex("4DFC6C6C6572"));
    EXPECT_EQ(q.bytes(QStringLiteral("ADDRESS")), QByteArray::fromHex("53747261DF652031"));
    // The euro sign in the new comment is written as one byte in Windows-1252.
    EXPECT_EQ(q.bytes(QStringLiteral("COMMENT")), QByteArray("Prefers \x80-priced offers"));

    // A letter Windows-1252 has no place for is refused, not mangled.
    const Member stored = *members.find(5);
    m->lastName = QStringLiteral("Łukasiewicz");
    try {
        // A letter Windows-1252 cannot hold makes update throw db::Error naming the encoding, and
        // the stored last name is unchanged.
        members.update(stored, *m);
        FAIL() << "an unstorable letter was written";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Windows-1252"))) << e.message().toStdString();
    }
    EXPECT_EQ(members.find(5)->lastName, QStringLiteral("Müller"));
}

// Two counters edit one member: each save writes only the fields its window
// changed, and never over a change the other made meanwhile.
TEST_F(MemberTest, EditsAtTwoCountersNeverLoseAChange)
{
    addMember(store, 3, QStringLiteral("M3"), QStringLiteral("0"), QStringLiteral("Ann"));
    // Both counters load the member before either saves.
    const Member atFirst = *members.find(3);
    const Member atSecond = *members.find(3);

    Member phone = atFirst; // the first counter changes the phone number
    phone.tel = QStringLiteral("555 0199");
    ASSERT_EQ(members.update(atFirst, phone), MemberStore::Saved::Yes);

    Member mail = atSecond; // the second, opened before, the e-mail
    mail.email = QStringLiteral("ann@example.org");
    // Different fields: the second save is based on an older load but still succeeds, and both
    // changes are kept.
    EXPECT_EQ(members.update(atSecond, mail), MemberStore::Saved::Yes);
    const Member now = *members.find(3);
    EXPECT_EQ(now.tel, QStringLiteral("555 0199"));
    EXPECT_EQ(now.email, QStringLiteral("ann@example.org"));

    // Both change the same field: the later save is refused, nothing lost.
    Member again = atSecond;
    again.tel = QStringLiteral("555 0000");
    // The same field, already changed since the second counter's load: ChangedElsewhere, and the
    // first counter's value stays.
    EXPECT_EQ(members.update(atSecond, again), MemberStore::Saved::ChangedElsewhere);
    EXPECT_EQ(members.find(3)->tel, QStringLiteral("555 0199"));

    // Deleted meanwhile: not "saved" into nothing.
    store.exec(QStringLiteral("DELETE FROM SUBSCRIBERS WHERE SUBSID = 3"));
    // The row is gone, so update answers Gone and writes nothing.
    EXPECT_EQ(members.update(now, again), MemberStore::Saved::Gone);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS WHERE SUBSID = 3")), 0);
}

// The delete asks first; an item rented at another counter meanwhile is
// found again under the member's lock and the member stays.
TEST_F(MemberTest, DeleteRechecksUnderTheMembersLock)
{
    addMember(store, 4, QStringLiteral("M4"));
    // saveRemoval answers with a message constant, or empty when the member was deleted; it
    // checks, in order, not found, items out, and owing.
    EXPECT_EQ(members.saveRemoval(99), rk::catalogue::kMemberNotFound);
    addRental(store, 70, 4, 0, QStringLiteral("2026-01-09"));
    EXPECT_EQ(members.saveRemoval(4), rk::catalogue::kMemberItemsOut);
    store.exec(QStringLiteral("UPDATE FILMLOG SET RETURNED = 1"));
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = -1 WHERE SUBSID = 4"));
    // A balance of -1 still owes once the item is returned.
    EXPECT_EQ(members.saveRemoval(4), rk::catalogue::kMemberOwes);
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = 0 WHERE SUBSID = 4"));
    EXPECT_TRUE(members.saveRemoval(4).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS WHERE SUBSID = 4")), 0);
    // The deletion takes the POINTS row along.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM POINTS WHERE SUBSID = 4")), 0);
}

// A card number typed in the member window is stored as its last four
// digits; a full number an older store holds is masked by any save of the
// member, and for good by the owner's command.
TEST_F(MemberTest, CardNumbersKeepOnlyTheirLastFourDigits)
{
    struct Case {
        const char* typed;
        QVariant stored;
    } cases[] = {
        {"4111 1111 1111 1234", QStringLiteral("1234")},
        {"5500-0000-0000-0004", QStringLiteral("0004")},
        {"987", QStringLiteral("987")},
        {"", QVariant()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Member m = members.newMember();
        m.id = QStringLiteral("CARD%1").arg(++n);
        m.creditCard = QString::fromUtf8(c.typed);
        const int subsid = *members.insert(m);
        const QVariant stored =
            store.scalar(QStringLiteral("SELECT \"CREDIT CARD\" FROM SUBSCRIBERS WHERE SUBSID = %1").arg(subsid));
        EXPECT_EQ(stored.isNull(), c.stored.isNull());
        EXPECT_EQ(stored.toString(), c.stored.toString());

        // Typed again over the stored one at an edit.
        const Member loaded = *members.find(subsid);
        Member edited = loaded;
        edited.creditCard = QStringLiteral("3782 822463 10005");
        ASSERT_EQ(members.update(loaded, edited), MemberStore::Saved::Yes);
        // "3782 822463 10005" is typed over the stored number and keeps "0005".
        EXPECT_EQ(members.find(subsid)->creditCard, QStringLiteral("0005"));
    }
}

TEST_F(MemberTest, OwnersCommandMasksAnOlderStoresFullNumbersAfterAskingAndLogsIt)
{
    for (int i = 1; i <= 3; ++i)
        addMember(store, i, QStringLiteral("OLD%1").arg(i));
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET \"CREDIT CARD\" = '4111-1111-1111-1111' WHERE SUBSID = 1"));
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET \"CREDIT CARD\" = '5500 0000 0000 0004' WHERE SUBSID = 2"));
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET \"CREDIT CARD\" = '0042' WHERE SUBSID = 3"));
    // Counts stored numbers longer than four characters. Members 1 and 2 match; "0042" does not.
    const QString fullCount = QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS WHERE CHAR_LENGTH(\"CREDIT CARD\") > 4");

    // "No" changes nothing.
    prompter.answer(Answer::No);
    // No: nothing masked, and the one prompt was a question naming the two members.
    EXPECT_EQ(rk::catalogue::maskCardNumbers(store.session(), prompter), 0);
    EXPECT_EQ(prompter.texts(), QStringList({"2 customer(s) have a full credit card number stored. Keep only the last "
                                             "four digits of each? This cannot be undone."}));
    EXPECT_EQ(prompter.last().icon, rk::Icon::Question);
    EXPECT_EQ(count(fullCount), 2);

    // qInstallMessageHandler takes a plain function pointer, so the lambda must be capture-free
    // and writes into a static list instead.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    prompter.clear();
    prompter.answer(Answer::Yes);
    const int masked = rk::catalogue::maskCardNumbers(store.session(), prompter);
    // The previous handler comes back before the checks, so only the masking call's log lines were
    // captured.
    qInstallMessageHandler(previous);
    EXPECT_EQ(masked, 2);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("2 credit card number(s) now keep only their last four digits."));
    EXPECT_EQ(count(fullCount), 0);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT LIST(\"CREDIT CARD\", ',') FROM (SELECT \"CREDIT CARD\" FROM "
                                          "SUBSCRIBERS ORDER BY SUBSID)"))
                  .toString(),
              QStringLiteral("1111,0004,0042"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(QStringLiteral("masked 2 stored card numbers"))) << logged.first().toStdString();

    // Nothing left to mask: said so, nothing asked.
    prompter.clear();
    // With nothing longer than four characters left, the command just says so and asks nothing.
    EXPECT_EQ(rk::catalogue::maskCardNumbers(store.session(), prompter), 0);
    EXPECT_EQ(prompter.texts(), QStringList({"No full card numbers are stored."}));
}
