/*
 * Drives the categories window and the add/edit dialog against a TestStore database, with a
 * ScriptedPrompter answering every question. A modal dialog is reached either through whenModal or
 * through a zero-delay QTimer. The timer fires once the modal loop is running and finds the dialog
 * as the active modal widget. The edit path swaps in a setEditor callback instead of a modal
 * dialog. Results are checked both in the database and in the window's grid.
 */
#include "catalogue/categories/categorycommands.h"
#include "catalogue/categories/categorieswindow.h"
#include "catalogue/categories/categorydialog.h"

#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "testsupport/modal.h"

#include <gtest/gtest.h>

using rk::catalogue::CategoriesWindow;
using rk::catalogue::CategoryDialog;
using rk::catalogue::RentalCategory;
using rk::Answer;
using rk::test::ScriptedPrompter;
using rk::test::TestStore;

namespace {

// Counts every column of POINTS. A cancelled add must leave this count exactly as it found it.
int pointsColumns(TestStore& store)
{
    return store
        .scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'POINTS'"))
        .toInt();
}

} // namespace

TEST(CategoriesWindow, AddThroughTheDialogListsAndSelectsTheNewCategory)
{
    TestStore store;
    ScriptedPrompter prompter;
    CategoriesWindow window(store.session(), prompter);
    EXPECT_EQ(window.grid()->rowCount(), 0);

    // The real dialog, filled and confirmed while it runs modally.
    rk::test::whenModal<CategoryDialog>([](CategoryDialog* dialog) {
        dialog->nameEdit()->setText(QStringLiteral("Games"));
        dialog->lateFeeEdit()->setText(QStringLiteral("1.25"));
        dialog->okButton()->click();
    });
    // The click blocks in the dialog's modal loop until the whenModal callback presses OK.
    // Afterwards grid column 0 shows the name and column 1 shows the late fee.
    window.addButton()->click();

    ASSERT_EQ(window.grid()->rowCount(), 1);
    EXPECT_EQ(window.grid()->item(0, 0)->text(), QStringLiteral("Games"));
    EXPECT_EQ(window.grid()->item(0, 1)->text(), QStringLiteral("1.25"));
    const int catId = store.scalar(QStringLiteral("SELECT CATID FROM MEDIACATEGORY")).toInt();
    EXPECT_EQ(window.selectedCategory(), catId);
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

TEST(CategoriesWindow, CancelledAddLeavesNeitherRowNorColumn)
{
    TestStore store;
    ScriptedPrompter prompter;
    CategoriesWindow window(store.session(), prompter);
    const int columnsBefore = pointsColumns(store);

    // A zero-delay timer runs only once an event loop processes events. Here that loop is the
    // dialog's modal loop, started by the click below.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CategoryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->nameEdit()->setText(QStringLiteral("Never"));
        dialog->reject();
    });
    window.addButton()->click();

    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM MEDIACATEGORY")).toInt(), 0);
    EXPECT_EQ(pointsColumns(store), columnsBefore);
    EXPECT_EQ(window.grid()->rowCount(), 0);
}

TEST(CategoriesWindow, DialogStaysOpenOnBlankNameAndButtonsWorkOnTheSelectedRow)
{
    TestStore store;
    ScriptedPrompter prompter;
    {
        RentalCategory c;
        CategoryDialog dialog(c, prompter);
        // A single blank trims to an empty name. The dialog is never executed, so its result stays
        // Rejected because okClicked refused instead of accepting.
        dialog.nameEdit()->setText(QStringLiteral(" "));
        dialog.okButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(prompter.lastText(), QStringLiteral("Name field is blank!"));
    }

    // These rows are inserted directly, so they have no POINTS columns, and the delete below takes
    // the path that skips dropping one. The item is inserted without CATID, so its null CATID
    // makes it a target for assign.
    store.exec(QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME) VALUES (1, 'One')"));
    store.exec(QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME) VALUES (2, 'Two')"));
    store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF) VALUES (1, 'R1')"));
    CategoriesWindow window(store.session(), prompter);
    window.selectCategory(2);

    // The callback stands in for the modal dialog: it renames the category and returns true, as OK
    // would.
    window.setEditor([](RentalCategory& c) {
        c.name = QStringLiteral("Second");
        return true;
    });
    window.editButton()->click();
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT NAME FROM MEDIACATEGORY WHERE CATID = 2")).toString(),
              QStringLiteral("Second"));

    prompter.answer(Answer::Yes);
    window.assignButton()->click();
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT CATID FROM INVENTORY")).toInt(), 2);

    prompter.answer(Answer::Ok);
    window.deleteButton()->click();
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM MEDIACATEGORY WHERE CATID = 2")).toInt(), 0);
    // Only category 1 is left in the grid after the delete.
    EXPECT_EQ(window.grid()->rowCount(), 1);
}

TEST(CategoriesWindow, CommandIsRefusedWithoutTheModUsersRight)
{
    TestStore store;
    ScriptedPrompter prompter;
    rk::CommandRegistry registry;
    rk::catalogue::registerCategoryCommands(registry);
    ASSERT_TRUE(registry.has(rk::Command::RentalCategories));

    // With the right off, runCommand refuses before any window opens and shows its message.
    store.session().login.rights[int(rk::Right::ModUsers)] = false;
    rk::CommandContext ctx{store.session(), nullptr, prompter};
    EXPECT_FALSE(rk::runCommand(registry, rk::Command::RentalCategories, ctx));
    EXPECT_EQ(prompter.last().brief(),
              QStringLiteral("QuorVane|You do not have rights to access rental categories!"));

    store.session().login.rights[int(rk::Right::ModUsers)] = true;
    store.exec(QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME) VALUES (4, 'Four')"));
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<CategoriesWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        window->accept();
    });
    // Category 4 is the only one listed, and the window closed by accept reports it as selected.
    EXPECT_EQ(rk::catalogue::showCategoriesWindow(store.session(), nullptr), 4);
}
