// Products: the dialog's checks (case-blind for a new product, exact for an
// edit), the commands, the search window's modes, the picker and the
// record navigator.

#include "catalogue/products/productactions.h"
#include "catalogue/products/productpick.h"
#include "catalogue/products/productsearch.h"
#include "db/query.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>

using rk::catalogue::ProductEditor;
using rk::catalogue::ProductRecord;
using rk::catalogue::ProductSearchField;
using rk::catalogue::ProductSearchMode;
using rk::Answer;
using rk::Icon;

namespace {

// Stands in for the windows. Picks are served in order, and -1 once the queue is empty, as a
// cancelled picker would return. Each product dialog runs the test's function, which by default
// cancels.
class ScriptedProductUi : public rk::catalogue::ProductUi {
public:
    rk::test::ScriptedPrompter prompter;
    std::deque<int> picks;
    std::function<bool(ProductEditor&)> dialog = [](ProductEditor&) { return false; };
    // Raised on each editProduct call, so a test can tell whether the dialog was opened at all.
    int dialogsShown = 0;

    void message(const QString& c, const QString& t, Icon i) override { prompter.message(c, t, i); }
    Answer ask(const QString& c, const QString& t, Icon i, rk::Answers b) override { return prompter.ask(c, t, i, b); }
    int pickProduct() override
    {
        if (picks.empty())
            return -1;
        const int v = picks.front();
        picks.pop_front();
        return v;
    }
    bool editProduct(ProductEditor& editor) override
    {
        ++dialogsShown;
        return dialog(editor);
    }
};

class Products : public ::testing::Test {
protected:
    rk::test::TestStore store;
    rk::Session& session() { return store.session(); }
    db::Database db() { return store.db(); }

    // Posts a product through the same new-record and save calls the dialog uses, priced at 25000
    // units, and returns its new PRODID.
    int addProduct(const QString& id, const QString& name, int stock = 5, const QString& category = {},
                   const QString& supplier = {})
    {
        ProductRecord p = rk::catalogue::newProductRecord(db());
        p.id = id;
        p.name = name;
        p.stockLevel = stock;
        p.category = category;
        p.supplier = supplier;
        p.price = money::Currency::fromUnits(25000);
        rk::catalogue::saveProduct(db(), p, p);
        return p.prodId;
    }
    // Counts product rows that match a raw SQL condition; the default condition counts them all.
    int count(const QString& where = QStringLiteral("1=1"))
    {
        return store.scalar(QStringLiteral("SELECT COUNT(*) FROM PRODUCTS WHERE ") + where).toInt();
    }
};

} // namespace

// Each case starts a fresh new product and expects one message, from the first check that fails.
// An empty expected text means the product passes, with its reference and name trimmed.
TEST_F(Products, OkRunsTheChecksInOrder)
{
    addProduct(QStringLiteral("COLA-1"), QStringLiteral("Cola"));
    struct Case {
        const char* name;
        QString id, productName;
        std::optional<int> stock;
        QString expected;
        Icon icon;
    };
    // Each case fills in the fields that earlier cases check, so only its own check can fail. A
    // stock level of 0 counts as given; only nullopt counts as blank. The duplicate case shows a
    // case-blind compare: " cola-1 " is trimmed and then matches the stored "COLA-1".
    const Case cases[] = {
        {"blank reference", QStringLiteral("  "), QString(), std::nullopt,
         QStringLiteral("The 'reference' field is blank"), Icon::None},
        {"blank name", QStringLiteral("X"), QStringLiteral("  "), std::nullopt,
         QStringLiteral("The 'name' field is blank"), Icon::None},
        {"blank stock level", QStringLiteral("X"), QStringLiteral("Chips"), std::nullopt,
         QStringLiteral("Current Stock level field cannot be blank"), Icon::Warning},
        {"reference differing only in letter case", QStringLiteral(" cola-1 "), QStringLiteral("Chips"), 0,
         QStringLiteral("The 'Reference' field already exists!"), Icon::None},
        // Beyond the column: the program's message, before any lookup.
        {"reference of 41 characters", QString(41, QLatin1Char('P')), QStringLiteral("Chips"), 0,
         QStringLiteral("The 'reference' field holds at most 40 characters"), Icon::None},
        {"name of 71 characters", QStringLiteral("X"), QString(71, QLatin1Char('n')), 0,
         QStringLiteral("The 'name' field holds at most 70 characters"), Icon::None},
        {"accepted", QStringLiteral(" CHIPS "), QStringLiteral(" Chips "), 0, QString(), Icon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductEditor editor = ProductEditor::newProduct(session());
        editor.product().id = c.id;
        editor.product().name = c.productName;
        editor.product().stockLevel = c.stock;
        rk::test::ScriptedPrompter p;
        EXPECT_EQ(editor.validate(p), c.expected.isEmpty());
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(p.prompts().isEmpty());
            EXPECT_EQ(editor.product().id, QStringLiteral("CHIPS"));
            EXPECT_EQ(editor.product().name, QStringLiteral("Chips"));
        } else {
            ASSERT_EQ(p.prompts().size(), 1);
            // The expected strings join the caption and the text with a bar, so the caption is
            // checked along with the text.
            EXPECT_EQ(p.last().brief(), QStringLiteral("Quorvane|") + c.expected);
            EXPECT_EQ(p.last().icon, c.icon);
        }
    }
}

