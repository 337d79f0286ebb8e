// Building a member's basket on a real store: the checks and questions of
// adding a rental item in their order, sold copies, prepaid rentals,
// products, removal and the customer display's texts.

#include "desk/rental/rentaldesk.h"
#include "desk/rental/tests/rentalfixture.h"

#include <gtest/gtest.h>

using namespace rk;
using namespace rk::rental;
using test::cur;

namespace {

// desk() builds a new desk for member 7 with the given prepaid count and display type, replacing
// any earlier one. add() scans into that desk, so desk() must run first.
class RentalDeskTest : public ::testing::Test, public test::RentalStore {
protected:
    RentalDesk& desk(int prepaid = 0, int displayType = 2)
    {
        m_desk = std::make_unique<RentalDesk>(store.session(), 7, prepaid, displayType);
        return *m_desk;
    }
    std::optional<AddResult> add(const char* ref) { return m_desk->addItem(QString::fromUtf8(ref), prompter); }

    test::ScriptedPaymentPrompter prompter;
    std::unique_ptr<RentalDesk> m_desk;
};

// One refusal: SQL run before the scan, the reference scanned, and the box caption, text and icon
// expected.
struct Refusal {
    const char* name;
    const char* setup; // SQL run first ("" for none)
    const char* ref;
    const char* caption;
    QString text;
    Icon icon;
};

TEST_F(RentalDeskTest, RefusalsLeaveTheBasketUnchanged)
{
    const Refusal cases[] = {
        {"unknown reference", "", "NOPE", "QuorVane", QStringLiteral("Item not in database?"), Icon::Question},
        {"copy out on rental", "UPDATE INVENTORY SET AVAIL = 'Due: 1/6/26 6:00 PM' WHERE FILMID = 2", "V2", "item",
         QStringLiteral("Rental item is not available"), Icon::Warning},
        {"copy sold", "UPDATE INVENTORY SET AVAIL = '**Sold**' WHERE FILMID = 2", "V2", "item", QStringLiteral("Rental item is not available"),
         Icon::Warning},
        {"same copy in other letter case", "", "v1", "QuorVane", QStringLiteral("Item has already been selected?"), Icon::Warning},
        {"category deleted", "UPDATE INVENTORY SET CATID = 99 WHERE FILMID = 2", "V2", "QuorVane",
         QStringLiteral("Invalid rental category assigned to film item!"), Icon::Question},
        {"no category", "UPDATE INVENTORY SET CATID = NULL WHERE FILMID = 2", "V2", "QuorVane",
         QStringLiteral("Invalid rental category assigned to film item!"), Icon::Question},
    };
    // Each case scans V1 first on a fresh store, so a refusal is checked against a basket that
    // already has a line; the letter case test relies on that V1.
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        test::RentalStore fresh;
        test::ScriptedPaymentPrompter p;
        if (*c.setup)
            fresh.store.exec(QString::fromUtf8(c.setup));
        RentalDesk d(fresh.store.session(), 7, 0, 2);
        ASSERT_TRUE(d.addItem(QStringLiteral("V1"), p));
        const money::Currency before = d.basket().total();
        p.boxes.clear();
        // "v1" is refused as a duplicate of V1, so references are matched without regard to letter
        // case.
        EXPECT_FALSE(d.addItem(QString::fromUtf8(c.ref), p));
        EXPECT_EQ(d.basket().size(), 1);
        EXPECT_EQ(d.basket().total(), before);
        // A refusal shows exactly one box and changes neither the basket's size nor its total.
        ASSERT_EQ(p.boxes.prompts().size(), 1);
        EXPECT_EQ(p.boxes.last().caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(p.boxes.last().text, c.text);
        EXPECT_EQ(p.boxes.last().icon, c.icon);
    }
}

TEST_F(RentalDeskTest, RentedLineCarriesPeriodDueMomentPriceAndTaxes)
{
    store.session().settings.taxRate1 = 5;
    store.session().settings.taxRate2 = 0;
    desk();
    // The queued period choice is index 2, the "3 days" period: due 2026-01-05 + 3 = 2026-01-08,
    // at 18:00.
    prompter.periods.push_back(2); // "3 days"
    // The spaces around "v3" are trimmed, and the line keeps the reference as typed.
    const auto r = add("  v3 ");
    ASSERT_TRUE(r);
    const TransDat& l = m_desk->basket().line(r->row);
    EXPECT_EQ(l.ref, QStringLiteral("v3"));
    EXPECT_EQ(l.title, QStringLiteral("Casablanca"));
    EXPECT_EQ(l.itemId, 3);
    EXPECT_EQ(l.days, 3);
    EXPECT_EQ(l.dueDate.date(), QDate(2026, 1, 8));
    EXPECT_EQ(l.dueDate.time(), QTime(18, 0));
    EXPECT_EQ(l.price, cur("5.00"));
    // 5.00 × 5% = 0.25, so the total is 5.25.
    EXPECT_EQ(l.tax1, cur("0.25"));
    EXPECT_EQ(m_desk->basket().total(), cur("5.25"));
    EXPECT_EQ(RentalDesk::daysText(l), QStringLiteral("3"));
    EXPECT_TRUE(prompter.boxes.prompts().isEmpty());
}

TEST_F(RentalDeskTest, QuestionsAndTheirAnswers)
{
    struct Case {
        const char* name;
        std::function<void(test::RentalStore&)> setup;
        QString question;
        const char* caption;
        Answer answer;
        bool added;
    };
    const Case cases[] = {
        {"title rented before, No", [](test::RentalStore& s) {
             s.store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, TRANSTYPE) VALUES (900, 7, '2025-06-01', 1)"));
             s.store.exec(QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, RETURNED) VALUES (900, 1, 1)"));
         }, QStringLiteral("Customer has rented a movie with this title previously. Issue anyway?"), "Quorvane", Answer::No, false},
        {"another copy of the title rented before, Yes", [](test::RentalStore& s) {
             // Copy 11's title "ALIEN" still counts as the same title as V1, so titles are
             // compared without letter case.
             s.addItem(11, "V11", "ALIEN", 3);
             s.store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, TRANSTYPE) VALUES (900, 7, '2025-06-01', 1)"));
             s.store.exec(QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, RETURNED) VALUES (900, 11, 1)"));
         }, QStringLiteral("Customer has rented a movie with this title previously. Issue anyway?"), "Quorvane", Answer::Yes, true},
        {"damaged copy, Yes", [](test::RentalStore& s) {
             s.store.exec(QStringLiteral("UPDATE INVENTORY SET STATE = 3 WHERE FILMID = 1"));
         }, QStringLiteral("This rental item is not active. Do you want to continue?"), "quorvane", Answer::Yes, true},
        {"coming soon, No", [](test::RentalStore& s) {
             s.store.exec(QStringLiteral("UPDATE INVENTORY SET STATE = 2 WHERE FILMID = 1"));
         }, QStringLiteral("This rental item is not active. Do you want to continue?"), "quorvane", Answer::No, false},
        {"another member reserved it today, No", [](test::RentalStore& s) {
             s.store.exec(QStringLiteral("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE) VALUES (5, 8, 1, '2026-01-06')"));
         }, text::reservedByOther(QDate(2026, 1, 6)), "item", Answer::No, false},
    };
    // Each case gets a fresh store and one queued answer, and the question must be exactly one
    // Yes/No box; the line is added only on Yes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RentalStore fresh;
        c.setup(fresh);
        test::ScriptedPaymentPrompter p;
        p.boxes.answer(c.answer);
        RentalDesk d(fresh.store.session(), 7, 0, 2);
        EXPECT_EQ(bool(d.addItem(QStringLiteral("V1"), p)), c.added);
        EXPECT_EQ(d.basket().size(), c.added ? 1 : 0);
        ASSERT_EQ(p.boxes.prompts().size(), 1);
        EXPECT_EQ(p.boxes.last().text, c.question);
        EXPECT_EQ(p.boxes.last().caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(p.boxes.last().buttons, Answer::Yes | Answer::No);
    }
}

