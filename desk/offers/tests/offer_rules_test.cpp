// The offers' price rules over a basket: tables of baskets built line by
// line (and by removals), checked line by line.

#include "desk/offers/offerrules.h"
#include "money/tax.h"

#include <gtest/gtest.h>

#include <random>

using namespace rk::offers;
using money::Currency;

namespace {

// The rental date of every line. Its Sunday-first index is 1, which the settings helpers below
// switch on.
const QDate kMon(2026, 1, 5); // weekday index 1
Currency cur(const char* t) { return Currency::fromDecimalText(QString::fromLatin1(t)); }

// One step of a basket: add a rented line, or remove a row.
struct Step {
    // Add uses price, days, offer3Category, prepaid and free; Remove uses only row.
    enum { Add, Remove } op;
    const char* price = "0";
    int days = 1;
    bool offer3Category = false;
    bool prepaid = false;
    bool free = false;
    int row = -1;
};
// These helpers build a Step by aggregate initialisation in field order, so removeRow must spell
// out every field before row.
Step add(const char* price, int days = 1, bool offer3Category = false) { return {Step::Add, price, days, offer3Category}; }
Step addPrepaid(const char* price) { return {Step::Add, price, 1, false, true}; }
Step addFree(const char* price) { return {Step::Add, price, 1, false, false, true}; }
Step removeRow(int row) { return {Step::Remove, "0", 0, false, false, false, row}; }

// Each helper switches its offer on for Monday only, so it runs on kMon.
OfferSettings halfPriceMonday() { OfferSettings s; s.offer6On[1] = true; return s; }
// Offer 3 with X paid lines followed by Y free ones. offer4Too also turns on offer 4, to show
// which offer a line takes.
OfferSettings offer3(int x, int y, bool offer4Too = false)
{
    OfferSettings s;
    s.offer3X = x;
    s.offer3Y = y;
    s.offer3On[1] = true;
    s.offer4Active = offer4Too;
    return s;
}
// halfPriceDay also makes Monday an offer-6 day. Offer4NotOnHalfPriceDay shows that every line is
// then half price and none alternates.
OfferSettings offer4(bool halfPriceDay = false)
{
    OfferSettings s;
    s.offer4Active = true;
    s.offer6On[1] = halfPriceDay;
    return s;
}
OfferSettings offer2(int items, int days, const char* amount, bool offer4Too = false)
{
    OfferSettings s;
    s.offer2Items = items;
    s.offer2Days = days;
    s.offer2Amount = cur(amount);
    s.offer2On[1] = true;
    s.offer4Active = offer4Too;
    return s;
}

// One table row: the name becomes the test's suffix, then the settings, the steps, and the
// expected prices of the lines left.
struct BasketCase {
    const char* name;
    OfferSettings settings;
    std::vector<Step> steps;
    std::vector<const char*> prices; // of the lines left, in order
};

// Replays the steps. A removal takes the row out and lets repriceAfterRemoval redo the prices that
// depended on it. An add prices the new line against the whole basket, always dated kMon.
void run(Basket& b, const OfferSettings& s, const std::vector<Step>& steps)
{
    for (const Step& st : steps) {
        if (st.op == Step::Remove) {
            const TransDat gone = b.takeAt(st.row);
            repriceAfterRemoval(b, s, gone);
            continue;
        }
        TransDat l;
        l.price = cur(st.price);
        l.days = st.days;
        l.prepaidUsed = st.prepaid;
        l.freeRental = st.free;
        priceRentalLine(b, s, kMon, l, st.offer3Category);
    }
}

class OfferRulesTest : public ::testing::TestWithParam<BasketCase> {};

TEST_P(OfferRulesTest, LinePrices)
{
    const BasketCase& c = GetParam();
    // Tax rates of 10 and 5, so each line's tax columns are checked against money::tax of its
    // final price.
    Basket b(10.0, 5.0);
    run(b, c.settings, c.steps);
    // Checked first so that the indexed loops stay inside c.prices.
    ASSERT_EQ(b.size(), int(c.prices.size()));
    Currency sum, t1, t2;
    for (int i = 0; i < b.size(); ++i) {
        EXPECT_EQ(b.line(i).price, cur(c.prices[size_t(i)])) << "line " << i << ": " << b.line(i).price.toDouble();
        EXPECT_EQ(b.line(i).tax1, money::tax(b.line(i).price, 10.0)) << "line " << i;
        EXPECT_EQ(b.line(i).tax2, money::tax(b.line(i).price, 5.0)) << "line " << i;
        sum += b.line(i).price;
        t1 += b.line(i).tax1;
        t2 += b.line(i).tax2;
    }
    // The totals must equal the sums of the lines, so every repricing must keep the running totals
    // in step.
    EXPECT_EQ(b.subtotal(), sum);
    EXPECT_EQ(b.tax1Total(), t1);
    EXPECT_EQ(b.tax2Total(), t2);
}

// Worked cases: for GroupOfThree, each of the three 2-day lines costs 5.00 / 3 = 1.6667, while the
// 3-day line does not match OFFER2DAYS and stays 3. For Offer3TwoPaidOneFree (X 2, Y 1) the prices
// are 2, 2, 0, and the cycle restarts at 2. For Offer4Alternates they are 3, 1.5, 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfferRulesTest,
    ::testing::Values(
        BasketCase{"HalfPriceDay", halfPriceMonday(), {add("3.99"), addPrepaid("3.99"), addFree("3.99")},
                   {"1.995", "0", "0"}},
        BasketCase{"Offer3TwoPaidOneFree", offer3(2, 1), {add("2", 1, true), add("2", 1, true), add("2", 1, true), add("2", 1, true)},
                   {"2", "2", "0", "2"}},
        // A line of a category outside offer 3 keeps its price, does not
        // count, and takes no offer 4 while offer 3 runs.
        BasketCase{"Offer3OtherCategoryBetween", offer3(2, 1, true),
                   {add("2", 1, true), add("3"), add("2", 1, true), add("2", 1, true), add("2", 1, true)},
                   {"2", "3", "2", "0", "2"}},
        BasketCase{"Offer3RemovedFreeLineRewalks", offer3(2, 1),
                   {add("2", 1, true), add("2", 1, true), add("2", 1, true), add("2", 1, true), removeRow(0)},
                   {"2", "2", "0"}},
        // Removing a line outside offer 3 keeps the cycle where it was: the
        // third offer-3 line is still the free one.
        BasketCase{"Offer3CycleSurvivesOtherRemoval", offer3(2, 1),
                   {add("2", 1, true), add("5"), add("2", 1, true), removeRow(1), add("2", 1, true)},
                   {"2", "2", "0"}},
        BasketCase{"Offer4Alternates", offer4(), {add("3"), add("3"), add("3")}, {"3", "1.5", "3"}},
        BasketCase{"Offer4RemoveSecond", offer4(), {add("3"), add("3"), add("3"), removeRow(1)}, {"3", "1.5"}},
        BasketCase{"Offer4RemoveThenAddContinues", offer4(), {add("3"), add("3"), add("3"), removeRow(1), add("4")},
                   {"3", "1.5", "4"}},
        // A prepaid line (0.00) takes its turn in offer 4.
        BasketCase{"Offer4PrepaidTakesTurn", offer4(), {addPrepaid("3"), add("3"), add("3")}, {"0", "1.5", "3"}},
        BasketCase{"Offer4NotOnHalfPriceDay", offer4(true), {add("3"), add("3"), add("3")}, {"1.5", "1.5", "1.5"}},
        BasketCase{"Offer2GroupOfThree", offer2(3, 2, "5.00"), {add("3", 2), add("3", 2), add("3", 3), add("3", 2)},
                   {"1.6667", "1.6667", "3", "1.6667"}},
        BasketCase{"Offer2IncompleteGroupFullPrice", offer2(3, 2, "5.00"), {add("3", 2), add("3", 2)}, {"3", "3"}},
        BasketCase{"Offer2SecondGroupStartsFullPrice", offer2(2, 2, "5.00"), {add("3", 2), add("3", 2), add("4", 2)},
                   {"2.5", "2.5", "4"}},
        BasketCase{"Offer2RemovalBreaksGroup", offer2(3, 2, "5.00"),
                   {add("3", 2), add("3", 2), add("3", 2), removeRow(1)}, {"3", "3"}},
        BasketCase{"Offer2RemovalKeepsCompleteGroup", offer2(2, 2, "5.00"),
                   {add("3", 2), add("3", 2), add("4", 2), removeRow(2)}, {"2.5", "2.5"}},
        BasketCase{"Offer4BeforeOffer2", offer2(3, 2, "5.00", true), {add("3", 1), add("3", 1), add("3", 2)},
                   {"3", "1.5", "3"}},
        // Free and prepaid lines stay free and join no group.
        BasketCase{"Offer2SkipsFreeAndPrepaid", offer2(2, 1, "5.00"), {addPrepaid("3"), addFree("3"), add("3"), add("3")},
                   {"0", "0", "2.5", "2.5"}}),
    [](const ::testing::TestParamInfo<BasketCase>& c) { return std::string(c.param.name); });

