#pragma once
// "Rental": one member's basket at the counter. The clerk scans items into
// the list, adds products and prepaid rentals, and checks out; the member's
// standing (rentals out, balance, prepaid rentals) stays in view.

#include "catalogue/products/productentry.h"
#include "desk/payment/moneydialogs.h"
#include "desk/rental/checkout.h"
#include "desk/rental/rentaldesk.h"
#include "pos/counterdevices.h"
#include "widgets/counterlabels.h"
#include "session/session.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace rk::catalogue {
class MemberPanel;
}

namespace rk::rental {

// The counter devices the window drives; tests give their own.
using RentalDevices = pos::CounterDevices;

// The small dialogs the window opens, replaceable in tests.
struct RentalChoosers {
    std::function<std::optional<QString>()> item;                              // "Search (F2)..."
    std::function<std::optional<catalogue::ProductSaleEntry>()> product;       // "Sell Product..."
    std::function<std::optional<std::tuple<int, money::Currency>>()> prepaid; // count, amount
    std::function<std::optional<money::Currency>(const TransDat&)> price;      // a line's new price
};

// What the rental window opens that later parts of the program provide
// (the counter's account, history and return windows). A button whose
// hook is not set stays disabled. After a hook ran the window reads the
// member's standing again.
struct RentalWindowHooks {
    using MemberAction = std::function<void(Session&, int subsId, QWidget* parent)>;
    MemberAction ledger;  // "&Modify...": the account window
    MemberAction history; // "&History...": the member's rental history
    MemberAction returns; // "Ret&urns...": the bulk return of the member's rentals
};
void setRentalWindowHooks(RentalWindowHooks hooks);
const RentalWindowHooks& rentalWindowHooks();

// Asked when the rental window is closed with lines in its basket.
inline const QString kDiscardBasketQuestion =
    QStringLiteral("Cancel this rental? The lines in the basket will not be kept.");

// "Current Rentals": the member's unreturned items (the rental window's
// and the member window's "&View...").
void showCurrentRentals(Session& session, int subsId, QWidget* parent);

class RentalWindow : public QDialog {
    Q_OBJECT
public:
    // `prompter` (tests) replaces the message boxes and money dialogs.
    RentalWindow(Session& session, int subsId, QWidget* parent = nullptr,
                 payment::PaymentPrompter* prompter = nullptr, RentalDevices devices = {});
    ~RentalWindow() override;

    void setChoosers(RentalChoosers choosers);

    const RentalDesk& desk() const { return *m_desk; }
    QLineEdit* itemBox() const { return m_item; }
    QTreeWidget* lineList() const { return m_lines; }
    QPushButton* checkoutButton() const { return m_checkout; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* modifyButton() const { return m_modify; }
    QPushButton* historyButton() const { return m_history; }
    QPushButton* returnsButton() const { return m_returns; }
    QCheckBox* printReceiptBox() const { return m_printReceipt; }
    QRadioButton* paymentButton(payment::Method m) const;
    QLabel* totalLabel() const { return m_totals->totalLabel(); }
    QLabel* subtotalLabel() const { return m_totals->subtotalLabel(); }
    QLabel* availableLabel() const { return m_available; }
    QLabel* usedLabel() const { return m_used; }
    QLabel* pictureLabel() const;
    QLabel* currentRentalsLabel() const { return m_current; }
    // The result of the last checkout (tests).
    const std::optional<CheckoutResult>& lastCheckout() const { return m_lastCheckout; }

    // The notices on opening (an expired card or membership, rentals out,
    // today's reservations) go to the strip above the scan box rather than
    // to message boxes: a box would take the next scan. The strip stays
    // while the window is open.
    void showOpeningMessages();
    QStringList openingNotices() const;
    QLabel* noticeStrip() const { return m_notices; }

    // The actions behind the buttons and keys.
    void addItem(const QString& typed);
    void searchItem();
    void sellProduct();
    void addPrepaid();
    void removeSelected();
    void changePrice(int row);
    void checkout();
    void choosePayment(payment::Method m);

    // Escape or "Ca&ncel": with lines in the basket, asks first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void loadMember();
    void loadStanding();
    void viewCurrentRentals();
    void editCustomer();
    void runHook(const RentalWindowHooks::MemberAction& hook, bool rentalsChanged);
    void appendRow(int row);
    void refreshRow(int row);
    void refreshTotals();
    void refreshPrepaid();
    payment::Method chosenMethod() const;

    Session& m_session;
    int m_subsId;
    std::unique_ptr<payment::WidgetPaymentPrompter> m_ownPrompter;
    payment::PaymentPrompter* m_prompter;
    std::unique_ptr<pos::OwnedDevices> m_ownDevices;
    RentalDevices m_devices;
    RentalChoosers m_choosers;
    std::unique_ptr<RentalDesk> m_desk;
    int m_displayType = 2;
    bool m_shownOnce = false;
    std::optional<CheckoutResult> m_lastCheckout;

    catalogue::MemberPanel* m_member = nullptr;
    QLabel* m_notices = nullptr;
    QLineEdit* m_item = nullptr;
    QTreeWidget* m_lines = nullptr;
    QPushButton* m_remove = nullptr;
    TotalsBox* m_totals = nullptr;
    QLabel* m_initial = nullptr;
    QLabel* m_added = nullptr;
    QLabel* m_used = nullptr;
    QLabel* m_available = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_balance = nullptr;
    QRadioButton* m_cash = nullptr;
    QRadioButton* m_credit = nullptr;
    QRadioButton* m_debit = nullptr;
    QRadioButton* m_other = nullptr;
    QCheckBox* m_printReceipt = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_history = nullptr;
    QPushButton* m_returns = nullptr;
    QPushButton* m_checkout = nullptr;
};

} // namespace rk::rental
