/*
 * Builds and posts a walk-in sale. Items and products go into a SaleBasket, which turns away a
 * second line for the same copy and keeps the pole display texts for the last line added. askSale
 * gathers the delete-sold answer and a whole payment. saveSale writes the header and every line in
 * one transaction, retried on conflict and committed only when no line refuses; only then does it
 * flag the changed tables. saleReceipt needs the transaction id from that result, and afterSale
 * uses it to show reorder messages, print and open the drawer.
 */
#include "counter/sales/sale.h"

#include "common/codes.h"
#include "db/query.h"
#include "desk/basket/basketreceipt.h"
#include "desk/basket/saleposting.h"
#include "desk/payment/takenby.h"
#include "desk/pricing/closingdays.h"
#include "desk/rental/checkout.h"
#include "pos/devicesettings.h"
#include "session/session.h"

namespace rk::sales {

using money::Currency;
using payment::Method;

// Returns nullopt when no row has the film id. The AVAIL read here is what the shelf check then
// judges.
std::optional<ItemForSale> readItemForSale(const db::Database& db, int filmId)
{
    db::Query q(db, QStringLiteral("SELECT FILMID, REF, TITLE, SELLPRICE, AVAIL FROM INVENTORY WHERE FILMID = :f"));
    q.bind(QStringLiteral("f"), filmId).exec();
    if (!q.next())
        return std::nullopt;
    ItemForSale i;
    i.filmId = q.toInt(QStringLiteral("FILMID"));
    i.ref = q.text(QStringLiteral("REF"));
    i.title = q.text(QStringLiteral("TITLE"));
    i.sellPrice = q.money(QStringLiteral("SELLPRICE"));
    i.avail = q.text(QStringLiteral("AVAIL"));
    return i;
}

// Only these two statuses count as on the shelf; any other status, such as rented or sold, stops
// the item from being added.
bool ItemForSale::onShelf() const
{
    return avail == code::kAvailable || avail == code::kForSale;
}

QString notOnShelfMessage(const ItemForSale& item)
{
    return QStringLiteral("Item %1 (%2) cannot be sold: it is not on the shelf (%3).")
        .arg(item.ref, item.title, item.avail);
}

SaleBasket::SaleBasket(double taxRate1, double taxRate2, int displayType)
    : m_basket(taxRate1, taxRate2), m_displayType(displayType)
{
}

// The line price is the unit price times the quantity; for example, 3 at 2.00 stores 6.00.
int SaleBasket::addProduct(const rental::ProductChoice& product)
{
    TransDat line;
    line.kind = basket::kProductLine;
    line.ref = product.typedId;
    line.title = product.name;
    line.itemId = product.prodId;
    line.qty = product.qty;
    line.price = product.price * product.qty;
    m_display = rental::poleLineTexts(m_displayType, product.name, QString::number(product.qty), 10, line.price);
    return m_basket.append(line);
}

// Only rental item lines are checked for duplicates, matched by film id; product lines may repeat.
// The flag set below makes askSale ask about deleting sold copies, and removeLine does not clear
// it.
std::optional<int> SaleBasket::addItem(const ItemForSale& item)
{
    for (const TransDat& l : m_basket.lines())
        if (l.kind == basket::kRentalItemLine && l.itemId == item.filmId)
            return std::nullopt;
    TransDat line;
    line.kind = basket::kRentalItemLine;
    line.sold = true;
    line.ref = item.ref;
    line.title = item.title;
    line.itemId = item.filmId;
    line.qty = 1;
    line.price = item.sellPrice;
    m_rentalItemAdded = true;
    m_display = rental::poleLineTexts(m_displayType, item.title, QStringLiteral("1"), 5, line.price);
    return m_basket.append(line);
}

// A row out of range is ignored. Removing a line clears the last-line display texts that poleTexts
// passes on.
void SaleBasket::removeLine(int row)
{
    if (row < 0 || row >= m_basket.size())
        return;
    m_basket.takeAt(row);
    m_display = {};
}

void SaleBasket::changePrice(int row, Currency price)
{
    if (row < 0 || row >= m_basket.size())
        return;
    m_basket.setPrice(row, price);
}

DisplayTexts SaleBasket::poleTexts() const
{
    return rental::poleAfterChange(m_displayType, m_basket.subtotal(), m_display);
}

// The delete-sold question is asked before the empty check. An empty basket, or a payment that is
// not taken, returns nullopt, and then nothing is posted.
std::optional<SaleAnswers> askSale(const SaleBasket& basket, Method method, payment::PaymentPrompter& prompter)
{
    SaleAnswers a;
    if (basket.rentalItemAdded())
        a.deleteSold = prompter.confirmDestructive(kCaptionSmallV, rental::kDeleteSoldQuestion, Icon::Question);
    if (basket.isEmpty())
        return std::nullopt;
    const std::optional<payment::Payment> p = payment::takeWholePayment(prompter, basket.basket().total(), method);
    if (!p)
        return std::nullopt;
    a.payment = *p;
    return a;
}

// There are three refusals, each shown as a warning: no such film, not on the shelf, or already in
// the basket.
std::optional<int> addItemForSale(SaleBasket& basket, const db::Database& db, int filmId, Prompter& prompter)
{
    const std::optional<ItemForSale> item = readItemForSale(db, filmId);
    if (!item) {
        prompter.message(kCaptionSmallV, QStringLiteral("Item not in database?"), Icon::Warning);
        return std::nullopt;
    }
    if (!item->onShelf()) {
        prompter.message(kCaptionSmallV, notOnShelfMessage(*item), Icon::Warning);
        return std::nullopt;
    }
    const std::optional<int> row = basket.addItem(*item);
    if (!row)
        prompter.message(kCaptionSmallV, kAlreadyAdded, Icon::Warning);
    return row;
}

namespace {

// The totals come from the basket, and takenBy records the total against the payment method.
qint64 insertHeader(const db::Database& db, const basket::Basket& b, const payment::Payment& p, int workerId,
                    const QDate& today)
{
    basket::TransHeader h;
    h.date = today;
    h.workerId = workerId;
    h.type = code::TransType::Sale;
    h.subtotal = b.subtotal();
    h.tax1 = b.tax1Total();
    h.tax2 = b.tax2Total();
    h.total = b.total();
    payment::takenBy(h, p.method, b.total());
    h.tendered = p.tendered;
    h.change = p.change;
    return basket::insertTransHeader(db, h);
}

} // namespace

// Stops at the first line that refuses and returns the refusal with the header already written. It
// does not undo anything itself; saveSale's transaction rolls it all back. Reorder names are
// collected from the lines posted before any refusal.
SaleResult postSale(const db::Database& db, const SaleBasket& basket, const SaleAnswers& answers, int workerId,
                    const QDate& today)
{
    SaleResult r;
    const basket::Basket& b = basket.basket();
    r.transId = insertHeader(db, b, answers.payment, workerId, today);
    for (const TransDat& l : b.lines()) {
        const basket::SaleLinePosted posted = basket::postSaleLine(db, r.transId, l, answers.deleteSold);
        if (!posted.refusal.isEmpty()) {
            r.refusal = posted.refusal;
            return r;
        }
        if (!posted.reorderProduct.isEmpty())
            r.reorderProducts << posted.reorderProduct;
    }
    return r;
}

SaleResult saveSale(Session& session, const SaleBasket& basket, const SaleAnswers& answers)
{
    // retryOnConflict may run the whole lambda again, so each attempt opens its own transaction
    // and writes the header and lines from the start.
    SaleResult r = db::retryOnConflict(session.db, [&] {
        db::Transaction tx(session.db);
        SaleResult posted = postSale(session.db, basket, answers, session.login.wid, session.today());
        if (posted.refusal.isEmpty())
            tx.commit(); // else rolled back
        return posted;
    });
    // The tables are flagged as changed only after a commit; a refusal leaves them unflagged.
    if (!r.refusal.isEmpty())
        return r;
    for (Table t : {Table::Transactions, Table::Sales, Table::Items, Table::Products})
        session.changed(t);
    return r;
}

pos::Receipt saleReceipt(Session& session, const SaleBasket& basket, const SaleAnswers& answers,
                         const SaleResult& result)
{
    const basket::Basket& b = basket.basket();
    pos::ReceiptPosting p;
    p.transId = result.transId;
    p.subtotal = b.subtotal();
    p.tax1 = b.tax1Total();
    p.tax2 = b.tax2Total();
    p.tendered = answers.payment.tendered.toDouble();
    p.change = answers.payment.change.toDouble();
    p.paid = answers.payment.paid.toDouble();
    p.payment = rental::receiptChoice(answers.payment.method);
    p.workerId = session.login.id;
    // The tax labels for the receipt are read from the ClosingDays record, loaded from the store
    // on each call.
    const pricing::ClosingDays closing = pricing::ClosingDays::load(session.db);
    p.tax1Label = closing.tax1Label;
    p.tax2Label = closing.tax2Label;
    p.lines = basket::receiptLines(b.lines(), session.settings.currencySymbol);
    pos::Receipt r = pos::postingReceipt(session.settings, p);
    // A walk-in customer: no name, no account, no prepaid rentals.
    r.id.clear();
    r.name.clear();
    r.accBal.clear();
    r.prepaid.clear();
    return r;
}

void afterSale(Session& session, const SaleBasket& basket, const SaleAnswers& answers, const SaleResult& result,
               bool printReceipt, pos::ReceiptPrinter& printer, pos::CashDrawer& drawer, Prompter& prompter)
{
    for (const QString& name : result.reorderProducts)
        prompter.message(kCaptionSmallV, rental::reorderMessage(name), Icon::Information);
    // A receipt is printed only when asked for and when receiptPaper is 1. The drawer setting is
    // read from the store each time.
    if (printReceipt && session.settings.receiptPaper == 1)
        printer.print(saleReceipt(session, basket, answers, result));
    if (pos::loadDeviceSettings(session.db).drwConnected)
        drawer.open();
}

} // namespace rk::sales
