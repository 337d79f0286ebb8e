/*
 * Tests WorkerService against a fresh TestStore per test, where the administrator is already
 * stored as WID 1. The fixture's helpers build entries and read single WORKERS columns back by
 * SQL, so each check looks at what was stored and not only at what the service returns. The tests
 * cover the order of the form checks and their messages, which column each privilege writes, the
 * link between RENT and ITEMS on insert, how passwords are hashed or kept, the protected
 * administrator, the delete confirmation, and a three-argument update that merges two edits made
 * from the same loaded entry. The second anonymous namespace reuses the same fixture.
 */
#include "app/staff/workerservice.h"
#include "common/password.h"
#include "db/error.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <gtest/gtest.h>

using namespace rk::staff;

namespace {

// The service is declared after store and prompter, so both exist before its initializer uses
// them.
class WorkersTest : public ::testing::Test {
protected:
    rk::test::TestStore store;
    rk::test::ScriptedPrompter prompter;
    WorkerService service{store.db(), prompter};

    // Starts from newWorkerEntry and sets password and repeat to the same value, so an entry
    // passes the password check unless a test changes one of them.
    static WorkerEntry entry(const QString& id, const QString& password = QString())
    {
        WorkerEntry e = newWorkerEntry();
        e.id = id;
        e.firstName = QStringLiteral("First ") + id;
        e.lastName = QStringLiteral("Last");
        e.password = e.passwordRepeat = password;
        return e;
    }
    // col is pasted into the SQL text, so only literal column names are passed to it.
    int column(int wid, const char* col)
    {
        return store.scalar(QStringLiteral("SELECT %1 FROM WORKERS WHERE WID = %2").arg(QLatin1String(col)).arg(wid))
            .toInt();
    }
    QString password(int wid)
    {
        return store.scalar(QStringLiteral("SELECT PASSWORD FROM WORKERS WHERE WID = %1").arg(wid)).toString();
    }
};

// The form's checks run in their order and only the first failure shows.
TEST_F(WorkersTest, FormChecksInOrder)
{
    // A second stored worker, so the edit cases can keep their own ID ("clerk") or take another's
    // ("Admin").
    const int clerk = service.insert(entry(QStringLiteral("clerk")));
    ASSERT_GT(clerk, 1);

    struct Case {
        const char* name;
        WorkerEntry e;
        const char* openedWith;
        const char* message; // nullptr: passes
    };
    auto with = [](WorkerEntry e, auto change) {
        change(e);
        return e;
    };
    // Fails every check except a blank ID: the ID "Admin" is taken and the passwords differ. Each
    // case below clears one more earlier failure, so the expected message steps through ID blank,
    // first name blank, taken ID, then mismatch.
    const WorkerEntry mismatch = with(entry(QStringLiteral("Admin")), [](WorkerEntry& e) {
        e.password = QStringLiteral("a");
        e.passwordRepeat = QStringLiteral("b");
    });
    const Case cases[] = {
        {"everything wrong: ID first", with(mismatch, [](WorkerEntry& e) { e.id.clear(); e.firstName.clear(); }), "",
         "The ID field cannot be blank!"},
        {"then the first name", with(mismatch, [](WorkerEntry& e) { e.firstName.clear(); }), "",
         "The firstname field cannot be blank!"},
        {"then a taken ID", mismatch, "", "The ID you have chosen already exists!"},
        {"then the passwords", with(mismatch, [](WorkerEntry& e) { e.id = QStringLiteral("new"); }), "",
         "The passwords you have typed do not match"},
        {"edit keeping its own ID", entry(QStringLiteral("clerk")), "clerk", nullptr},
        {"edit taking another's ID", entry(QStringLiteral("Admin")), "clerk", "The ID you have chosen already exists!"},
        {"empty password, any repetition", with(entry(QStringLiteral("new")), [](WorkerEntry& e) {
             // With an empty password the repeat is not compared, so any text there passes.
             e.passwordRepeat = QStringLiteral("whatever");
         }), "", nullptr},
        {"matching passwords", entry(QStringLiteral("new"), QStringLiteral("pw")), "", nullptr},
        {"no last name needed", with(entry(QStringLiteral("new")), [](WorkerEntry& e) { e.lastName.clear(); }), "",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        // openedWith is the ID the form was opened with. It is empty for a new worker; "clerk"
        // lets clerk keep its own ID but not take Admin's.
        const bool ok = service.validate(c.e, QString::fromUtf8(c.openedWith));
        if (!c.message) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(prompter.prompts().isEmpty());
            continue;
        }
        EXPECT_FALSE(ok);
        // Only the first failing check may show, so exactly one prompt is expected.
        ASSERT_EQ(prompter.prompts().size(), 1);
        EXPECT_EQ(prompter.last().brief(), QStringLiteral("QuorVane|") + QString::fromUtf8(c.message));
        EXPECT_EQ(prompter.last().icon, rk::Icon::Information);
    }
}

// Leaving Rent unticked on insert also stores ITEMS as 0. Ticking Rent later does not raise ITEMS,
// and a worker inserted with Rent keeps ITEMS at 1 after losing Rent. So ITEMS follows Rent only
// when the worker is created.
TEST_F(WorkersTest, RentItemsSetsItemsOnlyWhenCreated)
{
    WorkerEntry e = entry(QStringLiteral("clerk"));
    e.set(Privilege::Rent, false);
    e.set(Privilege::Reports, false);
    const int wid = service.insert(e);
    EXPECT_EQ(wid, 2); // next key after the seeded administrator
    EXPECT_EQ(column(wid, "RENT"), 0);
    EXPECT_EQ(column(wid, "ITEMS"), 0);
    EXPECT_EQ(column(wid, "REPORTS"), 0);
    // VOIDTRANS shows that the other privileges are stored unchanged.
    EXPECT_EQ(column(wid, "VOIDTRANS"), 1);

    e.set(Privilege::Rent, true);
    service.update(wid, e);
    EXPECT_EQ(column(wid, "RENT"), 1);
    EXPECT_EQ(column(wid, "ITEMS"), 0);

    WorkerEntry other = entry(QStringLiteral("other"));
    const int otherWid = service.insert(other);
    EXPECT_EQ(column(otherWid, "ITEMS"), 1);
    other.set(Privilege::Rent, false);
    service.update(otherWid, other);
    EXPECT_EQ(column(otherWid, "RENT"), 0);
    EXPECT_EQ(column(otherWid, "ITEMS"), 1);
}

// Every box of the form, in its order, reaches its own column, on insert
// and on edit.
TEST_F(WorkersTest, EachBoxWritesItsColumn)
{
    // The expected caption and column for each Privilege, indexed in enum order.
    const struct {
        const char* caption;
        const char* column;
    } boxes[kPrivilegeCount] = {
        {"View Reports", "REPORTS"},        {"Change Program Options", "PROGOPTIONS"},
        {"Manager Users", "MODUSERS"},      {"Rent Items", "RENT"},
        {"Edit Accounts", "ACCOUNTS"},      {"Add/Edit Rental Items", "RENTALS"},
        {"Add/Edit Members", "MEMBERS"},    {"Add/Edit Products", "PRODUCTS"},
        {"Void Transactions", "VOIDTRANS"},
    };
    // Sum of the nine privilege columns, without ITEMS; a result of 1 means exactly one of them is
    // set.
    const QString sum = QStringLiteral(
        "SELECT REPORTS + PROGOPTIONS + MODUSERS + RENT + ACCOUNTS + RENTALS + MEMBERS + PRODUCTS + VOIDTRANS "
        "FROM WORKERS WHERE WID = %1");
    // One worker with no privileges is updated in turn with each single privilege, while a new
    // worker is inserted for each as well.
    WorkerEntry none = entry(QStringLiteral("edited"));
    none.privileges.fill(false);
    const int edited = service.insert(none);
    for (int i = 0; i < kPrivilegeCount; ++i) {
        const auto p = static_cast<Privilege>(i);
        SCOPED_TRACE(boxes[i].column);
        EXPECT_EQ(privilegeCaption(p), QString::fromUtf8(boxes[i].caption));
        WorkerEntry only = none;
        // Each inserted worker gets its own ID, w0 to w8.
        only.id = QStringLiteral("w%1").arg(i);
        only.set(p, true);
        const int wid = service.insert(only);
        EXPECT_EQ(column(wid, boxes[i].column), 1);
        EXPECT_EQ(store.scalar(sum.arg(wid)).toInt(), 1);

        // The ID is set back to "edited" so the update keeps that row's ID; loading it back must
        // return the same privilege set.
        only.id = QStringLiteral("edited");
        service.update(edited, only);
        EXPECT_EQ(column(edited, boxes[i].column), 1);
        EXPECT_EQ(store.scalar(sum.arg(edited)).toInt(), 1);
        EXPECT_EQ(service.load(edited)->privileges, only.privileges);
    }
}

TEST_F(WorkersTest, PasswordsAreStoredHashed)
{
    const int wid = service.insert(entry(QStringLiteral("clerk"), QStringLiteral("Secret1")));
    const QString first = password(wid);
    EXPECT_TRUE(rk::isPasswordHash(first));
    EXPECT_TRUE(rk::verifyPassword(first, QStringLiteral("Secret1")));
    // load returns an empty password even though a hash is stored.
    EXPECT_TRUE(service.load(wid)->password.isEmpty()); // the form never shows it

    // Left empty on an edit, the password stays.
    WorkerEntry e = *service.load(wid);
    e.lastName = QStringLiteral("Changed");
    service.update(wid, e);
    EXPECT_EQ(password(wid), first);

    // A typed one replaces it.
    e.password = e.passwordRepeat = QStringLiteral("Other2");
    service.update(wid, e);
    EXPECT_TRUE(rk::verifyPassword(password(wid), QStringLiteral("Other2")));
    EXPECT_FALSE(rk::verifyPassword(password(wid), QStringLiteral("Secret1")));

    // Neither typed password may appear as plain text anywhere in the table.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM WORKERS WHERE PASSWORD IN ('Secret1', 'Other2')"))
                  .toInt(),
              0);

