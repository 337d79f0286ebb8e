/*
 * Replays a run of counter days against an existing store, from `days` before `today` up to
 * yesterday, driving the real rental, return, renewal, sale, account, delivery and reservation
 * operations with CounterPrompter in place of a clerk. A FixedClock moves through each day in
 * small steps, so each posting carries its own time. Every decision comes from one seeded
 * generator; each step draws from it in a fixed order, so moving a step or adding a draw changes
 * every later choice. The counts and per-product and per-member tallies gather in a HistoryResult
 * that the replay returns.
 */
#include "demo/history.h"
#include "demo/counterprompter.h"
#include "catalogue/products/productentry.h"
#include "common/codes.h"
#include "counter/accounts/accounts.h"
#include "counter/reservations/reservations.h"
#include "counter/returns/returns.h"
#include "counter/sales/sale.h"
#include "counter/transactions/transactions.h"
#include "db/query.h"
#include "db/setuprows.h"
#include "desk/renewal/renewaldesk.h"
#include "desk/renewal/renewalposting.h"
#include "desk/rental/checkout.h"
#include "session/session.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <vector>

namespace rk::demo {

using money::Currency;

namespace {

// Kept exactly as seeded (see history.h).
constexpr int kUntouchedMember = 2;
// shelf() skips these copies, so none of them is rented, reserved or sold.
const QSet<int> kUntouchedCopies = {1, 10, 20, 72};
// deliveries() skips these products, and none of them is among the sold products, so their stock
// is left unchanged.
const QSet<int> kUntouchedProducts = {3, 8, 9, 11};
// Products sold over the counter, and two that the last day leaves at
// their reorder level.
const int kSoldProducts[] = {1, 2, 4, 5, 6, 7, 10, 12};
// leaveAtReorderLevel() sells each of these down to its reorder level on the last day.
const int kLeftAtReorder[] = {4, 6};

// Members who bring their copies back late, and in the last weeks not at
// all: the overdue list of today.
bool forgetful(int subsId) { return subsId % 8 == 5; }

// The same small generator as the demo store's seed.
class Random {
public:
    // A linear congruential generator; quint32 arithmetic wraps modulo 2^32, which the recurrence
    // relies on.
    explicit Random(quint32 seed) : m_state(seed) {}
    int below(int n)
    {
        m_state = m_state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so they are shifted away before the
        // modulo. The result lies in 0..n-1; n must be at least 1.
        return int((m_state >> 8) % quint32(n));
    }
    // Draws 0..99, so chance(30) is true for 30 of the 100 values.
    bool chance(int percent) { return below(100) < percent; }

private:
    quint32 m_state;
};

// One unreturned FILMLOG line, with the member who rented it and the copy's REF used to return it.
struct OpenLine {
    int logId, filmId, subsId;
    QString ref;
    QDateTime due;
};

// What a posting that may be voided sold and bought.
struct Posted {
    int subsId = 0;
    // Filled only after the checkout is saved, so that a void can undo the prepaid counts.
    int prepaidBought = 0;
    int prepaidUsed = 0;
    std::map<int, int> products;
};

class Replay {
public:
    // The seed is fixed, so every replay of the same store starts from the same sequence. The
    // session logs in worker 1 with every right, and pickMember draws member ids from 1 up to the
    // highest SUBSID.
    Replay(const db::Database& db, const QDate& today, int days)
        : m_today(today), m_first(today.addDays(-days)), m_rnd(20261213u)
    {
        m_session.db = db;
        db::readSetupRows(db, m_session.settings);
        m_session.login.wid = 1; // the seeded worker
        m_session.login.loggedIn = true;
        m_session.login.rights.fill(true);
        m_session.clock = &m_clock;
        db::Query q(db, QStringLiteral("SELECT MAX(SUBSID) FROM SUBSCRIBERS"));
        q.exec();
        m_memberCount = q.next() ? q.value(0).toInt() : 0;
    }

