/*
 * Registers the rental-item commands. Each entry wraps a run function in a lambda that builds a
 * WidgetItemUi for that call's context and passes it, with the session, to the function.
 * WidgetItemUi answers the picker, search and edit requests with the real windows parented to the
 * context's window, and it is built on the context's prompter.
 */
#include "catalogue/items/itemcommands.h"
#include "catalogue/items/itemwindows.h"

#include "catalogue/items/itemactions.h"
#include "catalogue/items/itemdialog.h"
#include "catalogue/items/itemsearchdialog.h"
#include "catalogue/items/referencepicker.h"

namespace rk::catalogue {

namespace {

// ItemUi with the main window's prompter and the real windows.
class WidgetItemUi final : public rk::Forwarding<ItemUi> {
public:
    explicit WidgetItemUi(rk::CommandContext& ctx) : rk::Forwarding<ItemUi>(ctx.prompter), m_ctx(ctx) {}

    int pickItem(ItemScope scope) override { return pickItemReference(m_ctx.session, m_ctx.parent, scope); }
    int searchItem(const ItemSearchOptions& options) override
    {
        return rk::catalogue::searchItem(m_ctx.session, m_ctx.parent, options);
    }
    bool editItem(ItemEditor& editor) override
    {
        ItemDialog dialog(editor, m_ctx.parent);
        // Only OK counts as a confirmed edit.
        return dialog.exec() == QDialog::Accepted;
    }

private:
    rk::CommandContext& m_ctx;
};

void add(rk::CommandRegistry& registry, rk::Command command, void (*run)(rk::Session&, ItemUi&))
{
    // The lambda keeps only the function pointer; each run gets a fresh UI.
    registry.add(command, [run](rk::CommandContext& ctx) {
        WidgetItemUi ui(ctx);
        run(ctx.session, ui);
    });
}

} // namespace

void registerItemCommands(rk::CommandRegistry& registry)
{
    add(registry, rk::Command::NewItem, &runNewItems);
    add(registry, rk::Command::EditItem, &runEditItem);
    add(registry, rk::Command::DeleteItem, &runDeleteItem);
    add(registry, rk::Command::MassDeleteTitle, &runMassDeleteTitle);
    add(registry, rk::Command::MovieSearch, &runMovieSearch);
}

} // namespace rk::catalogue