// The third 2-day line completes a group of three. The result names its row and the earlier rows
// repriced, 0 and 1.
TEST(OfferRules, RepricedRowsReported)
{
    Basket b(0, 0);
    const OfferSettings s = offer2(3, 2, "5.00");
    TransDat l;
    l.days = 2;
    l.price = cur("3");
    priceRentalLine(b, s, kMon, l, false);
    priceRentalLine(b, s, kMon, l, false);
    const AddedLine third = priceRentalLine(b, s, kMon, l, false);
    EXPECT_EQ(third.row, 2);
    EXPECT_EQ(third.repriced, (std::vector<int>{0, 1}));
    // 3 × 1.6667 = 5.0001: each line keeps the rounded group price, and the remainder is not
    // spread.
    EXPECT_EQ(b.subtotal(), cur("5.0001"));
    EXPECT_TRUE(b.offers().offer2Started);

    const TransDat gone = b.takeAt(0);
    // After row 0 goes, the two lines left form an incomplete group. Both return to 3, making the
    // subtotal 6, and both are reported as repriced.
    EXPECT_EQ(repriceAfterRemoval(b, s, gone), (std::vector<int>{0, 1}));
    EXPECT_EQ(b.subtotal(), cur("6"));
    // offer2Started stays set after the group breaks.
    EXPECT_TRUE(b.offers().offer2Started);
}

