/*
 * Turns a RenewalDesk into stored rows and follow-up actions. askRenewal gets the cash payment.
 * postRenewal writes the header, the account entry and each extended line inside a caller's
 * transaction. saveRenewal wraps that in a retried transaction that commits only when no line was
 * refused. receiptPosting and afterRenewal then print and open the drawer from the committed
 * result. A refusal from postRenewal leaves no commit, so the desk's extensions remain the single
 * source for a later try.
 */
#include "desk/renewal/renewalposting.h"

#include "common/codes.h"
#include "common/dates.h"
#include "db/query.h"
#include "db/rowchange.h"
#include "desk/basket/transheader.h"
#include "ledger/ledger.h"
#include "money/format.h"
#include "pos/devicesettings.h"
#include "pos/pole.h"
#include "session/session.h"

namespace rk::renewal {

using money::Currency;

namespace {

Currency storedBalance(const db::Database& db, int subsId)
{
    db::Query q(db, QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = :s"));
    q.bind(QStringLiteral("s"), subsId).exec();
    // A missing member row reads as a zero balance.
    return q.next() ? q.money(QStringLiteral("ACCBAL")) : Currency();
}

// The renewal's TRANS row; its TRANSID comes from the table's generator.
qint64 insertHeader(const db::Database& db, int subsId, const RenewalTotals& t, const payment::Payment& p,
                    int workerId, const QDate& today)
{
    basket::TransHeader h;
    h.subsId = subsId;
    h.date = today;
    h.workerId = workerId;
    h.type = code::TransType::Renewal;
    h.subtotal = t.subtotal;
    h.tax1 = t.tax1;
    h.tax2 = t.tax2;
    h.total = t.total();
    h.cash = p.paid; // a renewal is paid in cash
    h.tendered = p.tendered;
    h.change = p.change;
    h.onAccount = p.onAccount;
    return basket::insertTransHeader(db, h);
}

// The rental line's new due moment, only while the line is open and still
// due when it was listed. False when another counter returned or renewed
// it meanwhile.
bool moveDue(const db::Database& db, const RenDat& r)
{
    // The update always runs. RETURNING hands back the due date it replaced, so the check below
    // can tell whether the line was still as listed.
    db::Query q(db, QStringLiteral("UPDATE FILMLOG SET DUEDATE = :due WHERE LOGID = :l AND RETURNED = 0 "
                                   "RETURNING OLD.DUEDATE"));
    q.bind(QStringLiteral("due"), r.newDue).bind(QStringLiteral("l"), r.logId).exec();
    // No row affected means the line was returned or is gone. A changed OLD.DUEDATE means it was
    // renewed elsewhere. In both cases the caller rolls back, which undoes this update.
    if (q.rowsAffected() != 1 || !q.next())
        return false;
    return q.dateTime(QStringLiteral("DUEDATE")) == r.oldDue;
}

void insertRenewal(const db::Database& db, qint64 transId, const RenDat& r)
{
    db::Query q(db, QStringLiteral("INSERT INTO RENEWALS (RENID, TRANSID, LOGID, FILMID, RENTED, OLDDUE, NEWDUE, "
                                   "COST) VALUES (:id, :trans, :log, :film, :rented, :old, :new, :cost)"));
    // Each RENEWALS row takes a fresh key from its generator. `trans` is 0 when no header was
    // written.
    q.bind(QStringLiteral("id"), db::nextKey(db, QStringLiteral("GEN_RENEWALS_ID")))
        .bind(QStringLiteral("trans"), transId)
        .bind(QStringLiteral("log"), r.logId)
        .bind(QStringLiteral("film"), r.filmId)
        .bind(QStringLiteral("rented"), r.rented)
        .bind(QStringLiteral("old"), r.oldDue)
        .bind(QStringLiteral("new"), r.newDue)
        .bind(QStringLiteral("cost"), r.cost)
        .exec();
}

} // namespace

QString lineChangedMessage(const RenDat& row)
{
    return QStringLiteral("Item %1 (%2) was returned or renewed at another counter meanwhile. Nothing was "
                          "renewed; the list now shows what is still out.")
        .arg(row.ref, row.title);
}

PoleTexts poleBeforePayment(Currency total)
{
    // The label is padded to 10 characters and the amount is right-aligned in 20.
    return {pos::leftJustify(QStringLiteral("Total:"), 10),
            pos::rightJustify(money::formatMoney(total, money::pattern::kAmount), 20)};
}

std::optional<RenewalAnswers> askRenewal(Session& session, const RenewalDesk& desk,
                                         payment::PaymentPrompter& prompter)
{
    // The balance is read as stored at this moment, before any row is locked or written.
    payment::PaymentOffer offer{desk.totals().total(), storedBalance(session.db, desk.subsId())};
    // Hides the "Total Due:" figure in the payment dialog, as the header describes.
    offer.showTotalDue = false;
    const std::optional<payment::Payment> p = payment::takePayment(prompter, offer, payment::Method::Cash);
    if (!p)
        return std::nullopt;
    return RenewalAnswers{*p};
}

RenewalResult postRenewal(const db::Database& db, const RenewalDesk& desk, const RenewalAnswers& answers,
                          int workerId, const QDate& today)
{
    RenewalResult r;
    if (!desk.anyExtended())
        return r;
    const payment::Payment& p = answers.payment;
    const RenewalTotals totals = desk.totals();
    const int subsId = desk.subsId();
    // A default Currency serves as zero for the sign tests below.
    const Currency zero;

    // The member's row first: the balance may change below.
    if (!db::lockRow(db, QStringLiteral("SUBSCRIBERS"), QStringLiteral("SUBSID"), subsId)) {
        r.refusal = db::goneMessage(QStringLiteral("customer"));
        return r;
    }
    // A free renewal with nothing paid writes no TRANS row, and transId stays 0.
    if (p.paid > zero || totals.total() > zero)
        r.transId = insertHeader(db, subsId, totals, p, workerId, today);
    if (p.onAccount != zero) {
        ledger::AccountEntry e;
        e.subsId = subsId;
        // The sign chooses the entry type and the amount is stored positive. For example,
        // onAccount −5.00 posts Arrears of 5.00, and +5.00 posts Credit of 5.00.
        e.type = p.onAccount > zero ? code::AccountEntry::Credit : code::AccountEntry::Arrears;
        e.amount = p.onAccount > zero ? p.onAccount : -p.onAccount;
        e.date = today;
        ledger::postAccountEntry(db, e);
    }
    for (const RenDat& row : desk.rows()) {
        if (!row.extended)
            continue;
        // The first changed line stops the loop and returns a refusal. Lines already moved in this
        // attempt are undone by the caller's rollback.
        if (!moveDue(db, row)) {
            r.refusal = lineChangedMessage(row);
            return r;
        }
        // The copy's availability text is the due prefix followed by the new due moment, together
        // with its due date.
        ledger::postAvailability(db, row.filmId, code::kDuePrefix + dateTimeText(row.newDue), row.newDue.date());
        insertRenewal(db, r.transId, row);
        r.renewed.push_back(row);
    }
    // Read after the ledger posting so the receipt shows the balance that posting left.
    r.balanceAfter = storedBalance(db, subsId);
    return r;
}

RenewalResult saveRenewal(Session& session, const RenewalDesk& desk, const RenewalAnswers& answers)
{
    if (!desk.anyExtended())
        return {};
    // The lambda may run more than once. Each attempt opens a fresh transaction and posts from the
    // same desk and answers.
    RenewalResult r = db::retryOnConflict(session.db, [&] {
        db::Transaction tx(session.db);
        RenewalResult posted = postRenewal(session.db, desk, answers, session.login.wid, session.today());
        if (posted.refusal.isEmpty())
            tx.commit(); // else rolled back
        return posted;
    });
    if (!r.refusal.isEmpty())
        return r;
    // Other views are notified only after a commit. A refusal returns earlier and notifies
    // nothing.
    for (Table t : {Table::Transactions, Table::FilmLog, Table::Items, Table::Accounts, Table::Members})
        session.changed(t);
    return r;
}

pos::ReceiptPosting receiptPosting(Session& session, const RenewalDesk& desk, const RenewalAnswers& answers,
                                   const RenewalResult& result)
{
    pos::ReceiptPosting p;
    db::Query q(session.db,
                QStringLiteral("SELECT ID, FIRSTNAME, LASTNAME, PRERENTALS FROM SUBSCRIBERS WHERE SUBSID = :s"));
    q.bind(QStringLiteral("s"), desk.subsId()).exec();
    // A member row that is gone leaves the name and ID fields empty on the receipt.
    if (q.next()) {
        p.memberId = q.text(QStringLiteral("ID"));
        p.firstName = q.text(QStringLiteral("FIRSTNAME"));
        p.lastName = q.text(QStringLiteral("LASTNAME"));
        p.prepaidShown = QString::number(q.toInt(QStringLiteral("PRERENTALS")));
    }
    const RenewalTotals totals = desk.totals();
    p.balanceAfter = result.balanceAfter;
    p.transId = result.transId;
    p.subtotal = totals.subtotal;
    p.tax1 = totals.tax1;
    p.tax2 = totals.tax2;
    // The payment figures are passed as doubles.
    p.tendered = answers.payment.tendered.toDouble();
    p.change = answers.payment.change.toDouble();
    p.paid = answers.payment.paid.toDouble();
    p.payment = pos::PaymentChoice::Cash;
    p.workerId = session.login.id;
    const pricing::ClosingDays closing = pricing::ClosingDays::load(session.db);
    p.tax1Label = closing.tax1Label;
    p.tax2Label = closing.tax2Label;
    for (const RenDat& row : result.renewed)
        p.lines << pos::rentedLine(row.newDue, row.title, row.cost, session.settings.currencySymbol);
    return p;
}

void afterRenewal(Session& session, const RenewalDesk& desk, const RenewalAnswers& answers,
                  const RenewalResult& result, bool printReceipt, pos::ReceiptPrinter& printer,
                  pos::CashDrawer& drawer)
{
    // Printing needs both the check box and a receiptPaper setting of 1.
    if (printReceipt && session.settings.receiptPaper == 1) {
        pos::Receipt receipt = pos::postingReceipt(session.settings, receiptPosting(session, desk, answers, result));
        if (result.transId == 0)
            receipt.receiptNum.clear(); // nothing to pay: no transaction to quote
        printer.print(receipt);
    }
    // The drawer opens whenever it is connected, whether or not a receipt printed.
    if (pos::loadDeviceSettings(session.db).drwConnected)
        drawer.open();
}

} // namespace rk::renewal
