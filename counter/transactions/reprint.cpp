/*
 * Rebuilds the till receipt of a stored transaction and sends it to the receipt printer as a copy.
 * storedReceipt reads the TRANS row with its member and worker, and fills a pos::ReceiptPosting
 * with the stored figures and a payment choice. It then adds lines from RENEWALS for a renewal, or
 * from FILMLOG and SALES for any other type. pos::postingReceipt lays the posting out; a sale then
 * has its member fields blanked, and the copy mark is set last. reprintReceipt checks the
 * till-paper setting before touching the database, then builds, logs and prints.
 */
#include "counter/transactions/reprint.h"

#include "common/codes.h"
#include "counter/transactions/transactions.h"
#include "db/query.h"
#include "desk/pricing/closingdays.h"
#include "session/session.h"

#include <QDebug>

namespace rk::transactions {

namespace {

// The payment column that holds an amount names the payment button; a
// transaction paid nothing says cash, as the renewal does.
void payment(const db::Query& head, pos::ReceiptPosting& p)
{
    // The columns are scanned in this order and the first amount unequal to a default Currency
    // wins. A row with CASH 0 and CCARD 3.00 gives CreditCard with paid 3.0, and OTHER is never
    // looked at.
    static const struct {
        const char* column;
        pos::PaymentChoice choice;
    } columns[] = {{"CASH", pos::PaymentChoice::Cash},
                   {"CCARD", pos::PaymentChoice::CreditCard},
                   {"CHECKS", pos::PaymentChoice::DebitCard},
                   {"OTHER", pos::PaymentChoice::Other}};
    // Set before the scan, so a row with all four columns empty keeps Cash and leaves paid as the
    // posting had it.
    p.payment = pos::PaymentChoice::Cash;
    for (const auto& c : columns) {
        const money::Currency amount = head.money(QString::fromLatin1(c.column));
        if (amount != money::Currency()) {
            p.payment = c.choice;
            p.paid = amount.toDouble();
            return;
        }
    }
}

} // namespace

std::optional<pos::Receipt> storedReceipt(Session& session, qint64 transId)
{
    // Both joins are LEFT, so a transaction whose member or worker row is gone still yields a row
    // with those fields empty. The worker's ID is aliased LOGIN because S.ID already takes the
    // name ID.
    db::Query head(session.db,
                   QStringLiteral("SELECT T.TRANSTYPE, T.SUBTOTAL, T.TAX1, T.TAX2, T.CASH, T.CCARD, T.CHECKS, "
                                  "T.OTHER, T.TENDERED, T.CHANGE, S.ID, S.FIRSTNAME, S.LASTNAME, S.ACCBAL, "
                                  "S.PRERENTALS, W.ID AS LOGIN FROM TRANS T "
                                  "LEFT JOIN SUBSCRIBERS S ON S.SUBSID = T.SUBSID "
                                  "LEFT JOIN WORKERS W ON W.WID = T.WID WHERE T.TRANSID = :t"));
    head.bind(QStringLiteral("t"), transId).exec();
    // An unknown transaction id gives nullopt, which reprintReceipt turns into the warning.
    if (!head.next())
        return std::nullopt;
    const int type = head.toInt(QStringLiteral("TRANSTYPE"));
    const QString& sym = session.settings.currencySymbol;

    pos::ReceiptPosting p;
    p.transId = transId;
    p.memberId = head.text(QStringLiteral("ID"));
    p.firstName = head.text(QStringLiteral("FIRSTNAME"));
    p.lastName = head.text(QStringLiteral("LASTNAME"));
    p.balanceAfter = head.money(QStringLiteral("ACCBAL"));
    p.prepaidShown = QString::number(head.toInt(QStringLiteral("PRERENTALS")));
    p.subtotal = head.money(QStringLiteral("SUBTOTAL"));
    p.tax1 = head.money(QStringLiteral("TAX1"));
    p.tax2 = head.money(QStringLiteral("TAX2"));
    p.tendered = head.money(QStringLiteral("TENDERED")).toDouble();
    p.change = head.money(QStringLiteral("CHANGE")).toDouble();
    payment(head, p);
    p.workerId = head.text(QStringLiteral("LOGIN"));
    // The tax labels come from the closing-days settings, loaded afresh on each call.
    const pricing::ClosingDays closing = pricing::ClosingDays::load(session.db);
    p.tax1Label = closing.tax1Label;
    p.tax2Label = closing.tax2Label;

    if (type == int(code::TransType::Renewal)) {
        // A renewal's lines carry NEWDUE, the due moment the renewal gave. The LEFT JOIN keeps a
        // line whose copy has left INVENTORY, with an empty title.
        db::Query q(session.db, QStringLiteral("SELECT R.NEWDUE, R.COST, I.TITLE FROM RENEWALS R "
                                               "LEFT JOIN INVENTORY I ON I.FILMID = R.FILMID "
                                               "WHERE R.TRANSID = :t ORDER BY R.RENID + 0"));
        q.bind(QStringLiteral("t"), transId).exec();
        while (q.next())
            p.lines << pos::rentedLine(q.dateTime(QStringLiteral("NEWDUE")), q.text(QStringLiteral("TITLE")),
                                       q.money(QStringLiteral("COST")), sym);
    } else {
        // Rented lines at the due moment they were rented to: a renewal
        // since moved FILMLOG.DUEDATE and kept the old one in RENEWALS.
        db::Query rented(session.db,
                         QStringLiteral("SELECT COALESCE((SELECT FIRST 1 R.OLDDUE FROM RENEWALS R WHERE R.LOGID = F.LOGID "
                                        "ORDER BY R.RENID), F.DUEDATE) AS DUE, F.SUBTOTAL, I.TITLE FROM FILMLOG F "
                                        "LEFT JOIN INVENTORY I ON I.FILMID = F.FILMID "
                                        "WHERE F.TRANSID = :t ORDER BY F.LOGID + 0"));
        rented.bind(QStringLiteral("t"), transId).exec();
        while (rented.next())
            p.lines << pos::rentedLine(rented.dateTime(QStringLiteral("DUE")), rented.text(QStringLiteral("TITLE")),
                                       rented.money(QStringLiteral("SUBTOTAL")), sym);
        // Sold lines under the name the sale recorded.
        db::Query sold(session.db, QStringLiteral("SELECT QTY, RENTALSALE, PRODUCT, SUBTOTAL FROM SALES "
                                                  "WHERE TRANSREF = :t ORDER BY SALESID + 0"));
        sold.bind(QStringLiteral("t"), transId).exec();
        while (sold.next()) {
            // A sold rental copy always prints quantity 1 whatever QTY holds; products print their
            // QTY.
            const bool copy = sold.toInt(QStringLiteral("RENTALSALE")) == int(code::SaleLine::RentalItem);
            p.lines << pos::soldLine(copy ? 1 : sold.toInt(QStringLiteral("QTY")), sold.text(QStringLiteral("PRODUCT")),
                                     sold.money(QStringLiteral("SUBTOTAL")), sym);
        }
    }

    // This is the same layout builder used at posting, which is what lets the copy match the
    // original line for line.
    pos::Receipt r = pos::postingReceipt(session.settings, p);
    // A sale prints as one to a walk-in: the member id, name, balance and prepaid count are
    // blanked even when the join found a member.
    if (type == int(code::TransType::Sale)) { // a walk-in customer, as at the sale
        r.id.clear();
        r.name.clear();
        r.accBal.clear();
        r.prepaid.clear();
    }
    r.copyMark = pos::kReceiptCopyMark;
    return r;
}

void reprintReceipt(Session& session, qint64 transId, pos::ReceiptPrinter& printer, Prompter& prompter)
{
    // Only receiptPaper 1 goes on; any other value refuses before the transaction is read.
    if (session.settings.receiptPaper != 1) {
        prompter.message(QString(), kNoTillPaper, Icon::None);
        return;
    }
    const std::optional<pos::Receipt> receipt = storedReceipt(session, transId);
    if (!receipt) {
        prompter.message(kCaptionSmallV, kNoTransactionSelected, Icon::Warning);
        return;
    }
    // The log line is written only once the receipt exists, and before printing, so a print that
    // fails still leaves it.
    qInfo().noquote() << "Receipt: worker" << session.login.id << "reprinted the receipt of transaction" << transId;
    printer.print(*receipt);
}

} // namespace rk::transactions
