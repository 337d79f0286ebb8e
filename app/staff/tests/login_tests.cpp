/*
 * Tests the login loop and single attempts against a test store. ScriptedLogin replays queued Ok
 * or Cancel answers, records each prefill and clear, and its boxes collect the messages shown. The
 * fixture's store starts with the Admin worker, WID 1, holding every right. addClerk adds a second
 * worker through WorkerService, so its password is stored the normal way. The cases cover prefill,
 * first-run login, state replacement, refusals, database failure, checking off and the upgrade of
 * a clear-text password.
 */
#include "app/staff/loginservice.h"
#include "app/staff/workerservice.h"
#include "app/staff/tests/scriptedlogin.h"
#include "common/password.h"
#include "testsupport/teststore.h"

#include <gtest/gtest.h>

using namespace rk::staff;
using rk::staff::test::ScriptedLogin;

namespace {

class LoginTest : public ::testing::Test {
protected:
    rk::test::TestStore store;
    ScriptedLogin dialog;

    // Each call builds a fresh LoginService over the same store and dialog, so the script and the
    // records carry across runs within one test.
    bool run() { return LoginService(store.session(), dialog).run(); }

    // A second worker with only some rights, through the workers form.
    int addClerk(const QString& id = QStringLiteral("clerk"), const QString& password = QStringLiteral("Pass1"))
    {
        rk::test::ScriptedPrompter p;
        WorkerEntry e = newWorkerEntry();
        e.id = id;
        e.firstName = QStringLiteral("Ann");
        e.lastName = QStringLiteral("Lee");
        e.password = e.passwordRepeat = password;
        // Every privilege is cleared first, so only Rent and VoidTrans are set here before the
        // insert.
        e.privileges.fill(false);
        e.set(Privilege::Rent, true);
        e.set(Privilege::VoidTrans, true);
        return WorkerService(store.db(), p).insert(e);
    }
};

TEST_F(LoginTest, SingleWorkerIsPrefilledTwoAreNot)
{
    // With Admin the only worker, the one showing is prefilled with "Admin". After addClerk, the
    // second run's prefill at index 1 is nullopt.
    dialog.cancel();
    EXPECT_FALSE(run());
    ASSERT_EQ(dialog.prefills.size(), 1u);
    EXPECT_EQ(dialog.prefills[0], std::optional<QString>(QStringLiteral("Admin")));
    EXPECT_EQ(dialog.clears, 1);

    addClerk();
    dialog.cancel();
    EXPECT_FALSE(run());
    ASSERT_EQ(dialog.prefills.size(), 2u);
    EXPECT_EQ(dialog.prefills[1], std::nullopt);
}

TEST_F(LoginTest, FirstRunAdminWithEmptyPassword)
{
    dialog.ok(QStringLiteral("Admin"), QString());
    ASSERT_TRUE(run());
    const rk::LoginState& l = store.session().login;
    EXPECT_TRUE(l.loggedIn);
    EXPECT_EQ(l.id, QStringLiteral("Admin"));
    EXPECT_EQ(l.wid, 1);
    // Admin has no last name, so "Admin" + ' ' + "" leaves the trailing space.
    EXPECT_EQ(l.fullName, QStringLiteral("Admin "));
    for (bool r : l.rights)
        EXPECT_TRUE(r);
    // No prompt at all: an empty stored password accepts an empty entry without any warning.
    EXPECT_TRUE(dialog.boxes.prompts().isEmpty());
}

// The previous worker's rights do not survive: the state is replaced whole.
TEST_F(LoginTest, LoginReplacesTheWholeState)
{
    const int wid = addClerk();
    ASSERT_TRUE(store.session().login.has(rk::Right::ModUsers)); // the fixture's worker holds every right
    dialog.ok(QStringLiteral("clerk"), QStringLiteral("Pass1"));
    ASSERT_TRUE(run());
    const rk::LoginState& l = store.session().login;
    EXPECT_EQ(l.wid, wid);
    EXPECT_EQ(l.id, QStringLiteral("clerk"));
    EXPECT_EQ(l.fullName, QStringLiteral("Ann Lee"));
    // Every right not set below must come back false, which proves nothing of the Admin state
    // leaked into the clerk's.
    std::array<bool, rk::kRightCount> expected{};
    expected[int(rk::Right::Rent)] = true;
    expected[int(rk::Right::Items)] = true; // follows "Rent Items" at creation
    expected[int(rk::Right::VoidTrans)] = true;
    EXPECT_EQ(l.rights, expected);
}

TEST_F(LoginTest, CancelLeavesNobodyLoggedIn)
{
    dialog.cancel();
    EXPECT_FALSE(run());
    EXPECT_FALSE(store.session().login.loggedIn);
    // Cancel returns false after the reset, so the rights are all false rather than Admin's.
    EXPECT_EQ(store.session().login.rights, (std::array<bool, rk::kRightCount>{}));
}

// Each refusal shows its warning and brings the dialog back; the next
// correct entry logs in.
TEST_F(LoginTest, RefusalsRepeatTheDialog)
{
    addClerk(QStringLiteral("clerk"), QStringLiteral("Pass1"));
    struct Case {
        const char* id;
        const char* password;
        const char* message;
    } cases[] = {
        {"nobody", "", "The ID does not exist"},
        {"CLERK", "Pass1", "The ID does not exist"},                    // the ID is matched as typed
        {"clerk", "pass1", "The password you have entered is invalid!"}, // letter case counts
        {"clerk", "", "The password you have entered is invalid!"},
        {"Admin", "x", "The password you have entered is invalid!"},     // empty stored, entry not empty
    };
    QStringList expected;
    // Queues five refusals and then the correct entry, so run() shows the dialog six times and
    // returns true on the last.
    for (const Case& c : cases) {
        dialog.ok(QString::fromUtf8(c.id), QString::fromUtf8(c.password));
        expected << QString::fromUtf8(c.message);
    }
    dialog.ok(QStringLiteral("clerk"), QStringLiteral("Pass1"));
    ASSERT_TRUE(run());
    EXPECT_EQ(dialog.boxes.texts(), expected);
    for (const rk::test::Prompt& p : dialog.boxes.prompts()) {
        EXPECT_EQ(p.caption, QStringLiteral("QuorVane"));
        EXPECT_EQ(p.icon, rk::Icon::Warning);
        EXPECT_EQ(p.kind, rk::test::Prompt::Message);
    }
    EXPECT_EQ(store.session().login.id, QStringLiteral("clerk"));
    // With two workers no showing is prefilled.
    for (const auto& prefill : dialog.prefills)
        EXPECT_EQ(prefill, std::nullopt);
}

TEST_F(LoginTest, EmptyIdIsReportedThenLookedUp)
{
    addClerk();
    // One Ok with an empty ID yields two messages: the blank warning, then the unknown-ID refusal
    // from the lookup that still runs.
    dialog.ok(QString(), QString()).cancel();
    EXPECT_FALSE(run());
    EXPECT_EQ(dialog.boxes.texts(),
              (QStringList{QStringLiteral("The ID field cannot be blank"), QStringLiteral("The ID does not exist")}));
    EXPECT_EQ(dialog.boxes.prompts().first().caption, QStringLiteral("QuorVane"));
    EXPECT_EQ(dialog.boxes.prompts().first().icon, rk::Icon::Warning);
}

TEST_F(LoginTest, DatabaseFailureShowsItsMessageAndAsksAgain)
{
    // The first Ok's callback closes the store so its lookup fails; the second reopens it and logs
    // Admin in, leaving exactly one error box.
    dialog.ok(QStringLiteral("Admin"), QString(), [&] { store.close(); })
        .ok(QStringLiteral("Admin"), QString(), [&] { store.reopen(); });
    ASSERT_TRUE(run());
    ASSERT_EQ(dialog.boxes.prompts().size(), 1);
    EXPECT_EQ(dialog.boxes.last().caption, rk::kCaptionError);
    EXPECT_EQ(dialog.boxes.last().icon, rk::Icon::Error);
    EXPECT_EQ(dialog.boxes.lastText(), QStringLiteral("The database connection is closed."));
    EXPECT_EQ(store.session().login.wid, 1);
}

TEST_F(LoginTest, PasswordCheckingOffAsksNothing)
{
    store.session().settings.passwordChecking = false;
    const rk::LoginState before = store.session().login;
    EXPECT_TRUE(run());
    // No prefill recorded means askLogin was never called.
    EXPECT_TRUE(dialog.prefills.empty());
    EXPECT_EQ(store.session().login.rights, before.rights);
}

// An older store kept passwords in the clear: the exact text logs in once
// and is replaced by its hash.
TEST_F(LoginTest, ClearTextPasswordIsHashedAtLogin)
{
    store.exec(QStringLiteral("UPDATE WORKERS SET PASSWORD = 'Old Secret' WHERE WID = 1"));
    // The first entry differs only in letter case and is refused, which proves the clear-text
    // comparison is exact.
    dialog.ok(QStringLiteral("Admin"), QStringLiteral("old secret"))
        .ok(QStringLiteral("Admin"), QStringLiteral("Old Secret"));
    ASSERT_TRUE(run());
    EXPECT_EQ(dialog.boxes.texts(), QStringList{QStringLiteral("The password you have entered is invalid!")});

    const QString stored = store.scalar(QStringLiteral("SELECT PASSWORD FROM WORKERS WHERE WID = 1")).toString();
    EXPECT_NE(stored, QStringLiteral("Old Secret"));
    EXPECT_TRUE(rk::isPasswordHash(stored));
    EXPECT_TRUE(rk::verifyPassword(stored, QStringLiteral("Old Secret")));

    // From now on the hash is what is checked.
    LoginService again(store.session(), dialog);
    // Both checks now go through the stored hash, which still refuses the wrong-case entry.
    EXPECT_EQ(again.attempt(QStringLiteral("Admin"), QStringLiteral("Old Secret")), LoginService::Attempt::LoggedIn);
    EXPECT_EQ(again.attempt(QStringLiteral("Admin"), QStringLiteral("old secret")),
              LoginService::Attempt::WrongPassword);
}

} // namespace

// A worker of a store written by the previous program, whose ID is stored
// as Windows-1252 bytes.
TEST(LoginOlderStore, EightBitWorkerIdLogsIn)
{
    // The ID column is inserted as raw bytes. The attempt with the typed Unicode ID must find that
    // row, accept its empty password and show nothing.
    rk::test::TestStore store(rk::test::StoreKind::Legacy8Bit);
    store.exec(QStringLiteral("INSERT INTO WORKERS (WID, ID, FIRSTNAME, PASSWORD, RENT) VALUES (2, x'72656EE9', "
                              "'Ren', '', 1)"));
    rk::staff::test::ScriptedLogin dialog;
    rk::staff::LoginService login(store.session(), dialog);
    EXPECT_EQ(login.attempt(QStringLiteral("rené"), QString()), rk::staff::LoginService::Attempt::LoggedIn);
    EXPECT_EQ(store.session().login.wid, 2);
    EXPECT_TRUE(dialog.boxes.texts().isEmpty());
}