TEST_F(Products, EditComparesTheReferenceExactly)
{
    addProduct(QStringLiteral("COLA-1"), QStringLiteral("Cola"));
    const int chips = addProduct(QStringLiteral("CHIPS"), QStringLiteral("Chips"));
    auto editor = ProductEditor::existing(session(), chips);
    ASSERT_TRUE(editor);
    rk::test::ScriptedPrompter p;

    editor->product().id = QStringLiteral("cola-1"); // same letters, other case: accepted
    EXPECT_TRUE(editor->validate(p));
    editor->product().id = QStringLiteral("chips"); // its own, other case
    EXPECT_TRUE(editor->validate(p));
    editor->product().id = QStringLiteral("COLA-1");
    EXPECT_FALSE(editor->validate(p));
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral("The 'reference' field already exists!")});

    // After the refusal the editor still saves a case variant, so exactly one row holds "cola-1",
    // next to the untouched "COLA-1".
    editor->product().id = QStringLiteral("cola-1");
    ASSERT_TRUE(editor->validate(p));
    editor->save();
    EXPECT_EQ(count(QStringLiteral("ID = 'cola-1'")), 1);
}

// The first dialog fills in a name and passes the checks, and the Yes answer reopens the dialog.
// The second dialog is cancelled, which ends the loop without asking again.
TEST_F(Products, NewProductRepeatsWhileAnsweredYes)
{
    addProduct(QStringLiteral("OLD"), QStringLiteral("Old"), 1, QStringLiteral("Snacks"));
    addProduct(QStringLiteral("OLD2"), QStringLiteral("Old 2"), 1, QStringLiteral("Drinks"));
    ScriptedProductUi ui;
    int shown = 0;
    ui.dialog = [&](ProductEditor& e) {
        ++shown;
        // The categories come back sorted, with Drinks before Snacks even though Snacks was added
        // first.
        EXPECT_EQ(e.categories(), (QStringList{QStringLiteral("Drinks"), QStringLiteral("Snacks")}));
        // The first dialog suggests "3". After that product is posted, the second dialog suggests
        // "4".
        EXPECT_EQ(e.product().id, QString::number(2 + shown));
        EXPECT_EQ(e.product().stockLevel, 0);
        if (shown == 2)
            return false;
        e.product().name = QStringLiteral("Popcorn");
        return e.validate(ui.prompter);
    };
    ui.prompter.answer(Answer::Yes);
    rk::catalogue::runNewProducts(session(), ui);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(ui.prompter.texts(), QStringList{QStringLiteral("Add another product?")});
    EXPECT_EQ(ui.prompter.last().caption, QStringLiteral("Quorvane"));
    // The posted row keeps the suggested reference and has zeros for price, tax flag and all three
    // levels.
    EXPECT_EQ(count(QStringLiteral("NAME = 'Popcorn' AND ID = '3' AND PRODID = 3 AND TAXED = 0 AND PRICE = 0 "
                                   "AND STOCKLEVEL = 0 AND REORDERLEVEL = 0 AND ORDERLEVEL = 0")),
              1);
}

// Deleting a product leaves its sale rows and their transaction in place.
TEST_F(Products, DeletingAProductOnPastSalesRemovesOnlyTheProductRow)
{
    const int cola = addProduct(QStringLiteral("COLA"), QStringLiteral("Cola"));
    store.exec(QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TRANSTYPE) VALUES (1, -1, 2)"));
    store.exec(QStringLiteral("INSERT INTO SALES (TRANSREF, PRODID, QTY, RENTALSALE, PRODUCT) "
                              "VALUES (1, %1, 2, 0, 'Cola')").arg(cola));

    ScriptedProductUi ui;
    ui.picks = {cola, cola};
    // The first pick is answered No and the product is kept. The second is answered Yes and the
    // product is deleted, so two confirmations are asked in all.
    ui.prompter.answer(Answer::No).answer(Answer::Yes);
    rk::catalogue::runDeleteProduct(session(), ui);
    EXPECT_EQ(count(), 1);
    rk::catalogue::runDeleteProduct(session(), ui);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(ui.prompter.prompts().size(), 2);
    EXPECT_EQ(ui.prompter.last().brief(), QStringLiteral("QuorVane|Are you sure you want to delete the selected product?"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM SALES WHERE PRODID = %1").arg(cola)).toInt(), 1);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM TRANS")).toInt(), 1);
}

