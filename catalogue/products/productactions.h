#pragma once
// The product commands of the main window: new (repeated), edit and
// delete. The PRODUCTS right is checked before these run (rk::runCommand).
//
// They reach the person through ProductUi: messages and questions, plus
// the reference picker and the product dialog. The window layer implements
// it with real dialogs; tests script it.

#include "catalogue/products/producteditor.h"
#include "common/prompter.h"
#include "session/session.h"

namespace rk::catalogue {

class ProductUi : public rk::Prompter {
public:
    // The reference picker in product mode: PRODID, or -1 when cancelled.
    virtual int pickProduct() = 0;
    // The "Add/Edit Products" dialog over `editor`: true when closed with a
    // successful "Ok" (the checks have passed; the command posts).
    virtual bool editProduct(ProductEditor& editor) = 0;
};

// "&New Product...": repeated while "Add another product?" is answered Yes.
void runNewProducts(rk::Session& session, ProductUi& ui);
// "&Edit Product...": pick, show, post on OK.
void runEditProduct(rk::Session& session, ProductUi& ui);
// "&Delete...": pick, confirm, delete the product row only.
void runDeleteProduct(rk::Session& session, ProductUi& ui);

} // namespace rk::catalogue
