#pragma once
// Selling to a walk-in customer: products by ID and quantity, rental items
// marked "For Sale", a price changed by hand, and the posting of the whole
// basket as one sale (no member).
//
//   SaleBasket basket(session, displayType);                    // while the window is open
//   auto answers = askSale(basket, method, prompter);            // before any row is held
//   if (!answers) return;                                        // empty or cancelled: basket kept
//   SaleResult r = saveSale(session, basket, *answers);          // one transaction
//   if (!r.refusal.isEmpty()) { show it; return; }               // nothing written
//   afterSale(...);                                              // messages, receipt, drawer

#include "desk/basket/basket.h"
#include "desk/payment/paymentprompter.h"
#include "desk/rental/rentaldesk.h"
#include "pos/drawer.h"
#include "pos/receipt.h"

#include <QStringList>
#include <optional>

namespace rk {
struct Session;
}

namespace rk::sales {

using basket::TransDat;
using rental::DisplayTexts;

inline const QString kAlreadyAdded = QStringLiteral("This item has already been added!");

// A rental item as the sale reads it.
struct ItemForSale {
    int filmId = 0;
    QString ref;
    QString title;
    money::Currency sellPrice;
    QString avail;

    // "Available" or "For Sale": no member has it and no one bought it.
    bool onShelf() const;
};

// "Item <ref> (<title>) cannot be sold: it is not on the shelf (<avail>)."
QString notOnShelfMessage(const ItemForSale& item);

// The item `filmId` (any state), or nullopt when it is gone.
std::optional<ItemForSale> readItemForSale(const db::Database& db, int filmId);

class SaleBasket;

// "Sell Rental Item": the copy `filmId` added to the basket at its selling
// price, or a warning why not (gone, not on the shelf, already added) and
// nullopt; the row of its line.
std::optional<int> addItemForSale(SaleBasket& basket, const db::Database& db, int filmId, Prompter& prompter);

// The basket of the sale window with the customer display's texts.
class SaleBasket {
public:
    // Tax rates in percent; `displayType` is PDATA.POLDISPTYPE.
    SaleBasket(double taxRate1, double taxRate2, int displayType);

    const basket::Basket& basket() const { return m_basket; }
    bool isEmpty() const { return m_basket.isEmpty(); }
    // Set once a rental item was added, even when its line is removed again.
    bool rentalItemAdded() const { return m_rentalItemAdded; }

    // The product line: quantity x the unit price, taxed at both rates.
    int addProduct(const rental::ProductChoice& product);
    // The rental item's line at its selling price; nullopt (and the
    // basket unchanged) when it is already in the basket.
    std::optional<int> addItem(const ItemForSale& item);
    // Takes a line out; the display's line texts are emptied.
    void removeLine(int row);
    // The whole line's new amount, whatever its quantity.
    void changePrice(int row, money::Currency price);

    // The display's two lines after the last change.
    DisplayTexts poleTexts() const;

private:
    basket::Basket m_basket;
    int m_displayType;
    bool m_rentalItemAdded = false;
    DisplayTexts m_display;
};

struct SaleAnswers {
    bool deleteSold = false; // sold copies leave the database instead of being marked "**Sold**"
    payment::Payment payment;
};

// The delete question when a rental item was added, then (with lines in
// the basket) the change calculator for a cash payment. Nullopt when the
// basket is empty or the change calculator was cancelled: the window
// stays open with its basket.
std::optional<SaleAnswers> askSale(const SaleBasket& basket, payment::Method method,
                                   payment::PaymentPrompter& prompter);

struct SaleResult {
    QString refusal;             // not empty: nothing was written, this says why
    qint64 transId = 0;          // the TRANS row of the sale
    QStringList reorderProducts; // products that reached their reorder level
};

// Writes the sale inside the caller's transaction: the TRANS header (its
// key from the insert itself), one SALES row per line in order, the
// products' stock lowered relatively, sold copies deleted or marked
// "**Sold**" — only while still on the shelf. A copy or product gone or
// taken meanwhile is returned as a refusal; the caller rolls back.
SaleResult postSale(const db::Database& db, const SaleBasket& basket, const SaleAnswers& answers, int workerId,
                    const QDate& today);

// postSale in a transaction of its own; commits and notifies unless refused.
SaleResult saveSale(Session& session, const SaleBasket& basket, const SaleAnswers& answers);

// What the receipt of a committed sale prints: no member, the lines
// "X<qty>".
pos::Receipt saleReceipt(Session& session, const SaleBasket& basket, const SaleAnswers& answers,
                         const SaleResult& result);

// After the commit: the reorder messages, the receipt when `printReceipt`
// and the store prints on till paper, the cash drawer when it is
// connected. A device failure changes nothing written.
void afterSale(Session& session, const SaleBasket& basket, const SaleAnswers& answers, const SaleResult& result,
               bool printReceipt, pos::ReceiptPrinter& printer, pos::CashDrawer& drawer, Prompter& prompter);

} // namespace rk::sales
