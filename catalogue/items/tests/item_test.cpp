// Rental items: the dialog's checks, save-and-copy, the default price,
// the commands and the look-ups.

#include "catalogue/items/itempick.h"
#include "catalogue/items/itemsearch.h"
#include "catalogue/items/scannedreference.h"
#include "itemfixture.h"

using namespace itemtest;
using rk::catalogue::ItemDialogMode;
using rk::catalogue::ItemScope;
using rk::catalogue::ItemSearchField;
using rk::Answer;
using rk::Icon;

namespace {

// The duplicate-reference refusal, expected from both validate and saveAndAddCopy below.
const QString kExists = QStringLiteral("The 'reference' field already exists!");
// The refusal that both single and mass delete give while a copy is out.
const QString kRentedOut = QStringLiteral("Item has been rented out to a customer! Item cannot be deleted!");

} // namespace

// Fixture classes over ItemStore, which supplies the session, the database and helpers such as
// addCategory, addItem, count and rentOut.
class ItemChecks : public ItemStore {};

// Each case breaks one or more checks and expects exactly one message, so validate must stop at
// its first failing check.
TEST_F(ItemChecks, OkRunsTheChecksInOrderAndShowsOnlyTheFirstFailure)
{
    const int cat = addCategory(QStringLiteral("New"));
    addItem(QStringLiteral("AB-1"), QStringLiteral("Heat"), cat);

    struct Case {
        const char* name;
        QString ref;
        std::optional<int> catId;
        int state;
        std::optional<money::Currency> sellPrice;
        QString expected; // empty: accepted
    };
    const auto price = money::Currency::fromInt(5);
    // Several cases break more than one check to pin the order. The blank reference also lacks a
    // category and a price. "AB-1" is both a duplicate and for sale without a price, yet only the
    // price message shows. A category id with no row counts as none.
    const Case cases[] = {
        {"blank reference beats everything", QStringLiteral("   "), std::nullopt, 1, std::nullopt,
         QStringLiteral("The 'reference' field is blank")},
        {"no category", QStringLiteral("X1"), std::nullopt, 1, std::nullopt,
         QStringLiteral("The 'rental category' field is blank")},
        {"deleted category counts as none", QStringLiteral("X1"), 999, 0, std::nullopt,
         QStringLiteral("The 'rental category' field is blank")},
        {"for sale without price", QStringLiteral("AB-1"), cat, 1, std::nullopt,
         QStringLiteral("This rental item has been marked for sale the selling price must be valid")},
        {"for sale at zero", QStringLiteral("X1"), cat, 1, money::Currency(),
         QStringLiteral("This rental item has been marked for sale the selling price must be valid")},
        {"reference differing only in letter case", QStringLiteral(" ab-1 "), cat, 0, std::nullopt, kExists},
        // Beyond the column: the program's message, before any lookup.
        {"reference of 61 characters", QString(61, QLatin1Char('9')), cat, 0, std::nullopt,
         QStringLiteral("The 'reference' field holds at most 60 characters")},
        {"accepted", QStringLiteral(" X1 "), cat, 1, price, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh editor per case, so nothing carries over from the previous one.
        ItemEditor editor = ItemEditor::newItem(session());
        editor.item().ref = c.ref;
        editor.item().catId = c.catId;
        editor.item().state = c.state;
        editor.item().sellPrice = c.sellPrice;
        rk::test::ScriptedPrompter p;
        // validate returns true exactly when the case expects no message.
        EXPECT_EQ(editor.validate(p), c.expected.isEmpty());
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(p.prompts().isEmpty());
            // " X1 " was trimmed and stored back into the record on acceptance.
            EXPECT_EQ(editor.item().ref, QStringLiteral("X1")); // trimmed and written back
        } else {
            ASSERT_EQ(p.prompts().size(), 1);
            EXPECT_EQ(p.last().caption, QStringLiteral("Quorvane"));
            EXPECT_EQ(p.last().text, c.expected);
        }
    }
}

// In Edit mode the duplicate check ignores the item's own row but still compares other items'
// references without regard to letter case.
TEST_F(ItemChecks, EditKeepsItsOwnReferenceButNotAnotherItemsInAnyCase)
{
    const int cat = addCategory(QStringLiteral("New"));
    const int a = addItem(QStringLiteral("A-1"), QStringLiteral("Heat"), cat);
    addItem(QStringLiteral("B-1"), QStringLiteral("Ran"), cat);

    auto editor = ItemEditor::existing(session(), a, ItemDialogMode::Edit);
    ASSERT_TRUE(editor);
    rk::test::ScriptedPrompter p;
    // The item's own reference in another letter case passes.
    editor->item().ref = QStringLiteral("a-1");
    EXPECT_TRUE(editor->validate(p));
    // "b-1" belongs to the other item, so it is refused.
    editor->item().ref = QStringLiteral("b-1");
    EXPECT_FALSE(editor->validate(p));
    EXPECT_EQ(p.texts(), QStringList{kExists});
}