TEST_F(RentalDeskTest, ReservationsInsideTheRentalSpanAreAskedAboutOwnOneDeletedAtOnce)
{
    // Another member's reservation after the due date asks nothing.
    store.exec(QStringLiteral("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE) VALUES (5, 8, 1, '2026-01-07')"));
    // The member's own reservation of copy 2 for tomorrow.
    store.exec(QStringLiteral("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE) VALUES (6, 7, 2, '2026-01-06')"));
    desk();
    // V1 is due 2026-01-06 18:00, so the other member's reservation on 01-07 falls outside the
    // rental and asks nothing.
    ASSERT_TRUE(add("V1")); // due 2026-01-06 18:00
    EXPECT_TRUE(prompter.boxes.prompts().isEmpty());

    prompter.boxes.answer(Answer::Yes);
    ASSERT_TRUE(add("V2"));
    EXPECT_EQ(prompter.boxes.last().text, text::reservedByMember(QDate(2026, 1, 6)));
    EXPECT_EQ(prompter.boxes.last().caption, QStringLiteral("item"));
    // On Yes, the member's own reservation is deleted as soon as the line is added, with no
    // checkout needed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESERVATIONS WHERE RESID = 6")), 0);
}

TEST_F(RentalDeskTest, CopyForSaleBecomesASaleLineWithoutPeriodOrPrepaidQuestion)
{
    addItem(20, "S1", "Old Film", 3, 1, "For Sale", "4.99");
    // The desk has 2 prepaid rentals, yet the sale line asks neither the prepaid question nor the
    // period.
    desk(2);
    const auto r = add("S1");
    ASSERT_TRUE(r);
    const TransDat& l = m_desk->basket().line(r->row);
    EXPECT_TRUE(l.sold);
    EXPECT_EQ(l.price, cur("4.99"));
    EXPECT_EQ(l.qty, 1);
    EXPECT_EQ(RentalDesk::dueText(l), QStringLiteral("**Sale"));
    EXPECT_EQ(RentalDesk::daysText(l), QString());
    EXPECT_TRUE(m_desk->hasSoldItem());
    EXPECT_EQ(prompter.periodWindows, 0);
    EXPECT_TRUE(prompter.boxes.prompts().isEmpty());
    // Display type 2 pads the name to 20; the second line puts "Sale" on the left and the price on
    // the right of 20.
    EXPECT_EQ(m_desk->display().line1, QStringLiteral("Old Film            "));
    EXPECT_EQ(m_desk->display().line2, QStringLiteral("Sale            4.99"));
}

