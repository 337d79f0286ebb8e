// The label windows driven headless: the item list, the design window with
// its preview and its refusal of a field that is not a number, the run of
// references.

#include "labels/labelwindows.h"
#include "db/query.h"
#include "testsupport/keyboardrules.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace rk::labels;
using rk::test::ScriptedPrompter;
using rk::test::TestStore;

namespace {

// Inserts an INVENTORY row with only FILMID, REF and TITLE bound by name; every other column keeps
// the test store's default.
void addItem(TestStore& store, int id, const QString& ref, const QString& title)
{
    db::Query(store.db(), QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE) VALUES (:id, :r, :t)"))
        .bind(QStringLiteral("id"), id)
        .bind(QStringLiteral("r"), ref)
        .bind(QStringLiteral("t"), title)
        .exec();
}

// Snapshots every BARCODE row as pipe-separated column text, one line per row, so that a refused
// save can be checked by plain string equality against an earlier snapshot.
QString designRows(TestStore& store)
{
    QString s;
    db::Query q(store.db(), QStringLiteral("SELECT * FROM BARCODE"));
    q.exec();
    while (q.next()) {
        for (int i = 0; i < q.columnCount(); ++i)
            s += q.text(i) + QLatin1Char('|');
        s += QLatin1Char('\n');
    }
    return s;
}

} // namespace

TEST(LabelItemsWindow, AddsItemsOnceSortedByReferenceAndRefusesWhatItCannotList)
{
    TestStore store;
    addItem(store, 1, QStringLiteral("V200"), QStringLiteral("Brazil"));
    addItem(store, 2, QStringLiteral("Ab1"), QStringLiteral("Alien"));
    addItem(store, 3, QStringLiteral("C3"), QStringLiteral("Dune"));
    addItem(store, 4, QStringLiteral("b2"), QStringLiteral("Heat"));
    ScriptedPrompter prompter;
    LabelItemsWindow window(store.session(), nullptr, &prompter);
    EXPECT_EQ(window.windowTitle(), "Print Item Barcodes");
    EXPECT_TRUE(rk::test::keyboardFaults(&window, false).isEmpty()) << rk::test::keyboardFaults(&window, false).join('\n').toStdString();

    // OK with an empty list is refused: the prompter records the message and the dialog result
    // stays Rejected.
    window.okButton()->click();
    EXPECT_EQ(prompter.last().brief(), "Quorvane|No rental items have been added!");
    EXPECT_EQ(window.result(), QDialog::Rejected);

    // Each typed reference with the message expected after Add, where nullptr means no prompt. "
    // aB1 " adds Ab1 and "v200" is refused as a duplicate of V200, so the lookup ignores case and
    // surrounding spaces. A blank entry adds nothing and says nothing. Any reference not in
    // INVENTORY, quotes and all, is only reported as missing.
    const struct { const char* typed; const char* message; } steps[] = {
        {"V200", nullptr}, {"  ", nullptr}, {" aB1 ", nullptr}, {"X9", "Item not in inventory!"},
        {"v200", "Item has already been added"}, {"c3", nullptr}, {"B2", nullptr}, {"' OR 1=1 --", "Item not in inventory!"}};
    for (const auto& s : steps) {
        // Cleared on each step so that lastText reflects this Add alone. The edit must be empty
        // after every Add, whether it was accepted or refused.
        prompter.clear();
        window.refEdit()->setText(QString::fromLatin1(s.typed));
        window.addButton()->click();
        EXPECT_TRUE(window.refEdit()->text().isEmpty());
        EXPECT_EQ(prompter.lastText(), s.message ? QString::fromLatin1(s.message) : QString()) << s.typed;
    }
    // The list keeps the stored REF spelling, not the typed one, and sorts without regard to case:
    // Ab1, b2, C3, V200.
    EXPECT_EQ(window.references(), (QStringList{"Ab1", "b2", "C3", "V200"}));
    // Column 1 holds the title found in INVENTORY for the row's reference.
    EXPECT_EQ(window.list()->topLevelItem(0)->text(1), "Alien");

    // Rows 0, 1 and 3 (Ab1, b2, V200) are selected together, and one Delete removes all three.
    window.list()->clearSelection();
    window.list()->topLevelItem(0)->setSelected(true);
    window.list()->topLevelItem(1)->setSelected(true);
    window.list()->topLevelItem(3)->setSelected(true);
    window.deleteButton()->click();
    EXPECT_EQ(window.references(), (QStringList{"C3"}));

    // The chooser replaces the search dialog; the reference it returns is added as if it were
    // typed and keeps the sorted order.
    window.setItemChooser([] { return QStringLiteral("V200"); });
    window.searchButton()->click();
    EXPECT_EQ(window.references(), (QStringList{"C3", "V200"}));

    window.okButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);

    // The chosen items print in title order; once they are gone nothing does.
    QList<LabelText> printed;
    // The output captures the label texts instead of printing them; the design argument is
    // ignored.
    const LabelOutput output = [&](const QList<LabelText>& l, const LabelDesign&) { printed = l; };
    prompter.clear();
    EXPECT_TRUE(printItemLabels(store.session(), window.references(), prompter, output));
    // V200 (Brazil) comes before C3 (Dune), so the labels follow title order, not reference order.
    // storeName is taken from the session settings.
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed.at(0).title, "Brazil");
    EXPECT_EQ(printed.at(0).storeName, store.session().settings.storeName);
    printed.clear();
    // With both items deleted, printItemLabels returns false, passes nothing to the output and
    // prompts that no item was found.
    store.exec(QStringLiteral("DELETE FROM INVENTORY WHERE FILMID IN (1, 3)"));
    EXPECT_FALSE(printItemLabels(store.session(), window.references(), prompter, output));
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(prompter.last().brief(), "Quorvane|No item found in database");
}

