/*
 * Completes a rental checkout in three stages that callers run in order. askCheckout asks the
 * sold-copy question and takes the payment before any row is touched, so a cancel leaves nothing
 * to undo. saveCheckout runs postCheckout inside one transaction retried on conflict: the member
 * row is locked first, then the basket lines, account entries and prepaid change are written. Any
 * refusal returns before the commit, so the whole posting is dropped. Only after a commit are the
 * changed tables announced; afterCheckout then shows reorder messages, prints the receipt
 * receiptPosting assembles and opens the drawer.
 */
#include "desk/rental/checkout.h"

#include "common/codes.h"
#include "common/dates.h"
#include "db/query.h"
#include "db/rowchange.h"
#include "desk/basket/basketreceipt.h"
#include "desk/basket/saleposting.h"
#include "desk/offers/offerengine.h"
#include "desk/payment/takenby.h"
#include "desk/pricing/closingdays.h"
#include "ledger/ledger.h"
#include "pos/devicesettings.h"
#include "session/session.h"

namespace rk::rental {

using money::Currency;
using payment::Method;

namespace {

// Reads the member's current ACCBAL. A missing member row yields a default-constructed Currency
// instead of an error.
Currency storedBalance(const db::Database& db, int subsId)
{
    db::Query q(db, QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = :s"));
    q.bind(QStringLiteral("s"), subsId).exec();
    return q.next() ? q.money(QStringLiteral("ACCBAL")) : Currency();
}

// Builds the TRANS header from the basket totals and the payment. Points carries the prepaid
// rentals bought in this basket and prepaidUsed those spent. Returns the key insertTransHeader
// assigns, which the line rows written afterwards refer to.
qint64 insertHeader(const db::Database& db, const RentalDesk& desk, const payment::Payment& p, int workerId,
                    const QDate& today)
{
    const basket::Basket& b = desk.basket();
    basket::TransHeader h;
    h.subsId = desk.subsId();
    h.date = today;
    h.workerId = workerId;
    h.type = code::TransType::Rental;
    h.subtotal = b.subtotal();
    h.tax1 = b.tax1Total();
    h.tax2 = b.tax2Total();
    h.total = b.total();
    payment::takenBy(h, p.method, p.paid);
    h.tendered = p.tendered;
    h.change = p.change;
    h.points = desk.prepaid().added;
    h.prepaidUsed = desk.prepaid().used;
    h.onAccount = p.onAccount;
    return basket::insertTransHeader(db, h);
}

// One FILMLOG row per rented copy, stored as not returned. Its TOTAL is the price plus both taxes,
// for example 3.00 + 0.15 + 0.00 = 3.15.
void insertRentalLine(const db::Database& db, qint64 transId, const TransDat& l)
{
    db::Query q(db, QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, DUEDATE, SUBTOTAL, TAX1, TAX2, TOTAL, "
                                   "RETURNED) VALUES (:trans, :film, :due, :sub, :tax1, :tax2, :total, 0)"));
    q.bind(QStringLiteral("trans"), transId)
        .bind(QStringLiteral("film"), l.itemId)
        .bind(QStringLiteral("due"), l.dueDate)
        .bind(QStringLiteral("sub"), l.price)
        .bind(QStringLiteral("tax1"), l.tax1)
        .bind(QStringLiteral("tax2"), l.tax2)
        .bind(QStringLiteral("total"), l.tax1 + l.tax2 + l.price)
        .exec();
}

// A prepaid bundle row: itemId holds the number of rentals bought, as addPrepaid stores it, and
// goes into PTS. The row key comes from the GEN_PREPAID_ID generator.
void insertBundle(const db::Database& db, qint64 transId, const TransDat& l)
{
    db::Query q(db, QStringLiteral("INSERT INTO PREPAID (PREPID, TRANSID, AMOUNT, TAX1, TAX2, PTS) "
                                   "VALUES (:id, :trans, :amount, :tax1, :tax2, :pts)"));
    q.bind(QStringLiteral("id"), db::nextKey(db, QStringLiteral("GEN_PREPAID_ID")))
        .bind(QStringLiteral("trans"), transId)
        .bind(QStringLiteral("amount"), l.price)
        .bind(QStringLiteral("tax1"), l.tax1)
        .bind(QStringLiteral("tax2"), l.tax2)
        .bind(QStringLiteral("pts"), l.itemId)
        .exec();
}

// The stored prepaid count changed by the rentals bought less those used;
// false when that would leave it below zero (spent at another counter).
bool postPrepaid(const db::Database& db, int subsId, int delta)
{
    // No change means no query, so a basket with no prepaid activity never touches PRERENTALS.
    if (delta == 0)
        return true;
    // RETURNING gives the count after the update, and a NULL count is treated as 0. Example:
    // stored 1, bought 0, used 2 gives delta -2 and a result of -1, so false, and the caller drops
    // this update with everything else. A missing member row also gives false.
    db::Query q(db, QStringLiteral("UPDATE SUBSCRIBERS SET PRERENTALS = COALESCE(PRERENTALS, 0) + :d "
                                   "WHERE SUBSID = :s RETURNING PRERENTALS"));
    q.bind(QStringLiteral("d"), delta).bind(QStringLiteral("s"), subsId).exec();
    return q.next() && q.toInt(QStringLiteral("PRERENTALS")) >= 0;
}

// Both callers pass a positive amount and let the entry type carry the direction.
ledger::AccountEntry accountEntry(int subsId, code::AccountEntry type, Currency amount, const QDate& today)
{
    ledger::AccountEntry e;
    e.subsId = subsId;
    e.type = type;
    e.amount = amount;
    e.date = today;
    return e;
}


} // namespace

// Maps the payment method to the receipt's payment line. A value outside the four listed falls
// through to None.
pos::PaymentChoice receiptChoice(Method m)
{
    switch (m) {
    case Method::Cash: return pos::PaymentChoice::Cash;
    case Method::CreditCard: return pos::PaymentChoice::CreditCard;
    case Method::DebitCard: return pos::PaymentChoice::DebitCard;
    case Method::Other: return pos::PaymentChoice::Other;
    }
    return pos::PaymentChoice::None;
}

QString reorderMessage(const QString& productName)
{
    return productName + QStringLiteral(" has reached the reorder level");
}

std::optional<CheckoutAnswers> askCheckout(Session& session, const RentalDesk& desk, Method method,
                                           payment::PaymentPrompter& prompter)
{
    CheckoutAnswers a;
    // The delete question is asked only when a rental copy is being sold.
    if (desk.hasSoldItem())
        a.deleteSold = prompter.confirmDestructive(kCaptionSmallV, kDeleteSoldQuestion, Icon::Question);
    // The offer carries the balance read from the database at this moment rather than one held by
    // the desk.
    const payment::PaymentOffer offer{desk.basket().total(), storedBalance(session.db, desk.subsId())};
    const std::optional<payment::Payment> p = payment::takePayment(prompter, offer, method);
    // A cancelled payment drops everything, including a yes to the delete question.
    if (!p)
        return std::nullopt;
    a.payment = *p;
    return a;
}

CheckoutResult postCheckout(const db::Database& db, const RentalDesk& desk, const CheckoutAnswers& answers,
                            int workerId, const QDate& today)
{
    CheckoutResult r;
    const basket::Basket& b = desk.basket();
    const payment::Payment& p = answers.payment;
    const int subsId = desk.subsId();
    const Currency zero;

    // The member's row first: the balance and prepaid count change below.
    if (!db::lockRow(db, QStringLiteral("SUBSCRIBERS"), QStringLiteral("SUBSID"), subsId)) {
        // Refused before anything is written when the member row cannot be locked.
        r.refusal = db::goneMessage(QStringLiteral("customer"));
        return r;
    }

    // A header is written whenever money moves or the basket has lines; otherwise transId stays 0.
    // Example: an empty basket with 0.00 paid and 0.00 total writes no header.
    if (p.paid > zero || b.total() > zero || !b.isEmpty()) {
        r.transId = insertHeader(db, desk, p, workerId, today);
    }
    // A positive onAccount posts a Credit of that amount; a negative one posts Arrears of its
    // absolute value, so -2.50 becomes Arrears 2.50.
    if (p.onAccount != zero)
        ledger::postAccountEntry(db, accountEntry(subsId,
                                                  p.onAccount > zero ? code::AccountEntry::Credit
                                                                     : code::AccountEntry::Arrears,
                                                  p.onAccount > zero ? p.onAccount : -p.onAccount, today));

    for (const TransDat& l : b.lines()) {
        if (l.isRented()) {
            // postCopyOut fails when the copy is no longer on the shelf. Returning here leaves the
            // earlier writes uncommitted, so saveCheckout discards them.
            if (!basket::postCopyOut(db, l, today)) {
                r.refusal = basket::copyTakenMessage(l);
                return r;
            }
            insertRentalLine(db, r.transId, l);
        } else if (l.kind == basket::kPrepaidBundleLine) {
            insertBundle(db, r.transId, l);
        } else {
            // Products and sold copies. answers.deleteSold is passed through to decide what
            // happens to a sold copy's row.
            const basket::SaleLinePosted posted = basket::postSaleLine(db, r.transId, l, answers.deleteSold);
            if (!posted.refusal.isEmpty()) {
                r.refusal = posted.refusal;
                return r;
            }
            // Collected for the reorder messages afterCheckout shows once the posting is
            // committed.
            if (!posted.reorderProduct.isEmpty())
                r.reorderProducts << posted.reorderProduct;
        }
    }

    // The prepaid count is posted after every line, so a refusal here still discards the lines
    // already written.
    if (!postPrepaid(db, subsId, desk.prepaid().added - desk.prepaid().used)) {
        r.refusal = QStringLiteral("The customer's prepaid rentals have been used at another counter. "
                                   "Remove the prepaid lines and check out again.");
        return r;
    }
    // A negative basket total is credited to the member: a total of -4.00 posts a Credit of 4.00.
    if (b.total() < zero)
        ledger::postAccountEntry(db, accountEntry(subsId, code::AccountEntry::Credit, -b.total(), today));
    if (b.pendingPoints())
        offers::postPendingPoints(db, *b.pendingPoints());

    // Read inside the same transaction, so the balance includes the entries just posted.
    r.balanceAfter = storedBalance(db, subsId);
    return r;
}

CheckoutResult saveCheckout(Session& session, const RentalDesk& desk, const CheckoutAnswers& answers)
{
    // retryOnConflict may run the lambda more than once. Each run opens a fresh transaction and
    // recomputes the posting from the same desk and answers.
    CheckoutResult r = db::retryOnConflict(session.db, [&] {
        db::Transaction tx(session.db);
        CheckoutResult posted = postCheckout(session.db, desk, answers, session.login.wid, session.today());
        if (posted.refusal.isEmpty())
            tx.commit(); // else rolled back
        return posted;
    });
    if (!r.refusal.isEmpty())
        return r;
    // Tables are announced only after a commit, so nothing reloads for a refused posting.
    for (Table t : {Table::Transactions, Table::FilmLog, Table::Sales, Table::Items, Table::Products,
                    Table::Accounts, Table::Members, Table::Points, Table::Reservations})
        session.changed(t);
    return r;
}

pos::ReceiptPosting receiptPosting(Session& session, const RentalDesk& desk, const CheckoutAnswers& answers,
                                   const CheckoutResult& result)
{
    pos::ReceiptPosting p;
    // Member number and names stay empty when the row is not found.
    db::Query q(session.db, QStringLiteral("SELECT ID, FIRSTNAME, LASTNAME FROM SUBSCRIBERS WHERE SUBSID = :s"));
    q.bind(QStringLiteral("s"), desk.subsId()).exec();
    if (q.next()) {
        p.memberId = q.text(QStringLiteral("ID"));
        p.firstName = q.text(QStringLiteral("FIRSTNAME"));
        p.lastName = q.text(QStringLiteral("LASTNAME"));
    }
    p.balanceAfter = result.balanceAfter;
    p.transId = result.transId;
    p.subtotal = desk.basket().subtotal();
    p.tax1 = desk.basket().tax1Total();
    p.tax2 = desk.basket().tax2Total();
    // The payment amounts are handed to the receipt as doubles.
    p.tendered = answers.payment.tendered.toDouble();
    p.change = answers.payment.change.toDouble();
    p.paid = answers.payment.paid.toDouble();
    p.payment = receiptChoice(answers.payment.method);
    p.prepaidShown = QString::number(desk.prepaid().available());
    p.workerId = session.login.id;
    // Tax labels come from ClosingDays, loaded from the database on each call.
    const pricing::ClosingDays closing = pricing::ClosingDays::load(session.db);
    p.tax1Label = closing.tax1Label;
    p.tax2Label = closing.tax2Label;
    p.lines = basket::receiptLines(desk.basket().lines(), session.settings.currencySymbol);
    return p;
}

void afterCheckout(Session& session, const RentalDesk& desk, const CheckoutAnswers& answers,
                   const CheckoutResult& result, bool printReceipt, pos::ReceiptPrinter& printer,
                   pos::CashDrawer& drawer, Prompter& prompter)
{
    for (const QString& name : result.reorderProducts)
        prompter.message(kCaptionSmallV, reorderMessage(name), Icon::Information);
    // Reorder messages come first, then the receipt, then the drawer. The drawer flag is read from
    // the database's device settings each time.
    if (printReceipt && session.settings.receiptPaper == 1)
        printer.print(pos::postingReceipt(session.settings, receiptPosting(session, desk, answers, result)));
    if (pos::loadDeviceSettings(session.db).drwConnected)
        drawer.open();
}

} // namespace rk::rental