// The settings are read anew for every line: offer 4 switched on after
// offer 2 started in a basket applies to none of its further lines.
TEST(OfferRules, Offer4StopsOnceOffer2Started)
{
    Basket b(0, 0);
    TransDat l;
    l.price = cur("3");
    l.days = 2;
    priceRentalLine(b, offer2(3, 2, "5.00"), kMon, l, false);
    ASSERT_TRUE(b.offers().offer2Started);
    const OfferSettings both = offer2(3, 2, "5.00", true);
    // 1-day lines do not match OFFER2DAYS 2, and offer2Started keeps offer 4 from them, so both
    // stay at 3.
    l.days = 1;
    priceRentalLine(b, both, kMon, l, false);
    priceRentalLine(b, both, kMon, l, false);
    for (const TransDat& line : b.lines()) {
        EXPECT_FALSE(line.offer4Line);
        EXPECT_EQ(line.price, cur("3"));
    }
}

// A line added as free stays at 0.00. takeAt alone, without repriceAfterRemoval, clears
// freeRentalGiven and drops the pending points change.
TEST(OfferRules, RemovingTheFreeLineGivesTheFreeRentalBack)
{
    Basket b(0, 0);
    TransDat l;
    l.price = cur("2");
    l.freeRental = true;
    b.offers().freeRentalGiven = true;
    b.setPendingPoints({7, QStringLiteral("PTS"), 5, 2});
    priceRentalLine(b, OfferSettings(), kMon, l, false);
    EXPECT_EQ(b.line(0).price, Currency());
    b.takeAt(0);
    EXPECT_FALSE(b.offers().freeRentalGiven);
    EXPECT_FALSE(b.pendingPoints().has_value());
}