TEST(LabelSetupWindow, AFieldThatIsNotANumberIsRefusedAndNothingIsWritten)
{
    TestStore store;
    // Taken before the window opens, so each refused OK can be shown to leave every BARCODE row
    // unchanged.
    const QString before = designRows(store);
    ScriptedPrompter prompter;
    LabelSetupWindow window(store.session(), nullptr, &prompter);
    EXPECT_EQ(window.windowTitle(), "Setup Barcode");
    // The defaults come from the stored design. Tab texts are compared without '&' mnemonics; tab
    // 0 is the barcode page and tab 4 is Info 4.
    EXPECT_EQ(window.barTopEdit()->text(), "0.42");
    EXPECT_EQ(window.labelHeightEdit()->text(), "1.1");
    EXPECT_EQ(window.info(3).show->currentText(), "Title/Name");
    EXPECT_EQ(window.pages()->tabText(0).remove('&'), "Barcode");
    EXPECT_EQ(window.pages()->tabText(4).remove('&'), "Info 4");

    // A valid change made before the bad field shows that one bad field refuses the whole save,
    // the good change included.
    window.barTopEdit()->setText(QStringLiteral("0.5"));   // a good change before the bad field
    window.info(0).bold->setChecked(true);
    // Each case holds the field, its bad text, the tab expected after the refusal and the exact
    // message. Text that is not a number, a fraction where a whole number is needed, a blank and a
    // negative value each get their own wording, naming the field and its page.
    const struct { QLineEdit* edit; const char* text; int page; const char* message; } bad[] = {
        {window.info(2).top, "abc", 3, "\"abc\" is not a number. Please enter a number for \"Y Position\" on the page \"Info 3\"."},
        {window.info(1).fontSize, "8.5", 2, "\"8.5\" is not a whole number. Please enter a whole number for \"Font Size\" on the page \"Info 2\"."},
        {window.labelHeightEdit(), " ", 0, "Please enter a number for \"Label Height\" on the page \"Barcode\"."},
        {window.barHeightEdit(), "-3", 0, "\"Barcode Height (pixels)\" on the page \"Barcode\" cannot be less than 0."},
    };
    for (const auto& b : bad) {
        const QString kept = b.edit->text();
        b.edit->setText(QString::fromLatin1(b.text));
        prompter.clear();
        // Starting from tab 1 each time shows that the window moves to the page holding the bad
        // field, such as tab 3 for info(2).
        window.pages()->setCurrentIndex(1);
        window.okButton()->click();
        EXPECT_EQ(prompter.last().brief(), QStringLiteral("Quorvane|") + QString::fromUtf8(b.message));
        EXPECT_EQ(window.pages()->currentIndex(), b.page);
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_EQ(designRows(store), before);
        // The field is restored so that the next case has exactly one bad field.
        b.edit->setText(kept);
    }

    // With every field valid, OK accepts. Reopening the store shows the design was committed, and
    // BARCODE still holds five rows after the save.
    window.labelHeightEdit()->setText(QStringLiteral("1.25"));
    window.okButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    store.reopen();
    const LabelDesign saved = loadLabelDesign(store.db());
    EXPECT_DOUBLE_EQ(saved.barcode.top, 0.5);
    EXPECT_DOUBLE_EQ(saved.barcode.labelHeight, 1.25);
    EXPECT_TRUE(saved.info[0].bold);
    EXPECT_FALSE(saved.info[1].bold);
    EXPECT_EQ(saved.info[3].show, InfoShow::Title);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM BARCODE")).toInt(), 5);
}

