// The offers engine on a real store: offer 1's question and its pending
// POINTS change, and the OFFERS row's weekday columns.

#include "session/session.h"
#include "db/query.h"
#include "desk/offers/offerengine.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <gtest/gtest.h>

using namespace rk;
using namespace rk::offers;
using money::Currency;

namespace {

// Parses decimal text to Currency, so expected prices can be written as text such as "1.995".
Currency cur(const char* t) { return Currency::fromDecimalText(QString::fromLatin1(t)); }

// Member 7 has PTS 7 and OFFER1DAYS is 5, so the first rental qualifies for offer 1. The pending
// new value is 7 − 5 = 2.
class OfferEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME) VALUES (7, 'M7', 'Ann')"));
        store.exec(QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (7, 7)"));
        store.exec(QStringLiteral("UPDATE OFFERS SET OFFER1DAYS = 5"));
    }

    // Adds a 1-day rental for member 7 in category catId (3 unless given) through the engine,
    // which asks any question and prices the line.
    AddedLine rent(const char* price, int catId = 3)
    {
        TransDat l;
        l.price = cur(price);
        l.days = 1;
        l.title = QStringLiteral("Film");
        return engine.addRental(basket, l, 7, catId, false);
    }

    test::TestStore store;
    test::ScriptedPrompter prompter;
    // A basket with both tax rates at 0.
    Basket basket{0, 0};
    OfferEngine engine{store.session(), prompter};
};

// Answering OK frees the first line and queues a PTS change of 7 to 2. The second rental is not
// asked. POINTS is written only when postPendingPoints runs inside a committed transaction.
TEST_F(OfferEngineTest, FreeRentalAskedOncePerBasketAndPostedAtCheckout)
{
    prompter.answer(Answer::Ok);
    const AddedLine first = rent("2.50");
    ASSERT_EQ(prompter.prompts().size(), 1);
    const test::Prompt& q = prompter.last();
    EXPECT_EQ(q.kind, test::Prompt::Question);
    EXPECT_EQ(q.caption, QStringLiteral("Quorvane"));
    EXPECT_EQ(q.text, QStringLiteral("Customer has qualified for 1 free rental. Apply now?"));
    EXPECT_EQ(q.icon, Icon::Warning);
    EXPECT_EQ(q.buttons, Answer::Ok | Answer::Cancel);
    // An accepted free rental sets the price to zero and marks the line freeRental.
    EXPECT_EQ(basket.line(first.row).price, Currency());
    EXPECT_TRUE(basket.line(first.row).freeRental);
    ASSERT_TRUE(basket.pendingPoints());
    EXPECT_EQ(basket.pendingPoints()->column, QStringLiteral("PTS"));
    EXPECT_EQ(basket.pendingPoints()->newValue, 2);

    // The second rental of the basket is not asked (an unexpected question fails).
    const AddedLine second = rent("2.50");
    EXPECT_EQ(basket.line(second.row).price, cur("2.50"));
    EXPECT_EQ(prompter.prompts().size(), 1);
    // Nothing is written before the checkout.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = 7")).toInt(), 7);

    // Posted inside a transaction, as at checkout; reopening confirms the commit.
    db::Transaction tx(store.db());
    postPendingPoints(store.db(), *basket.pendingPoints());
    tx.commit();
    store.reopen();
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT PTS FROM POINTS WHERE SUBSID = 7")).toInt(), 2);
}

TEST_F(OfferEngineTest, CancelAsksAgainAndRemovingTheFreeLineGivesItBack)
{
    // Answers are used in order: Cancel for the first question and OK for the second.
    prompter.answer(Answer::Cancel).answer(Answer::Ok);
    rent("2.50");
    EXPECT_EQ(basket.line(0).price, cur("2.50"));
    EXPECT_FALSE(basket.pendingPoints());
    rent("3.00");
    EXPECT_EQ(basket.line(1).price, Currency());
    EXPECT_EQ(prompter.prompts().size(), 2);

    const RemovedLine r = engine.removeLine(basket, 1);
    EXPECT_TRUE(r.line.freeRental);
    EXPECT_FALSE(basket.offers().freeRentalGiven);
    EXPECT_FALSE(basket.pendingPoints());
    prompter.answer(Answer::Ok);
    rent("4.00");
    EXPECT_EQ(prompter.prompts().size(), 3);
    EXPECT_EQ(basket.subtotal(), cur("2.50"));
}

