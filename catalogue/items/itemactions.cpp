/*
 * Runs the item menu commands: new items, edit, delete one item, delete every copy of a title, and
 * movie search. Each command body runs inside guarded, so a db::Error ends it with the database's
 * message. Edits go through editAndPost, which shows the dialog and saves on OK. The delete
 * commands check for an unreturned rental and ask for confirmation. They then check again inside a
 * transaction before deleting, and tell the session that items changed.
 */
#include "catalogue/items/itemactions.h"

#include "db/query.h"

#include <functional>

namespace rk::catalogue {

namespace {

// Shared by both delete commands, for the first check and for the recheck inside the transaction.
const QString kRentedOut = QStringLiteral("Item has been rented out to a customer! Item cannot be deleted!");

void recordNotFound(rk::Prompter& p)
{
    p.message(QString(), QStringLiteral("Record not found"), rk::Icon::None);
}

// A failed statement ends the command with the database's message.
void guarded(ItemUi& ui, const std::function<void()>& body)
{
    // Only db::Error is caught here; any other exception passes on to the caller.
    try {
        body();
    } catch (const db::Error& e) {
        db::report(ui, e);
    }
}

// Shows the dialog and posts on OK. False when cancelled.
bool editAndPost(rk::Session& session, ItemUi& ui, ItemEditor& editor)
{
    const bool ok = ui.editItem(editor);
    // On cancel, the session is told of item changes only when the editor reports an earlier save.
    // A successful OK does not call session.changed here.
    if (ok) {
        // An empty refusal text means the save went through. A refusal shows a warning and returns
        // false, which also ends the loop in runNewItems.
        if (const QString refused = db::refusalText(editor.save(), QStringLiteral("item")); !refused.isEmpty()) {
            ui.message(rk::kCaptionSmallV, refused, rk::Icon::Warning);
            return false;
        }
    } else if (editor.savedSomething())
        session.changed(rk::Table::Items);
    return ok;
}

} // namespace

void runNewItems(rk::Session& session, ItemUi& ui)
{
    guarded(ui, [&] {
        // A fresh editor is made for each item. The loop ends when the dialog is cancelled, a save
        // is refused, or the answer is not Yes.
        for (;;) {
            ItemEditor editor = ItemEditor::newItem(session);
            if (!editAndPost(session, ui, editor))
                return;
            if (ui.ask(rk::kCaptionSmallV, QStringLiteral("Add another rental item?"), rk::Icon::Question,
                       rk::Answer::Yes | rk::Answer::No) != rk::Answer::Yes)
                return;
        }
    });
}

void runEditItem(rk::Session& session, ItemUi& ui)
{
    guarded(ui, [&] {
        const int filmId = ui.pickItem(ItemScope::All);
        // A negative id means nothing was picked.
        if (filmId < 0)
            return;
        auto editor = ItemEditor::existing(session, filmId, ItemDialogMode::Edit);
        if (!editor) {
            recordNotFound(ui);
            return;
        }
        editAndPost(session, ui, *editor);
    });
}

void runDeleteItem(rk::Session& session, ItemUi& ui)
{
    guarded(ui, [&] {
        const int filmId = ui.pickItem(ItemScope::All);
        if (filmId < 0)
            return;
        // Existence is checked first, so a missing row reports "Record not found" rather than the
        // rental warning.
        if (!loadItem(session.db, filmId)) {
            recordNotFound(ui);
            return;
        }
        if (isRentedOut(session.db, filmId)) {
            ui.message(rk::kCaptionSmallV, kRentedOut, rk::Icon::Warning);
            return;
        }
        if (ui.ask(rk::kCaptionCapitalV, QStringLiteral("Are you sure you want to delete the selected rental item?"),
                   rk::Icon::Question, rk::Answer::Yes | rk::Answer::No | rk::Answer::NoByDefault) != rk::Answer::Yes)
            return;

        db::Transaction tx(session.db);
        // Another counter may have rented it out while the question was open.
        if (isRentedOut(session.db, filmId)) {
            tx.rollback();
            ui.message(rk::kCaptionSmallV, kRentedOut, rk::Icon::Warning);
            return;
        }
        db::Query del(session.db, QStringLiteral("DELETE FROM INVENTORY WHERE FILMID = :filmid"));
        del.bind(QStringLiteral("filmid"), filmId).exec();
        // Zero rows means the item was already gone. The transaction is still committed and the
        // session notified before "Record not found" is shown.
        const bool deleted = del.rowsAffected() > 0;
        tx.commit();
        session.changed(rk::Table::Items);
        if (!deleted) {
            recordNotFound(ui);
            return;
        }
        ui.message(QString(), QStringLiteral("Item deleted successfully!"), rk::Icon::None);
    });
}

void runMassDeleteTitle(rk::Session& session, ItemUi& ui)
{
    guarded(ui, [&] {
        ui.message(QString(), QStringLiteral("Select an item with this title"), rk::Icon::None);
        const int filmId = ui.pickItem(ItemScope::All);
        if (filmId < 0)
            return;
        const auto item = loadItem(session.db, filmId);
        if (!item) {
            recordNotFound(ui);
            return;
        }
        // Every copy with exactly this title is checked; one copy out blocks the whole delete.
        if (anyCopyRentedOut(session.db, item->title)) {
            ui.message(rk::kCaptionSmallV, kRentedOut, rk::Icon::Warning);
            return;
        }
        if (ui.ask(rk::kCaptionSmallV, QStringLiteral("Are you sure you want to delete all items with this title?"),
                   rk::Icon::Question, rk::Answer::Yes | rk::Answer::No | rk::Answer::NoByDefault) != rk::Answer::Yes)
            return;

        db::Transaction tx(session.db);
        if (anyCopyRentedOut(session.db, item->title)) {
            tx.rollback();
            ui.message(rk::kCaptionSmallV, kRentedOut, rk::Icon::Warning);
            return;
        }
        // Deletes every copy matching the loaded item's exact title, letter case included.
        db::Query del(session.db, QStringLiteral("DELETE FROM INVENTORY WHERE ") + sameTitleCondition({}));
        del.bind(QStringLiteral("title"), item->title).exec();
        tx.commit();
        session.changed(rk::Table::Items);
        ui.message(QString(), QStringLiteral("Item(s) deleted successfully!"), rk::Icon::None);
    });
}

void runMovieSearch(rk::Session& session, ItemUi& ui)
{
    guarded(ui, [&] {
        const int filmId = ui.searchItem(ItemSearchOptions{});
        if (filmId < 0)
            return;
        // Differs from runEditItem in the dialog mode it passes and in picking the item through
        // searchItem.
        auto editor = ItemEditor::existing(session, filmId, ItemDialogMode::MovieSearch);
        if (!editor) {
            recordNotFound(ui);
            return;
        }
        editAndPost(session, ui, *editor);
    });
}

} // namespace rk::catalogue