// Both dialogs change the supplier. The first returns false, as a cancelled dialog does, so
// nothing is written. The second passes the checks and the change is posted without any message.
TEST_F(Products, EditPostsOnOkOnly)
{
    const int cola = addProduct(QStringLiteral("COLA"), QStringLiteral("Cola"));
    ScriptedProductUi ui;
    ui.picks = {cola, cola};
    ui.dialog = [](ProductEditor& e) {
        e.product().supplier = QStringLiteral("Fizz Ltd");
        return false;
    };
    rk::catalogue::runEditProduct(session(), ui);
    EXPECT_EQ(count(QStringLiteral("SUPPLIER IS NOT NULL")), 0);
    ui.dialog = [&](ProductEditor& e) {
        e.product().supplier = QStringLiteral("Fizz Ltd");
        return e.validate(ui.prompter);
    };
    rk::catalogue::runEditProduct(session(), ui);
    EXPECT_EQ(count(QStringLiteral("SUPPLIER = 'Fizz Ltd'")), 1);
    EXPECT_TRUE(ui.prompter.prompts().isEmpty());
}

// Gum has stock 0, and "GU" finds it by name regardless of letter case.
TEST_F(Products, SearchWindowRefusesAProductWithoutStockInModeOneOnly)
{
    addProduct(QStringLiteral("GUM"), QStringLiteral("Gum"), 0);
    const auto rows = rk::catalogue::searchProducts(db(), ProductSearchField::Name, QStringLiteral("GU"));
    ASSERT_EQ(rows.size(), 1);

    rk::test::ScriptedPrompter p;
    EXPECT_FALSE(rk::catalogue::acceptProductChoice(&rows[0], ProductSearchMode::Sale, p));
    EXPECT_EQ(p.last().brief(), QStringLiteral("item|Stock level for this item is 0!"));
    EXPECT_EQ(p.last().icon, Icon::Warning);

    // In picker mode the same row is accepted, zero stock and all.
    const auto chosen = rk::catalogue::acceptProductChoice(&rows[0], ProductSearchMode::Picker, p);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, QStringLiteral("GUM"));
    EXPECT_EQ(chosen->stockLevel, 0);

    // With no selection, both modes give the same message.
    for (ProductSearchMode mode : {ProductSearchMode::Sale, ProductSearchMode::Picker}) {
        p.clear();
        EXPECT_FALSE(rk::catalogue::acceptProductChoice(nullptr, mode, p));
        EXPECT_EQ(p.texts(), QStringList{QStringLiteral("No item Selected")});
    }
}

// % and _ in the terms are matched as characters, not as wildcards: "50%" skips "500 points", and
// "b_" matches only B_1. The quote in "O'NEIL" is bound as a value and matches both suppliers in
// any letter case.
TEST_F(Products, SearchMatchesTheTypedTextLiterally)
{
    addProduct(QStringLiteral("A1"), QStringLiteral("50% off voucher"), 1, QStringLiteral("Vouchers"));
    addProduct(QStringLiteral("A2"), QStringLiteral("500 points"), 1, QStringLiteral("Vouchers"), QStringLiteral("O'Neil"));
    addProduct(QStringLiteral("B_1"), QStringLiteral("Bag"), 1, {}, QStringLiteral("o'neil & sons"));
    auto names = [&](ProductSearchField f, const QString& t) {
        QStringList out;
        for (const auto& r : rk::catalogue::searchProducts(db(), f, t))
            out << r.name;
        return out;
    };
    EXPECT_EQ(names(ProductSearchField::Name, QStringLiteral("50%")), QStringList{QStringLiteral("50% off voucher")});
    EXPECT_EQ(names(ProductSearchField::Id, QStringLiteral("b_")), QStringList{QStringLiteral("Bag")});
    EXPECT_EQ(names(ProductSearchField::Supplier, QStringLiteral("O'NEIL")),
              (QStringList{QStringLiteral("500 points"), QStringLiteral("Bag")}));
    // An empty text lists all three products, including Bag, which has no category.
    EXPECT_EQ(names(ProductSearchField::Category, QString()).size(), 3);
}

