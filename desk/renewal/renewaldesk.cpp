/*
 * Holds a member's renewal in memory and prices it. mayRenew runs the entry checks against open
 * FILMLOG lines. RenewalDesk::load lists those lines as RenDat rows. extend moves each chosen
 * row's due moment over the closing days and adds the category price for that many days to the row
 * and to the running subtotal. totals taxes that subtotal. Every change stays in m_rows and
 * m_subtotal until the posting code reads them back.
 */
#include "desk/renewal/renewaldesk.h"

#include "db/query.h"
#include "desk/pricing/rentalperiod.h"
#include "money/tax.h"
#include "session/session.h"

#include <algorithm>
#include <stdexcept>

namespace rk::renewal {

using money::Currency;

namespace {

// The member's open rental lines, found through TRANS by SUBSID and
// FILMLOG by TRANSID (both indexed), with `extra` added to the condition.
bool anyOpenLine(const db::Database& db, int subsId, const QString& extra, const QDateTime& now = {})
{
    // FIRST 1 is enough because only existence matters. `extra` is appended verbatim, so a
    // condition naming :now needs a valid `now` to be bound below.
    db::Query q(db, QStringLiteral("SELECT FIRST 1 F.FILMID FROM TRANS T JOIN FILMLOG F ON F.TRANSID = T.TRANSID "
                                   "WHERE T.SUBSID = :s AND F.RETURNED = 0") +
                        extra);
    q.bind(QStringLiteral("s"), subsId);
    if (now.isValid())
        q.bind(QStringLiteral("now"), now);
    q.exec();
    return q.next();
}

} // namespace

bool mayRenew(const db::Database& db, int subsId, const QDateTime& now, Prompter& prompter)
{
    // A missing member only produces a message. The open-line checks still run and decide the
    // result.
    db::Query member(db, QStringLiteral("SELECT SUBSID FROM SUBSCRIBERS WHERE SUBSID = :s"));
    member.bind(QStringLiteral("s"), subsId).exec();
    if (!member.next())
        prompter.message(QString(), text::kMemberNotFound, Icon::None);
    if (!anyOpenLine(db, subsId, QString())) {
        prompter.message(kCaptionSmallV, text::kNothingOut, Icon::Warning);
        return false;
    }
    // This only warns. The renewal may still open with overdue items.
    if (anyOpenLine(db, subsId, QStringLiteral(" AND F.DUEDATE < :now"), now))
        prompter.message(kCaptionSmallV, text::kOverdue, Icon::Warning);
    return true;
}

QDateTime renewedDue(const pricing::ClosingDays& closing, const QDate& from, int days)
{
    // The days are walked over the closing days first, and the return time of the day reached is
    // then attached to it.
    return pricing::atReturnTime(closing, pricing::walkDays(closing, from, days));
}

RenewalTotals renewalTotals(Currency subtotal, double taxRate1, double taxRate2)
{
    // Both taxes come from the subtotal as a whole, not from each row's cost, so the rounding
    // happens once per tax.
    return {subtotal, money::tax(subtotal, taxRate1), money::tax(subtotal, taxRate2)};
}

RenewalDesk::RenewalDesk(Session& session, int subsId)
    : m_session(session), m_subsId(subsId), m_taxRate1(session.settings.taxRate1),
      m_taxRate2(session.settings.taxRate2)
{
}

RenewalTotals RenewalDesk::totals() const
{
    return renewalTotals(m_subtotal, m_taxRate1, m_taxRate2);
}

void RenewalDesk::load()
{
    // Every unposted extension is discarded here, so a reload after a refusal or a return starts
    // clean.
    m_anyExtended = false;
    m_subtotal = Currency();
    m_rows.clear();
    db::Query q(m_session.db, QStringLiteral("SELECT I.FILMID, F.LOGID, I.REF, I.TITLE, F.DUEDATE, T.TDATE "
                                             "FROM TRANS T JOIN FILMLOG F ON F.TRANSID = T.TRANSID "
                                             "JOIN INVENTORY I ON I.FILMID = F.FILMID "
                                             "WHERE T.SUBSID = :s AND F.RETURNED = 0 ORDER BY F.LOGID + 0"));
    q.bind(QStringLiteral("s"), m_subsId).exec();
    const QDateTime today = wallTime(m_session.today());
    while (q.next()) {
        RenDat r;
        r.filmId = q.toInt(QStringLiteral("FILMID"));
        r.logId = q.toInt(QStringLiteral("LOGID"));
        r.ref = q.text(QStringLiteral("REF"));
        r.title = q.text(QStringLiteral("TITLE"));
        r.oldDue = q.dateTime(QStringLiteral("DUEDATE"));
        r.rented = q.date(QStringLiteral("TDATE"));
        // newDue starts at today only as a placeholder. shownDue ignores it until `extended` is
        // set.
        r.newDue = today;
        m_rows.push_back(r);
    }
}

std::vector<int> RenewalDesk::extendSelected(const std::vector<int>& selected, RenewalPrompter& prompter)
{
    if (selected.empty()) {
        prompter.message(QString(), text::kNoneSelected, Icon::None);
        return {};
    }
    const std::optional<int> days = prompter.renewalDays();
    if (!days)
        return {};
    return extend(selected, *days, prompter);
}

std::vector<int> RenewalDesk::extend(const std::vector<int>& selected, int days, Prompter& prompter)
{
    // Any count outside 1 to 7 is a caller error. It would also index past the category's seven
    // day prices.
    if (days < 1 || days > 7)
        throw std::out_of_range("renewal days out of range");
    // Sorting and removing duplicates extends each row once per call in list order. For example,
    // {3, 1, 3} becomes {1, 3}.
    std::vector<int> rows = selected;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    const pricing::ClosingDays closing = pricing::ClosingDays::load(m_session.db);
    std::vector<int> changed;
    for (int i : rows) {
        // Indexes outside the current rows are skipped rather than failing the whole call.
        if (i < 0 || i >= int(m_rows.size()))
            continue;
        RenDat& r = m_rows[size_t(i)];
        db::Query item(m_session.db, QStringLiteral("SELECT CATID FROM INVENTORY WHERE FILMID = :f"));
        item.bind(QStringLiteral("f"), r.filmId).exec();
        std::optional<pricing::RentalCategory> category;
        // A null CATID, a missing inventory row or a category that fails to load all end up as "no
        // category".
        if (item.next() && !item.isNull(QStringLiteral("CATID")))
            category = pricing::RentalCategory::load(m_session.db, item.toInt(QStringLiteral("CATID")));
        if (!category) {
            prompter.message(QString(), text::kNoCategory, Icon::None);
            continue;
        }
        // A line stored without a due date is renewed from today.
        const QDate from = r.extended ? r.newDue.date()
                           : r.oldDue.isValid() ? r.oldDue.date()
                                                : m_session.today();
        r.newDue = renewedDue(closing, from, days);
        r.extended = true;
        // day is indexed from 0, so 3 days takes day[2]. A repeat extension adds to the row's cost
        // rather than replacing it.
        const Currency price = category->day[size_t(days - 1)];
        r.cost += price;
        m_subtotal += price;
        m_anyExtended = true;
        changed.push_back(i);
    }
    return changed;
}

} // namespace rk::renewal