// saveAndAddCopy saves the current record, then puts the editor on an unsaved copy of it.
TEST_F(ItemChecks, SaveAndAddCopySavesTheNewItemAndOpensAnUnsavedCopy)
{
    const int cat = addCategory(QStringLiteral("New"));
    ItemEditor editor = ItemEditor::newItem(session());
    ItemRecord& it = editor.item();
    it.ref = QStringLiteral(" HEAT-1 ");
    it.title = QStringLiteral("Heat");
    it.catId = cat;
    // Saved as Damaged, which the store holds as 3.
    it.state = int(rk::catalogue::ItemState::Damaged);
    it.actors = QStringLiteral("Al Pacino, Robert De Niro");
    it.format = 2;
    it.group = QStringLiteral("Catalog");
    it.sellPrice = money::Currency::fromInt(3);

    rk::test::ScriptedPrompter p;
    ASSERT_TRUE(editor.saveAndAddCopy(p));
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral("Last record saved and new one added!")});
    // The confirmation carries an empty caption.
    EXPECT_EQ(p.last().caption, QString());

    // The first copy is in the table, under a generated key.
    ASSERT_EQ(count(), 1);
    // Only one row exists, so the scalar reads the saved copy; its key comes from the generator,
    // so only a positive value is checked.
    const int savedId = store.scalar(QStringLiteral("SELECT FILMID FROM INVENTORY")).toInt();
    EXPECT_GT(savedId, 0);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT REF FROM INVENTORY")).toString(), QStringLiteral("HEAT-1"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT STATE FROM INVENTORY")).toInt(), 3);

    // The dialog now stands on a new copy: same data, "Active", "Available".
    const ItemRecord& copy = editor.item();
    EXPECT_TRUE(copy.isNew());
    EXPECT_EQ(copy.ref, QStringLiteral("HEAT-1"));
    EXPECT_EQ(copy.title, QStringLiteral("Heat"));
    EXPECT_EQ(copy.actors, QStringLiteral("Al Pacino, Robert De Niro"));
    EXPECT_EQ(copy.format, 2);
    EXPECT_EQ(copy.group, QStringLiteral("Catalog"));
    // The copy starts Active and Available, whatever state the saved record had.
    EXPECT_EQ(copy.state, int(rk::catalogue::ItemState::Active));
    EXPECT_EQ(copy.avail, QStringLiteral("Available"));

    // Unchanged, it is a duplicate for "Ok" and for another "Save and add copy...".
    p.clear();
    // The copy still carries "HEAT-1", so both Ok and another copy are refused and the count stays
    // at 1.
    EXPECT_FALSE(editor.validate(p));
    EXPECT_FALSE(editor.saveAndAddCopy(p));
    EXPECT_EQ(p.texts(), (QStringList{kExists, kExists}));
    EXPECT_EQ(count(), 1);

    // With its own reference it is posted as a second item.
    p.clear();
    // Its own reference makes it valid, and save then writes the second row.
    editor.item().ref = QStringLiteral("HEAT-2");
    ASSERT_TRUE(editor.validate(p));
    editor.save();
    EXPECT_EQ(count(QStringLiteral("TITLE = 'Heat' AND AVAIL = 'Available'")), 2);
}