    HistoryResult run()
    {
        // The offers are switched on and balances are carried into the ledgers before the start
        // figures are read, so those figures include them. The loop stops before today.
        m_clock.set(m_first, QTime(9, 0));
        setOffers(true);
        bringBalancesForward();
        m_result.start = readFigures(db());
        for (QDate day = m_first; day < m_today; day = day.addDays(1)) {
            m_minute = 9 * 60;
            m_clock.set(day, QTime(9, 0));
            returnsOf(day);
            // Two or three customers a day, one more Friday to Sunday (dayOfWeek 5 to 7): a
            // Saturday with a draw of 1 brings 4.
            const int customers = 2 + m_rnd.below(2) + (day.dayOfWeek() >= 5 ? 1 : 0);
            // Read once each morning; each rental removes the copies it takes, so two customers
            // never pick the same copy that day.
            m_shelf = shelf(false);
            for (int c = 0; c < customers; ++c)
                rentalTo(pickMember(day));
            if (m_rnd.chance(30))
                renewalOf(day);
            if (m_rnd.chance(60))
                sale(day);
            accountPayments();
            // Deliveries come on Mondays only, and none in the last two weeks.
            if (day.dayOfWeek() == 1 && day < m_today.addDays(-14))
                deliveries();
            if (day == m_today.addDays(-3))
                reservationsFor(m_today);
            if (day == m_today.addDays(-1))
                leaveAtReorderLevel();
        }
        setOffers(false);
        return m_result;
    }

private:
    const db::Database& db() const { return m_session.db; }

    // The next moment of the day at the counter.
    void tick()
    {
        // Moves the clock 5 to 24 minutes ahead and stops at 22:00: from 9:00 with a draw of 12
        // the next posting is at 9:17.
        m_minute = std::min(m_minute + 5 + m_rnd.below(20), 22 * 60);
        m_clock.set(m_clock.today(), QTime(m_minute / 60, m_minute % 60));
    }

    // The autumn's promotions: half price on Tuesdays and a free rental
    // after ten returns; they end before the store opens today.
    void setOffers(bool on)
    {
        // Switching on sets OFFER6TUE to 1 and OFFER1DAYS to 10; switching off sets both to 0.
        db::Query(db(), QStringLiteral("UPDATE OFFERS SET OFFER6TUE = :on, OFFER1DAYS = :days"))
            .bind(QStringLiteral("on"), on ? 1 : 0)
            .bind(QStringLiteral("days"), on ? 10 : 0)
            .exec();
    }

    // The seeded balances become the first entries of each ledger.
    void bringBalancesForward()
    {
        std::vector<std::pair<int, Currency>> owed;
        // Only members with a balance and no ledger entry yet, so a second run does not carry a
        // balance forward twice.
        db::Query q(db(), QStringLiteral("SELECT S.SUBSID, S.ACCBAL FROM SUBSCRIBERS S WHERE S.ACCBAL <> 0 AND NOT "
                                         "EXISTS (SELECT 1 FROM ACCOUNTS A WHERE A.SUBSID = S.SUBSID) ORDER BY 1"));
        q.exec();
        while (q.next())
            owed.emplace_back(q.toInt(QStringLiteral("SUBSID")), q.money(QStringLiteral("ACCBAL")));
        for (const auto& [subsId, balance] : owed) {
            accounts::NewItem item;
            // A positive balance becomes a credit; a negative one becomes arrears of its absolute
            // value, so -12.00 is entered as arrears of 12.00.
            item.type = balance > Currency() ? code::AccountEntry::Credit : code::AccountEntry::Arrears;
            item.amount = balance > Currency() ? balance : -balance;
            item.comment = QStringLiteral("Balance brought forward");
            const accounts::Change c = accounts::saveNewItem(m_session, subsId, item);
            // A refused entry throws, which ends the whole replay.
            if (!c.refusal.isEmpty())
                throw db::Error(c.refusal);
        }
    }

    // Draws until a member is accepted: member 2 is always redrawn, and a forgetful member in the
    // last 20 days is redrawn 70% of the time.
    int pickMember(const QDate& day)
    {
        for (;;) {
            const int id = 1 + m_rnd.below(m_memberCount);
            if (id == kUntouchedMember)
                continue;
            // The forgetful ones stay away once they keep their copies.
            if (forgetful(id) && day >= m_today.addDays(-20) && m_rnd.chance(70))
                continue;
            return id;
        }
    }

