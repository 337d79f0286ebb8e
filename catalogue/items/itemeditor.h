#pragma once
// What the "Add/Edit Film" dialog edits: one rental item, its category
// price, the checks of "Ok" and "Save and add copy...". The dialog is a
// view over this; the commands post the item once the dialog says OK.

#include "catalogue/items/item.h"
#include "common/prompter.h"
#include "session/session.h"

#include <optional>

namespace rk::catalogue {

// How the dialog was opened.
enum class ItemDialogMode {
    New,         // "&New Item...": a new row
    Edit,        // "&Edit Item...": shows the copy count, "Format" editable
    MovieSearch, // "Movie Search": "Format" shown but not changed
};

class ItemEditor {
public:
    // A new item: the suggested reference (GEN_INVENTORY_ID + 1), "Available",
    // "Active", "DVD", no group.
    static ItemEditor newItem(rk::Session& session);
    // An existing item; nullopt when it no longer exists.
    static std::optional<ItemEditor> existing(rk::Session& session, int filmId, ItemDialogMode mode);

    ItemRecord& item() { return m_item; }
    const ItemRecord& item() const { return m_item; }
    ItemDialogMode mode() const { return m_mode; }
    rk::Session& session() const { return *m_session; }

    // "Format" may be changed (not in the movie search).
    bool formatEditable() const { return m_mode != ItemDialogMode::MovieSearch; }
    // The copy count text (edit only; empty otherwise).
    const QString& copyCountText() const { return m_copyCount; }

    // RCategory, RDays, RRent of the item's current category.
    ItemPricing pricing() const;
    QList<CategoryEntry> categories() const;

    // "&Rent Categories...": true when the worker may open the categories
    // window; otherwise "You do not have rights to access rental
    // categories!" (caption "QuorVane", information icon).
    bool mayOpenCategories(rk::Prompter& prompter) const;
    // What the categories window returned: a chosen CATID becomes the item's.
    void categoriesClosed(std::optional<int> chosenCatId);

    // "Ok": the checks in order, the first failure shown (caption
    // "Quorvane"); the reference is trimmed and written back first.
    bool validate(rk::Prompter& prompter);

    // "Save and add copy...": posts the item (a new one under a new key)
    // and turns the editor into a new copy of it (same reference, "Active",
    // "Available"), then "Last record saved and new one added!" (plain
    // message). The other "Ok" checks do not apply, but a blank or taken
    // reference is refused as "Ok" refuses it, so that no two items ever
    // share a reference. False when refused; throws db::Error.
    bool saveAndAddCopy(rk::Prompter& prompter);

    // Posts the item: a new one under a new key, an existing one's changes
    // since it was loaded (refused when another counter changed the same
    // fields or deleted it). One transaction; throws db::Error.
    db::RowChange save();

    // True once a copy was saved by "Save and add copy..." (the item table
    // changed even if the dialog is cancelled afterwards).
    bool savedSomething() const { return m_savedSomething; }

private:
    ItemEditor(rk::Session& session, ItemRecord item, ItemDialogMode mode);
    bool checkReference(rk::Prompter& prompter);

    rk::Session* m_session;
    ItemRecord m_item;
    ItemRecord m_loaded; // as stored when loaded or last saved
    ItemDialogMode m_mode;
    QString m_copyCount;
    bool m_savedSomething = false;
};

} // namespace rk::catalogue