// itemPricing gives the rent for the category's default days under either pricing scheme. A
// missing category gives nothing, and a deleted one gives a zero amount.
TEST_F(ItemChecks, DefaultPriceIsTheDayOfTheDefaultDaysWhateverTheScheme)
{
    // Going by the expected values, the second argument is the default days and the third is the
    // scheme.
    const int byDays = addCategory(QStringLiteral("Weekly"), 3, 2);
    const int fixed = addCategory(QStringLiteral("Fixed"), 3, 1);
    const int odd = addCategory(QStringLiteral("Odd"), 9, 2);

    struct Case {
        const char* name;
        std::optional<int> catId;
        std::optional<money::Currency> rent;
        std::optional<int> days;
        QString category;
    };
    // Both three-day categories expect this same amount, although one uses scheme 2 and the other
    // scheme 1.
    const auto day3 = money::Currency::fromUnits(32500);
    // Nine default days yield no rent but still report 9. No category and category 0 yield no
    // rent, no days and no name. Id 4711 has no row and gives a zero amount and 0 days.
    const Case cases[] = {
        {"scheme 2", byDays, day3, 3, QStringLiteral("Weekly")},
        {"scheme 1 ignores PRICE", fixed, day3, 3, QStringLiteral("Fixed")},
        {"default days beyond 7", odd, std::nullopt, 9, QStringLiteral("Odd")},
        {"no category", std::nullopt, std::nullopt, std::nullopt, QString()},
        {"category 0", 0, std::nullopt, std::nullopt, QString()},
        {"category that is gone", 4711, money::Currency(), 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rk::catalogue::ItemPricing p = rk::catalogue::itemPricing(db(), c.catId);
        EXPECT_EQ(p.rent, c.rent);
        EXPECT_EQ(p.days, c.days);
        EXPECT_EQ(p.category, c.category);
    }
}

// Opening rental categories needs ModUsers unless password checking is off; categoriesClosed
// writes the chosen category back.
TEST_F(ItemChecks, RentCategoriesNeedsTheManageUsersRight)
{
    ItemEditor editor = ItemEditor::newItem(session());
    rk::test::ScriptedPrompter p;
    // The fixture's login holds the right, so the first try passes without a prompt.
    EXPECT_TRUE(editor.mayOpenCategories(p));
    session().login.rights[int(rk::Right::ModUsers)] = false;
    // Without the right, the editor refuses with one information message.
    EXPECT_FALSE(editor.mayOpenCategories(p));
    ASSERT_EQ(p.prompts().size(), 1);
    EXPECT_EQ(p.last().brief(), QStringLiteral("QuorVane|You do not have rights to access rental categories!"));
    EXPECT_EQ(p.last().icon, Icon::Information);
    // With password checking off, the missing right no longer blocks.
    session().settings.passwordChecking = false;
    EXPECT_TRUE(editor.mayOpenCategories(p));

    // A closed window with no choice leaves the category empty; an id sets it.
    editor.categoriesClosed(std::nullopt);
    EXPECT_FALSE(editor.item().catId);
    editor.categoriesClosed(7);
    EXPECT_EQ(editor.item().catId, 7);
}

class ItemCommands : public ItemStore {};

// Each accepted dialog asks whether to add another item; a cancelled dialog ends the loop without
// asking.
TEST_F(ItemCommands, NewItemRepeatsWhileAnsweredYes)
{
    const int cat = addCategory(QStringLiteral("New"));
    ScriptedItemUi ui;
    QStringList refsOffered;
    // Records the suggested reference before filling in the required fields.
    ui.dialog = [&](ItemEditor& e) {
        refsOffered << e.item().ref;
        if (refsOffered.size() == 3)
            return false; // the third is cancelled: no question
        e.item().title = QStringLiteral("Title %1").arg(refsOffered.size());
        e.item().catId = cat;
        e.item().format = 1;
        return e.validate(ui.prompter);
    };
    // Two Yes answers are queued for the two questions that follow the two saved items.
    ui.prompter.answer(Answer::Yes).answer(Answer::Yes);
    rk::catalogue::runNewItems(session(), ui);

    // The third dialog was shown but cancelled, so only two questions were asked.
    EXPECT_EQ(ui.dialogsShown, 3);
    EXPECT_EQ(ui.prompter.texts(), (QStringList{QStringLiteral("Add another rental item?"),
                                                QStringLiteral("Add another rental item?")}));
    EXPECT_EQ(ui.prompter.last().caption, QStringLiteral("Quorvane"));
    // The suggestion follows the key generator.
    EXPECT_EQ(refsOffered, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // Both saved rows got format 1 from the dialog, plus state 0, Available and no group.
    EXPECT_EQ(count(QStringLiteral("FORMAT = 1 AND STATE = 0 AND AVAIL = 'Available' AND \"GROUP\" IS NULL")), 2);
    // Only two rows were written, with keys up to 2.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT MAX(FILMID) FROM INVENTORY")).toInt(), 2);
}

// The edit dialog shows the title's copy count; OK writes the changes and cancel writes nothing.
TEST_F(ItemCommands, EditShowsTheCopyCountAndPostsOnOk)
{
    const int cat = addCategory(QStringLiteral("New"));
    const int heat = addItem(QStringLiteral("H1"), QStringLiteral("Heat"), cat);
    addItem(QStringLiteral("H2"), QStringLiteral("Heat"), cat);
    const int ran = addItem(QStringLiteral("R1"), QStringLiteral("Ran"), cat);
    // "RAN" differs from "Ran" in letter case, so Ran counts only one copy while Heat counts two.
    addItem(QStringLiteral("R2"), QStringLiteral("RAN"), cat);

    ScriptedItemUi ui;
    QStringList counts;
    ui.dialog = [&](ItemEditor& e) {
        counts << e.copyCountText();
        e.item().location = QStringLiteral("Shelf 4");
        return true;
    };
    // Picks are used one per run: Heat first, then Ran.
    ui.picks = {heat, ran};
    rk::catalogue::runEditItem(session(), ui);
    rk::catalogue::runEditItem(session(), ui);
    EXPECT_EQ(counts, (QStringList{QStringLiteral("There are 2 items with this title."),
                                   QStringLiteral("There is only 1 item with this title.")}));
    EXPECT_EQ(count(QStringLiteral("LOCATION = 'Shelf 4'")), 2);
    // Edit picks from all items, not only those for sale.
    EXPECT_EQ(ui.pickedScopes, (QList<ItemScope>{ItemScope::All, ItemScope::All}));

    // Cancel writes nothing.
    ui.dialog = [](ItemEditor& e) {
        e.item().location = QStringLiteral("Back room");
        return false;
    };
    ui.picks = {heat};
    rk::catalogue::runEditItem(session(), ui);
    // The location set before cancelling never reaches the store.
    EXPECT_EQ(count(QStringLiteral("LOCATION = 'Back room'")), 0);
}

// A rental saved while the dialog is open must survive the edit, because only the fields the
// dialog changed are written.
TEST_F(ItemCommands, EditLeavesTheRentalColumnsToTheRentals)
{
    const int cat = addCategory(QStringLiteral("New"));
    const int heat = addItem(QStringLiteral("H1"), QStringLiteral("Heat"), cat);
    ScriptedItemUi ui;
    ui.dialog = [&](ItemEditor& e) {
        // Rented at another counter while the dialog is open.
        store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Due: 2026-01-07', LASTRENTED = '2026-01-05'"));
        e.item().title = QStringLiteral("Heat (1995)");
        return true;
    };
    ui.picks = {heat};
    rk::catalogue::runEditItem(session(), ui);
    // The new title is stored, and AVAIL and LASTRENTED keep the rental's values.
    EXPECT_EQ(count(QStringLiteral("TITLE = 'Heat (1995)' AND AVAIL = 'Due: 2026-01-07' AND LASTRENTED IS NOT NULL")),
              1);
}

// Delete refuses an item that is rented out and otherwise asks before deleting.
TEST_F(ItemCommands, DeleteIsRefusedWhileRentedOut)
{
    const int out = addItem(QStringLiteral("O1"), QStringLiteral("Out"));
    const int shelf = addItem(QStringLiteral("S1"), QStringLiteral("Shelf"));
    rentOut(out);

    ScriptedItemUi ui;
    ui.picks = {out};
    rk::catalogue::runDeleteItem(session(), ui);
    EXPECT_EQ(ui.prompter.texts(), QStringList{kRentedOut});
    EXPECT_EQ(ui.prompter.last().caption, QStringLiteral("Quorvane"));
    EXPECT_EQ(ui.prompter.last().icon, Icon::Warning);
    // Refused: no question is asked and both rows stay.
    EXPECT_EQ(count(), 2);

    ui.prompter.clear();
    ui.picks = {shelf, shelf};
    // The first run is answered No, the second Yes.
    ui.prompter.answer(Answer::No).answer(Answer::Yes);
    rk::catalogue::runDeleteItem(session(), ui);
    EXPECT_EQ(count(), 2);
    rk::catalogue::runDeleteItem(session(), ui);
    EXPECT_EQ(ui.prompter.texts(), (QStringList{QStringLiteral("Are you sure you want to delete the selected rental item?"),
                                                QStringLiteral("Are you sure you want to delete the selected rental item?"),
                                                QStringLiteral("Item deleted successfully!")}));
    // The confirmation's caption is spelt "QuorVane", unlike the refusal's "Quorvane"; the test
    // pins each exactly.
    EXPECT_EQ(ui.prompter.prompts()[0].caption, QStringLiteral("QuorVane"));
    EXPECT_EQ(count(), 1);
}

// Mass delete removes every item whose title equals the picked item's title exactly, letter case
// included.
TEST_F(ItemCommands, MassDeleteRemovesExactlyTheSameTitle)
{
    const int a = addItem(QStringLiteral("A1"), QStringLiteral("Alien"));
    addItem(QStringLiteral("A2"), QStringLiteral("Alien"));
    addItem(QStringLiteral("A3"), QStringLiteral("ALIEN"));
    addItem(QStringLiteral("A4"), QStringLiteral("Aliens"));

    ScriptedItemUi ui;
    ui.picks = {a};
    ui.prompter.answer(Answer::Yes);
    rk::catalogue::runMassDeleteTitle(session(), ui);
    // The run first prompts for an item of the title, then asks for confirmation, then reports
    // success.
    EXPECT_EQ(ui.prompter.texts(), (QStringList{QStringLiteral("Select an item with this title"),
                                                QStringLiteral("Are you sure you want to delete all items with this title?"),
                                                QStringLiteral("Item(s) deleted successfully!")}));
    EXPECT_EQ(ui.prompter.prompts()[1].caption, QStringLiteral("Quorvane"));
    EXPECT_EQ(count(QStringLiteral("TITLE = 'Alien'")), 0);
    EXPECT_EQ(count(), 2); // "ALIEN" and "Aliens" stay
}

// One copy of the title being out blocks deleting all its copies, and no confirmation is asked.
TEST_F(ItemCommands, MassDeleteIsRefusedAsAWholeWhileACopyIsOut)
{
    const int a = addItem(QStringLiteral("A1"), QStringLiteral("Alien"));
    const int b = addItem(QStringLiteral("A2"), QStringLiteral("Alien"));
    rentOut(b);
    // A copy of another title that is out does not matter.
    const int other = addItem(QStringLiteral("B1"), QStringLiteral("Blade Runner"));
    rentOut(other);

    ScriptedItemUi ui;
    ui.picks = {a};
    rk::catalogue::runMassDeleteTitle(session(), ui);
    EXPECT_EQ(ui.prompter.texts(), (QStringList{QStringLiteral("Select an item with this title"), kRentedOut}));
    EXPECT_EQ(ui.prompter.last().icon, Icon::Warning);
    // Both copies stay, including the one on the shelf.
    EXPECT_EQ(count(QStringLiteral("TITLE = 'Alien'")), 2);

    // Once returned, the title goes.
    store.exec(QStringLiteral("UPDATE FILMLOG SET RETURNED = 1"));
    ui.prompter.clear();
    ui.picks = {a};
    ui.prompter.answer(Answer::Yes);
    rk::catalogue::runMassDeleteTitle(session(), ui);
    // Once every rental log row is marked returned, both copies go and Blade Runner stays.
    EXPECT_EQ(count(QStringLiteral("TITLE = 'Alien'")), 0);
    EXPECT_EQ(count(), 1);
}

// Movie search opens the chosen item in MovieSearch mode, where the format stays locked and no
// copy count is shown.
TEST_F(ItemCommands, MovieSearchEditsTheChosenItemWithoutTouchingItsFormat)
{
    const int cat = addCategory(QStringLiteral("New"));
    ItemRecord game;
    game.ref = QStringLiteral("G1");
    game.title = QStringLiteral("Tetris");
    game.catId = cat;
    game.format = 2;
    game.state = 3;
    // saveItem fills game.filmId, which the scripted search then returns.
    rk::catalogue::saveItem(db(), game, game);

    ScriptedItemUi ui;
    ui.searches = {game.filmId};
    ui.dialog = [](ItemEditor& e) {
        // Inside the dialog: MovieSearch mode, a locked format, no copy count, and the saved state
        // 3.
        EXPECT_EQ(e.mode(), ItemDialogMode::MovieSearch);
        EXPECT_FALSE(e.formatEditable());
        EXPECT_TRUE(e.copyCountText().isEmpty());
        EXPECT_EQ(e.item().state, 3);
        e.item().state = 0;
        return true;
    };
    rk::catalogue::runMovieSearch(session(), ui);
    // The state change is saved and format 2 is untouched.
    EXPECT_EQ(count(QStringLiteral("FORMAT = 2 AND STATE = 0")), 1);

    // Cancelled search: no dialog.
    rk::catalogue::runMovieSearch(session(), ui);
    // The second run has no queued search result and opens no dialog.
    EXPECT_EQ(ui.dialogsShown, 1);
}

// An id with no row is reported as "Record not found" by both edit and delete, before any dialog
// opens.
TEST_F(ItemCommands, AnItemGoneMeanwhileIsReportedNotFound)
{
    ScriptedItemUi ui;
    ui.picks = {4711, 4711};
    rk::catalogue::runEditItem(session(), ui);
    rk::catalogue::runDeleteItem(session(), ui);
    EXPECT_EQ(ui.prompter.texts(), (QStringList{QStringLiteral("Record not found"), QStringLiteral("Record not found")}));
    EXPECT_EQ(ui.dialogsShown, 0);
}

class ItemLookups : public ItemStore {};

// The picker trims the reference and ignores letter case, and the ForSale scope finds only state
// 1.
TEST_F(ItemLookups, PickerFindsAReferenceInAnyLetterCaseWithinItsScope)
{
    const int active = addItem(QStringLiteral("Ab-7"), QStringLiteral("Heat"), std::nullopt, 0);
    const int forSale = addItem(QStringLiteral("Cd-8"), QStringLiteral("Ran"), std::nullopt, 1);

    rk::test::ScriptedPrompter p;
    // Surrounding spaces and a different letter case still find Ab-7.
    EXPECT_EQ(rk::catalogue::pickItemByReference(db(), QStringLiteral("  aB-7 "), ItemScope::All, p), active);
    // Cd-8 has state 1, so the for-sale scope finds it.
    EXPECT_EQ(rk::catalogue::pickItemByReference(db(), QStringLiteral("CD-8"), ItemScope::ForSale, p), forSale);
    EXPECT_TRUE(p.prompts().isEmpty());

    EXPECT_FALSE(rk::catalogue::pickItemByReference(db(), QStringLiteral("zz"), ItemScope::All, p));
    // Ab-7 has state 0, so the for-sale scope refuses it with the longer message.
    EXPECT_FALSE(rk::catalogue::pickItemByReference(db(), QStringLiteral("ab-7"), ItemScope::ForSale, p));
    // Quotes in the reference are matched as text and find nothing.
    EXPECT_FALSE(rk::catalogue::pickItemByReference(db(), QStringLiteral("x' OR '1'='1"), ItemScope::All, p));
    // Each of the three misses produced one warning.
    ASSERT_EQ(p.prompts().size(), 3);
    EXPECT_EQ(p.prompts()[0].brief(), QStringLiteral("Quorvane|The item # you have entered does not exist!"));
    EXPECT_EQ(p.prompts()[1].brief(),
              QStringLiteral("Quorvane|The item # you have entered does not exist or the item has not been marked "
                             "for sale. Set the items state to 'For Sale'!"));
    EXPECT_EQ(p.prompts()[1].icon, Icon::Warning);
}

// Code 39's modulo-43 check character, as the labels carry it (the
// full-ASCII form: a lower-case letter counts as "+" and its capital).
TEST(ScannedReference, CheckCharacterIsDroppedOnlyWhenItIsTheValidOne)
{
    using rk::catalogue::code39CheckCharacter;
    using rk::catalogue::withoutCheckCharacter;
    // "100020" sums 1 + 0 + 0 + 0 + 2 + 0 = 3, giving '3'. "V2" sums 31 for V plus 2, which is 33
    // and gives 'X'. "%" becomes "/E", and 40 + 14 = 54, with 54 % 43 = 11 giving 'B'.
    const std::pair<const char*, char> checks[] = {
        {"100020", '3'}, {"100010", '2'}, {"V2", 'X'}, {"Ab-7", 'J'}, {"a b", 'C'}, {"%", 'B'}};
    for (const auto& [text, check] : checks)
        EXPECT_EQ(code39CheckCharacter(QString::fromUtf8(text)), QChar(check)) << text;
    // Empty text and a non-ASCII character both give a null QChar.
    EXPECT_TRUE(code39CheckCharacter(QString()).isNull());
    EXPECT_TRUE(code39CheckCharacter(QStringLiteral("caf\u00e9")).isNull());

    // '3' is the check of "100020", so it is dropped.
    EXPECT_EQ(withoutCheckCharacter(QStringLiteral("1000203")), QStringLiteral("100020"));
    EXPECT_EQ(withoutCheckCharacter(QStringLiteral("Ab-7J")), QStringLiteral("Ab-7"));
    // None of these is stripped: a wrong check; a last character that is not the check of the rest
    // ('3' is the check of "10002"); a text too short; an empty text; a lower-case check letter.
    for (const char* notChecked : {"1000204", "100020", "3", "", "Ab-7j"})
        EXPECT_FALSE(withoutCheckCharacter(QString::fromUtf8(notChecked))) << notChecked;

    // A reference found as typed is never shortened.
    const QStringList stored{QStringLiteral("V2X"), QStringLiteral("V2")};
    auto find = [&](const QString& r) -> std::optional<QString> {
        return stored.contains(r) ? std::optional<QString>(r) : std::nullopt;
    };
    QString typed = QStringLiteral("V2X");
    // "V2X" is stored, so it is found at once and not shortened, though 'X' is the check of "V2".
    EXPECT_EQ(rk::catalogue::findReference(typed, find), QStringLiteral("V2X"));
    EXPECT_EQ(typed, QStringLiteral("V2X"));
    typed = QStringLiteral("V2");
    // The check of "V" is 'V' itself (31 % 43 = 31), so "V2" is never retried as "V".
    EXPECT_FALSE(rk::catalogue::findReference(typed, [](const QString& r) -> std::optional<QString> {
        return r == QStringLiteral("V") ? std::optional<QString>(r) : std::nullopt;
    })); // "2" is not the check character of "V"
}

// Both the picker and the Ref search drop a valid check character after a miss.
TEST_F(ItemLookups, PickerAndSearchFindAReferenceScannedWithItsCheckCharacter)
{
    const int active = addItem(QStringLiteral("Ab-7"), QStringLiteral("Heat"), std::nullopt, 0);
    const int forSale = addItem(QStringLiteral("Cd-8"), QStringLiteral("Ran"), std::nullopt, 1);
    rk::test::ScriptedPrompter p;
    EXPECT_EQ(rk::catalogue::pickItemByReference(db(), QStringLiteral("Ab-7J"), ItemScope::All, p), active);
    // Cd-8 sums 12 + (41 + 13) + 36 + 8 = 110, and 110 % 43 = 24, giving 'O'.
    EXPECT_EQ(rk::catalogue::pickItemByReference(db(), QStringLiteral("Cd-8O"), ItemScope::ForSale, p), forSale);
    EXPECT_TRUE(p.prompts().isEmpty());
    // 'K' is not the check of Ab-7 (that is 'J'), so the picker refuses it.
    EXPECT_FALSE(rk::catalogue::pickItemByReference(db(), QStringLiteral("Ab-7K"), ItemScope::All, p));

    db::SearchIndex index;
    rk::catalogue::loadItemSearch(db(), ItemScope::All, index);
    // The Ref field retries "Cd-8O" as "Cd-8" and finds the one for-sale item.
    const std::vector<int> rows = rk::catalogue::findItems(index, ItemSearchField::Ref, QStringLiteral("Cd-8O"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rk::catalogue::itemSearchRow(index, rows.front()).filmId, forSale);
    // Only the Ref field retries without the check character.
    EXPECT_TRUE(rk::catalogue::findItems(index, ItemSearchField::Title, QStringLiteral("HeatJ")).empty());
}

// The typed text is trimmed and matched without regard to letter case, with % and _ taken
// literally, in both the store query and the in-memory search.
TEST_F(ItemLookups, SearchMatchesTheTypedTextLiterallyInAnyLetterCase)
{
    addItem(QStringLiteral("1"), QStringLiteral("Nothing Compares"), std::nullopt, 0, QStringLiteral("Sinéad O'Connor"));
    addItem(QStringLiteral("2"), QStringLiteral("Brief Encounter"), std::nullopt, 0, QStringLiteral("PAT O'CONNELL"));
    addItem(QStringLiteral("3"), QStringLiteral("Oconnor Story"), std::nullopt, 0, QStringLiteral("Bob Oconnor"));
    addItem(QStringLiteral("4"), QStringLiteral("100% Arabica"), std::nullopt, 1, QStringLiteral("a_b"));
    addItem(QStringLiteral("5"), QStringLiteral("1000 Days"), std::nullopt, 0, QStringLiteral("axb"));
    // State 1000 is outside both scopes, so O'Hidden never lists.
    addItem(QStringLiteral("6"), QStringLiteral("Gone"), std::nullopt, 1000, QStringLiteral("O'Hidden"));

    // The store-query path: one SQL search per call.
    auto titles = [&](ItemScope scope, ItemSearchField field, const QString& text) {
        QStringList out;
        for (const auto& row : rk::catalogue::searchItems(db(), scope, field, text))
            out << row.title;
        return out;
    };
    // The window's way: the scope read once, then narrowed in memory.
    auto titlesInMemory = [&](ItemScope scope, ItemSearchField field, const QString& text) {
        db::SearchIndex index;
        rk::catalogue::loadItemSearch(db(), scope, index);
        QStringList out;
        for (const int row : rk::catalogue::findItems(index, field, text))
            out << rk::catalogue::itemSearchRow(index, row).title;
        return out;
    };
    struct Case {
        const char* name;
        ItemScope scope;
        ItemSearchField field;
        QString text;
        QStringList titles;
    };
    // " o'conn " matches O'Connor and O'CONNELL but not Oconnor. "A_B" matches "a_b" but not
    // "axb". Blank text lists the five visible items in reference order.
    const Case cases[] = {
        {"quote in actors", ItemScope::All, ItemSearchField::Actors, QStringLiteral(" o'conn "),
         {QStringLiteral("Brief Encounter"), QStringLiteral("Nothing Compares")}},
        {"percent is literal", ItemScope::All, ItemSearchField::Title, QStringLiteral("100%"),
         {QStringLiteral("100% Arabica")}},
        {"underscore is literal", ItemScope::All, ItemSearchField::Actors, QStringLiteral("A_B"),
         {QStringLiteral("100% Arabica")}},
        {"empty text lists the scope by field", ItemScope::All, ItemSearchField::Ref, QStringLiteral("  "),
         {QStringLiteral("Nothing Compares"), QStringLiteral("Brief Encounter"), QStringLiteral("Oconnor Story"),
          QStringLiteral("100% Arabica"), QStringLiteral("1000 Days")}},
        {"items for sale only", ItemScope::ForSale, ItemSearchField::Title, QStringLiteral("a"),
         {QStringLiteral("100% Arabica")}},
    };
    // Each case must give the same titles from the store query and from the in-memory index.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(c.scope, c.field, c.text), c.titles);
        EXPECT_EQ(titlesInMemory(c.scope, c.field, c.text), c.titles);
    }
}

// The in-memory search must list exactly the store's rows, in the store's order, for each field
// and text.
TEST_F(ItemLookups, InMemorySearchListsWhatTheStoreListsInTheStoresOrder)
{
    // Titles and actors whose order or letter case the two could see
    // differently (no two equal, as the store may list equal ones either way;
    // a text ending in a tab only among the actors: the store lists the
    // indexed TITLE in its index's order, which drops trailing blanks).
    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("abc"), QStringLiteral("ABD\t")},
        {QStringLiteral("abd "), QStringLiteral("ABD ")},
        {QStringLiteral("abd!"), QStringLiteral("ABD!")},
        {QStringLiteral("ABD"), QStringLiteral("ABC")},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("Émile"), QStringLiteral("ÉMILE")},
        {QStringLiteral("émilie"), QStringLiteral("émilie")},
        {QStringLiteral("Zoë"), QStringLiteral("ZOË")},
        {QStringLiteral("zoe"), QStringLiteral("zoe")},
        {QString::fromUtf8("\xF0\x9F\x8E\xAC Reel"), QString::fromUtf8("\xF0\x9F\x8E\xAC REEL")},
        {QString::fromUtf8("\xEF\xBC\x81 Wide"), QString::fromUtf8("\xEF\xBC\x81 WIDE")},
        {QStringLiteral("ÅSA"), QStringLiteral("åsa")},
        {QStringLiteral("a%b_c'd"), QStringLiteral("A%B_C'D")},
        {QStringLiteral("10"), QStringLiteral("10")},
        {QStringLiteral("9"), QStringLiteral("9")},
        {QStringLiteral("back\\slash"), QStringLiteral("BACK\\SLASH")},
    };
    int n = 0;
    for (const auto& [title, actors] : texts) {
        ++n;
        // References run R99, R98 and downward as n grows, so reference order is the reverse of
        // insertion order.
        db::Query(db(), QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE, ACTORS, STATE) "
                                       "VALUES (:id, :ref, :t, :a, 0)"))
            .bind(QStringLiteral("id"), n)
            .bind(QStringLiteral("ref"), QStringLiteral("R%1").arg(100 - n))
            .bind(QStringLiteral("t"), title)
            .bind(QStringLiteral("a"), actors)
            .exec();
    }
    // A row with NULL title and actors, to check where such a row lists.
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, STATE) VALUES (99, 'R0', 0)")); // no title

    db::SearchIndex index;
    rk::catalogue::loadItemSearch(db(), ItemScope::All, index);
    const auto refs = [](const QList<rk::catalogue::ItemSearchRow>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r.ref;
        return out;
    };
    const auto refsInMemory = [&](const std::vector<int>& rows) {
        QStringList out;
        for (const int r : rows)
            out << rk::catalogue::itemSearchRow(index, r).ref;
        return out;
    };
    // For each field and text pair, the index's answer is compared with the store query's.
    for (const ItemSearchField field : {ItemSearchField::Title, ItemSearchField::Actors, ItemSearchField::Ref}) {
        for (const QString& text : {QString(), QStringLiteral("ABD"), QStringLiteral("émi"), QStringLiteral("ZOË"),
                                    QStringLiteral("%B_"), QStringLiteral("'"), QString::fromUtf8("\xF0\x9F\x8E\xAC"),
                                    QStringLiteral("K\\S")}) {
            SCOPED_TRACE(QStringLiteral("field %1, text '%2'").arg(int(field)).arg(text).toStdString());
            EXPECT_EQ(refsInMemory(rk::catalogue::findItems(index, field, text)),
                      refs(rk::catalogue::searchItems(db(), ItemScope::All, field, text)));
        }
    }
    // With no text, the row without a title lists first by title.
    EXPECT_EQ(refsInMemory(rk::catalogue::findItems(index, ItemSearchField::Title, QString())).first(), QStringLiteral("R0"));
    // Nothing read (the store failed): nothing listed.
    EXPECT_TRUE(rk::catalogue::findItems(db::SearchIndex(), ItemSearchField::Title, QStringLiteral("a")).empty());
}

