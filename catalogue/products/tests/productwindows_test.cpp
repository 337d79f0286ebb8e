// The product windows' wiring: the search window in its two modes, the
// dialog's "Ok" and navigator.

#include "catalogue/products/productcommands.h"
#include "catalogue/items/referencepicker.h"
#include "catalogue/products/productdialog.h"
#include "catalogue/products/productpicker.h"
#include "catalogue/products/productsearchdialog.h"
#include "catalogue/products/productwindows.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using rk::catalogue::ProductDialog;
using rk::catalogue::ProductEditor;
using rk::catalogue::ProductSearchDialog;
using rk::catalogue::ProductSearchMode;

namespace {

// Saves a new product with the given reference, name and stock, and returns the record's prodId as
// it stands after the save; the tests compare picked and typed products against that key.
int addProduct(rk::test::TestStore& store, const QString& id, const QString& name, int stock)
{
    rk::catalogue::ProductRecord p = rk::catalogue::newProductRecord(store.db());
    p.id = id;
    p.name = name;
    p.stockLevel = stock;
    rk::catalogue::saveProduct(store.db(), p, p);
    return p.prodId;
}

} // namespace

// Both products are in the list until the search text narrows it. Typing "gu" keeps only Gum, so
// the name search ignores letter case. In Sale mode, Ok on a product with no stock shows the
// refusal and leaves the dialog unaccepted. Picker mode accepts the same product.
TEST(ProductWindows, SearchWindowRefusesNoStockInModeOneAndChoosesItInModeTwo)
{
    rk::test::TestStore store;
    const int gum = addProduct(store, QStringLiteral("GUM"), QStringLiteral("Gum"), 0);
    addProduct(store, QStringLiteral("COLA"), QStringLiteral("Cola"), 4);

    rk::test::ScriptedPrompter p;
    // The same scripted prompter serves both dialogs, so what it records builds up across the
    // whole test.
    ProductSearchDialog sale(store.session(), ProductSearchMode::Sale, nullptr, &p);
    EXPECT_EQ(sale.fieldBox()->currentText(), QStringLiteral("Name"));
    EXPECT_EQ(sale.rowCount(), 2);
    QTest::keyClicks(sale.searchEdit(), QStringLiteral("gu"));
    EXPECT_EQ(sale.rowCount(), 1);
    sale.okButton()->click();
    EXPECT_NE(sale.result(), QDialog::Accepted);
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral("Stock level for this item is 0!")});

    ProductSearchDialog picker(store.session(), ProductSearchMode::Picker, nullptr, &p);
    picker.searchEdit()->setText(QStringLiteral("GU"));
    picker.okButton()->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    ASSERT_TRUE(picker.choice());
    EXPECT_EQ(picker.choice()->prodId, gum);
    // The count stays at one: the picker's Ok adds no prompt of its own.
    EXPECT_EQ(p.prompts().size(), 1);
}

// Ok checks the price before the reference. With "abc" as the price, only the amount message
// appears. Once the price is valid, "cola" is refused against the stored "COLA", so the uniqueness
// check ignores letter case.
TEST(ProductWindows, DialogOkChecksAndNavigatorMoves)
{
    rk::test::TestStore store;
    addProduct(store, QStringLiteral("COLA"), QStringLiteral("Cola"), 4);
    ProductEditor editor = ProductEditor::newProduct(store.session());
    rk::test::ScriptedPrompter p;
    ProductDialog dialog(editor, nullptr, &p);
    EXPECT_EQ(dialog.priceEdit()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dialog.stockEdit()->text(), QStringLiteral("0"));

    dialog.referenceEdit()->setText(QStringLiteral("cola"));
    dialog.nameEdit()->setText(QStringLiteral("Diet cola"));
    dialog.priceEdit()->setText(QStringLiteral("abc"));
    dialog.okButton()->click();
    dialog.priceEdit()->setText(QStringLiteral("1.50"));
    dialog.okButton()->click();
    EXPECT_EQ(p.texts(), (QStringList{QStringLiteral("Invalid amount entered!"),
                                      QStringLiteral("The 'Reference' field already exists!")}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // The reference is trimmed before it is checked and stored, so " DIET " is accepted as "DIET".
    dialog.referenceEdit()->setText(QStringLiteral(" DIET "));
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.referenceEdit()->text(), QStringLiteral("DIET"));
    // The typed "1.50" is stored as 15000 currency units, ten thousand units to one.
    EXPECT_EQ(editor.product().price, money::Currency::fromUnits(15000));

    // The navigator shows the product it lands on.
    dialog.navButton(ProductEditor::Nav::First)->click();
    // Moving to the first product loads that record's fields into the open dialog.
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Cola"));
}

TEST(ProductWindows, PickProductReferenceReturnsTheTypedProductsKey)
{
    rk::test::TestStore store;
    const int cola = addProduct(store, QStringLiteral("Cola-1"), QStringLiteral("Cola"), 4);
    // pickProductReference blocks in the picker's modal loop, so this zero-delay timer fires only
    // once that loop runs and the picker is the active modal widget. A failed ASSERT here leaves
    // only the lambda. The typed "COLA-1" still finds "Cola-1", so the lookup ignores letter case.
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<rk::catalogue::ReferencePicker*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->referenceEdit()->setText(QStringLiteral("COLA-1"));
        picker->okButton()->click();
    });
    EXPECT_EQ(rk::catalogue::pickProductReference(store.session(), nullptr), cola);
}

// Registering the product commands adds the new, edit and delete commands but not AdjustStock.
TEST(ProductWindows, RegistersEveryProductCommand)
{
    rk::CommandRegistry registry;
    rk::catalogue::registerProductCommands(registry);
    for (rk::Command c : {rk::Command::NewProduct, rk::Command::EditProduct, rk::Command::DeleteProduct})
        EXPECT_TRUE(registry.has(c));
    EXPECT_FALSE(registry.has(rk::Command::AdjustStock));
}
