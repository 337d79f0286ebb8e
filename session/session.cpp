/*
 * Gives each access right the name of its WORKERS column, with one case per Right value.
 */
#include "session/session.h"

namespace rk {

const char* rightColumn(Right r)
{
    switch (r) {
    case Right::Reports: return "REPORTS";
    case Right::ProgOptions: return "PROGOPTIONS";
    case Right::ModUsers: return "MODUSERS";
    case Right::Rent: return "RENT";
    case Right::Items: return "ITEMS";
    case Right::Accounts: return "ACCOUNTS";
    case Right::Rentals: return "RENTALS";
    case Right::Members: return "MEMBERS";
    case Right::Products: return "PRODUCTS";
    case Right::VoidTrans: return "VOIDTRANS";
    }
    // A value outside the enum falls past the switch and gets an empty name.
    return "";
}

} // namespace rk
