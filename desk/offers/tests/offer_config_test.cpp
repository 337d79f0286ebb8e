// The configuration commands' refusals and the six windows: what they
// show, what "&OK" posts and what Cancel leaves.

#include "session/commands.h"
#include "session/session.h"
#include "db/query.h"
#include "desk/offers/offercommands.h"
#include "desk/offers/offerdialogs.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include "testsupport/modal.h"

#include <gtest/gtest.h>

using namespace rk;
using namespace rk::offers;

namespace {

// The refusal texts, compared verbatim. The table below shows their causes: kBy4 comes from offer
// 4 being active, kBy5 from offer 5's X being set, and kBy2 from offer 2's days being set.
const QString kBy4 = QStringLiteral("This offer is unavailable because offer 'rent 1,next for half price' is active!");
const QString kBy5 = QStringLiteral("This offer is unavailable because offer 'rent x for price of 1' is active!");
const QString kBy2 = QStringLiteral("This offer is unavailable because offer 'rent x, for y amount' is active!");
// Command 5 shows this text, not kBy2, when offer 2 blocks it, so the two are kept apart and both
// are pinned as they stand.
const QString kBy2For5 =
    QStringLiteral("This offer is unavailable because offer 'rent x for y amount is active' is active!");

// One row of the refusal table: the three settings that can block a command, and the expected
// refusal of each of the six commands.
struct RefusalCase {
    bool offer4;
    int offer2Days;
    int offer5X;
    std::array<QString, 6> refusals; // offers 1 .. 6; empty = opens
};

// Reading the rows: with offer 4 on, commands 2 and 5 refuse; with offer 2's days set, commands 4
// and 5 refuse; with offer 5's X set, commands 2 and 4 refuse. Commands 1, 3 and 6 refuse in no
// row.
TEST(OfferConfiguration, Refusals)
{
    // In the last row all three are set, which shows the order each command checks in: command 2
    // names offer 4 before offer 5, command 4 names offer 2 before offer 5, and command 5 names
    // offer 4 before offer 2.
    const RefusalCase cases[] = {
        {false, 0, 0, {}},
        {true, 0, 0, {{{}, kBy4, {}, {}, kBy4, {}}}},
        {false, 2, 0, {{{}, {}, {}, kBy2, kBy2For5, {}}}},
        {false, 0, 3, {{{}, kBy5, {}, kBy5, {}, {}}}},
        // The first condition of each command wins.
        {true, 2, 3, {{{}, kBy4, {}, kBy2, kBy4, {}}}},
    };
    for (const RefusalCase& c : cases) {
        // A default OfferSettings has every offer off, so only the three fields set next can cause
        // a refusal.
        OfferSettings s;
        s.offer4Active = c.offer4;
        s.offer2Days = c.offer2Days;
        s.offer5X = c.offer5X;
        // value_or(QString()) turns nullopt into an empty string, which matches the empty table
        // entries that mean the window opens.
        for (int offer = 1; offer <= 6; ++offer)
            EXPECT_EQ(configurationRefusal(offer, s).value_or(QString()), c.refusals[size_t(offer - 1)])
                << "offer " << offer << " with 4:" << c.offer4 << " 2:" << c.offer2Days << " 5:" << c.offer5X;
    }
}

// Each test gets its own store and a scripted prompter that records every message and question
// instead of showing it.
class OfferWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two categories with different OFFER3 flags, so every category list has two rows and the
        // offer-3 list starts with one of them checked.
        store.exec(QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME, OFFER3) VALUES (1, 'Classics', 1)"));
        store.exec(QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME, OFFER3) VALUES (2, 'Games', 0)"));
    }
    int offersInt(const char* column)
    {
        // No WHERE clause: this relies on OFFERS holding a single row.
        return store.scalar(QStringLiteral("SELECT %1 FROM OFFERS").arg(QLatin1String(column))).toInt();
    }

    test::TestStore store;
    test::ScriptedPrompter prompter;
};

// Checks that all six commands register, then runs command 4 while offer 2's days are set, so the
// command must refuse.
TEST_F(OfferWindows, CommandsRegisteredAndRefusalOpensNothing)
{
    CommandRegistry registry;
    registerOfferCommands(registry);
    for (Command c : {Command::Offer1, Command::Offer2, Command::Offer3, Command::Offer4, Command::Offer5,
                      Command::Offer6})
        EXPECT_TRUE(registry.has(c));

    store.exec(QStringLiteral("UPDATE OFFERS SET OFFER2DAYS = 2"));
    CommandContext ctx{store.session(), nullptr, prompter};
    // runCommand reports true even for a refused command. The refusal is one warning, and no modal
    // window is left open.
    EXPECT_TRUE(runCommand(registry, Command::Offer4, ctx));
    ASSERT_EQ(prompter.prompts().size(), 1);
    // brief() joins the caption and the text with "|".
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("Quorvane|") + kBy2);
    EXPECT_EQ(prompter.last().icon, Icon::Warning);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Builds each window through makeOfferDialog. Window 4 alone uses "&Ok" and has no Cancel. Only
