// The two wizards driven headless: pages, checks, and the operations they run.

#include "exchange/exchangecommands.h"
#include "exchange/exportwizard.h"
#include "exchange/importwizard.h"
#include "testsupport/modal.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rk::exchange;
using rk::test::ScriptedPrompter;
using rk::test::TestStore;

namespace {

// Every call writes the same name, in.csv, so a later call replaces the earlier file.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

TEST(ImportWizard, WalksThePagesChecksAndImportsTheMappedFields)
{
    TestStore store;
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    // CRLF line ends and a quoted field that holds a comma.
    const QString path = writeFile(dir, "Code,Name,Price\r\nP1,\"Tea, green\",1.5\r\nP2,Cake,2\r\n");
    ImportWizard wizard(store.session(), nullptr, &prompter);
    // The chooser stands in for the file dialog, so Browse sets this path with no user.
    wizard.setFileChooser([&] { return path; });
    EXPECT_EQ(wizard.windowTitle(), "Import Data Wizard");
    EXPECT_FALSE(wizard.backButton()->isEnabled());
    EXPECT_FALSE(wizard.finishButton()->isEnabled());

    // The second Next, with no file chosen, is refused with a prompt and the wizard stays on
    // FileName.
    wizard.nextButton()->click();
    wizard.nextButton()->click();
    EXPECT_EQ(wizard.page(), ImportWizard::FileName);
    EXPECT_EQ(prompter.last().brief(), "Quorvane|No file has been selected");
    wizard.browseButton()->click();
    wizard.nextButton()->click();
    ASSERT_EQ(wizard.page(), ImportWizard::Details);

    // 40 is refused as an invalid count; 2 passes that check but fails against the file's first
    // line, which has 3 fields, so Details stays open.
    wizard.fieldCountEdit()->setText("40");
    wizard.nextButton()->click();
    EXPECT_EQ(prompter.lastText(), "Invalid number of fields entered");
    wizard.fieldCountEdit()->setText("2");
    wizard.nextButton()->click();
    EXPECT_EQ(prompter.lastText(), "Line 1 has 3 fields; every record should have 2.");
    EXPECT_EQ(wizard.page(), ImportWizard::Details);

    wizard.fieldCountEdit()->setText("3");
    wizard.typeButton(DataType::Products)->setChecked(true);
    wizard.secondRowBox()->setChecked(true);
    wizard.nextButton()->click();
    ASSERT_EQ(wizard.page(), ImportWizard::TableInformation);
    EXPECT_TRUE(wizard.finishButton()->isEnabled());
    // The preview shows all three lines, the header included; cell (1,1) is the second line's
    // second field, unquoted and with its comma kept.
    EXPECT_EQ(wizard.previewGrid()->rowCount(), 3);
    EXPECT_EQ(wizard.previewGrid()->columnCount(), kPreviewColumns);
    EXPECT_EQ(wizard.previewGrid()->item(1, 1)->text(), "Tea, green");
    // One mapping row per field, labelled from "Field 1".
    ASSERT_EQ(wizard.mappingGrid()->rowCount(), 3);
    EXPECT_EQ(wizard.mappingGrid()->item(2, 0)->text(), "Field 3");
    EXPECT_TRUE(wizard.generateIdsBox()->isChecked());

    wizard.mapField(0, "ID");
    wizard.mapField(1, "Name");
    wizard.mapField(2, "Price");
    // Generating IDs is on by default and is cleared once a column is mapped to ID.
    EXPECT_FALSE(wizard.generateIdsBox()->isChecked()); // the file gives the IDs
    EXPECT_TRUE(wizard.updateExistingBox()->isEnabled());
    wizard.finishButton()->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.lastText(), "Products: 2 added (lines 2-3), none updated, none refused.");
    EXPECT_EQ(store.scalar("SELECT NAME FROM PRODUCTS WHERE ID = 'P1'").toString(), "Tea, green");
    EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM PRODUCTS").toInt(), 2);
}