// The availability check applies only when the options ask for it, and "For Sale" passes it.
TEST_F(ItemLookups, SearchOkChecksAvailabilityOnlyWhenAsked)
{
    // A row that is due back, so not available.
    rk::catalogue::ItemSearchRow out{1, QStringLiteral("O1"), QStringLiteral("Out"), {}, {}, {},
                                 QStringLiteral("Due: 2026-01-07 11:00 PM")};
    rk::catalogue::ItemSearchRow sale = out;
    sale.avail = QStringLiteral("For Sale");
    rk::test::ScriptedPrompter p;
    // A missing selection is refused even without the availability check.
    EXPECT_FALSE(rk::catalogue::acceptItemChoice(nullptr, {}, p));
    EXPECT_FALSE(rk::catalogue::acceptItemChoice(&out, {ItemScope::All, true}, p));
    EXPECT_EQ(p.texts(), (QStringList{QStringLiteral("No item Selected"), QStringLiteral("Rental item is not available")}));
    // Both refusals carry the "item" caption and a warning icon.
    EXPECT_EQ(p.last().caption, QStringLiteral("item"));
    EXPECT_EQ(p.last().icon, Icon::Warning);

    p.clear();
    // Without the check, the rented row is accepted with its reference.
    EXPECT_EQ(rk::catalogue::acceptItemChoice(&out, {}, p)->ref, QStringLiteral("O1"));
    // With the check, "For Sale" still passes.
    EXPECT_EQ(rk::catalogue::acceptItemChoice(&sale, {ItemScope::All, true}, p)->filmId, 1);
    EXPECT_TRUE(p.prompts().isEmpty());
}