    std::vector<OpenLine> openLines()
    {
        std::vector<OpenLine> lines;
        // Ordered by LOGID so that the random draws fall on the lines in the same order each time.
        db::Query q(db(), QStringLiteral("SELECT F.LOGID, F.FILMID, T.SUBSID, I.REF, F.DUEDATE FROM FILMLOG F JOIN "
                                         "TRANS T ON T.TRANSID = F.TRANSID JOIN INVENTORY I ON I.FILMID = F.FILMID "
                                         "WHERE F.RETURNED = 0 ORDER BY F.LOGID"));
        q.exec();
        while (q.next())
            lines.push_back({q.toInt(QStringLiteral("LOGID")), q.toInt(QStringLiteral("FILMID")),
                             q.toInt(QStringLiteral("SUBSID")), q.text(QStringLiteral("REF")),
                             q.dateTime(QStringLiteral("DUEDATE"))});
        return lines;
    }

    // Copies come back mostly on their day or a day or two late; some
    // early; the forgetful members' copies of the last weeks stay out.
    void returnsOf(const QDate& day)
    {
        std::map<int, std::vector<OpenLine>> byMember;
        for (const OpenLine& l : openLines()) {
            const bool due = l.due.date() <= day;
            // Forgetful members' copies are skipped before any draw in the last 20 days, so they
            // stay out and show as overdue today.
            if (forgetful(l.subsId) && day >= m_today.addDays(-20))
                continue;
            // A copy that is due comes back 60% of the time (20% for forgetful members); one not
            // yet due comes back early 8% of the time.
            if (due ? m_rnd.chance(forgetful(l.subsId) ? 20 : 60) : m_rnd.chance(8))
                byMember[l.subsId].push_back(l);
        }
        // Members come in SUBSID order, one clock step each; a member with several copies returns
        // them together 75% of the time.
        for (const auto& [subsId, lines] : byMember) {
            tick();
            if (lines.size() > 1 && m_rnd.chance(75))
                bulkReturn(subsId, lines);
            else
                for (const OpenLine& l : lines)
                    singleReturn(l);
        }
    }

    void singleReturn(const OpenLine& line)
    {
        const auto candidate = returns::prepareReturn(m_session, line.ref, m_prompter);
        if (!candidate)
            return;
        // An empty refusal text means the return was saved; a charged return counts as late.
        if (returns::saveReturn(m_session, *candidate).isEmpty()) {
            ++m_result.returns;
            if (candidate->charged)
                ++m_result.lateReturns;
        }
    }

    void bulkReturn(int subsId, const std::vector<OpenLine>& chosen)
    {
        // The list holds all of the member's open rentals; only the chosen lines are checked, and
        // a checked line with a fee counts as late.
        std::vector<returns::OpenRental> lines = returns::openRentals(m_session, subsId, m_prompter);
        int late = 0;
        for (returns::OpenRental& r : lines) {
            r.checked = std::any_of(chosen.begin(), chosen.end(), [&](const OpenLine& l) { return l.logId == r.logId; });
            late += r.checked && !r.fee.fee.isZero();
        }
        if (returns::saveBulkReturn(m_session, subsId, lines).isEmpty()) {
            m_result.returns += int(chosen.size());
            m_result.lateReturns += late;
        }
    }

    int prepaidOf(int subsId)
    {
        db::Query q(db(), QStringLiteral("SELECT PRERENTALS FROM SUBSCRIBERS WHERE SUBSID = :id"));
        q.bind(QStringLiteral("id"), subsId).exec();
        // 0 when the member is not found.
        return q.next() ? q.toInt(QStringLiteral("PRERENTALS")) : 0;
    }

    std::vector<std::pair<int, QString>> shelf(bool forSale)
    {
        std::vector<std::pair<int, QString>> items;
        // Only available copies are listed, in the for-sale or the active state as asked, in
        // FILMID order.
        db::Query q(db(), QStringLiteral("SELECT FILMID, REF FROM INVENTORY WHERE AVAIL = :avail AND STATE = :state "
                                         "ORDER BY FILMID"));
        q.bind(QStringLiteral("avail"), code::kAvailable)
            .bind(QStringLiteral("state"), int(forSale ? code::ItemState::ForSale : code::ItemState::Active))
            .exec();
        while (q.next())
            if (!kUntouchedCopies.contains(q.toInt(QStringLiteral("FILMID"))))
                items.emplace_back(q.toInt(QStringLiteral("FILMID")), q.text(QStringLiteral("REF")));
        return items;
    }

