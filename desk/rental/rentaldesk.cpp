/*
 * Keeps one customer's basket together with the prepaid counts and the last pole-display lines,
 * turning scanned references, products and prepaid bundles into basket lines. addItem takes a
 * scanned copy through lookup, history, availability, state, duplicate, pricing, reservation and
 * prepaid checks. It stops at any of them with a message or a declined question, then hands the
 * line to the offer engine, which may reprice other lines. removeLine undoes the prepaid counts
 * the line carried and lets the offer rules reprice what remains. Free helpers format pole lines
 * and the reservation and rentals notices.
 */
#include "desk/rental/rentaldesk.h"

#include "catalogue/items/scannedreference.h"
#include "common/codes.h"
#include "common/dates.h"
#include "db/query.h"
#include "desk/holds/reservationholds.h"
#include "desk/offers/offerengine.h"
#include "desk/offers/offerrules.h"
#include "desk/offers/offersettings.h"
#include "desk/pricing/rentalperiod.h"
#include "money/format.h"
#include "money/tax.h"
#include "pos/pole.h"
#include "session/session.h"

#include <QLocale>

namespace rk::rental {

using money::Currency;

namespace text {
// Dates in both questions use the default locale's short format.
QString reservedByOther(const QDate& date)
{
    return QStringLiteral("item has been reserved on %1. Do you want to continue?")
        .arg(QLocale().toString(date, QLocale::ShortFormat));
}
QString reservedByMember(const QDate& date)
{
    return QStringLiteral("This customer has reserved this item on %1. Delete reservation?")
        .arg(QLocale().toString(date, QLocale::ShortFormat));
}
} // namespace text

namespace {

QString amount(Currency c) { return money::formatMoney(c, money::pattern::kAmount); }

// The INVENTORY columns adding an item reads.
struct ScannedItem {
    int filmId = 0;
    QString title;
    std::optional<int> catId;
    QString avail;
    int state = 0;
    Currency sellPrice;
};

// The reference is matched without regard to case. A NULL CATID leaves catId empty, which addItem
// answers with the invalid-category message.
std::optional<ScannedItem> findScanned(const db::Database& db, const QString& reference)
{
    db::Query q(db, QStringLiteral("SELECT FILMID, TITLE, CATID, AVAIL, STATE, SELLPRICE FROM INVENTORY "
                                   "WHERE LOWER(REF) = LOWER(:ref)"));
    q.bind(QStringLiteral("ref"), reference).exec();
    if (!q.next())
        return std::nullopt;
    ScannedItem i;
    i.filmId = q.toInt(QStringLiteral("FILMID"));
    i.title = q.text(QStringLiteral("TITLE"));
    if (!q.isNull(QStringLiteral("CATID")))
        i.catId = q.toInt(QStringLiteral("CATID"));
    i.avail = q.text(QStringLiteral("AVAIL"));
    i.state = q.toInt(QStringLiteral("STATE"));
    i.sellPrice = q.money(QStringLiteral("SELLPRICE"));
    return i;
}

// Any rental line of this member, returned or not, for a copy of this title.
bool rentedTitleBefore(const db::Database& db, int subsId, const QString& title)
{
    // Matches by title, so an earlier rental of any copy of the same title counts. FIRST 1 stops
    // at one row because only existence matters.
    db::Query q(db, QStringLiteral("SELECT FIRST 1 T.TRANSID FROM TRANS T "
                                   "JOIN FILMLOG F ON F.TRANSID = T.TRANSID "
                                   "JOIN INVENTORY I ON I.FILMID = F.FILMID "
                                   "WHERE T.SUBSID = :subs AND LOWER(I.TITLE) = LOWER(:title)"));
    q.bind(QStringLiteral("subs"), subsId).bind(QStringLiteral("title"), title).exec();
    return q.next();
}


} // namespace

DisplayTexts poleLineTexts(int displayType, const QString& name, const QString& second, int secondWidth,
                           Currency price)
{
    const QString p = amount(price);
    if (displayType == code::kDisplayDefault)
        return {pos::leftJustify(name, 10) + pos::rightJustify(p, 10), {}};
    return {pos::leftJustify(name, 20), pos::leftJustify(second, secondWidth) + pos::rightJustify(p, 20 - secondWidth)};
}

DisplayTexts poleAfterChange(int displayType, Currency subtotal, const DisplayTexts& last)
{
    if (displayType == code::kDisplayDefault)
        return {pos::leftJustify(QStringLiteral("SubTotal:"), 10) + pos::rightJustify(amount(subtotal), 10), last.line1};
    return last;
}

DisplayTexts poleAtCheckout(Currency subtotal)
{
    return {pos::leftJustify(QStringLiteral("Total:"), 10), pos::rightJustify(amount(subtotal), 20)};
}

RentalDesk::RentalDesk(Session& session, int subsId, int prepaid, int displayType)
    : m_session(session), m_subsId(subsId), m_displayType(displayType),
      m_basket(session.settings.taxRate1, session.settings.taxRate2)
{
    m_prepaid.initial = prepaid;
}

// Only rental item lines marked sold count; products are never asked about.
bool RentalDesk::hasSoldItem() const
{
    for (const TransDat& l : m_basket.lines())
        if (l.kind == basket::kRentalItemLine && l.sold)
            return true;
    return false;
}

// Only rental item lines are compared, so a product whose id equals filmId does not count.
bool RentalDesk::hasItem(int filmId) const
{
    for (const TransDat& l : m_basket.lines())
        if (l.kind == basket::kRentalItemLine && l.itemId == filmId)
            return true;
    return false;
}

std::optional<AddResult> RentalDesk::addItem(const QString& typed, payment::PaymentPrompter& prompter)
{
    // Surrounding spaces are dropped, and the line keeps this trimmed text as its ref.
    QString ref = typed.trimmed();
    const db::Database& db = m_session.db;

    const std::optional<ScannedItem> item =
        catalogue::findReference(ref, [&](const QString& r) { return findScanned(db, r); });
    if (!item) {
        prompter.message(kCaptionCapitalV, text::kNotInDatabase, Icon::Question);
        return std::nullopt;
    }
    // A member who rented the title before must confirm; declining stops the add.
    if (rentedTitleBefore(db, m_subsId, item->title) &&
        !prompter.confirmYesNo(kCaptionSmallV, text::kRentedBefore, Icon::Question))
        return std::nullopt;
    // Only copies available or for sale go on.
    if (item->avail != code::kAvailable && item->avail != code::kForSale) {
        prompter.message(text::kItemCaption, text::kNotAvailable, Icon::Warning);
        return std::nullopt;
    }
    const bool forSale = item->state == int(code::ItemState::ForSale);
    if (item->state != int(code::ItemState::Active) && !forSale &&
        !prompter.confirmYesNo(QStringLiteral("quorvane"), text::kNotActive, Icon::Question))
        return std::nullopt;
    // The same copy, whatever letter case its reference was typed in.
    if (hasItem(item->filmId)) {
        prompter.message(kCaptionCapitalV, text::kAlreadySelected, Icon::Warning);
        return std::nullopt;
    }

    TransDat line;
    line.ref = ref;
    line.title = item->title;
    line.itemId = item->filmId;
    line.kind = basket::kRentalItemLine;

    // A copy for sale becomes a sold line at its sell price with quantity 1. It skips rental
    // terms, reservations, prepaid use and offers.
    if (forSale) {
        line.sold = true;
        line.qty = 1;
        line.price = item->sellPrice;
        AddResult r;
        r.row = m_basket.append(line);
        m_display = poleLineTexts(m_displayType, item->title, QStringLiteral("Sale"), 10, item->sellPrice);
        return r;
    }

    const std::optional<pricing::RentalTerms> terms =
        item->catId ? pricing::rentalTerms(m_session, prompter, *item->catId) : std::nullopt;
    // No category gives the invalid-category message. A category whose terms come back empty
    // returns without a message from here.
    if (!terms) {
        if (!item->catId)
            prompter.message(kCaptionCapitalV, pricing::kInvalidCategoryMessage, Icon::Question);
        return std::nullopt;
    }

    const QDate today = m_session.today();
    const QDate dueDay = terms->due.date();
    // Reservations between today and the due day are checked. The member's own reservation comes
    // first, and only when there is none is anyone else's looked up.
    const std::optional<reservations::Collision> own =
        reservations::findOwnReservation(db, item->filmId, m_subsId, today, dueDay);
    if (!own) {
        const std::optional<reservations::Collision> other =
            reservations::findAnyReservation(db, item->filmId, today, dueDay);
        // Against another customer's reservation, any answer but Yes cancels the add.
        if (other && prompter.ask(text::kItemCaption, text::reservedByOther(other->rentalDate), Icon::Warning,
                                  Answer::Yes | Answer::No) != Answer::Yes)
            return std::nullopt;
    } else if (prompter.ask(text::kItemCaption, text::reservedByMember(own->rentalDate), Icon::Warning,
                            Answer::Yes | Answer::No) == Answer::Yes) {
        // Yes deletes the member's own reservation; No keeps it and the rental still goes ahead.
        reservations::saveReservationRemoval(m_session, own->resId);
    }

    // The prepaid question is asked only while rentals remain available.
    if (m_prepaid.available() > 0)
        line.prepaidUsed = prompter.confirmYesNo(kCaptionCapitalV, text::kUsePrepaid, Icon::Question);

    line.dueDate = terms->due;
    line.days = terms->period.days;
    line.weekend = terms->period.weekend;
    line.price = terms->basePrice;

    // The engine appends the line and may change prices. The row it reports is read back so the
    // pole shows the priced line, not the base price.
    offers::OfferEngine engine(m_session, prompter);
    const offers::AddedLine added =
        engine.addRental(m_basket, line, m_subsId, terms->category.catId, terms->category.offer3);
    const TransDat& priced = m_basket.line(added.row);
    m_display = poleLineTexts(m_displayType, priced.title, pricing::displayDaysText(terms->period), 10, priced.price);
    // Counted from the line as stored in the basket.
    if (priced.prepaidUsed)
        ++m_prepaid.used;
    return AddResult{added.row, added.repriced};
}

// The price is unit price times quantity, so 2 at 1.50 gives a 3.00 line. The pole shows the
// quantity in 5 columns.
int RentalDesk::addProduct(const ProductChoice& product)
{
    TransDat line;
    line.kind = basket::kProductLine;
    line.ref = product.typedId;
    line.title = product.name;
    line.itemId = product.prodId;
    line.qty = product.qty;
    line.price = product.price * product.qty;
    m_display = poleLineTexts(m_displayType, product.name, QString::number(product.qty), 5, line.price);
    return m_basket.append(line);
}

// itemId carries the bundle's rental count, which postCheckout writes to PTS and removeLine
// subtracts again. The count also raises the prepaid added for this basket.
int RentalDesk::addPrepaid(int count, Currency amountBeforeTax, Currency tax1, Currency tax2)
{
    TransDat line;
    line.kind = basket::kPrepaidBundleLine;
    line.itemId = count;
    line.price = amountBeforeTax;
    line.tax1 = tax1;
    line.tax2 = tax2;
    m_prepaid.added += count;
    return m_basket.appendTaxed(line);
}

std::vector<int> RentalDesk::removeLine(int row)
{
    // An out-of-range row changes nothing and reprices nothing.
    if (row < 0 || row >= m_basket.size())
        return {};
    // l refers into the basket, so the counters are undone before takeAt removes that line.
    const TransDat& l = m_basket.line(row);
    if (l.kind == basket::kPrepaidBundleLine)
        m_prepaid.added -= l.itemId;
    if (l.prepaidUsed)
        --m_prepaid.used;
    // The pole texts are cleared, so nothing is shown after a removal.
    m_display = {};
    const TransDat removed = m_basket.takeAt(row);
    // Returns the rows the offer rules repriced once the line is gone, using offer settings loaded
    // fresh from the database.
    return offers::repriceAfterRemoval(m_basket, offers::OfferSettings::load(m_session.db), removed);
}

void RentalDesk::changePrice(int row, Currency price)
{
    m_basket.setPrice(row, price);
}

QString RentalDesk::daysText(const TransDat& line)
{
    // Only rented lines have a days column.
    if (!line.isRented())
        return {};
    return pricing::daysColumnText(pricing::Period{line.days, line.weekend});
}

QString RentalDesk::dueText(const TransDat& line)
{
    // Checked before isRented so a copy sold through the rental window shows the sale text in the
    // due column.
    if (line.kind == basket::kRentalItemLine && line.sold)
        return text::kSaleDue;
    if (!line.isRented())
        return {};
    return dateTimeText(line.dueDate);
}

// Lists the titles the member reserved for exactly this day, in reservation order, joined by
// commas and a final "and": A, B, C give 'A', 'B' and 'C'. No reservation gives an empty string,
// so there is nothing to show.
QString reservedTodayMessage(const db::Database& db, int subsId, const QDate& day)
{
    db::Query q(db, QStringLiteral("SELECT I.TITLE FROM RESERVATIONS R JOIN INVENTORY I ON I.FILMID = R.FILMID "
                                   "WHERE R.CUSTID = :subs AND R.RENTALDATE = :day ORDER BY R.RESID"));
    q.bind(QStringLiteral("subs"), subsId).bind(QStringLiteral("day"), day).exec();
    QStringList titles;
    while (q.next())
        titles << q.text(QStringLiteral("TITLE"));
    if (titles.isEmpty())
        return {};
    QString joined = titles.first();
    for (int i = 1; i < titles.size(); ++i)
        joined += (i == titles.size() - 1 ? QStringLiteral("' and '") : QStringLiteral("', '")) + titles[i];
    return QStringLiteral("The customer has '") + joined + QStringLiteral("' reserved for today!");
}

QString currentRentalsMessage(int current, int due)
{
    return QStringLiteral("Current rentals: %1  Due rentals: %2").arg(current).arg(due);
}

} // namespace rk::rental
