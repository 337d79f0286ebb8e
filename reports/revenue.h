#pragma once
// The money reports over a date range: the revenue summary (`Revreport`),
// the sale lines (`salesrep`), the prepaid rentals sold (`prepaid`), the
// voided transactions by the day they were voided (`voidtrans`) and the
// cash-up by worker and payment kind. Every value is a bound parameter;
// each report reads its rows through TRANS's date index (DELTRANS's for the
// voids).

#include "money/currency.h"
#include "reports/report.h"
#include "reports/reportmodule.h"
#include "session/session.h"

#include <QString>

namespace rk::reports {

// The two tax labels of CLOSDAYS (TAX1, TAX2) as stored.
struct TaxLabels {
    QString tax1;
    QString tax2;
};
TaxLabels taxLabels(const db::Database& db);

// The sums of the revenue summary. A sum over no rows is 0.
struct RevenueSums {
    money::Currency totalRevenue; // Σ TRANS.SUBTOTAL
    money::Currency tax1;         // Σ TRANS.TAX1
    money::Currency tax2;         // Σ TRANS.TAX2
    money::Currency total;        // Σ TRANS.TOTAL
    money::Currency cash;         // Σ TRANS.CASH
    money::Currency debitCards;   // Σ TRANS.CHECKS
    money::Currency creditCards;  // Σ TRANS.CCARD
    money::Currency other;        // Σ TRANS.OTHER
    money::Currency credited;     // Σ TRANS.CREDIT: put on members' accounts
    money::Currency received;     // Σ TRANS.DEBIT: arrears (negative amounts)
    money::Currency sales;        // Σ SALES.SUBTOTAL of the range's transactions
    money::Currency rentals;      // Σ FILMLOG.SUBTOTAL of the range's transactions
    money::Currency prepaid;      // Σ PREPAID.AMOUNT of the range's transactions

    money::Currency totalPayments() const { return cash + debitCards + creditCards + other; }
    money::Currency paymentsSummary() const { return totalPayments() - credited - received; }
    money::Currency lateFeesAndOther() const { return totalRevenue - prepaid - sales - rentals; }
};

// The four statements behind the sums (TRANS alone, and TRANS joined to
// SALES, FILMLOG and PREPAID), with :dfrom and :dto.
QStringList revenueStatements();
RevenueSums revenueSums(const db::Database& db, const ReportRange& range);

// "Revenue Summary": four sections of labels and amounts.
Report revenueSummary(const Session& session, const ReportRange& range);
// "Sales Revenue": one line per SALES row by transaction date, the sums
// under their columns and the number of sales.
Report salesRevenue(const Session& session, const ReportRange& range);
// "Prepaid Rental Sales Report": a group per transaction.
Report prepaidSales(const Session& session, const ReportRange& range);
// "Voided Transactions": a block per DELTRANS row voided in the range.
Report voidedTransactions(const Session& session, const ReportRange& range);

// The cash-up: per worker (TRANS.WID) and payment kind, the transactions
// paid that way and the sums taken, tendered and given as change. A void
// deletes its transaction, so these figures are already net of voids; the
// voids of the range are counted in the footer.
enum class PaymentKind { Cash, CreditCard, DebitCard, Other };
struct CashUpLine {
    int wid = 0;
    QString worker;          // "first last", or "Worker N" when deleted
    PaymentKind kind = PaymentKind::Cash;
    int transactions = 0;
    money::Currency taken;
    money::Currency tendered;
    money::Currency change;
};
QList<CashUpLine> cashUpLines(const db::Database& db, const ReportRange& range);
QString paymentKindName(PaymentKind kind);
Report cashUp(const Session& session, const ReportRange& range);

} // namespace rk::reports