    std::optional<rental::ProductChoice> product(int prodId, int qty)
    {
        // The product is entered by a code such as P007 for product 7 and checked like a typed
        // entry; a refused entry yields nothing.
        const auto entry = catalogue::checkSaleEntry(db(), QStringLiteral("P%1").arg(prodId, 3, 10, QLatin1Char('0')),
                                                     QString::number(qty), m_prompter);
        if (!entry)
            return std::nullopt;
        return rental::ProductChoice{entry->prodId, entry->typedId, entry->name, entry->price, entry->qty};
    }

    static payment::Method method(int n)
    {
        // Draws 0–59 pay cash (60%), 60–84 by credit card (25%) and 85–99 by debit card (15%).
        return n < 60 ? payment::Method::Cash : (n < 85 ? payment::Method::CreditCard : payment::Method::DebitCard);
    }

    // Voids now and then the posting just made: the customer changed
    // their mind.
    void maybeVoid(qint64 transId, const Posted& posted)
    {
        // Three postings in a hundred are voided, each at a later moment of the day.
        if (!m_rnd.chance(3))
            return;
        tick();
        // No answers means the void was not confirmed, so nothing is tallied.
        const auto answers = transactions::askVoid(db(), transId, m_prompter);
        if (!answers)
            return;
        if (!transactions::saveVoid(m_session, transId, *answers).refusal.isEmpty())
            return;
        ++m_result.voids;
        // Products are counted as put back only when the void restocked them.
        if (answers->stockBack)
            for (const auto& [prodId, qty] : posted.products)
                m_result.tally.putBack[prodId] += qty;
        // The void takes back the rentals bought and gives back those its own lines used.
        m_result.tally.prepaidVoided[posted.subsId] += posted.prepaidBought - posted.prepaidUsed;
    }

    void rentalTo(int subsId)
    {
        tick();
        // The member's prepaid rentals before this checkout start the desk.
        rental::RentalDesk desk(m_session, subsId, prepaidOf(subsId), code::kDisplayDefault);
        Posted posted;
        posted.subsId = subsId;
        // Four checkouts in a hundred also buy five prepaid rentals for 12.50.
        if (m_rnd.chance(4))
            desk.addPrepaid(5, Currency::fromDecimalText(QStringLiteral("12.50")), Currency(), Currency());
        // From the copies on the shelf this morning, less those taken since.
        const int wanted = 1 + m_rnd.below(3);
        for (int i = 0; i < wanted && !m_shelf.empty(); ++i) {
            const size_t pick = size_t(m_rnd.below(int(m_shelf.size())));
            // One rental in five picks a "Days" entry from 0 to 3; afterwards the entry is reset,
            // so later dialogs keep the preselection.
            m_prompter.periodEntry = m_rnd.chance(20) ? m_rnd.below(4) : -1;
            desk.addItem(m_shelf[pick].second, m_prompter);
            m_shelf.erase(m_shelf.begin() + qint64(pick));
        }
        m_prompter.periodEntry = -1;
        if (m_rnd.chance(20)) {
            const int prodId = kSoldProducts[m_rnd.below(int(std::size(kSoldProducts)))];
            if (const auto p = product(prodId, 1 + m_rnd.below(2))) {
                desk.addProduct(*p);
                posted.products[p->prodId] += p->qty;
            }
        }
        // Nothing reached the basket, for example when the shelf is empty and no product was
        // added: no checkout.
        if (desk.basket().isEmpty())
            return;
        const int how = m_rnd.below(100);
        // Draws 0–7 pay part (8%), 8–13 pay extra (6%), 14–39 settle (26%), the rest the total;
        // afterwards pay returns to Total for other postings.
        m_prompter.pay = how < 8 ? Pay::Part : (how < 14 ? Pay::Extra : (how < 40 ? Pay::Settle : Pay::Total));
        const auto answers = rental::askCheckout(m_session, desk, method(m_rnd.below(100)), m_prompter);
        m_prompter.pay = Pay::Total;
        if (!answers)
            return;
        const rental::CheckoutResult r = rental::saveCheckout(m_session, desk, *answers);
        if (!r.refusal.isEmpty())
            return;
        ++m_result.checkouts;
        for (const auto& [prodId, qty] : posted.products)
            m_result.tally.sold[prodId] += qty;
        // The prepaid counts come from the saved desk and travel with the posting to a possible
        // void.
        posted.prepaidBought = desk.prepaid().added;
        posted.prepaidUsed = desk.prepaid().used;
        m_result.tally.prepaidBought[subsId] += desk.prepaid().added;
        m_result.tally.prepaidUsed[subsId] += desk.prepaid().used;
        maybeVoid(r.transId, posted);
    }

