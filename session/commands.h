#pragma once
// The main window's commands, the right each one needs, and the registry
// through which subsystems provide what a command opens.
//
// Every command of the menu, the left-hand buttons and the side bar runs
// through runCommand(): it checks the right first, shows the
// refusal and stops, or runs the registered handler. A command without a
// handler is shown disabled.

#include "session/session.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

class QWidget;

namespace rk {

class Prompter;

enum class Command {
    // File
    Backup, Restore, Export, Import, LogOff, Workers, RentalCategories, Options, MaskCardNumbers,
    Offer1, Offer2, Offer3, Offer4, Offer5, Offer6, Close,
    // Customers
    NewCustomer, EditCustomer, DeleteCustomer,
    // Rental items
    NewItem, EditItem, DeleteItem, BulkReturn, MassDeleteTitle, Rent, ReturnItem, Renew, MovieSearch,
    // Products
    NewProduct, EditProduct, DeleteProduct, AdjustStock, Sell,
    // E-mail
    OverdueMailSend, OverdueMailConfigure, AccountMailSend, AccountMailConfigure,
    CustomMailSend, CustomMailConfigure, BirthdayMailSend, BirthdayMailConfigure, ScheduledNotices,
    // Reservations
    NewReservation, ReservationList, PrintTodaysReservations,
    // Tools
    BarcodeSetup, PrintConsecutiveBarcodes, PrintItemBarcodes, OpenCashDrawer, ViewTransaction, VoidTransaction,
    StartShift, CloseTill,
    // Help
    HelpContents, About,
};

// The right a command needs and the message of its refusal (caption
// "QuorVane", information icon); nullopt when it needs none.
struct RightCheck {
    Right right;
    QString refusal;
};
std::optional<RightCheck> rightFor(Command c);

// What a handler gets: the session, the window to parent dialogs on, and
// the prompter of that window.
struct CommandContext {
    Session& session;
    QWidget* parent;
    Prompter& prompter;
};

using CommandHandler = std::function<void(CommandContext&)>;

class CommandRegistry {
public:
    void add(Command c, CommandHandler h) { m_handlers[c] = std::move(h); }
    bool has(Command c) const { return m_handlers.count(c) != 0; }
    const CommandHandler* find(Command c) const
    {
        auto it = m_handlers.find(c);
        return it == m_handlers.end() ? nullptr : &it->second;
    }

private:
    std::map<Command, CommandHandler> m_handlers;
};

// Checks the right, then runs the handler. Returns true when the handler
// ran. A refused command shows its message and opens nothing.
bool runCommand(const CommandRegistry& registry, Command c, CommandContext& ctx);

} // namespace rk