// The typed reference is trimmed and matched in any letter case. "cola" is only part of "Cola-1",
// so it is not found: the whole reference must match.
TEST_F(Products, PickerFindsAReferenceInAnyLetterCase)
{
    const int cola = addProduct(QStringLiteral("Cola-1"), QStringLiteral("Cola"));
    rk::test::ScriptedPrompter p;
    EXPECT_EQ(rk::catalogue::pickProductByReference(db(), QStringLiteral(" COLA-1 "), p), cola);
    EXPECT_TRUE(p.prompts().isEmpty());
    EXPECT_FALSE(rk::catalogue::pickProductByReference(db(), QStringLiteral("cola"), p));
    EXPECT_EQ(p.last().brief(), QStringLiteral("Quorvane|The item # you have entered does not exist!"));
    EXPECT_EQ(p.last().icon, Icon::Warning);
}

// From B, Next reaches C. A second Next stays at the end and returns false. First then goes to A.
TEST_F(Products, NavigatorPostsAChangedProductOnlyWhenItPassesTheChecks)
{
    const int a = addProduct(QStringLiteral("A"), QStringLiteral("Apple"));
    const int b = addProduct(QStringLiteral("B"), QStringLiteral("Banana"));
    const int c = addProduct(QStringLiteral("C"), QStringLiteral("Cherry"));
    auto editor = ProductEditor::existing(session(), b);
    rk::test::ScriptedPrompter p;

    EXPECT_TRUE(editor->navigate(ProductEditor::Nav::Next, p));
    EXPECT_EQ(editor->product().prodId, c);
    EXPECT_FALSE(editor->navigate(ProductEditor::Nav::Next, p)); // the end
    EXPECT_TRUE(editor->navigate(ProductEditor::Nav::First, p));
    EXPECT_EQ(editor->product().prodId, a);

    // A blank name keeps the navigator where it is; nothing is written.
    editor->product().name = QString();
    EXPECT_FALSE(editor->navigate(ProductEditor::Nav::Last, p));
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral("The 'name' field is blank")});
    EXPECT_EQ(editor->product().prodId, a);
    // Cancel restores the loaded values, so the blank name is dropped and "Apple" comes back.
    EXPECT_TRUE(editor->navigate(ProductEditor::Nav::Cancel, p));
    EXPECT_EQ(editor->product().name, QStringLiteral("Apple"));

    // A valid change is posted on leaving.
    editor->product().name = QStringLiteral("Apricot");
    // Leaving A posts "Apricot" before the navigator moves on to B.
    EXPECT_TRUE(editor->navigate(ProductEditor::Nav::Next, p));
    EXPECT_EQ(editor->product().prodId, b);
    EXPECT_EQ(count(QStringLiteral("NAME = 'Apricot'")), 1);

    // Insert starts a new product; Cancel goes back to where it started.
    EXPECT_TRUE(editor->navigate(ProductEditor::Nav::Insert, p));
    EXPECT_TRUE(editor->product().isNew());
    // The new product's suggested reference is one past C's PRODID.
    EXPECT_EQ(editor->product().id, QString::number(c + 1));
    // Cancel on the inserted product returns to B, where Insert was pressed, and posts nothing, so
    // three rows remain.
    EXPECT_TRUE(editor->navigate(ProductEditor::Nav::Cancel, p));
    EXPECT_EQ(editor->product().prodId, b);
    EXPECT_EQ(count(), 3);
}

namespace {

// A sale at another counter lowers the stock while the product window is
// open: renaming the product keeps the sale's stock level; changing the
// stock level as well is refused rather than undoing the sale.
TEST_F(Products, EditNeverUndoesAnotherCountersStockChange)
{
    const int prodId = addProduct(QStringLiteral("P1"), QStringLiteral("Popcorn"), 10);
    auto editor = rk::catalogue::ProductEditor::existing(session(), prodId);
    ASSERT_TRUE(editor);
    // The other counter's sale is written directly to the table after the editor has loaded stock
    // 10.
    store.exec(QStringLiteral("UPDATE PRODUCTS SET STOCKLEVEL = STOCKLEVEL - 2 WHERE PRODID = %1").arg(prodId));

    editor->product().name = QStringLiteral("Popcorn, salted");
    // Only the name changed, so the save leaves the stock at 8, the value the other counter wrote,
    // rather than the loaded 10.
    ASSERT_EQ(editor->save(), db::RowChange::Saved);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = %1").arg(prodId)).toInt(), 8);

    auto stale = rk::catalogue::ProductEditor::existing(session(), prodId);
    store.exec(QStringLiteral("UPDATE PRODUCTS SET STOCKLEVEL = STOCKLEVEL - 1 WHERE PRODID = %1").arg(prodId));
    stale->product().stockLevel = 20;
    // Here both sides changed the stock level: the loaded 8 became 7 in the table while the editor
    // set 20. The save reports ChangedElsewhere and the table keeps 7.
    EXPECT_EQ(stale->save(), db::RowChange::ChangedElsewhere);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT STOCKLEVEL FROM PRODUCTS WHERE PRODID = %1").arg(prodId)).toInt(), 7);
}

} // namespace
