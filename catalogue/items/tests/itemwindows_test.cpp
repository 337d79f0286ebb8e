// The item windows' wiring: the dialog's buttons reach the editor, the
// search window filters as the worker types, the picker's F2 fills its box.

#include "catalogue/items/itemcommands.h"
#include "catalogue/items/itemdialog.h"
#include "catalogue/items/itemsearchdialog.h"
#include "catalogue/items/itemwindows.h"
#include "catalogue/items/referencepicker.h"
#include "itemfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace itemtest;
using rk::catalogue::ItemDialog;
using rk::catalogue::ItemSearchDialog;

// Uses the store fixture unchanged, only to group the window tests.
class ItemWindows : public ItemStore {};

TEST_F(ItemWindows, SaveAndAddCopyButtonLeavesTheDialogOnACopyThatOkRefuses)
{
    // A default of 3 days means that choosing this category fills in DAY3's price, 3.25, and 3
    // rental days.
    const int cat = addCategory(QStringLiteral("Weekly"), 3);
    ItemEditor editor = ItemEditor::newItem(session());
    rk::test::ScriptedPrompter p;
    ItemDialog dialog(editor, nullptr, &p);

    EXPECT_FALSE(dialog.historyButton()->isEnabled());
    EXPECT_EQ(dialog.stateBox()->currentText(), QStringLiteral("Active"));
    EXPECT_EQ(dialog.formatBox()->currentText(), QStringLiteral("DVD"));
    EXPECT_EQ(dialog.groupBox()->currentText(), QStringLiteral("New Release"));
    EXPECT_TRUE(dialog.copyCountLabel()->isHidden());

    dialog.titleEdit()->setText(QStringLiteral("Heat"));
    dialog.referenceEdit()->setText(QStringLiteral("HEAT-1"));
    // Index 3 is checked below as STATE = 3 in the saved row.
    dialog.stateBox()->setCurrentIndex(3);
    // Selects the category by its key rather than by its position in the box.
    dialog.categoryBox()->setCurrentIndex(dialog.categoryBox()->findData(cat));
    EXPECT_EQ(dialog.defaultPriceEdit()->text(), QStringLiteral("3.25"));
    EXPECT_EQ(dialog.rentalDaysEdit()->text(), QStringLiteral("3"));

    // The copy button saves the current record first. The count shows exactly one saved row with
    // state 3 and a null GROUP, and the form is then reset for a copy that keeps the reference and
    // category.
    dialog.copyButton()->click();
    EXPECT_EQ(count(QStringLiteral("REF = 'HEAT-1' AND STATE = 3 AND \"GROUP\" IS NULL")), 1);
    EXPECT_EQ(dialog.referenceEdit()->text(), QStringLiteral("HEAT-1"));
    EXPECT_EQ(dialog.stateBox()->currentText(), QStringLiteral("Active"));
    EXPECT_EQ(dialog.statusLabel()->text(), QStringLiteral("Available"));
    EXPECT_EQ(dialog.categoryBox()->currentData().toInt(), cat);

    // HEAT-1 now exists, so OK refuses. The prompter holds the copy message and then the
    // duplicate-reference message, in that order.
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(p.texts(), (QStringList{QStringLiteral("Last record saved and new one added!"),
                                      QStringLiteral("The 'reference' field already exists!")}));

    // A new reference clears the duplicate, so the same OK button now accepts.
    dialog.referenceEdit()->setText(QStringLiteral("HEAT-2"));
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ItemWindows, RentCategoriesChecksTheRightThenTakesTheChosenCategory)
{
    ItemEditor editor = ItemEditor::newItem(session());
    rk::test::ScriptedPrompter p;
    ItemDialog dialog(editor, nullptr, &p);
    int opened = 0;
    // The stub stands in for the categories window. It adds category 5 with DAY2 1.75 and DEFAULTT
    // 2, and the dialog is expected to select it and show DAY2's price.
    dialog.setCategoriesWindow([&](rk::Session& s, QWidget*) -> std::optional<int> {
        ++opened;
        // A category added in the window.
        db::Query(s.db, QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME, DAY2, DEFAULTT) VALUES (5, 'Kids', 1.75, 2)"))
            .exec();
        return 5;
    });

    // With ModUsers off, the button only shows the rights message and never opens the window.
    session().login.rights[int(rk::Right::ModUsers)] = false;
    dialog.rentCategoriesButton()->click();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral("You do not have rights to access rental categories!")});

    session().login.rights[int(rk::Right::ModUsers)] = true;
    dialog.rentCategoriesButton()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dialog.categoryBox()->currentText(), QStringLiteral("Kids"));
    EXPECT_EQ(editor.item().catId, 5);
    EXPECT_EQ(dialog.defaultPriceEdit()->text(), QStringLiteral("1.75"));
}

TEST_F(ItemWindows, EditDialogShowsTheCopyCountAndMovieSearchKeepsTheFormat)
{
    const int cat = addCategory(QStringLiteral("New"));
    const int a = addItem(QStringLiteral("A1"), QStringLiteral("Alien"), cat);
    // Two items share the title "Alien", which gives the copy count of 2 below.
    addItem(QStringLiteral("A2"), QStringLiteral("Alien"), cat);

    auto edit = ItemEditor::existing(session(), a, rk::catalogue::ItemDialogMode::Edit);
    ItemDialog editDialog(*edit);
    EXPECT_FALSE(editDialog.copyCountLabel()->isHidden());
    EXPECT_EQ(editDialog.copyCountLabel()->text(), QStringLiteral("There are 2 items with this title."));
    EXPECT_TRUE(editDialog.formatBox()->isEnabled());

    // In MovieSearch mode the copy count stays hidden and the format box is locked.
    auto search = ItemEditor::existing(session(), a, rk::catalogue::ItemDialogMode::MovieSearch);
    ItemDialog searchDialog(*search);
    EXPECT_TRUE(searchDialog.copyCountLabel()->isHidden());
    EXPECT_FALSE(searchDialog.formatBox()->isEnabled());
}