// windows 1, 3 and 5 carry the category list, and only 2, 3 and 6 carry weekday boxes.
TEST_F(OfferWindows, CaptionsAndButtons)
{
    const char* captions[] = {"After x rentals get 1 free", "Rent x for y amount", "Rent x, get y free",
                              "Rent 1 next half price", "Rent x for the price of 1", "Half rental rates"};
    for (int offer = 1; offer <= 6; ++offer) {
        auto dlg = makeOfferDialog(offer, store.session(), &prompter, nullptr);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->windowTitle(), QString::fromLatin1(captions[offer - 1]));
        EXPECT_EQ(dlg->okButton()->text(), offer == 4 ? QStringLiteral("&Ok") : QStringLiteral("&OK"));
        EXPECT_EQ(dlg->cancelButton() == nullptr, offer == 4);
        const bool hasList = offer == 1 || offer == 3 || offer == 5;
        EXPECT_EQ(dlg->categoryList() != nullptr, hasList);
        if (hasList) {
            EXPECT_EQ(dlg->categoryList()->count(), 2);
        }
        const bool hasDays = offer == 2 || offer == 3 || offer == 6;
        // weekdayBox takes the Sunday-first index, so index 1 is Monday.
        EXPECT_EQ(dlg->weekdayBox(1) != nullptr, hasDays);
        if (hasDays) {
            EXPECT_EQ(dlg->weekdayBox(1)->text(), QStringLiteral("Monday"));
        }
    }
}

TEST_F(OfferWindows, OkPostsOfferAndCategoryFlags)
{
    RentXGetYFreeOfferDialog dlg(store.session(), &prompter);
    // The list starts from the stored flags: Classics was inserted with OFFER3 = 1.
    EXPECT_EQ(dlg.categoryList()->item(0)->checkState(), Qt::Checked); // Classics
    dlg.xBox()->setValue(2);
    dlg.yBox()->setValue(1);
    dlg.weekdayBox(1)->setChecked(true); // Monday
    dlg.weekdayBox(0)->setChecked(true); // Sunday
    dlg.categoryList()->item(0)->setCheckState(Qt::Unchecked);
    dlg.categoryList()->item(1)->setCheckState(Qt::Checked);
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Reopening shows that the values were committed to the database, not just held by the open
    // connection.
    store.reopen();
    EXPECT_EQ(offersInt("OFFER3X"), 2);
    EXPECT_EQ(offersInt("OFFER3Y"), 1);
    EXPECT_EQ(offersInt("OFFER3MON"), 1);
    EXPECT_EQ(offersInt("OFFER3SUN"), 1);
    EXPECT_EQ(offersInt("OFFER3TUE"), 0);
    // Both flags differ from their stored values, so both are written: Classics goes from 1 to 0
    // and Games from 0 to 1.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT OFFER3 FROM MEDIACATEGORY WHERE CATID = 1")).toInt(), 0);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT OFFER3 FROM MEDIACATEGORY WHERE CATID = 2")).toInt(), 1);

    FreeRentalOfferDialog one(store.session(), &prompter);
    one.rentalsBox()->setValue(5);
    one.sameCategoryBox()->setChecked(true);
    // The fixture leaves OFFER1 unset for Games, so checking it is a change and is posted along
    // with OFFER1DAYS and OFFER1SAMECAT.
    one.categoryList()->item(1)->setCheckState(Qt::Checked);
    one.okButton()->click();
    EXPECT_EQ(offersInt("OFFER1DAYS"), 5);
    EXPECT_EQ(offersInt("OFFER1SAMECAT"), 1);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT OFFER1 FROM MEDIACATEGORY WHERE CATID = 2")).toInt(), 1);
    // Neither OK click raises any prompt.
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

// Friday's box (index 5) is ticked and then Cancel is clicked, so OFFER6FRI must stay 0.
TEST_F(OfferWindows, CancelDiscards)
{
    HalfPriceDaysOfferDialog dlg(store.session(), &prompter);
    dlg.weekdayBox(5)->setChecked(true);
    dlg.cancelButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(offersInt("OFFER6FRI"), 0);
}

TEST_F(OfferWindows, BundleAmountIsChecked)
{
    BundleOfferDialog dlg(store.session(), &prompter);
    // The dialog is shown so that isVisible can tell whether an OK click closed it.
    dlg.show();
    dlg.itemsBox()->setValue(3);
    dlg.daysBox()->setValue(2);
    dlg.weekdayBox(6)->setChecked(true);
    // An unreadable amount and a negative amount each keep the window open with nothing posted.
    for (const char* bad : {"abc", "-1.00"}) {
        dlg.amountBox()->setText(QString::fromLatin1(bad));
        dlg.okButton()->click();
        EXPECT_TRUE(dlg.isVisible()) << bad;
        EXPECT_EQ(offersInt("OFFER2ITEMS"), 0) << bad;
    }
    // One prompt per refused click, in click order.
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("Invalid amount entered!"), QStringLiteral("The amount cannot be negative!")}));
    dlg.amountBox()->setText(QStringLiteral("5.00"));
    dlg.okButton()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(offersInt("OFFER2ITEMS"), 3);
    EXPECT_EQ(offersInt("OFFER2DAYS"), 2);
    EXPECT_EQ(offersInt("OFFER2SAT"), 1);
    // Read back through OfferSettings::load, so the amount must come back equal to Currency 5.
    EXPECT_EQ(OfferSettings::load(store.db()).offer2Amount, money::Currency::fromInt(5));
}

TEST_F(OfferWindows, CommandOpensWindowModally)
{
    CommandRegistry registry;
    registerOfferCommands(registry);
    QWidget parent;
    CommandContext ctx{store.session(), &parent, prompter};
    // The callback ticks the active box and clicks OK on the modal offer-4 window the command
    // opens; after it runs, runCommand returns and OFFER4ACTIVE reads 1.
    rk::test::whenModal<HalfPriceNextOfferDialog>([](HalfPriceNextOfferDialog* dlg) {
        dlg->activeBox()->setChecked(true);
        dlg->okButton()->click();
    });
    EXPECT_TRUE(runCommand(registry, Command::Offer4, ctx));
    EXPECT_EQ(offersInt("OFFER4ACTIVE"), 1);
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

} // namespace
