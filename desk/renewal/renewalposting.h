#pragma once
// Completing a renewal: the payment questions, the posting of every
// extended item in one transaction, and what follows the commit (receipt,
// cash drawer).
//
//   auto answers = askRenewal(session, desk, prompter);      // before any row is held
//   if (!answers) return;                                    // cancelled: extensions kept
//   RenewalResult r = saveRenewal(session, desk, *answers);  // one transaction
//   if (!r.refusal.isEmpty()) { show it; reload; return; }  // nothing written
//   afterRenewal(...);                                       // receipt, drawer

#include "desk/payment/paymentprompter.h"
#include "desk/renewal/renewaldesk.h"
#include "pos/drawer.h"
#include "pos/receipt.h"

#include <optional>
#include <vector>

namespace rk::renewal {

struct RenewalAnswers {
    payment::Payment payment; // always cash
};

// The payment dialog with the renewal's total ("Total Due:" left empty) and
// the member's balance as stored now, then the change calculator when
// something is paid. Nullopt when the person cancelled either.
std::optional<RenewalAnswers> askRenewal(Session& session, const RenewalDesk& desk,
                                         payment::PaymentPrompter& prompter);

struct RenewalResult {
    QString refusal;               // not empty: nothing was written, this says why
    qint64 transId = 0;            // the TRANS row; 0 when none was written
    money::Currency balanceAfter;  // the member's ACCBAL after the posting
    std::vector<RenDat> renewed;   // the extended rows as written
};

// Writes the renewal inside the caller's transaction: the TRANS header
// (type 4, cash) when something is paid or owed, the account entry and
// balance for what goes on account, then for each extended row its rental
// line's new due moment — only while the line is still open and still due
// when listed — the copy's availability text and due date, and a RENEWALS
// row (TRANSID 0 without a header). A line returned or renewed at another
// counter meanwhile refuses the whole renewal; the caller rolls back.
// Nothing extended: nothing is written.
RenewalResult postRenewal(const db::Database& db, const RenewalDesk& desk, const RenewalAnswers& answers,
                          int workerId, const QDate& today);

// postRenewal in a transaction of its own; commits and notifies unless
// refused.
RenewalResult saveRenewal(Session& session, const RenewalDesk& desk, const RenewalAnswers& answers);

// "Item <ref> (<title>) was returned or renewed at another counter ..."
QString lineChangedMessage(const RenDat& row);

// The customer display's two lines before the payment: "Total:" and the
// total.
struct PoleTexts {
    QString line1, line2;
};
PoleTexts poleBeforePayment(money::Currency total);

// What the receipt of a committed renewal prints: one line per renewed
// item with its new due moment and its cost; paid in cash.
pos::ReceiptPosting receiptPosting(Session& session, const RenewalDesk& desk, const RenewalAnswers& answers,
                                   const RenewalResult& result);

// After the commit: the receipt when `printReceipt` and the store prints on
// till paper, the cash drawer when it is connected. A device failure is
// reported by the device and changes nothing written.
void afterRenewal(Session& session, const RenewalDesk& desk, const RenewalAnswers& answers,
                  const RenewalResult& result, bool printReceipt, pos::ReceiptPrinter& printer,
                  pos::CashDrawer& drawer);

} // namespace rk::renewal