TEST_F(ItemWindows, SearchWindowFiltersAsTheWorkerTypes)
{
    addItem(QStringLiteral("1"), QStringLiteral("Heat"));
    const int out = addItem(QStringLiteral("2"), QStringLiteral("Heathers"));
    addItem(QStringLiteral("3"), QStringLiteral("Ran"));
    // Only this row gets a due text in AVAIL. OK on it is refused below as not available.
    store.exec(QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Due: 2026-01-07' WHERE FILMID = %1").arg(out));

    rk::test::ScriptedPrompter p;
    ItemSearchDialog dialog(session(), {rk::catalogue::ItemScope::All, true}, nullptr, &p);
    EXPECT_EQ(dialog.fieldBox()->currentText(), QStringLiteral("Title"));
    EXPECT_EQ(dialog.rowCount(), 3);
    // keyClicks types one character at a time, so the list is filtered on each key. The upper-case
    // "HEATH" still matches only "Heathers".
    QTest::keyClicks(dialog.searchEdit(), QStringLiteral("HEATH"));
    EXPECT_EQ(dialog.rowCount(), 1);

    dialog.okButton()->click();
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral("Rental item is not available")});
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // With no rows left, OK reports that nothing is selected instead of accepting.
    dialog.searchEdit()->setText(QStringLiteral("zzz"));
    EXPECT_EQ(dialog.rowCount(), 0);
    dialog.okButton()->click();
    EXPECT_EQ(p.lastText(), QStringLiteral("No item Selected"));

    // "Refresh" reads the items again: one added meanwhile is listed.
    addItem(QStringLiteral("4"), QStringLiteral("Ransom"));
    // Refresh re-reads the table, so the count rises to 4 only after this click.
    dialog.refreshButton()->click();
    EXPECT_EQ(dialog.rowCount(), 4);
    // "ran" matches both "Ran" and "Ransom"; OK returns "Ran", reference 3.
    dialog.searchEdit()->setText(QStringLiteral("ran"));
    EXPECT_EQ(dialog.rowCount(), 2);
    dialog.okButton()->click();
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->ref, QStringLiteral("3"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ItemWindows, PickerF2FillsTheBoxAndOkLooksItUp)
{
    QStringList looked;
    rk::catalogue::ReferencePicker picker(
        [&](const QString& typed) -> std::optional<int> {
            looked << typed;
            return typed == QStringLiteral("R-9") ? std::optional<int>(9) : std::nullopt;
        },
        [] { return std::optional<QString>(QStringLiteral("R-9")); });
    // The first OK looks up the empty box, finds nothing and leaves key at -1.
    picker.okButton()->click();
    EXPECT_EQ(picker.key(), -1);
    EXPECT_NE(picker.result(), QDialog::Accepted);

    picker.show();
    QTest::keyClick(picker.referenceEdit(), Qt::Key_F2);
    EXPECT_EQ(picker.referenceEdit()->text(), QStringLiteral("R-9"));
    picker.okButton()->click();
    EXPECT_EQ(picker.key(), 9);
    // One lookup per OK click: the empty text first, then the text filled in by F2.
    EXPECT_EQ(looked, (QStringList{QString(), QStringLiteral("R-9")}));
}

TEST_F(ItemWindows, PickItemReferenceReturnsTheTypedItemsKey)
{
    addItem(QStringLiteral("A1"), QStringLiteral("Alien"), std::nullopt, 0);
    const int forSale = addItem(QStringLiteral("B1"), QStringLiteral("Blade Runner"), std::nullopt, 1);
    // pickItemReference blocks in a modal picker. The zero-delay timer runs once that modal loop
    // starts and drives the active modal widget.
    auto typeAndOk = [](const QString& ref) {
        QTimer::singleShot(0, [ref] {
            auto* picker = qobject_cast<rk::catalogue::ReferencePicker*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            picker->referenceEdit()->setText(ref);
            picker->okButton()->click();
        });
    };
    // Padding and lower case are expected to resolve to B1 within the ForSale scope, which holds
    // the state 1 item.
    typeAndOk(QStringLiteral(" b1 "));
    EXPECT_EQ(rk::catalogue::pickItemReference(session(), nullptr, rk::catalogue::ItemScope::ForSale), forSale);

    // Rejecting the picker makes pickItemReference return -1.
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<rk::catalogue::ReferencePicker*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->reject();
    });
    EXPECT_EQ(rk::catalogue::pickItemReference(session(), nullptr), -1);
}

TEST(ItemCommandRegistry, RegistersEveryRentalItemCommand)
{
    rk::CommandRegistry registry;
    rk::catalogue::registerItemCommands(registry);
    // Each of the five rental-item commands must be registered, while a product command such as
    // NewProduct must not be.
    for (rk::Command c : {rk::Command::NewItem, rk::Command::EditItem, rk::Command::DeleteItem,
                          rk::Command::MassDeleteTitle, rk::Command::MovieSearch})
        EXPECT_TRUE(registry.has(c));
    EXPECT_FALSE(registry.has(rk::Command::NewProduct));
}
