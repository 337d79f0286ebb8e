#pragma once
// Completing a rental: the questions (sold copies, payment, change), the
// posting of the whole basket in one transaction, and what follows the
// commit (reorder messages, receipt, cash drawer).
//
//   auto answers = askCheckout(session, desk, method, prompter); // before any row is held
//   if (!answers) return;                                         // cancelled: basket kept
//   CheckoutResult r = saveCheckout(session, desk, *answers);     // one transaction
//   if (!r.refusal.isEmpty()) { show it; return; }               // nothing written
//   afterCheckout(...);                                           // messages, receipt, drawer

#include "desk/payment/paymentprompter.h"
#include "desk/rental/rentaldesk.h"
#include "pos/drawer.h"
#include "pos/receipt.h"

#include <QStringList>
#include <optional>

namespace rk::rental {

inline const QString kDeleteSoldQuestion = QStringLiteral("Do you want to delete sold Rental items from database?");

struct CheckoutAnswers {
    bool deleteSold = false; // sold copies leave the database instead of being marked "**Sold**"
    payment::Payment payment;
};

// The delete question when the basket sells a copy, then the payment
// dialog with the basket's total and the member's balance as stored now,
// then the change calculator. Nullopt when the person cancelled.
std::optional<CheckoutAnswers> askCheckout(Session& session, const RentalDesk& desk, payment::Method method,
                                           payment::PaymentPrompter& prompter);

struct CheckoutResult {
    QString refusal;              // not empty: nothing was written, this says why
    qint64 transId = 0;           // the TRANS row; 0 when none was written
    QStringList reorderProducts;  // products that reached their reorder level
    money::Currency balanceAfter; // the member's ACCBAL after the posting
};

// Writes the basket inside the caller's transaction: the TRANS header,
// the rental lines with each copy set out (only while it is still on the
// shelf), the sale lines with stock and sold copies, the prepaid bundles,
// the account entries and balance, the prepaid count (changed by the
// rentals bought less those used) and offer 1's points. A refusal (a copy
// another counter took, a product or member deleted meanwhile, prepaid
// rentals spent elsewhere) is returned; the caller rolls back.
CheckoutResult postCheckout(const db::Database& db, const RentalDesk& desk, const CheckoutAnswers& answers,
                            int workerId, const QDate& today);

// postCheckout in a transaction of its own; commits and notifies unless
// refused.
CheckoutResult saveCheckout(Session& session, const RentalDesk& desk, const CheckoutAnswers& answers);

// "<name> has reached the reorder level"
QString reorderMessage(const QString& productName);

// The receipt's payment line for the payment button chosen.
pos::PaymentChoice receiptChoice(payment::Method m);

// What the receipt of a committed checkout prints.
pos::ReceiptPosting receiptPosting(Session& session, const RentalDesk& desk, const CheckoutAnswers& answers,
                                   const CheckoutResult& result);

// After the commit: the reorder messages, the receipt when `printReceipt`
// and the store prints on till paper, the cash drawer when it is
// connected. A device failure is reported by the device and changes
// nothing written.
void afterCheckout(Session& session, const RentalDesk& desk, const CheckoutAnswers& answers,
                   const CheckoutResult& result, bool printReceipt, pos::ReceiptPrinter& printer,
                   pos::CashDrawer& drawer, Prompter& prompter);

} // namespace rk::rental
