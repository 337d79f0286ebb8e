/*
 * Tests RentalCategoryStore against a TestStore database, and tests readCategoryForm,
 * categoryForm, defDays and defCharge directly. ScriptedPrompter supplies each answer and records
 * every prompt. Tests of committed work call store.reopen() before checking. The POINTS counter
 * columns are checked through the database's column catalogue.
 */
#include "catalogue/categories/rentalcategory.h"

#include "db/error.h"
#include "db/query.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <gtest/gtest.h>

using rk::catalogue::CategoryForm;
using rk::catalogue::RentalCategory;
using rk::catalogue::RentalCategoryStore;
using money::Currency;
using rk::Answer;
using rk::test::ScriptedPrompter;
using rk::test::TestStore;

namespace {

// Per the test comments below, fromUnits(9950) is 0.995, so there are 10000 units to one;
// cents(250) is fromUnits(25000), which is 2.50.
Currency cents(qint64 c) { return Currency::fromUnits(c * 100); }

int columnCount(TestStore& store, const QString& column)
{
    // TRIM makes the match ignore trailing blanks in the stored column name. The result is 1 when
    // the column exists and 0 when it does not.
    return store
        .scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'POINTS' "
                               "AND TRIM(RDB$FIELD_NAME) = '%1'")
                    .arg(column))
        .toInt();
}

void addMember(TestStore& store, int subsid)
{
    // Each member gets a SUBSCRIBERS row and a POINTS row, so POINTS has rows that an added
    // counter column must cover.
    store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID) VALUES (%1, 'M%1')").arg(subsid));
    store.exec(QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (%1, 0)").arg(subsid));
}

CategoryForm validForm()
{
    CategoryForm f;
    // The surrounding blanks check that the name is stored trimmed. The day prices run from 1.00
    // to 7.00, so day[i] equals cents(100 * (i + 1)).
    f.name = QStringLiteral("  New Release ");
    f.lateFee = QStringLiteral("2.50");
    for (int i = 0; i < 7; ++i)
        f.day[std::size_t(i)] = QStringLiteral("%1.00").arg(i + 1);
    f.weekend = QStringLiteral("4.75");
    f.defaultDays = QStringLiteral("3");
    return f;
}

class CategoryStoreTest : public ::testing::Test {
protected:
    TestStore store;
    ScriptedPrompter prompter;
    RentalCategoryStore categories{store.session()};
};

} // namespace

TEST_F(CategoryStoreTest, AddCreatesCounterColumnZeroForEveryMemberAndDeleteDropsIt)
{
    addMember(store, 1);
    addMember(store, 2);
    // The next key the generator gives is 7, so the category's counter column is A7.
    store.exec(QStringLiteral("SET GENERATOR GEN_MEDIACATEGORY_ID TO 6"));

    RentalCategory c;
    c.name = QStringLiteral("Weekly");
    c.scheme = 1; // whatever the caller holds, a new category prices by days
    const int catId = categories.add(c);
    EXPECT_EQ(catId, 7);

    store.reopen(); // committed, not only visible to this connection
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT SCHEME FROM MEDIACATEGORY WHERE CATID = 7")).toInt(), 2);
    // Both members that existed before the add get 0 from the UPDATE, and none is left null.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM POINTS WHERE A7 = 0")).toInt(), 2);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM POINTS WHERE A7 IS NULL")).toInt(), 0);
    // A member joining later gets the column's default.
    addMember(store, 3);
    // Member 3 joins after the add, so its 0 comes from the column's DEFAULT 0 rather than from
    // the UPDATE.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT A7 FROM POINTS WHERE SUBSID = 3")).toInt(), 0);

    prompter.answer(Answer::Ok);
    EXPECT_TRUE(categories.remove(7, prompter));
    // The confirmation names the category after a blank line and offers OK and Cancel.
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("QuorVane|Deleting Selected Rental Category!\n\nWeekly"));
    EXPECT_EQ(prompter.last().icon, rk::Icon::Question);
    EXPECT_EQ(prompter.last().buttons, Answer::Ok | Answer::Cancel);
    store.reopen();
    EXPECT_EQ(columnCount(store, QStringLiteral("A7")), 0);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM MEDIACATEGORY")).toInt(), 0);
}