namespace {

// The copy count and the rented-out check match the title exactly: an
// empty title is not the same as an item without a title.
TEST_F(ItemStore, CopiesOfAnEmptyTitleAreNotTheUntitledItems)
{
    // Two untitled rows (NULL), one row with an empty title, and two rows whose titles differ only
    // in letter case.
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE) VALUES (1, 'A', NULL)"));
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE) VALUES (2, 'B', NULL)"));
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE) VALUES (3, 'C', '')"));
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE) VALUES (4, 'D', 'Alien')"));
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE) VALUES (5, 'E', 'alien')"));
    // An empty title counts only the '' row, not the NULL ones.
    EXPECT_EQ(rk::catalogue::countCopies(store.db(), QString()), 1);
    // The match is exact: "alien" is not a copy of "Alien".
    EXPECT_EQ(rk::catalogue::countCopies(store.db(), QStringLiteral("Alien")), 1);
    store.exec(QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, RETURNED) VALUES (1, 1, 0)"));
    // The rented row is untitled, so it does not block the empty title.
    EXPECT_FALSE(rk::catalogue::anyCopyRentedOut(store.db(), QString()));
}

} // namespace

namespace {

// Two counters edit one item: each save writes only what its window
// changed; the same field changed at both is refused at the second, and
// exact amounts stay exact.
TEST_F(ItemStore, EditsAtTwoCountersNeverLoseAChange)
{
    const int filmId = addItem(QStringLiteral("R1"), QStringLiteral("Alien"));
    auto first = rk::catalogue::ItemEditor::existing(session(), filmId, ItemDialogMode::Edit);
    // Both editors load the same row before either saves.
    auto second = rk::catalogue::ItemEditor::existing(session(), filmId, ItemDialogMode::Edit);
    ASSERT_TRUE(first && second);

    first->item().location = QStringLiteral("Shelf 4");
    // A large amount is stored and read back unchanged.
    first->item().costPrice = money::Currency::fromUnits(98765432109876LL);
    ASSERT_EQ(first->save(), db::RowChange::Saved);
    second->item().title = QStringLiteral("Aliens");
    // Only the title changed here, so it saves without touching the first editor's fields.
    ASSERT_EQ(second->save(), db::RowChange::Saved);
    auto stored = rk::catalogue::loadItem(db(), filmId);
    EXPECT_EQ(stored->location, QStringLiteral("Shelf 4"));
    EXPECT_EQ(stored->title, QStringLiteral("Aliens"));
    EXPECT_EQ(stored->costPrice, money::Currency::fromUnits(98765432109876LL));

    // third loads after the first save and sees "Shelf 4".
    auto third = rk::catalogue::ItemEditor::existing(session(), filmId, ItemDialogMode::Edit);
    first->item().location = QStringLiteral("Shelf 9"); // first is now current
    ASSERT_EQ(first->save(), db::RowChange::Saved);
    third->item().location = QStringLiteral("Back room"); // loaded "Shelf 4"
    // The location changed after third loaded it, so its save is refused and the stored value
    // stays.
    EXPECT_EQ(third->save(), db::RowChange::ChangedElsewhere);
    EXPECT_EQ(rk::catalogue::loadItem(db(), filmId)->location, QStringLiteral("Shelf 9"));

    store.exec(QStringLiteral("DELETE FROM INVENTORY WHERE FILMID = %1").arg(filmId));
    first->item().comment = QStringLiteral("gone?");
    // Saving a row that was deleted meanwhile reports Gone.
    EXPECT_EQ(first->save(), db::RowChange::Gone);
}

} // namespace