// Any sequence of adds and removals keeps the totals the sums of the lines,
// and every complete offer-2 group at the group price.
TEST(OfferRulesProperty, TotalsAndGroupsHold)
{
    // A fixed seed, so a failure's sequence and step numbers can be replayed.
    std::mt19937 rng(20260105);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int seq = 0; seq < 400; ++seq) {
        OfferSettings s;
        // One sequence in four makes Monday a half-price day.
        s.offer6On[1] = pick(0, 3) == 0;
        if (pick(0, 1)) {
            s.offer3X = pick(1, 3);
            s.offer3Y = pick(1, 2);
            s.offer3On[1] = pick(0, 3) != 0;
        }
        s.offer4Active = pick(0, 1);
        // Offer 2 is set up in about two sequences of three. Amounts and prices are drawn as raw
        // Currency units and can be 0.
        if (pick(0, 2)) {
            s.offer2Items = pick(1, 4);
            s.offer2Days = pick(1, 3);
            s.offer2Amount = Currency::fromUnits(pick(0, 120000));
            s.offer2On[1] = pick(0, 4) != 0;
        }
        // Each tax rate is either 0 or a value that is not round, so that the per-line tax
        // rounding is exercised.
        Basket b(pick(0, 1) ? 8.25 : 0.0, pick(0, 1) ? 7.12345 : 0.0);
        const int steps = pick(1, 30);
        for (int i = 0; i < steps; ++i) {
            // On a basket that is not empty, about one step in four removes a random row.
            if (!b.isEmpty() && pick(0, 3) == 0) {
                const TransDat gone = b.takeAt(pick(0, b.size() - 1));
                repriceAfterRemoval(b, s, gone);
            } else {
                TransDat l;
                l.price = Currency::fromUnits(pick(0, 80000));
                l.days = pick(1, 3);
                l.prepaidUsed = pick(0, 7) == 0;
                priceRentalLine(b, s, kMon, l, pick(0, 1));
            }

            Currency sum, t1, t2;
            int offer2Lines = 0;
            for (const TransDat& l : b.lines()) {
                sum += l.price;
                t1 += l.tax1;
                t2 += l.tax2;
                offer2Lines += l.offer2Line;
            }
            ASSERT_EQ(b.subtotal(), sum) << "sequence " << seq << " step " << i;
            ASSERT_EQ(b.tax1Total(), t1) << "sequence " << seq << " step " << i;
            ASSERT_EQ(b.tax2Total(), t2) << "sequence " << seq << " step " << i;
            // offer2Count must equal the number of lines flagged offer2Line, and the first
            // complete multiple of OFFER2ITEMS of them, in basket order, must be at the group
            // price. With 7 flagged lines and 3 items, 7 − 7 % 3 = 6 lines are checked.
            if (s.offer2Items > 0) {
                ASSERT_EQ(b.offers().offer2Count, offer2Lines) << "sequence " << seq << " step " << i;
                const int complete = offer2Lines - offer2Lines % s.offer2Items;
                int k = 0;
                for (const TransDat& l : b.lines()) {
                    if (l.offer2Line && ++k <= complete) {
                        ASSERT_EQ(l.price, s.offer2GroupPrice()) << "sequence " << seq << " step " << i;
                    }
                }
            }
        }
    }
}

} // namespace
