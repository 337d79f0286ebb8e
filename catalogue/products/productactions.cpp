/*
 * Runs the main window's new, edit and delete product commands over a ProductUi. Each command runs
 * inside guarded, so a db::Error ends it with the database's message. The new and edit commands
 * build a ProductEditor, show it with ui.editProduct, and post it through editAndPost. Delete
 * confirms first, then removes the row.
 */
#include "catalogue/products/productactions.h"

#include "db/error.h"

#include <functional>

namespace rk::catalogue {

namespace {

void recordNotFound(rk::Prompter& p)
{
    p.message(QString(), QStringLiteral("Record not found"), rk::Icon::None);
}

// A failed statement ends the command with the database's message.
void guarded(ProductUi& ui, const std::function<void()>& body)
{
    try {
        // Only db::Error is caught; any other exception passes through to the caller.
        body();
    } catch (const db::Error& e) {
        db::report(ui, e);
    }
}

// Returns true only when the dialog closed with Ok and the save gave no refusal. When the dialog
// was cancelled, rows saved while navigating still tell the session that Products changed. On Ok,
// the editor's own save() tells the session.
bool editAndPost(rk::Session& session, ProductUi& ui, ProductEditor& editor)
{
    const bool ok = ui.editProduct(editor);
    if (ok) {
        if (const QString refused = db::refusalText(editor.save(), QStringLiteral("product")); !refused.isEmpty()) {
            ui.message(rk::kCaptionSmallV, refused, rk::Icon::Warning);
            return false;
        }
    } else if (editor.savedSomething())
        session.changed(rk::Table::Products);
    return ok;
}

} // namespace

void runNewProducts(rk::Session& session, ProductUi& ui)
{
    guarded(ui, [&] {
        for (;;) {
            // A fresh editor each round, so each product gets its own suggested reference and
            // baseline.
            ProductEditor editor = ProductEditor::newProduct(session);
            if (!editAndPost(session, ui, editor))
                return;
            if (ui.ask(rk::kCaptionSmallV, QStringLiteral("Add another product?"), rk::Icon::Question,
                       rk::Answer::Yes | rk::Answer::No) != rk::Answer::Yes)
                return;
        }
    });
}

void runEditProduct(rk::Session& session, ProductUi& ui)
{
    guarded(ui, [&] {
        const int prodId = ui.pickProduct();
        if (prodId < 0)
            return;
        auto editor = ProductEditor::existing(session, prodId);
        if (!editor) {
            recordNotFound(ui);
            return;
        }
        editAndPost(session, ui, *editor);
    });
}

void runDeleteProduct(rk::Session& session, ProductUi& ui)
{
    guarded(ui, [&] {
        const int prodId = ui.pickProduct();
        if (prodId < 0)
            return;
        // Checked before asking, so a product removed since it was picked gets "Record not found"
        // rather than a confirmation.
        if (!loadProduct(session.db, prodId)) {
            recordNotFound(ui);
            return;
        }
        if (ui.ask(rk::kCaptionCapitalV, QStringLiteral("Are you sure you want to delete the selected product?"),
                   rk::Icon::Question, rk::Answer::Yes | rk::Answer::No | rk::Answer::NoByDefault) != rk::Answer::Yes)
            return;
        const bool deleted = deleteProduct(session.db, prodId);
        // The session is told Products changed even when no row was deleted; the message that
        // follows reports that case.
        session.changed(rk::Table::Products);
        if (!deleted)
            recordNotFound(ui);
    });
}

} // namespace rk::catalogue