// None of these qualify: PTS 4 is below OFFER1DAYS 5, the member has no POINTS row, and OFFER1DAYS
// 0 turns the offer off even with PTS 50. All three lines stay at 1.00.
TEST_F(OfferEngineTest, CountersThatDoNotQualify)
{
    // Below OFFER1DAYS, a member without a POINTS row, offer 1 off: no question.
    store.exec(QStringLiteral("UPDATE POINTS SET PTS = 4"));
    rent("1.00");
    store.exec(QStringLiteral("DELETE FROM POINTS"));
    rent("1.00");
    store.exec(QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (7, 50)"));
    store.exec(QStringLiteral("UPDATE OFFERS SET OFFER1DAYS = 0"));
    rent("1.00");
    EXPECT_TRUE(prompter.prompts().isEmpty());
    EXPECT_EQ(basket.subtotal(), cur("3.00"));
}

// With OFFER1SAMECAT the counter is the column A plus the category id instead of PTS. Category 4
// has no A4 column and counts 0; A3 at 5 qualifies and goes to 0.
TEST_F(OfferEngineTest, PerCategoryCounter)
{
    store.exec(QStringLiteral("ALTER TABLE POINTS ADD A3 INTEGER DEFAULT 0"));
    store.exec(QStringLiteral("UPDATE POINTS SET A3 = 5, PTS = 0"));
    store.exec(QStringLiteral("UPDATE OFFERS SET OFFER1SAMECAT = 1"));
    rent("1.00", 4); // no column A4: counts 0
    EXPECT_TRUE(prompter.prompts().isEmpty());
    prompter.answer(Answer::Ok);
    rent("1.00", 3);
    ASSERT_TRUE(basket.pendingPoints());
    EXPECT_EQ(basket.pendingPoints()->column, QStringLiteral("A3"));
    EXPECT_EQ(basket.pendingPoints()->newValue, 0);

    // A return counted meanwhile at another counter is kept.
    store.exec(QStringLiteral("UPDATE POINTS SET A3 = 6"));
    db::Transaction tx(store.db());
    postPendingPoints(store.db(), *basket.pendingPoints());
    tx.commit();
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT A3 FROM POINTS WHERE SUBSID = 7")).toInt(), 1);
}

TEST_F(OfferEngineTest, WeekdayColumnsAndSettingsReadForEachLine)
{
    store.exec(QStringLiteral("UPDATE OFFERS SET OFFER1DAYS = 0, OFFER2MON = 1, OFFER3THUR = 1, OFFER6SAT = 1, "
                              "OFFER2AMOUNT = 5.00, OFFER2ITEMS = 3"));
    const OfferSettings s = OfferSettings::load(store.db());
    // A Monday; i counts days after it, so i = 3 is Thursday and i = 5 is Saturday, matching
    // OFFER3THUR and OFFER6SAT.
    const QDate mon(2026, 1, 5);
    for (int i = 0; i < 7; ++i) {
        const QDate d = mon.addDays(i);
        EXPECT_EQ(s.offer2RunsOn(d), i == 0) << i;
        EXPECT_EQ(s.offer3RunsOn(d), i == 3) << i;
        EXPECT_EQ(s.halfPriceDay(d), i == 5) << i;
    }
    // 5.00 / 3 = 1.666…, held in Currency as 1.6667.
    EXPECT_EQ(s.offer2GroupPrice(), cur("1.6667"));

    // Moves the store's clock to Saturday so that OFFER6SAT applies to the next rental.
    store.clock().set(mon.addDays(5)); // Saturday: half price
    rent("3.99");
    // Half of 3.99 is kept to the fraction as 1.995, not rounded to cents. Clearing OFFER6SAT then
    // leaves the next line at full price, because the settings are read again for each line.
    EXPECT_EQ(basket.line(0).price, cur("1.995"));
    store.exec(QStringLiteral("UPDATE OFFERS SET OFFER6SAT = 0"));
    rent("3.99");
    EXPECT_EQ(basket.line(1).price, cur("3.99"));
}

} // namespace