TEST(ImportWizard, RentalItemsNeedACategoryAndAFailedImportStaysOpen)
{
    TestStore store;
    // Category 4 exists so that the chooser's answer resolves to the name "New Release".
    store.exec("INSERT INTO MEDIACATEGORY (CATID, NAME) VALUES (4, 'New Release')");
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    // LF line ends and no header; the second line's date cannot be parsed.
    const QString path = writeFile(dir, "Alien,25/05/1979\nHeat,someday\n");
    ImportWizard wizard(store.session(), nullptr, &prompter);
    wizard.setFileChooser([&] { return path; });
    wizard.setCategoryChooser([] { return std::optional<int>(4); });
    wizard.nextButton()->click();
    wizard.browseButton()->click();
    wizard.nextButton()->click();

    // The category panel appears only while rental items are the chosen type.
    EXPECT_TRUE(wizard.categoryPanel()->isHidden());
    wizard.typeButton(DataType::RentalItems)->setChecked(true);
    EXPECT_FALSE(wizard.categoryPanel()->isHidden());
    wizard.fieldCountEdit()->setText("2");
    wizard.dateFormatEdit()->setText("dd/MM/yyyy");
    wizard.nextButton()->click();
    // The category is checked before the date format; each refusal keeps the wizard on Details.
    EXPECT_EQ(prompter.lastText(), "No rental category selected!");
    wizard.selectCategoryButton()->click();
    EXPECT_EQ(wizard.categoryEdit()->text(), "New Release");
    wizard.dateFormatEdit()->setText("");
    wizard.nextButton()->click();
    EXPECT_EQ(prompter.lastText(), "Short Date Format is missing");
    wizard.dateFormatEdit()->setText("dd/MM/yyyy");
    wizard.nextButton()->click();
    ASSERT_EQ(wizard.page(), ImportWizard::TableInformation);

    wizard.mapField(0, "Title");
    wizard.mapField(1, "RelYear");
    wizard.finishButton()->click();
    // A failed import keeps the dialog open and warns with the line, field number and field name.
    // INVENTORY stays empty, so the good first line is not kept either.
    EXPECT_NE(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.last().brief(), "Quorvane|Error importing database!\n\n"
                                       "Line 2, field 2 (RelYear): \"someday\" is not a date in the format dd/MM/yyyy.");
    EXPECT_EQ(prompter.last().icon, rk::Icon::Warning);
    EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM INVENTORY").toInt(), 0);
}