TEST_F(RentalDeskTest, PrepaidRentalsAreCountedOnScreenAndNotStoredBeforeCheckout)
{
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET PRERENTALS = 2 WHERE SUBSID = 7"));
    desk(2);
    // One Yes for each of the two rentals; both lines become 0.00.
    prompter.boxes.answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(add("V1"));
    ASSERT_TRUE(add("V2"));
    EXPECT_EQ(prompter.boxes.texts(), QStringList({QStringLiteral("You have prepaid rentals. Do you want to use it?"), QStringLiteral("You have prepaid rentals. Do you want to use it?")}));
    EXPECT_EQ(m_desk->basket().line(0).price, cur("0"));
    EXPECT_EQ(m_desk->basket().line(1).price, cur("0"));
    EXPECT_EQ(m_desk->prepaid().used, 2);
    EXPECT_EQ(m_desk->prepaid().available(), 0);
    // None left: the third rental is not asked.
    ASSERT_TRUE(add("V3"));
    EXPECT_EQ(prompter.boxes.prompts().size(), 2);
    EXPECT_EQ(m_desk->basket().line(2).price, cur("3.00"));
    // The stored count stays 2: prepaid use lives only in the desk until checkout.
    EXPECT_EQ(count(QStringLiteral("SELECT PRERENTALS FROM SUBSCRIBERS WHERE SUBSID = 7")), 2);

    // Removing a prepaid line gives its rental back; a bought bundle counts
    // until it is removed.
    m_desk->removeLine(0);
    EXPECT_EQ(m_desk->prepaid().used, 1);
    m_desk->addPrepaid(5, cur("20"), cur("1"), cur("0"));
    // 2 − 1 used + 5 bought = 6.
    EXPECT_EQ(m_desk->prepaid().available(), 6);
    m_desk->removeLine(m_desk->basket().size() - 1);
    EXPECT_EQ(m_desk->prepaid().added, 0);
    // With the bundle removed, 2 − 1 = 1 is left; the total is V2's 0 plus V3's 3.00.
    EXPECT_EQ(m_desk->prepaid().available(), 1);
    EXPECT_EQ(m_desk->basket().total(), cur("3.00"));
}