TEST(LabelSetupWindow, ThePreviewFollowsEveryFieldWithinItsLimits)
{
    TestStore store;
    LabelSetupWindow window(store.session());
    LabelPreview* p = window.preview();
    EXPECT_TRUE(rk::test::keyboardFaults(&window).isEmpty()) << rk::test::keyboardFaults(&window).join('\n').toStdString();

    // The label height in inches sets the preview height: 3 gives 211 pixels and 1 gives 95, two
    // points that fit 58 pixels per inch plus 37.
    window.labelHeightEdit()->setText(QStringLiteral("3"));
    EXPECT_EQ(p->height(), 211);
    window.labelHeightEdit()->setText(QStringLiteral("1"));
    EXPECT_EQ(p->height(), 95);
    // Blank text is ignored, so the preview keeps its last good height.
    window.labelHeightEdit()->setText(QString()); // blank: unchanged
    EXPECT_EQ(p->height(), 95);

    // The bar height is taken in pixels as it stands (30), while the bar top of 0.5 puts the bars
    // at pixel row 47.
    window.barTopEdit()->setText(QStringLiteral("0.5"));
    window.barHeightEdit()->setText(QStringLiteral("30"));
    EXPECT_EQ(p->barcodeRect().top(), 47);
    EXPECT_EQ(p->barcodeRect().height(), 30);
    // Alignment index 0 puts the bars at the left edge; index 2 puts their right edge on the
    // preview's last pixel column.
    window.barAlignBox()->setCurrentIndex(0);
    EXPECT_EQ(p->barcodeRect().left(), 0);
    window.barAlignBox()->setCurrentIndex(2);
    EXPECT_EQ(p->barcodeRect().right(), p->width() - 1);

    window.info(1).top->setText(QStringLiteral("9"));
    EXPECT_EQ(p->lineRect(1).top(), 200);
    window.info(1).show->setCurrentIndex(2);
    EXPECT_EQ(p->lineText(1), "12345");
    window.info(1).align->setCurrentIndex(0);
    EXPECT_EQ(p->lineRect(1).left(), 0);

    // A click on a line opens its page; on the bars, the barcode's.
    auto click = [&](QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), p->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p, &press);
    };
    window.info(2).top->setText(QStringLiteral("0.05"));
    window.pages()->setCurrentIndex(0);
    click(p->lineRect(2).center());
    EXPECT_EQ(window.pages()->currentIndex(), 3);
    click(p->barcodeRect().center());
    EXPECT_EQ(window.pages()->currentIndex(), 0);
}

TEST(ConsecutiveLabelsWindow, PrintsTheRunHonouringOnlyItemsInTheStore)
{
    TestStore store;
    addItem(store, 1, QStringLiteral("V000121"), QStringLiteral("Alien"));
    ScriptedPrompter prompter;
    ConsecutiveLabelsWindow window(store.session(), nullptr, &prompter);
    EXPECT_EQ(window.windowTitle(), "Print Consecutive Barcode");
    EXPECT_TRUE(rk::test::keyboardFaults(&window).isEmpty()) << rk::test::keyboardFaults(&window).join('\n').toStdString();
    QList<LabelText> printed;
    window.setOutput([&](const QList<LabelText>& l, const LabelDesign&) { printed = l; });

    // V000120 to V000150 is 31 references, with the leading zeros kept. Without the store filter
    // every one prints, and only V000121 has a title because only it is in INVENTORY.
    window.startEdit()->setText(QStringLiteral("V000120"));
    window.endEdit()->setText(QStringLiteral("V000150"));
    window.printButton()->click();
    ASSERT_EQ(printed.size(), 31);
    EXPECT_EQ(printed.at(1).title, "Alien");
    EXPECT_TRUE(printed.at(0).title.isEmpty());

    // With the box checked, only references found in INVENTORY print, so one label prints, with
    // the reference as its barValue.
    window.onlyInStoreBox()->setChecked(true);
    window.printButton()->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().barValue, "V000121");

    printed.clear();
    // A run with no stored item prints nothing and gives the same prompt as printItemLabels.
    window.startEdit()->setText(QStringLiteral("W1"));
    window.endEdit()->setText(QStringLiteral("W5"));
    window.printButton()->click();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(prompter.last().brief(), "Quorvane|No item found in database");
}