    void renewalOf(const QDate& day)
    {
        // A member with copies out, none of them overdue.
        std::vector<int> members;
        // Members who are not forgetful and have a copy due today or later, each listed once.
        for (const OpenLine& l : openLines())
            if (!forgetful(l.subsId) && l.due.date() >= day &&
                std::find(members.begin(), members.end(), l.subsId) == members.end())
                members.push_back(l.subsId);
        if (members.empty())
            return;
        tick();
        const int subsId = members[size_t(m_rnd.below(int(members.size())))];
        if (!renewal::mayRenew(db(), subsId, m_clock.now(), m_prompter))
            return;
        renewal::RenewalDesk desk(m_session, subsId);
        desk.load();
        // Every row of the desk is selected, and each is extended by 1 to 3 days through
        // renewalDays().
        std::vector<int> all;
        for (int i = 0; i < int(desk.rows().size()); ++i)
            all.push_back(i);
        m_prompter.renewDays = 1 + m_rnd.below(3);
        desk.extendSelected(all, m_prompter);
        if (!desk.anyExtended())
            return;
        const auto answers = renewal::askRenewal(m_session, desk, m_prompter);
        if (answers && renewal::saveRenewal(m_session, desk, *answers).refusal.isEmpty())
            ++m_result.renewals;
    }

    // Given products are sold as they are; without them the lines are drawn at random. The last
    // day's sale passes false so that no void undoes it.
    void sale(const QDate& day, std::vector<std::pair<int, int>> products = {}, bool mayBeVoided = true)
    {
        tick();
        sales::SaleBasket basket(m_session.settings.taxRate1, m_session.settings.taxRate2, code::kDisplayDefault);
        Posted posted;
        posted.subsId = code::kNoMember;
        if (products.empty()) {
            // One or two lines from the sold products, each of 1 to 3 units.
            const int lines = 1 + m_rnd.below(2);
            for (int i = 0; i < lines; ++i)
                products.emplace_back(kSoldProducts[m_rnd.below(int(std::size(kSoldProducts)))], 1 + m_rnd.below(3));
            // Now and then a copy from the for-sale shelf, never in the last
            // weeks (the shelf keeps something to sell).
            const auto forSale = shelf(true);
            // One sale in ten before the last 30 days also sells the first copy on the for-sale
            // shelf.
            if (!forSale.empty() && day < m_today.addDays(-30) && m_rnd.chance(10))
                if (const auto item = sales::readItemForSale(db(), forSale.front().first))
                    basket.addItem(*item);
        }
        for (const auto& [prodId, qty] : products)
            if (const auto p = product(prodId, qty)) {
                basket.addProduct(*p);
                posted.products[p->prodId] += p->qty;
            }
        const auto answers = sales::askSale(basket, method(m_rnd.below(100)), m_prompter);
        if (!answers)
            return;
        const sales::SaleResult r = sales::saveSale(m_session, basket, *answers);
        if (!r.refusal.isEmpty())
            return;
        ++m_result.sales;
        for (const auto& [prodId, qty] : posted.products)
            m_result.tally.sold[prodId] += qty;
        if (mayBeVoided)
            maybeVoid(r.transId, posted);
    }

    // Some members who owe come by to pay, in full or in part.
    void accountPayments()
    {
        std::vector<std::pair<int, Currency>> owing;
        // Members who owe, in SUBSID order; member 2 and the forgetful members never pay, and the
        // others come 5% of the time.
        db::Query q(db(), QStringLiteral("SELECT SUBSID, ACCBAL FROM SUBSCRIBERS WHERE ACCBAL < 0 ORDER BY SUBSID"));
        q.exec();
        while (q.next())
            owing.emplace_back(q.toInt(QStringLiteral("SUBSID")), q.money(QStringLiteral("ACCBAL")));
        for (const auto& [subsId, balance] : owing) {
            if (subsId == kUntouchedMember || forgetful(subsId) || !m_rnd.chance(5))
                continue;
            tick();
            accounts::NewItem item;
            item.type = code::AccountEntry::Credit;
            // 70% pay the whole debt; the rest pay half its whole units and at least 1: a balance
            // of -7.50 gives 3, and -1.50 gives 1.
            item.amount = m_rnd.chance(70) ? -balance : Currency::fromInt(std::max<qint64>(1, -balance.units() / Currency::kScale / 2));
            item.comment = QStringLiteral("Paid at the counter");
            // Members whose SUBSID is a multiple of three pay by card.
            item.paidBy = subsId % 3 == 0 ? payment::Method::CreditCard : payment::Method::Cash;
            if (accounts::saveNewItem(m_session, subsId, item).refusal.isEmpty())
                ++m_result.payments;
        }
    }