namespace {

// Editing a title with "Save and add copy...": the count the dialog shows
// follows each copy that is saved; a deleted category shows 0.00 and 0 days.
TEST_F(ItemStore, CopyCountFollowsTheSavedCopiesAndADeletedCategoryPricesNothing)
{
    const int cat = addCategory(QStringLiteral("New"));
    const int filmId = addItem(QStringLiteral("H1"), QStringLiteral("Heat"), cat);
    auto editor = rk::catalogue::ItemEditor::existing(session(), filmId, ItemDialogMode::Edit);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->copyCountText(), QStringLiteral("There is only 1 item with this title."));
    rk::test::ScriptedPrompter p;
    ASSERT_TRUE(editor->saveAndAddCopy(p)); // the copy is not saved yet
    // The count reflects rows saved in the store, which is still only H1.
    EXPECT_EQ(editor->copyCountText(), QStringLiteral("There is only 1 item with this title."));
    editor->item().ref = QStringLiteral("H2");
    // With its own reference the copy saves, and the count now includes it.
    ASSERT_TRUE(editor->saveAndAddCopy(p));
    EXPECT_EQ(editor->copyCountText(), QStringLiteral("There are 2 items with this title."));

    // A deleted category prices a zero amount and 0 days.
    store.exec(QStringLiteral("DELETE FROM MEDIACATEGORY WHERE CATID = %1").arg(cat));
    const rk::catalogue::ItemPricing gone = rk::catalogue::itemPricing(db(), cat);
    EXPECT_EQ(gone.rent, money::Currency());
    EXPECT_EQ(gone.days, 0);
}

} // namespace
