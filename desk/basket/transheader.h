#pragma once
// The TRANS row every counter posting starts with (rental, sale, renewal):
// what it holds, and its insert, whose key comes from the table's
// generator.

#include "common/codes.h"
#include "money/currency.h"

#include <QDate>

namespace db {
class Database;
}

namespace rk::basket {

struct TransHeader {
    int subsId = code::kNoMember;
    QDate date;
    int workerId = 0;
    code::TransType type = code::TransType::Sale;
    money::Currency subtotal, tax1, tax2, total;
    // The amount taken by each kind of payment (one of them at most).
    money::Currency cash, creditCard, debitCard, other;
    money::Currency tendered, change;
    int points = 0;             // prepaid rentals bought
    int prepaidUsed = 0;        // prepaid rentals used (given back by a void)
    money::Currency onAccount;  // above 0 to CREDIT, below 0 to DEBIT
};

// Inserts the row inside the caller's transaction; its TRANSID.
qint64 insertTransHeader(const db::Database& db, const TransHeader& h);

} // namespace rk::basket
