// The main window's rights checks: every command gated by a right shows
// its refusal and opens nothing without it, and runs with it.

#include "session/commands.h"
#include "testsupport/scriptedprompter.h"

#include <gtest/gtest.h>

namespace {

using rk::Command;
using rk::Right;

// One row of the expected rights table: a command, the right it needs, and the exact refusal text
// shown when that right is missing.
struct Gate {
    Command command;
    Right right;
    const char* refusal;
};

// Several commands share a right and its message, but the texts are not keyed by right alone: Sell
// needs Rent yet has its own wording, and StartShift and CloseTill also need Rent with a till
// message. A command not listed here is expected to have no gate at all.
const Gate kGates[] = {
    {Command::Options, Right::ProgOptions, "You do not have rights to access options!"},
    {Command::Restore, Right::ProgOptions, "You do not have rights to access options!"},
    {Command::MaskCardNumbers, Right::ProgOptions, "You do not have rights to access options!"},
    {Command::ScheduledNotices, Right::ProgOptions, "You do not have rights to access options!"},
    {Command::Workers, Right::ModUsers, "You do not have rights to access workers!"},
    {Command::RentalCategories, Right::ModUsers, "You do not have rights to access rental categories!"},
    {Command::Rent, Right::Rent, "You do not have rights to rental screen!"},
    {Command::Renew, Right::Rent, "You do not have rights to rental screen!"},
    {Command::Sell, Right::Rent, "You do not have rights to rental screen and sales!"},
    {Command::NewItem, Right::Rentals, "You do not have rights to edit rental items!"},
    {Command::EditItem, Right::Rentals, "You do not have rights to edit rental items!"},
    {Command::DeleteItem, Right::Rentals, "You do not have rights to edit rental items!"},
    {Command::MassDeleteTitle, Right::Rentals, "You do not have rights to edit rental items!"},
    {Command::MovieSearch, Right::Rentals, "You do not have rights to edit rental items!"},
    {Command::NewCustomer, Right::Members, "You do not have rights to edit members!"},
    {Command::EditCustomer, Right::Members, "You do not have rights to edit members!"},
    {Command::DeleteCustomer, Right::Members, "You do not have rights to edit members!"},
    {Command::NewProduct, Right::Products, "You do not have rights to edit products!"},
    {Command::EditProduct, Right::Products, "You do not have rights to edit products!"},
    {Command::DeleteProduct, Right::Products, "You do not have rights to edit products!"},
    {Command::AdjustStock, Right::Products, "You do not have rights to edit products!"},
    {Command::StartShift, Right::Rent, "You do not have rights to the till!"},
    {Command::CloseTill, Right::Rent, "You do not have rights to the till!"},
    {Command::VoidTransaction, Right::VoidTrans, "You do not have rights to void transactions!"},
};

// Inclusive bounds of the command values the fixture registers and the tests walk; each integer
// between them is cast back to Command.
constexpr int kFirstCommand = int(Command::Backup);
constexpr int kLastCommand = int(Command::About);

// Linear search over kGates that returns the first matching row; nullptr means the tests treat the
// command as ungated.
const Gate* gateOf(Command c)
{
    for (const Gate& g : kGates)
        if (g.command == c)
            return &g;
    return nullptr;
}

// Each test gets a logged-in session, a prompter that records what would have been shown, and a
// registry in which every handler only counts its calls.
class RightsTest : public ::testing::Test {
protected:
    rk::Session session;
    rk::test::ScriptedPrompter prompter;
    rk::CommandRegistry registry;
    std::map<Command, int> runs;

