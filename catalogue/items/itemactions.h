#pragma once
// The rental-item commands of the main window: new (repeated), edit,
// delete, mass delete by title and the movie search. The RENTALS right is
// checked before these run (rk::runCommand).
//
// They reach the person through ItemUi: messages and questions, plus the
// three windows they open. The window layer implements it with real
// dialogs; tests script it.

#include "catalogue/items/itemeditor.h"
#include "catalogue/items/itemsearch.h"
#include "common/prompter.h"
#include "session/session.h"

namespace rk::catalogue {

class ItemUi : public rk::Prompter {
public:
    // The reference picker in rental-item mode: FILMID, or -1 when cancelled.
    virtual int pickItem(ItemScope scope) = 0;
    // The "Select Item" window: FILMID of the chosen item, or -1.
    virtual int searchItem(const ItemSearchOptions& options) = 0;
    // The "Add/Edit Film" dialog over `editor`: true when closed with a
    // successful "Ok" (the checks have passed; the command posts).
    virtual bool editItem(ItemEditor& editor) = 0;
};

// "&New Item...": repeated while "Add another rental item?" is answered Yes.
void runNewItems(rk::Session& session, ItemUi& ui);
// "&Edit Item...": pick, show with the copy count, post on OK.
void runEditItem(rk::Session& session, ItemUi& ui);
// "&Delete...": refused while the item is out on rental.
void runDeleteItem(rk::Session& session, ItemUi& ui);
// "&Mass Delete Title...": deletes every copy with exactly the picked
// item's title, in one transaction; refused as a whole while any of them
// is out on rental.
void runMassDeleteTitle(rk::Session& session, ItemUi& ui);
// "Movie Search": the search window over all items, then the dialog.
void runMovieSearch(rk::Session& session, ItemUi& ui);

} // namespace rk::catalogue
