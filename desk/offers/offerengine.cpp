/*
 * Runs the offers against a live basket. addRental reads the OFFERS settings, decides offer 1 from
 * the member's POINTS counter and the prompter's answer, then hands the line to priceRentalLine;
 * removeLine takes a line out and calls repriceAfterRemoval. The counter is not written here: its
 * decrease waits on the basket until postPendingPoints runs it through the ledger.
 */
#include "desk/offers/offerengine.h"
#include "ledger/ledger.h"

#include "session/session.h"
#include "db/query.h"

#include <QRegularExpression>

namespace rk::offers {

namespace {

// Per-category counting uses "A" plus the category number (category 12 gives A12); otherwise the
// shared PTS column.
QString counterColumn(int catId, bool perCategory)
{
    return perCategory ? QStringLiteral("A%1").arg(catId) : QStringLiteral("PTS");
}

} // namespace

int OfferEngine::pointsCounter(const db::Database& db, int subsId, int catId, bool perCategory)
{
    // The per-category columns come and go with the categories: read the
    // whole row and look the column up by name.
    db::Query q(db, QStringLiteral("SELECT * FROM POINTS WHERE SUBSID = :s"));
    q.bind(QStringLiteral("s"), subsId).exec();
    // No POINTS row for the member means no counter.
    if (!q.next())
        return 0;
    const QString col = counterColumn(catId, perCategory);
    if (!q.hasColumn(col))
        return 0;
    return q.toInt(col, 0);
}

AddedLine OfferEngine::addRental(Basket& basket, TransDat line, int subsId, int catId, bool categoryOffer3)
{
    const OfferSettings s = OfferSettings::load(m_session.db);
    line.freeRental = false;
    // freeRentalGiven limits offer 1 to one free line per basket, even when the counter could
    // cover two.
    if (s.offer1Days > 0 && !basket.offers().freeRentalGiven) {
        const int counter = pointsCounter(m_session.db, subsId, catId, s.offer1SameCat);
        if (counter >= s.offer1Days &&
            m_prompter.ask(kCaptionSmallV, kFreeRentalQuestion, Icon::Warning, Answer::Ok | Answer::Cancel) ==
                Answer::Ok) {
            line.freeRental = true;
            basket.offers().freeRentalGiven = true;
            // E.g. OFFER1DAYS 10 and a counter of 23: 10 is spent and 13 is recorded as what
            // remains.
            basket.setPendingPoints(
                PendingPoints{subsId, counterColumn(catId, s.offer1SameCat), s.offer1Days, counter - s.offer1Days});
        }
    }
    return priceRentalLine(basket, s, m_session.today(), std::move(line), categoryOffer3);
}

RemovedLine OfferEngine::removeLine(Basket& basket, int row)
{
    RemovedLine r;
    r.line = basket.takeAt(row);
    r.repriced = repriceAfterRemoval(basket, OfferSettings::load(m_session.db), r.line);
    return r;
}

void postPendingPoints(const db::Database& db, const PendingPoints& p)
{
    // The column is PTS or A followed by a category number, never typed text.
    static const QRegularExpression valid(QStringLiteral("^(PTS|A([0-9]+))$"));
    const QRegularExpressionMatch m = valid.match(p.column);
    if (!m.hasMatch())
        throw db::Error(QStringLiteral("Invalid POINTS column: %1").arg(p.column));
    // Capture 2 is empty for PTS, so the change goes to the shared counter; for A12 it goes to
    // category 12.
    const std::optional<int> catId = m.captured(2).isEmpty() ? std::nullopt : std::optional<int>(m.captured(2).toInt());
    ledger::postPointsChange(db, p.subsId, -p.spent, catId);
}

} // namespace rk::offers