    // Monday's delivery for every product at or below its reorder level.
    void deliveries()
    {
        std::vector<std::pair<QString, int>> low;
        // Every product at or below its reorder level except those kept untouched; the delivery is
        // entered by the product's ID text.
        db::Query q(db(), QStringLiteral("SELECT PRODID, ID, ORDERLEVEL FROM PRODUCTS WHERE STOCKLEVEL <= REORDERLEVEL "
                                         "ORDER BY PRODID"));
        q.exec();
        while (q.next())
            if (!kUntouchedProducts.contains(q.toInt(QStringLiteral("PRODID"))))
                low.emplace_back(q.text(QStringLiteral("ID")), q.toInt(QStringLiteral("PRODID")));
        for (const auto& [id, prodId] : low) {
            tick();
            // Twelve units a product; only a delivery that is accepted is tallied.
            const int qty = 12;
            if (catalogue::addDeliveredStock(db(), id, QString::number(qty), m_prompter)) {
                m_result.tally.delivered[prodId] += qty;
                ++m_result.deliveries;
            }
        }
    }

    // Members ring up to reserve copies for `day`.
    void reservationsFor(const QDate& day)
    {
        reservations::ReservationEntry entry(m_session, m_prompter);
        auto items = shelf(false);
        int made = 0;
        // Members 3, 10, 17 and on, up to four reservations.
        for (int subsId = 3; subsId < m_memberCount && made < 4; subsId += 7) {
            if (forgetful(subsId) || items.empty())
                continue;
            tick();
            reservations::ReservationDraft d;
            const size_t pick = size_t(m_rnd.below(int(items.size())));
            // When the member or copy is refused, the copy stays in the list for the next member.
            if (!entry.setMember(d, subsId) || !entry.chooseItem(d, items[pick].first))
                continue;
            items.erase(items.begin() + qint64(pick));
            // The first three are for the given day, the fourth for two days later; run() calls
            // this three days before today.
            d.dateRequired = made < 3 ? day : day.addDays(2);
            d.length = 1;
            if (entry.submit(d)) {
                ++made;
                ++m_result.reservations;
            }
        }
    }

    // The last day's sales leave two products at their reorder level.
    void leaveAtReorderLevel()
    {
        std::vector<std::pair<int, int>> lines;
        for (int prodId : kLeftAtReorder) {
            // Sells the difference, so the stock ends exactly at the reorder level: a stock of 15
            // with a level of 5 sells 10. A product already at or below it is left out.
            db::Query q(db(), QStringLiteral("SELECT STOCKLEVEL - REORDERLEVEL FROM PRODUCTS WHERE PRODID = :id"));
            q.bind(QStringLiteral("id"), prodId).exec();
            const int above = q.next() ? q.value(0).toInt() : 0;
            if (above > 0)
                lines.emplace_back(prodId, above);
        }
        if (!lines.empty())
            sale(m_clock.today(), lines, false);
    }

    const QDate m_today;
    const QDate m_first;
    Random m_rnd;
    FixedClock m_clock;
    Session m_session;
    CounterPrompter m_prompter;
    HistoryResult m_result;
    // Minutes since midnight of the current posting; each day starts at 540, which is 9:00.
    int m_minute = 9 * 60;
    int m_memberCount = 0;
    std::vector<std::pair<int, QString>> m_shelf; // FILMID, REF of the copies to rent today
};

} // namespace

// Builds one replay and runs it once; each call starts again from the same seed.
HistoryResult replayHistory(const db::Database& db, const QDate& today, int days)
{
    Replay replay(db, today, days);
    return replay.run();
}

} // namespace rk::demo
