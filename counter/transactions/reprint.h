#pragma once
// "Reprint receipt": the till receipt of a stored rental, sale or renewal,
// drawn again from the stored rows in the original's layout and marked as
// a copy.
//
// What the rows give: the header and payment figures of TRANS, the rented
// lines of FILMLOG (each with the due moment it was rented to, from the
// first RENEWALS row of the line when it was renewed since), the sold lines
// of SALES, a renewal's lines of RENEWALS. The balance and the prepaid
// rentals are the member's as they stand now: the store keeps no balance
// per transaction.

#include "common/prompter.h"
#include "pos/receipt.h"

#include <optional>

namespace rk {
struct Session;
}

namespace rk::transactions {

// The copy's receipt; nullopt when there is no such transaction.
std::optional<pos::Receipt> storedReceipt(Session& session, qint64 transId);

inline const QString kNoTillPaper = QStringLiteral("Till paper receipt printer has not been selected!");

// Prints the copy on the counter's receipt printer (which says "Receipt
// printed!" or what failed) and logs the reprint with the worker. A
// transaction gone meanwhile: "No transaction selected!"; receipts not
// printed on till paper (the options): kNoTillPaper.
void reprintReceipt(Session& session, qint64 transId, pos::ReceiptPrinter& printer, Prompter& prompter);

} // namespace rk::transactions
