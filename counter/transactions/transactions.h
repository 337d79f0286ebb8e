#pragma once
// Looking at a posted transaction line by line, and voiding it: the
// transaction and its lines are copied to the audit tables (DELTRANS,
// DELDETAIL) and then undone and deleted, all in one database transaction.
//
//   auto answers = askVoid(db, transId, prompter);         // both questions first
//   if (!answers) return;                                  // "No": nothing changes
//   VoidResult r = saveVoid(session, transId, *answers);   // one transaction
//   if (!r.refusal.isEmpty()) { show it; return; }         // nothing written
//   afterVoid(prompter, r);                                // "Transaction voided!"

#include "common/prompter.h"
#include "db/connection.h"
#include "money/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace rk {
struct Session;
}

namespace rk::transactions {

inline const QString kNoTransactionSelected = QStringLiteral("No transaction selected!");
inline const QString kConfirmVoid = QStringLiteral("Are you sure you want to void the selected transaction?");
inline const QString kStockBack = QStringLiteral("Do you want to place voided items back into stock?");
inline const QString kVoided = QStringLiteral("Transaction voided!");
inline const QString kSaleCustomer = QStringLiteral("General Customer [Sale transaction]");

// The transaction keys, newest first: at most `count`, below `below` when
// given (the next page of a long list).
QList<qint64> recentTransactions(const db::Database& db, int count, std::optional<qint64> below = std::nullopt);
bool transactionExists(const db::Database& db, qint64 transId);

struct TransactionLine {
    QString reference;
    QString item;
    money::Currency amount;
};

struct TransactionView {
    qint64 transId = 0;
    QString customer; // the member's name, or kSaleCustomer
    QDate date;
    QString worker;
    QList<TransactionLine> lines; // rentals, prepaid rentals bought, copies sold, products
};

// Nullopt when there is no such transaction. Lines of copies or products
// deleted since are left out; a sold copy deleted from the database is
// shown by the name the sale recorded.
std::optional<TransactionView> viewTransaction(const db::Database& db, qint64 transId);

struct VoidAnswers {
    bool stockBack = false; // products' quantities go back into stock
};

// "Are you sure ...?" and, when the transaction sold products, whether
// they go back into stock. Nullopt after "No" to the first.
std::optional<VoidAnswers> askVoid(const db::Database& db, qint64 transId, Prompter& prompter);

struct VoidResult {
    QString refusal; // not empty: nothing was written, this says why
    qint64 dtid = 0; // the DELTRANS row
    QStringList deletedCopies; // titles of sold copies deleted from the database when sold
};

// The void inside the caller's transaction. The TRANS row is locked
// first: a transaction voided meanwhile at another counter is refused.
// Stored figures change relatively: stock back, the member's prepaid
// count less the rentals bought, the balance less the account movement
// (with the reversing entry). A copy of a rental line is put back on the
// shelf unless another member has it out now or it was sold since. A
// renewal's due moment is put back only while the line is out and still
// due at the renewed moment.
VoidResult postVoid(const db::Database& db, qint64 transId, const VoidAnswers& answers, int workerId,
                    const QDate& today);

// postVoid in a transaction of its own; commits and notifies unless refused.
VoidResult saveVoid(Session& session, qint64 transId, const VoidAnswers& answers);

// "The sold rental item(s) <titles> had been deleted from the database ..."
QString deletedCopiesMessage(const QStringList& titles);

// After the commit: "Transaction voided!", then, when the sale deleted
// copies, that they cannot be put back.
void afterVoid(Prompter& prompter, const VoidResult& result = {});

} // namespace rk::transactions