TEST_F(CategoryStoreTest, DeleteCancelledKeepsRowAndColumnAndItemsKeepTheirCategory)
{
    const int catId = categories.add(RentalCategory{});
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, CATID) VALUES (1, 'R1', %1)").arg(catId));

    prompter.answer(Answer::Cancel);
    EXPECT_FALSE(categories.remove(catId, prompter));
    // After Cancel, the counter column is still present.
    EXPECT_EQ(columnCount(store, rk::catalogue::pointsColumn(catId)), 1);

    prompter.answer(Answer::Ok);
    EXPECT_TRUE(categories.remove(catId, prompter));
    // The item keeps the deleted category's CATID, because remove does not touch INVENTORY.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT CATID FROM INVENTORY WHERE FILMID = 1")).toInt(), catId);
}

TEST_F(CategoryStoreTest, CategoryWhoseCounterColumnIsMissingCanStillBeDeleted)
{
    // Category 40 is inserted directly, so it has no A40 column, and remove must skip dropping
    // one.
    store.exec(QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME) VALUES (40, 'Old')"));
    prompter.answer(Answer::Ok);
    EXPECT_TRUE(categories.remove(40, prompter));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM MEDIACATEGORY")).toInt(), 0);
}

TEST_F(CategoryStoreTest, FailedAddLeavesNeitherRowNorColumn)
{
    // A column of the next key already exists: the add fails as a whole.
    store.exec(QStringLiteral("SET GENERATOR GEN_MEDIACATEGORY_ID TO 4"));
    // With the generator at 4, the next key is 5. A5 already exists, so the ALTER inside add
    // throws before the commit.
    store.exec(QStringLiteral("ALTER TABLE POINTS ADD A5 INTEGER"));
    EXPECT_THROW(categories.add(RentalCategory{}), db::Error);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM MEDIACATEGORY")).toInt(), 0);
}

TEST_F(CategoryStoreTest, StoresAndReadsBackEveryEditedValue)
{
    RentalCategory c;
    // Goes through readCategoryForm first, so the stored values are the parsed, trimmed ones.
    ASSERT_TRUE(rk::catalogue::readCategoryForm(validForm(), c, prompter));
    const int catId = categories.add(c);

    RentalCategory read = *categories.find(catId);
    EXPECT_EQ(read.name, QStringLiteral("New Release"));
    EXPECT_EQ(read.lateFee, cents(250));
    EXPECT_EQ(read.day[0], cents(100));
    EXPECT_EQ(read.day[6], cents(700));
    EXPECT_EQ(read.weekend, cents(475));
    EXPECT_EQ(read.defaultt, 3);
    // PRICE and DURATION are not in the dialog; they keep the defaults of a new RentalCategory,
    // fromInt(1) and 1.
    EXPECT_EQ(read.price, cents(100)); // defaults of a new row
    EXPECT_EQ(read.duration, 1);

    read.name = QStringLiteral("Catalog");
    read.day[2] = cents(199);
    read.defaultt = 5;
    // The update changes one day price, the name and the default days, and the read-back must show
    // all three.
    categories.update(read);
    const RentalCategory again = *categories.find(catId);
    EXPECT_EQ(again.name, QStringLiteral("Catalog"));
    EXPECT_EQ(again.day[2], cents(199));
    EXPECT_EQ(again.defaultt, 5);
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

TEST_F(CategoryStoreTest, AssignReachesOnlyItemsWithoutCategory)
{
    store.exec(QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME) VALUES (3, 'Three')"));
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, CATID) VALUES (1, 'R1', NULL)"));
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, CATID) VALUES (2, 'R2', -1)"));
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, CATID) VALUES (3, 'R3', 0)"));
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, CATID) VALUES (4, 'R4', 99)"));
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, CATID) VALUES (5, 'R5', 1)"));

    // After No, nothing is changed and nullopt is returned; the prompt asks with Yes and No
    // buttons.
    prompter.answer(Answer::No);
    EXPECT_EQ(categories.assignToItemsWithout(3, prompter), std::nullopt);
    EXPECT_EQ(prompter.last().brief(),
              QStringLiteral("Quorvane|Are you sure you want to assign this rental category to all items without a "
                             "rental category?"));
    EXPECT_EQ(prompter.last().buttons, Answer::Yes | Answer::No);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM INVENTORY WHERE CATID = 3")).toInt(), 0);

    prompter.answer(Answer::Yes);
    // Only the null and -1 items change. CATIDs 0, 99 and 1 stay, so the result is 2 and the list
    // reads 3, 3, 0, 99, 1.
    EXPECT_EQ(categories.assignToItemsWithout(3, prompter), 2);
    QStringList cats;
    db::Query q(store.db(), QStringLiteral("SELECT CATID FROM INVENTORY ORDER BY FILMID"));
    q.exec();
    while (q.next())
        cats << q.text(QStringLiteral("CATID"));
    EXPECT_EQ(cats, (QStringList{"3", "3", "0", "99", "1"}));
}

