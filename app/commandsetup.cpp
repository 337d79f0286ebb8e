/*
 * Builds the program's command registry by passing one registry to each subsystem's register
 * function in turn. It then sets the window hooks that let lower-layer windows open windows from
 * higher layers: the member, rental, renewal and item windows reach the account, history, returns
 * and photo-capture windows through them. allCommands calls installWindowHooks just before
 * returning, so the hooks are set by the time the main window can open any window built from these
 * commands. Each hook set is fetched, changed and stored back whole.
 */
#include "app/staff/staffcommands.h"
#include "backup/backupcommands.h"
#include "catalogue/categories/categorycommands.h"
#include "catalogue/members/membercommands.h"
#include "catalogue/products/productcommands.h"
#include "catalogue/items/itemcommands.h"
#include "app/commandsetup.h"
#include "app/options/optionsdialog.h"
#include "app/staff/staff.h"
#include "catalogue/categories/categorieswindow.h"
#include "catalogue/items/itemwindows.h"
#include "catalogue/members/memberpicker.h"
#include "catalogue/members/memberwindow.h"
#include "catalogue/products/productwindows.h"
#include "counter/accounts/accountwindows.h"
#include "counter/reservations/reservationcommands.h"
#include "counter/returns/returncommands.h"
#include "counter/returns/returnwindows.h"
#include "counter/sales/salecommands.h"
#include "counter/history/historywindows.h"
#include "counter/transactions/transactionwindows.h"
#include "catalogue/items/itemdialog.h"
#include "desk/offers/offercommands.h"
#include "desk/rental/rentalcommands.h"
#include "desk/rental/rentalwindow.h"
#include "desk/renewal/renewalcommands.h"
#include "desk/renewal/renewalwindow.h"
#include "exchange/exchangecommands.h"
#include "labels/labelcommands.h"
#include "mail/mailcommands.h"
#include "mail/noticewindow.h"
#include "reports/tillwindows.h"
#include "photos/photocapturedialog.h"
#include "pos/devicecommands.h"
#include "reports/reportwindows.h"

namespace rk::app {

namespace {

// "&Modify..." of the account balance (member and rental windows).
void openLedger(rk::Session& session, int subsId, QWidget* parent)
{
    // Gives the account window the (session, id, parent) form that both the member and rental
    // hooks expect, passing all three through unchanged.
    rk::accounts::openAccountWindow(session, subsId, parent);
}

} // namespace

// The buttons of one window that open another window of a higher layer.
void installWindowHooks()
{
    // Fetching the current hooks first means any member not assigned below keeps the value the
    // getter returned.
    rk::catalogue::MemberWindowHooks member = rk::catalogue::memberWindowHooks();
    member.currentRentals = rk::rental::showCurrentRentals;
    member.history = rk::history::showMemberHistory;
    member.ledger = openLedger;
    member.capture = rk::photos::capturePhoto;
    rk::catalogue::setMemberWindowHooks(member);

    rk::rental::RentalWindowHooks rental = rk::rental::rentalWindowHooks();
    rental.ledger = openLedger;
    // The lambda adapts bulkReturn to the hook's (session, id, parent) form; the renewal window
    // gets the same adapter below.
    rental.returns = [](rk::Session& session, int subsId, QWidget* parent) {
        rk::returns::bulkReturn(session, subsId, parent);
    };
    rental.history = rk::history::showMemberHistory;
    rk::rental::setRentalWindowHooks(rental);

    rk::renewal::RenewalWindowHooks renewal = rk::renewal::renewalWindowHooks();
    renewal.returns = [](rk::Session& session, int subsId, QWidget* parent) {
        rk::returns::bulkReturn(session, subsId, parent);
    };
    rk::renewal::setRenewalWindowHooks(renewal);

    // Item windows take a single history hook, set directly rather than through a hook struct.
    rk::catalogue::setItemHistoryHook(rk::history::showItemHistory);
}

rk::CommandRegistry allCommands()
{
    // Each register call adds its subsystem's handlers to this one registry. A command that no
    // call registers has no handler, and MainWindow::refreshEnabled disables its menu entry and
    // buttons because has() is false.
    rk::CommandRegistry r;
    registerOptionsCommand(r);
    rk::staff::registerStaffCommands(r);
    rk::catalogue::registerCategoryCommands(r);
    rk::catalogue::registerMemberCommands(r);
    rk::catalogue::registerItemCommands(r);
    rk::catalogue::registerProductCommands(r);
    rk::registerOfferCommands(r);
    rk::registerReservationCommands(r);
    rk::rental::registerRentalCommands(r);
    rk::renewal::registerRenewalCommands(r);
    rk::returns::registerReturnCommands(r);
    rk::sales::registerSaleCommands(r);
    rk::transactions::registerTransactionCommands(r);
    rk::pos::registerDeviceCommands(r);
    rk::exchange::registerExchangeCommands(r);
    rk::backup::registerBackupCommands(r);
    rk::reports::registerReportCommands(r);
    rk::reports::registerTillCommands(r);
    rk::mail::registerMailCommands(r);
    rk::mail::registerNoticeCommands(r);
    rk::labels::registerLabelCommands(r);
    // The hooks are set as part of building the registry, so every call to allCommands also sets
    // them.
    installWindowHooks();
    // Returned by value; MainWindow takes the registry by value and moves it into its own member.
    return r;
}

} // namespace rk::app
