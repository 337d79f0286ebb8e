/*
 * Holds the rental item being edited together with a snapshot of it as last loaded or saved, and
 * carries out the dialog's checks and saves. newItem and existing build editors. The dialog reads
 * and writes item() directly, then calls validate for "Ok" or saveAndAddCopy for the copy button.
 * save passes both the record and the snapshot to saveItem and moves the snapshot forward only
 * when the row was saved. saveAndAddCopy then replaces both with a fresh copy.
 */
#include "catalogue/items/itemeditor.h"

namespace rk::catalogue {

namespace {

void refuse(rk::Prompter& prompter, const QString& text)
{
    // Every check's refusal goes out under kCaptionSmallV with no icon.
    prompter.message(rk::kCaptionSmallV, text, rk::Icon::None);
}

} // namespace

ItemEditor::ItemEditor(rk::Session& session, ItemRecord item, ItemDialogMode mode)
    : m_session(&session), m_item(std::move(item)), m_mode(mode)
{
    // The snapshot that save passes to saveItem as the stored state; for a new item it holds the
    // defaults set by newItem.
    m_loaded = m_item;
}

ItemEditor ItemEditor::newItem(rk::Session& session)
{
    ItemRecord item;
    item.ref = suggestedItemReference(session.db);
    item.avail = kAvailable;
    item.state = int(ItemState::Active);
    // The first entry of the format list.
    item.format = 0;
    return ItemEditor(session, std::move(item), ItemDialogMode::New);
}

std::optional<ItemEditor> ItemEditor::existing(rk::Session& session, int filmId, ItemDialogMode mode)
{
    auto item = loadItem(session.db, filmId);
    // The item may have been deleted since it was picked.
    if (!item)
        return std::nullopt;
    ItemEditor editor(session, std::move(*item), mode);
    // Only the edit mode counts copies by title; elsewhere the count text stays empty and the
    // dialog hides it.
    if (mode == ItemDialogMode::Edit)
        editor.m_copyCount = rk::catalogue::copyCountText(countCopies(session.db, editor.m_item.title));
    return editor;
}

ItemPricing ItemEditor::pricing() const
{
    return itemPricing(m_session->db, m_item.catId);
}

QList<CategoryEntry> ItemEditor::categories() const
{
    return listCategories(m_session->db);
}

bool ItemEditor::mayOpenCategories(rk::Prompter& prompter) const
{
    // Access is decided by the ModUsers right alone.
    if (m_session->allowed(rk::Right::ModUsers))
        return true;
    prompter.message(rk::kCaptionCapitalV, QStringLiteral("You do not have rights to access rental categories!"),
                     rk::Icon::Information);
    return false;
}

void ItemEditor::categoriesClosed(std::optional<int> chosenCatId)
{
    // No choice keeps the current CATID.
    if (chosenCatId)
        m_item.catId = chosenCatId;
}

bool ItemEditor::checkReference(rk::Prompter& prompter)
{
    // The trimmed reference replaces the stored one even when a later check refuses, so the dialog
    // can show it.
    m_item.ref = m_item.ref.trimmed();
    if (m_item.ref.isEmpty()) {
        refuse(prompter, QStringLiteral("The 'reference' field is blank"));
        return false;
    }
    // Every text within its column (a reference made longer than the box
    // allows, by a copy's suffix or a caller, is refused here, not by the
    // engine).
    struct Field {
        const char* name;
        // A reference into the record's own string, so the table reads the current, already
        // trimmed reference.
        const QString& text;
        int max;
    };
    const Field fields[] = {
        {"reference", m_item.ref, itemsize::kRef},        {"title", m_item.title, itemsize::kTitle},
        {"genre", m_item.genre, itemsize::kGenre},        {"rating", m_item.rating, itemsize::kRating},
        {"director", m_item.director, itemsize::kDirector}, {"comment", m_item.comment, itemsize::kComment},
        {"location", m_item.location, itemsize::kLocation}, {"actors", m_item.actors, itemsize::kActors},
        {"Dat1", m_item.dat1, itemsize::kDat},            {"Dat2", m_item.dat2, itemsize::kDat},
        {"Dat3", m_item.dat3, itemsize::kDat},
    };
    // Fields are checked in table order and only the first one too long is reported; size counts
    // the QString's UTF-16 units.
    for (const Field& f : fields) {
        if (f.text.size() > f.max) {
            refuse(prompter, QStringLiteral("The '%1' field holds at most %2 characters")
                                 .arg(QLatin1String(f.name))
                                 .arg(f.max));
            return false;
        }
    }
    return true;
}

bool ItemEditor::validate(rk::Prompter& prompter)
{
    if (!checkReference(prompter))
        return false;
    // A CATID that is unset and one whose category no longer exists are both refused as blank.
    if (!m_item.catId || !categoryExists(m_session->db, *m_item.catId)) {
        refuse(prompter, QStringLiteral("The 'rental category' field is blank"));
        return false;
    }
    // A for-sale item needs a selling price that is present and above money::Currency().
    if (m_item.state == int(ItemState::ForSale) &&
        !(m_item.sellPrice && *m_item.sellPrice > money::Currency())) {
        refuse(prompter, QStringLiteral("This rental item has been marked for sale the selling price must be valid"));
        return false;
    }
    // The item's own FILMID is passed, so the item does not collide with its own stored reference.
    if (itemReferenceTaken(m_session->db, m_item.ref, m_item.filmId)) {
        refuse(prompter, QStringLiteral("The 'reference' field already exists!"));
        return false;
    }
    return true;
}

bool ItemEditor::saveAndAddCopy(rk::Prompter& prompter)
{
    // Only the reference checks of validate apply here; the category and the selling price are not
    // checked before saving.
    if (!checkReference(prompter))
        return false;
    if (itemReferenceTaken(m_session->db, m_item.ref, m_item.filmId)) {
        refuse(prompter, QStringLiteral("The 'reference' field already exists!"));
        return false;
    }
    // A non-empty refusal text from the save is shown, and the editor keeps the item as it was.
    if (const QString refused = db::refusalText(save(), QStringLiteral("item")); !refused.isEmpty()) {
        refuse(prompter, refused);
        return false;
    }
    // Set as soon as the save succeeds, so a later cancel still tells the command that the table
    // changed.
    m_savedSomething = true;

    const ItemRecord& saved = m_item;
    // Built field by field from the saved item. FILMID and every field not copied keep their
    // defaults, so the copy is a new row, with state and availability reset.
    ItemRecord copy;
    copy.catId = saved.catId;
    copy.title = saved.title;
    copy.genre = saved.genre;
    copy.rating = saved.rating;
    copy.lastRented = saved.lastRented;
    copy.ref = saved.ref;
    copy.director = saved.director;
    copy.relYear = saved.relYear;
    copy.costPrice = saved.costPrice;
    copy.sellPrice = saved.sellPrice;
    copy.purchaseDate = saved.purchaseDate;
    copy.dat1 = saved.dat1;
    copy.dat2 = saved.dat2;
    copy.dat3 = saved.dat3;
    copy.comment = saved.comment;
    copy.location = saved.location;
    copy.actors = saved.actors;
    copy.format = saved.format;
    copy.group = saved.group;
    copy.state = int(ItemState::Active);
    copy.avail = kAvailable;
    m_item = copy;
    // The snapshot matches the copy, so the next save starts from it.
    m_loaded = copy;
    // One copy more of the title: the count the dialog shows follows.
    if (!m_copyCount.isEmpty())
        m_copyCount = rk::catalogue::copyCountText(countCopies(m_session->db, copy.title));

    // Shown with an empty caption, unlike the refusals.
    prompter.message(QString(), QStringLiteral("Last record saved and new one added!"), rk::Icon::None);
    return true;
}

db::RowChange ItemEditor::save()
{
    const db::RowChange change = saveItem(m_session->db, m_item, m_loaded);
    // On any other outcome the snapshot stays, so a retry still compares with what was loaded.
    if (change == db::RowChange::Saved) {
        m_loaded = m_item;
        // Tells the session that the item table changed.
        m_session->changed(rk::Table::Items);
    }
    return change;
}

} // namespace rk::catalogue
