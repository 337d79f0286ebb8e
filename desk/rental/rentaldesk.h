#pragma once
// One member's basket at the rental counter, without widgets: adding a
// rental item by its reference (with every check and question in order),
// products and prepaid bundles, removing a line, changing a price, the
// prepaid figures and the texts for the customer display.
//
// Nothing here writes the basket: the checkout (checkout.h) does, in one
// transaction. Two things happen at once by the person's choice while the
// basket is built, as before: deleting the member's own reservation of the
// copy (asked when the copy is scanned) and the "always use the default
// period" setting of the "Days" window.

#include "common/prompter.h"
#include "desk/basket/basket.h"
#include "db/connection.h"
#include "desk/payment/paymentprompter.h"

#include <QString>
#include <optional>
#include <vector>

namespace rk {
struct Session;
}

namespace rk::rental {

using basket::Basket;
using basket::TransDat;

// The messages of adding an item.
namespace text {
inline const QString kNotInDatabase = QStringLiteral("Item not in database?");
inline const QString kRentedBefore =
    QStringLiteral("Customer has rented a movie with this title previously. Issue anyway?");
inline const QString kNotAvailable = QStringLiteral("Rental item is not available");
inline const QString kNotActive = QStringLiteral("This rental item is not active. Do you want to continue?");
inline const QString kAlreadySelected = QStringLiteral("Item has already been selected?");
inline const QString kUsePrepaid = QStringLiteral("You have prepaid rentals. Do you want to use it?");
inline const QString kItemCaption = QStringLiteral("item");
inline const QString kSaleDue = QStringLiteral("**Sale");
// "item has been reserved on <date>. Do you want to continue?"
QString reservedByOther(const QDate& date);
// "This customer has reserved this item on <date>. Delete reservation?"
QString reservedByMember(const QDate& date);
} // namespace text

// The member's prepaid rentals while the basket is built.
struct PrepaidCounts {
    int initial = 0; // SUBSCRIBERS.PRERENTALS when the window opened
    int added = 0;   // bought in this basket
    int used = 0;    // used by lines of this basket
    int available() const { return initial + added - used; }
};

// A product chosen in the product entry dialog.
struct ProductChoice {
    int prodId = 0;
    QString typedId;
    QString name;
    money::Currency price; // one unit
    int qty = 1;
};

// The customer display's texts for the last line added.
struct DisplayTexts {
    QString line1, line2;
};

// The display's texts for a line just added: with display type 1 the name
// in 10 and the price in 10; else the name in 20, then `second` in
// `secondWidth` and the price in the rest of the 20.
DisplayTexts poleLineTexts(int displayType, const QString& name, const QString& second, int secondWidth,
                           money::Currency price);

// What the display shows after the totals changed: with display type 1
// "SubTotal:" and the subtotal, then line 1; else the two texts.
DisplayTexts poleAfterChange(int displayType, money::Currency subtotal, const DisplayTexts& last);
// The display at checkout, type 1 only: "Total:" and the subtotal.
DisplayTexts poleAtCheckout(money::Currency subtotal);

// What an add did to the basket.
struct AddResult {
    int row = -1;              // the new line
    std::vector<int> repriced; // earlier rows whose price changed
};

class RentalDesk {
public:
    // The basket of member `subsId`, whose stored PRERENTALS is `prepaid`.
    // `displayType` is PDATA.POLDISPTYPE.
    RentalDesk(Session& session, int subsId, int prepaid, int displayType);

    int subsId() const { return m_subsId; }
    Basket& basket() { return m_basket; }
    const Basket& basket() const { return m_basket; }
    const PrepaidCounts& prepaid() const { return m_prepaid; }
    bool hasSoldItem() const;
    const DisplayTexts& display() const { return m_display; }
    // The customer display's two lines after the last change.
    DisplayTexts poleTexts() const { return poleAfterChange(m_displayType, m_basket.subtotal(), m_display); }

    // Adds the rental item whose reference was scanned or typed: the checks
    // and questions in their order; a refusal or a No leaves the basket
    // unchanged. Nullopt when nothing was added.
    std::optional<AddResult> addItem(const QString& typed, payment::PaymentPrompter& prompter);

    // A product line (quantity x price).
    int addProduct(const ProductChoice& product);

    // A bundle of `count` prepaid rentals bought for `amount` (before tax).
    int addPrepaid(int count, money::Currency amount, money::Currency tax1, money::Currency tax2);

    // Takes a line out and re-prices the rest. Returns the rows (after the
    // removal) whose price changed.
    std::vector<int> removeLine(int row);

    // A new price for a line, taxes recomputed from it.
    void changePrice(int row, money::Currency price);

    // The line's texts of the list: "# Days" and "Date Due".
    static QString daysText(const TransDat& line);
    static QString dueText(const TransDat& line);

private:
    bool hasItem(int filmId) const;

    Session& m_session;
    int m_subsId;
    int m_displayType;
    Basket m_basket;
    PrepaidCounts m_prepaid;
    DisplayTexts m_display;
};

// The reservations of member `subsId` for `day`, as the rental window's
// opening message names them: 'A'; 'A' and 'B'; 'A', 'B' and 'C'. Empty
// when there are none.
QString reservedTodayMessage(const db::Database& db, int subsId, const QDate& day);
// "Current rentals: N  Due rentals: M"
QString currentRentalsMessage(int current, int due);

} // namespace rk::rental
