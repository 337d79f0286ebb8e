/*
 * Turns a category row and the CLOSDAYS row into the period, due moment and base price of one
 * rented item. rentalTerms loads both rows once. choosePeriodWith then refuses a bad DEFAULTT,
 * takes the default under ALWAYSDEFAULT, or else asks the prompter. dueMoment walks the calendar
 * and basePrice picks the price column. A weekend's day count is filled in only after the due
 * moment exists, because it is measured from today to that moment. The one write,
 * setAlwaysDefault, runs in its own transaction.
 */
#include "desk/pricing/rentalperiod.h"
#include "catalogue/categories/rentalcategory.h"

#include "session/session.h"
#include "db/query.h"

#include <stdexcept>

namespace rk::pricing {

std::optional<RentalCategory> RentalCategory::load(const db::Database& db, int catId)
{
    const std::optional<rk::catalogue::RentalCategory> row = rk::catalogue::loadCategory(db, catId);
    if (!row)
        return std::nullopt;
    // Copies field by field: DEFAULTT is kept as read, even outside 1 .. 7, so hasValidDefault can
    // refuse it later, and any nonzero offer3 counts as true.
    RentalCategory c;
    c.catId = row->catId;
    c.name = row->name;
    c.day = row->day;
    c.weekend = row->weekend;
    c.defaultDays = row->defaultt;
    c.offer3 = row->offer3 != 0;
    return c;
}

QString daysColumnText(const Period& p)
{
    return p.weekend ? QStringLiteral("WKD") : QString::number(p.days);
}

QString displayDaysText(const Period& p)
{
    return p.weekend ? QStringLiteral("WKD") : QString::number(p.days) + QStringLiteral(" Day(s)");
}

bool weekendOffered(const ClosingDays& closing, const QDate& today)
{
    return closing.isWeekendDay(today) && closing.weekendEndWeekday() != 0;
}

PeriodOffer periodOffer(const ClosingDays& closing, int defaultDays, const QDate& today)
{
    PeriodOffer o;
    o.weekendOffered = weekendOffered(closing, today);
    // Example: on a Sunday with ENDD "Sun" the weekend walk would stop on today itself, so the
    // default (DEFAULTT 3 gives entry 2) is preselected while "Weekend" stays in the list.
    const bool sundayReturn = weekdayNumber(today) == 1 && closing.weekendEndWeekday() == 1;
    o.preselected = (o.weekendOffered && !sundayReturn) ? kWeekendEntry : defaultDays - 1;
    return o;
}

Period periodOfEntry(int index)
{
    if (index == kWeekendEntry)
        return Period{0, true};
    if (index < 0 || index > 6)
        throw std::out_of_range("rental period entry out of range");
    return Period{index + 1, false};
}

QDate walkDays(const ClosingDays& closing, const QDate& from, int n)
{
    QDate d = from;
    // For an n of 0 or less the loop does not run and `from` comes back unchanged.
    for (int i = 0; i < n; ++i) {
        d = d.addDays(1);
        if (closing.isClosed(d))
            d = d.addDays(1);
    }
    return d;
}

QDate weekendReturnDate(const ClosingDays& closing, const QDate& from)
{
    const int end = closing.weekendEndWeekday();
    // With end in 1 .. 7 the loop below stops within seven steps; end 0 would never match, so it
    // is returned early as an invalid date.
    if (end == 0 || !from.isValid())
        return QDate();
    QDate d = from;
    while (weekdayNumber(d) != end)
        d = d.addDays(1);
    return d;
}

QDateTime atReturnTime(const ClosingDays& closing, const QDate& date)
{
    // An invalid date (ENDD naming no weekday) gives an invalid due moment rather than a time on
    // no day.
    if (!date.isValid())
        return QDateTime();
    return wallTime(date, closing.returnTimeOn(date));
}

QDateTime dueMoment(const ClosingDays& closing, const QDate& today, const Period& p)
{
    const QDate d = p.weekend ? weekendReturnDate(closing, today) : walkDays(closing, today, p.days);
    return atReturnTime(closing, d);
}

int wholeDaysUntil(const QDate& today, const QDateTime& due)
{
    // The return time lies within its day, so the truncated count of days
    // is the count of calendar days.
    return int(today.daysTo(due.date()));
}

money::Currency basePrice(const RentalCategory& category, const Period& p)
{
    // The weekend price ignores p.days, so a weekend due today (days 0) still prices at WEEKEND.
    if (p.weekend)
        return category.weekend;
    if (p.days < 1 || p.days > 7)
        throw std::out_of_range("rental days out of range");
    return category.day[p.days - 1];
}

QString invalidDefaultDaysMessage(const RentalCategory& category)
{
    return QStringLiteral("The rental category \"%1\" has no valid default rental period (it must be 1 to 7 days)! "
                          "Correct the category before renting its items.")
        .arg(category.name);
}

void setAlwaysDefault(Session& session)
{
    db::Transaction tx(session.db);
    db::Query(session.db, QStringLiteral("UPDATE CLOSDAYS SET ALWAYSDEFAULT = 1")).exec();
    tx.commit();
    session.changed(Table::ClosingDays);
}

namespace {

std::optional<Period> choosePeriodWith(Session& session, PeriodPrompter& prompter, const RentalCategory& category,
                                       const ClosingDays& closing)
{
    // Tested before ALWAYSDEFAULT, so a bad DEFAULTT is refused even when no window would open.
    if (!category.hasValidDefault()) {
        prompter.message(kCaptionCapitalV, invalidDefaultDaysMessage(category), Icon::Warning);
        return std::nullopt;
    }
    if (closing.alwaysDefault)
        return Period{category.defaultDays, false};

    const PeriodOffer offer = periodOffer(closing, category.defaultDays, session.today());
    PeriodAnswer answer = prompter.choosePeriod(offer);
    // Returning here, before the always-default question, means a ticked box on a cancelled window
    // asks and writes nothing.
    if (answer.cancelled)
        return std::nullopt;
    if (answer.entry == kWeekendEntry && !offer.weekendOffered)
        answer.entry = category.defaultDays - 1; // no such entry in the list
    // The ticked box only affects later rentals: whatever the answer, the entry chosen now is
    // still returned.
    if (answer.alwaysDefault &&
        prompter.ask(kCaptionSmallV, kAlwaysDefaultQuestion, Icon::Warning, Answer::Yes | Answer::No) ==
            Answer::Yes)
        setAlwaysDefault(session);
    return periodOfEntry(answer.entry);
}

} // namespace

std::optional<Period> choosePeriod(Session& session, PeriodPrompter& prompter, const RentalCategory& category)
{
    // Loads CLOSDAYS on each call; rentalTerms instead loads it once and passes the same value to
    // the choice and to dueMoment.
    return choosePeriodWith(session, prompter, category, ClosingDays::load(session.db));
}

std::optional<RentalTerms> rentalTerms(Session& session, PeriodPrompter& prompter, int catId)
{
    const std::optional<RentalCategory> category = RentalCategory::load(session.db, catId);
    if (!category) {
        prompter.message(kCaptionCapitalV, kInvalidCategoryMessage, Icon::Question);
        return std::nullopt;
    }
    const ClosingDays closing = ClosingDays::load(session.db);
    const std::optional<Period> chosen = choosePeriodWith(session, prompter, *category, closing);
    if (!chosen)
        return std::nullopt;

    RentalTerms t;
    t.category = *category;
    t.period = *chosen;
    const QDate today = session.today();
    t.due = dueMoment(closing, today, t.period);
    // Example: a Friday weekend with ENDD "Sun" is due Sunday, so days becomes 2; ENDD naming
    // today gives 0.
    if (t.period.weekend)
        t.period.days = wholeDaysUntil(today, t.due);
    t.basePrice = basePrice(t.category, t.period);
    return t;
}

} // namespace rk::pricing