TEST(CategoryForm, ChecksInOrderAndLeavesCategoryUntouchedOnFailure)
{
    struct Case {
        const char* what;
        std::function<void(CategoryForm&)> change;
        QString expected; // "caption|text"
    };
    // The blank-name case also sets the days to 0, so the single prompt shows the name is checked
    // first. Empty and fractional days fail as not a number, while zero and negative days get the
    // zero message.
    const Case cases[] = {
        {"blank name", [](CategoryForm& f) { f.name = QStringLiteral("   "); f.defaultDays = QStringLiteral("0"); },
         QStringLiteral("QuorVane|Name field is blank!")},
        {"zero days", [](CategoryForm& f) { f.defaultDays = QStringLiteral("0"); },
         QStringLiteral("QuorVane|Rental time cannot be zero!")},
        {"negative days", [](CategoryForm& f) { f.defaultDays = QStringLiteral("-2"); },
         QStringLiteral("QuorVane|Rental time cannot be zero!")},
        {"days not a number", [](CategoryForm& f) { f.defaultDays = QStringLiteral("three"); },
         QStringLiteral("QuorVane|'three' is not a valid number of days!")},
        {"days empty", [](CategoryForm& f) { f.defaultDays = QString(); },
         QStringLiteral("QuorVane|'' is not a valid number of days!")},
        {"days with a fraction", [](CategoryForm& f) { f.defaultDays = QStringLiteral("2.5"); },
         QStringLiteral("QuorVane|'2.5' is not a valid number of days!")},
        {"price not a number", [](CategoryForm& f) { f.day[3] = QStringLiteral("4,x"); },
         QStringLiteral("Quorvane|Invalid amount entered!")},
        {"late fee emptied", [](CategoryForm& f) { f.lateFee = QString(); },
         QStringLiteral("Quorvane|Invalid amount entered!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompter prompter;
        CategoryForm form = validForm();
        c.change(form);
        RentalCategory cat;
        cat.name = QStringLiteral("unchanged");
        EXPECT_FALSE(rk::catalogue::readCategoryForm(form, cat, prompter));
        // Exactly one prompt per case shows that checking stops at the first refusal. The
        // unchanged name shows that `into` is untouched when a case is refused.
        ASSERT_EQ(prompter.prompts().size(), 1);
        EXPECT_EQ(prompter.last().brief(), c.expected);
        EXPECT_EQ(prompter.last().icon, rk::Icon::Warning);
        EXPECT_EQ(cat.name, QStringLiteral("unchanged"));
    }
}

TEST(CategoryForm, EightDefaultDaysAcceptedWithoutDefaultDaysOrCharge)
{
    ScriptedPrompter prompter;
    CategoryForm form = validForm();
    // The blanks are trimmed, and 8 passes because only zero or fewer days are refused. Since 8 is
    // outside 1 to 7, there is no default period and no default charge.
    form.defaultDays = QStringLiteral(" 8 ");
    RentalCategory c;
    ASSERT_TRUE(rk::catalogue::readCategoryForm(form, c, prompter));
    EXPECT_TRUE(prompter.prompts().isEmpty());
    EXPECT_EQ(c.defaultt, 8);
    EXPECT_EQ(rk::catalogue::defDays(c), std::nullopt);
    EXPECT_EQ(rk::catalogue::defCharge(c), std::nullopt);
}

// Renaming a category does not round its amounts to what the boxes show.
TEST(CategoryForm, AmountsLeftAsShownKeepEveryDecimal)
{
    ScriptedPrompter prompter;
    RentalCategory c;
    c.name = QStringLiteral("New Releases");
    c.defaultt = 1;
    // 0.995 shows as 1.00 in its box. Submitting the texts unchanged must keep 9950 units rather
    // than 10000.
    c.lateFee = Currency::fromUnits(9950);   // 0.995, shown as 1.00
    c.day[2] = Currency::fromUnits(12345);   // 1.2345
    CategoryForm form = rk::catalogue::categoryForm(c);
    form.name = QStringLiteral("New releases");
    RentalCategory read = c;
    ASSERT_TRUE(rk::catalogue::readCategoryForm(form, read, prompter));
    EXPECT_EQ(read.lateFee, Currency::fromUnits(9950));
    EXPECT_EQ(read.day[2], Currency::fromUnits(12345));
    // Once the text differs from what was shown, the typed value is taken: "1.10" becomes 11000
    // units.
    form.lateFee = QStringLiteral("1.10");
    ASSERT_TRUE(rk::catalogue::readCategoryForm(form, read, prompter));
    EXPECT_EQ(read.lateFee, Currency::fromUnits(11000));
}

TEST(CategoryForm, DefaultDaysAndChargeFollowTheScheme)
{
    RentalCategory c;
    for (int i = 0; i < 7; ++i)
        c.day[std::size_t(i)] = cents(100 * (i + 1));
    c.price = cents(999);
    c.duration = 4;

    struct Case { int scheme; int defaultt; std::optional<int> days; std::optional<Currency> charge; };
    // Under scheme 2, DEFAULTT 3 gives 3 days and day[2], 300 cents, while DEFAULTT 0 and 8 give
    // nothing. Under scheme 1, DURATION 4 and PRICE 999 are returned whatever DEFAULTT is.
    const Case cases[] = {
        {2, 1, 1, cents(100)}, {2, 3, 3, cents(300)}, {2, 7, 7, cents(700)},
        {2, 0, std::nullopt, std::nullopt}, {2, 8, std::nullopt, std::nullopt},
        {1, 3, 4, cents(999)}, {1, 8, 4, cents(999)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "scheme " << k.scheme << " defaultt " << k.defaultt);
        c.scheme = k.scheme;
        c.defaultt = k.defaultt;
        EXPECT_EQ(rk::catalogue::defDays(c), k.days);
        EXPECT_EQ(rk::catalogue::defCharge(c), k.charge);
    }
}

// A refused amount names its box, and the dialog learns which box it was.
TEST(CategoryForm, ARefusalSaysWhichBox)
{
    ScriptedPrompter prompter;
    CategoryForm form = rk::catalogue::categoryForm(RentalCategory{});
    form.name = QStringLiteral("Games");
    // Day index 2 is the "3 Days" box, so the fault carries day 2 and the message detail names
    // that label.
    form.day[2] = QStringLiteral("3,5x");
    RentalCategory c;
    rk::catalogue::CategoryFault fault;
    EXPECT_FALSE(rk::catalogue::readCategoryForm(form, c, prompter, &fault));
    EXPECT_EQ(fault.box, rk::catalogue::CategoryBox::Day);
    EXPECT_EQ(fault.day, 2);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Invalid amount entered!"));
    EXPECT_EQ(prompter.last().detail, QStringLiteral("In \"3 Days\"."));
}