// The name may be typed: the cursor starts there, ".csv" is added, and an
// existing file is replaced only on Yes.
TEST(ExportWizard, TypedFileName)
{
    TestStore store;
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    ExportWizard wizard(store.session(), nullptr, &prompter);
    wizard.show();
    // On show the cursor starts in the file name box.
    EXPECT_EQ(wizard.focusWidget(), wizard.fileNameEdit());
    EXPECT_FALSE(wizard.fileNameEdit()->isReadOnly());
    wizard.fileNameEdit()->setText(dir.filePath("members"));
    // No file of that name exists, so Next adds ".csv" and moves on without a prompt.
    wizard.nextButton()->click();
    EXPECT_EQ(wizard.page(), ExportWizard::Details);
    EXPECT_EQ(wizard.fileNameEdit()->text(), dir.filePath("members.csv"));
    EXPECT_TRUE(prompter.prompts().isEmpty());

    wizard.backButton()->click();
    QFile old(dir.filePath("old.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    wizard.fileNameEdit()->setText(dir.filePath("old.csv"));
    // The answer is scripted before the click that asks. No keeps the wizard on FileName; the
    // prompt shows the path in native separators.
    prompter.answer(rk::Answer::No);
    wizard.nextButton()->click();
    EXPECT_EQ(wizard.page(), ExportWizard::FileName);
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.last().text,
              QDir::toNativeSeparators(dir.filePath("old.csv")) + " already exists.\nDo you want to replace it?");
    // Next asks again, and Yes now moves on.
    prompter.answer(rk::Answer::Yes);
    wizard.nextButton()->click();
    EXPECT_EQ(wizard.page(), ExportWizard::Details);
}

TEST(ExportWizard, ChosenFieldsInTheirOrderAreWritten)
{
    TestStore store;
    // The name holds quotes and a comma, so quoting and the doubling of quotes can be checked in
    // the output.
    store.exec("INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, STOCKLEVEL) VALUES (1, 'P1', 'Tea \"Earl\", grey', 1.5, 3)");
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    const QString path = dir.filePath("out.csv");
    ExportWizard wizard(store.session(), nullptr, &prompter);
    wizard.setFileChooser([&] { return path; });
    EXPECT_EQ(wizard.windowTitle(), "Table Export Wizard");
    wizard.nextButton()->click();
    EXPECT_EQ(prompter.last().brief(), "Quorvane|No file has been selected");
    wizard.browseButton()->click();
    wizard.nextButton()->click();
    EXPECT_EQ(wizard.delimiterEdit()->text(), "\"");
    EXPECT_EQ(wizard.separatorEdit()->text(), ",");
    wizard.typeButton(DataType::Products)->setChecked(true);
    // The leading space is trimmed, as the ";" read after Finish shows.
    wizard.separatorEdit()->setText(" ;");
    wizard.nextButton()->click();
    ASSERT_EQ(wizard.page(), ExportWizard::TableInformation);
    EXPECT_EQ(wizard.availableList()->count(), tableSpec(DataType::Products).columns.size());

    // Finish with an empty export list is refused.
    wizard.finishButton()->click();
    EXPECT_EQ(prompter.lastText(), "No field has been selected");
    // Name, then StockLevel, then ID.
    for (const char* name : {"Name", "StockLevel", "ID"}) {
        // Clearing first leaves one item selected per Add, so the fields are written in the order
        // they were added.
        wizard.availableList()->clearSelection();
        wizard.availableList()->findItems(name, Qt::MatchExactly).first()->setSelected(true);
        wizard.addButton()->click();
    }
    wizard.finishButton()->click();
    EXPECT_EQ(wizard.separatorEdit()->text(), ";");
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // No header line; every field is quoted, inner quotes are doubled, fields are separated by ';'
    // and the line ends in CRLF.
    EXPECT_EQ(f.readAll(), QByteArray("\"Tea \"\"Earl\"\", grey\";\"3\";\"P1\"\r\n"));

    // The lists are kept while the type stays, refilled when it changes.
    wizard.backButton()->click();
    // Returning with the same type keeps the three chosen fields. Switching to Customers empties
    // the list, and Add All fills it with every column.
    wizard.nextButton()->click();
    EXPECT_EQ(wizard.exportList()->count(), 3);
    wizard.backButton()->click();
    wizard.typeButton(DataType::Customers)->setChecked(true);
    wizard.nextButton()->click();
    EXPECT_EQ(wizard.exportList()->count(), 0);
    wizard.addAllButton()->click();
    EXPECT_EQ(wizard.exportList()->count(), tableSpec(DataType::Customers).columns.size());
}

TEST(ExchangeCommands, ImportAndExportOpenTheirWizards)
{
    TestStore store;
    ScriptedPrompter prompter;
    rk::CommandRegistry registry;
    registerExchangeCommands(registry);
    rk::CommandContext ctx{store.session(), nullptr, prompter};
    QString seen;
    // The handler runs when the wizard is shown modally; it records the title and rejects so the
    // command returns. runCommand still reports true after the rejection.
    rk::test::whenModal<ImportWizard>([&](ImportWizard* w) { seen = w->windowTitle(); w->reject(); });
    EXPECT_TRUE(rk::runCommand(registry, rk::Command::Import, ctx));
    EXPECT_EQ(seen, "Import Data Wizard");
    rk::test::whenModal<ExportWizard>([&](ExportWizard* w) { seen = w->windowTitle(); w->reject(); });
    EXPECT_TRUE(rk::runCommand(registry, rk::Command::Export, ctx));
    EXPECT_EQ(seen, "Table Export Wizard");
}