    // A new worker without a password keeps an empty entry.
    const int open = service.insert(entry(QStringLiteral("open")));
    EXPECT_TRUE(password(open).isEmpty());

    // "No password" takes a password away again; the boxes are not looked at.
    e = *service.load(wid);
    // With noPassword set, validate passes despite the differing boxes and the update clears the
    // stored password.
    e.noPassword = true;
    e.password = QStringLiteral("typed");
    e.passwordRepeat = QStringLiteral("differently");
    EXPECT_TRUE(service.validate(e, e.id));
    service.update(wid, e);
    EXPECT_TRUE(password(wid).isEmpty());
}

TEST_F(WorkersTest, AdministratorIsProtected)
{
    // Removing WID 1 is refused before any confirmation, with a warning icon, and the row stays.
    EXPECT_FALSE(service.remove(kAdministratorWid));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Can't delete the administrator!")});
    EXPECT_EQ(prompter.last().caption, QStringLiteral("QuorVane"));
    EXPECT_EQ(prompter.last().icon, rk::Icon::Warning);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM WORKERS WHERE WID = 1")).toInt(), 1);

    // Its "Manager Users" right cannot be taken away; the others can.
    WorkerEntry admin = *service.load(kAdministratorWid);
    // Clearing every privilege of the administrator still leaves MODUSERS at 1 while REPORTS goes
    // to 0.
    admin.privileges.fill(false);
    service.update(kAdministratorWid, admin);
    EXPECT_EQ(column(1, "MODUSERS"), 1);
    EXPECT_EQ(column(1, "REPORTS"), 0);
}