TEST_F(RentalDeskTest, ProductLinesPriceChangesAndTheCustomerDisplay)
{
    store.session().settings.taxRate1 = 10;
    desk(0, 1);
    const int row = m_desk->addProduct(ProductChoice{1, QStringLiteral("p1"), QStringLiteral("Popcorn"), cur("1.50"), 3});
    const TransDat& l = m_desk->basket().line(row);
    // 3 × 1.50 = 4.50, and at 10% tax 0.45.
    EXPECT_EQ(l.price, cur("4.50"));
    EXPECT_EQ(l.tax1, cur("0.45"));
    EXPECT_EQ(l.kind, basket::kProductLine);
    // Display type 1: name in 10 and price in 10; the pole shows the subtotal first.
    EXPECT_EQ(m_desk->display().line1, QStringLiteral("Popcorn         4.50"));
    EXPECT_EQ(m_desk->poleTexts().line1, QStringLiteral("SubTotal:       4.50"));
    EXPECT_EQ(m_desk->poleTexts().line2, QStringLiteral("Popcorn         4.50"));

    m_desk->changePrice(row, cur("-2"));
    // The tax follows the new price's sign: −2 × 10% = −0.20, so the total is −2.20.
    EXPECT_EQ(m_desk->basket().line(row).tax1, cur("-0.20"));
    EXPECT_EQ(m_desk->basket().total(), cur("-2.20"));

    // Display type 2: name in 20, quantity in 5 and price in 15.
    RentalDesk other(store.session(), 7, 0, 2);
    other.addProduct(ProductChoice{1, QStringLiteral("P1"), QStringLiteral("Popcorn"), cur("1.50"), 2});
    EXPECT_EQ(other.poleTexts().line1, QStringLiteral("Popcorn             "));
    EXPECT_EQ(other.poleTexts().line2, QStringLiteral("2               3.00"));
    // At checkout the pole shows "Total:" padded to 10 and the amount right-aligned in 20 with two
    // decimals.
    EXPECT_EQ(poleAtCheckout(cur("12.5")).line1, QStringLiteral("Total:    "));
    EXPECT_EQ(poleAtCheckout(cur("12.5")).line2, QStringLiteral("               12.50"));
}

TEST_F(RentalDeskTest, OpeningMessages)
{
    EXPECT_EQ(reservedTodayMessage(store.db(), 7, QDate(2026, 1, 5)), QString());
    const char* titles[] = {"A", "B", "C"};
    const char* expected[] = {"The customer has 'A' reserved for today!",
                              "The customer has 'A' and 'B' reserved for today!",
                              "The customer has 'A', 'B' and 'C' reserved for today!"};
    // Reservations pile up one at a time: one title stands alone, two are joined by "and", and
    // three use a comma before the "and".
    for (int i = 0; i < 3; ++i) {
        addItem(30 + i, titles[i], titles[i], 3);
        store.exec(QStringLiteral("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE) VALUES (%1, 7, %2, "
                                  "'2026-01-05')").arg(40 + i).arg(30 + i));
        EXPECT_EQ(reservedTodayMessage(store.db(), 7, QDate(2026, 1, 5)), QString::fromUtf8(expected[i]));
    }
    EXPECT_EQ(currentRentalsMessage(3, 1), QStringLiteral("Current rentals: 3  Due rentals: 1"));
}

} // namespace

#include "desk/rental/rentalcommands.h"

namespace {

TEST(RentalEntry, ExpiredCardAndMembershipAreWarnedNotRefused)
{
    struct Case {
        const char* card;
        const char* membership;
        QStringList warnings;
    };
    const Case cases[] = {
        {"NULL", "NULL", {}},
        {"'2026-01-06'", "'2026-02-01'", {}},
        {"'2026-01-05'", "NULL", {kCardExpired}},
        {"NULL", "'2025-12-31'", {kMembershipExpired}},
        {"'2025-01-01'", "'2026-01-05'", {kCardExpired, kMembershipExpired}},
    };
    test::RentalStore s;
    for (const Case& c : cases) {
        // One store serves all cases; each case sets both columns, so no earlier date carries
        // over.
        s.store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET CCEXPIRY = %1, \"EXPIRY DATE\" = %2 WHERE SUBSID = 7")
                         .arg(QString::fromLatin1(c.card), QString::fromLatin1(c.membership)));
        // A card expiring on the day itself warns, one expiring the day after does not, and NULL
        // never warns; when both warn, the card comes first.
        EXPECT_EQ(entryWarnings(s.store.db(), 7, QDate(2026, 1, 5)), c.warnings) << c.card << " " << c.membership;
    }
}

} // namespace