    RightsTest()
    {
        // Only loggedIn is set here, so tests that run commands set the rights they need
        // themselves.
        session.login.loggedIn = true;
        // c is captured by value, so each handler counts its own command; runs[] starts a missing
        // key at 0.
        for (int c = kFirstCommand; c <= kLastCommand; ++c)
            registry.add(Command(c), [this, c](rk::CommandContext&) { ++runs[Command(c)]; });
    }
    // Returns what runCommand reports: false when the command was refused, true when its handler
    // ran.
    bool run(Command c)
    {
        rk::CommandContext ctx{session, nullptr, prompter};
        return rk::runCommand(registry, c, ctx);
    }
};

TEST_F(RightsTest, GatedCommandsNeedTheirRight)
{
    for (const Gate& g : kGates) {
        // The two traces let a failure show both the refusal text and the numeric command.
        SCOPED_TRACE(g.refusal);
        SCOPED_TRACE(int(g.command));
        // Counts and prompts are reset for each gate, so an iteration's checks see only its own
        // two runs.
        runs.clear();
        prompter.clear();

        // Every right but the one needed.
        session.login.rights.fill(true);
        // Every right except the needed one, so a refusal can only come from that single right.
        session.login.rights[int(g.right)] = false;
        EXPECT_FALSE(run(g.command));
        EXPECT_EQ(runs[g.command], 0);
        // ASSERT and not EXPECT, because last() below needs exactly one recorded prompt.
        ASSERT_EQ(prompter.prompts().size(), 1);
        EXPECT_EQ(prompter.last().kind, rk::test::Prompt::Message);
        // brief() is compared with the caption and the message joined by '|'.
        EXPECT_EQ(prompter.last().brief(), QStringLiteral("QuorVane|") + QString::fromUtf8(g.refusal));
        EXPECT_EQ(prompter.last().icon, rk::Icon::Information);

        // Only the one needed.
        prompter.clear();
        // The reverse case: with only the needed right, the command must run once, which shows
        // that no other right is also required.
        session.login.rights.fill(false);
        session.login.rights[int(g.right)] = true;
        EXPECT_TRUE(run(g.command));
        EXPECT_EQ(runs[g.command], 1);
        EXPECT_TRUE(prompter.prompts().isEmpty());
    }
}

TEST_F(RightsTest, RightsTableMatches)
{
    // For every command in range, rightFor must agree with kGates: gated exactly when listed, with
    // the same right and the same refusal text.
    for (int i = kFirstCommand; i <= kLastCommand; ++i) {
        SCOPED_TRACE(i);
        const Command c = Command(i);
        const std::optional<rk::RightCheck> check = rk::rightFor(c);
        const Gate* gate = gateOf(c);
        // ASSERT so that check-> below is never dereferenced on an empty optional.
        ASSERT_EQ(check.has_value(), gate != nullptr);
        if (gate) {
            EXPECT_EQ(check->right, gate->right);
            EXPECT_EQ(check->refusal, QString::fromUtf8(gate->refusal));
        }
    }
    // ITEMS gates nothing; REPORTS gates the report list, not a command.
    for (int i = kFirstCommand; i <= kLastCommand; ++i) {
        // A second pass over all commands: no gate may use Items or Reports.
        const std::optional<rk::RightCheck> check = rk::rightFor(Command(i));
        if (check) {
            EXPECT_NE(check->right, Right::Items);
            EXPECT_NE(check->right, Right::Reports);
        }
    }
}

TEST_F(RightsTest, UngatedCommandsRunWithoutRights)
{
    // All rights off for the whole test; every unlisted command must still run exactly once.
    session.login.rights.fill(false);
    for (int i = kFirstCommand; i <= kLastCommand; ++i) {
        const Command c = Command(i);
        if (gateOf(c))
            continue;
        SCOPED_TRACE(i);
        EXPECT_TRUE(run(c));
        EXPECT_EQ(runs[c], 1);
    }
    // Checked once after the loop, since no ungated command may show any prompt.
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

TEST_F(RightsTest, PasswordCheckingOffOpensEverything)
{
    session.login.rights.fill(false);
    // With password checking off, each gated command must run with no rights at all and without a
    // refusal.
    session.settings.passwordChecking = false;
    for (const Gate& g : kGates)
        EXPECT_TRUE(run(g.command));
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

} // namespace