TEST_F(WorkersTest, DeleteAsksFirst)
{
    const int wid = service.insert(entry(QStringLiteral("clerk")));
    // The first confirmation gets Cancel and removes nothing; the second gets Ok and deletes. Both
    // ask the same Ok/Cancel question.
    prompter.answer(rk::Answer::Cancel).answer(rk::Answer::Ok);
    EXPECT_FALSE(service.remove(wid));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM WORKERS")).toInt(), 2);
    EXPECT_TRUE(service.remove(wid));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM WORKERS")).toInt(), 1);
    const rk::test::Prompt& p = prompter.last();
    EXPECT_EQ(p.brief(), QStringLiteral("QuorVane|Deleting Selected record!"));
    EXPECT_EQ(p.icon, rk::Icon::Question);
    EXPECT_EQ(p.buttons, rk::Answer::Ok | rk::Answer::Cancel);
}

TEST_F(WorkersTest, EditingAVanishedWorkerFails)
{
    // Updating a WID with no row throws db::Error and inserts nothing.
    EXPECT_THROW(service.update(99, entry(QStringLiteral("ghost"))), db::Error);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM WORKERS")).toInt(), 1);
}

} // namespace

namespace {

// Two administrators edit one worker: each form writes what it changed.
TEST_F(WorkersTest, EditsAtTwoCountersNeverLoseAChange)
{
    // update(wid, before, after) is given the entry each form loaded. The first save writes the
    // last name and the second writes Reports, both from the same original, and both changes
    // survive. A third edit from the stale atSecond changes lastName, which now differs from its
    // before value, so the update is refused as ChangedElsewhere. The password was never part of
    // any change, so "pw" still verifies.
    const int wid = service.insert(entry(QStringLiteral("clerk"), QStringLiteral("pw")));
    const WorkerEntry atFirst = *service.load(wid);
    const WorkerEntry atSecond = *service.load(wid);
    WorkerEntry named = atFirst;
    named.lastName = QStringLiteral("Smith");
    ASSERT_EQ(service.update(wid, atFirst, named), db::RowChange::Saved);
    WorkerEntry rights = atSecond;
    rights.set(Privilege::Reports, !atSecond.has(Privilege::Reports));
    ASSERT_EQ(service.update(wid, atSecond, rights), db::RowChange::Saved);
    const WorkerEntry now = *service.load(wid);
    EXPECT_EQ(now.lastName, QStringLiteral("Smith"));
    EXPECT_EQ(now.has(Privilege::Reports), !atSecond.has(Privilege::Reports));

    WorkerEntry again = atSecond;
    again.lastName = QStringLiteral("Jones");
    EXPECT_EQ(service.update(wid, atSecond, again), db::RowChange::ChangedElsewhere);
    EXPECT_EQ(service.load(wid)->lastName, QStringLiteral("Smith"));
    EXPECT_TRUE(rk::verifyPassword(password(wid), QStringLiteral("pw")));
}

} // namespace
