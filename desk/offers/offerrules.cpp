/*
 * Applies the offer price rules to a basket in memory, keeping their running state in the basket's
 * OfferState: offer-3 count, offer-4 alternation, offer-2 count and started flag. priceRentalLine
 * advances that state as each line is appended. repriceAfterRemoval rebuilds it by walking the
 * remaining lines in row order, using the prices each line saved in offer2Price, offer3Price and
 * offer4Price. Both return the rows whose price changed.
 */
#include "desk/offers/offerrules.h"

#include <algorithm>

namespace rk::offers {

namespace {

using money::Currency;

// A row is noted once, and only when its price really differs.
void setPriceNoting(Basket& basket, int row, Currency price, std::vector<int>& changed)
{
    const TransDat& l = basket.line(row);
    const bool same = l.price == price;
    basket.setPrice(row, price); // taxes are recomputed even when the price stays
    if (!same && std::find(changed.begin(), changed.end(), row) == changed.end())
        changed.push_back(row);
}

bool offer3Runs(const OfferSettings& s, const QDate& today)
{
    return s.offer3X > 0 && s.offer3Y > 0 && s.offer3RunsOn(today);
}

} // namespace

AddedLine priceRentalLine(Basket& basket, const OfferSettings& s, const QDate& today, TransDat line,
                          bool categoryOffer3)
{
    OfferState& st = basket.offers();
    AddedLine result;
    Currency p = line.price;

    // Offer 1's free rental and a prepaid rental.
    if (line.freeRental || line.prepaidUsed)
        p = Currency();

    // Offer 6: half price day.
    const bool halfPriceDay = s.halfPriceDay(today);
    // Halving comes before offers 3 and 4, so the prices they save are already halved.
    if (p > Currency() && halfPriceDay)
        p = p / 2;

    // Offer 3, or else offer 4.
    if (offer3Runs(s, today)) {
        if (categoryOffer3) {
            st.offer3Count += 1;
            line.offer3Line = true;
            line.offer3Price = p;
            if (st.offer3Count >= s.offer3X + 1) {
                p = Currency();
                if (st.offer3Count == s.offer3X + s.offer3Y)
                    st.offer3Count = 0;
            }
        }
    } else if (!st.offer2Started && !halfPriceDay && s.offer4Active) {
        line.offer4Line = true;
        line.offer4Price = p;
        // Alternates: the first offer-4 line pays full price, the second half, the third full
        // again.
        if (st.offer4Half)
            p = p / 2;
        st.offer4Half = !st.offer4Half;
    }

    // Offer 2: rent x for y.
    if (!line.offer4Line && !line.freeRental && !line.prepaidUsed && s.offer2Items > 0 &&
        line.days == s.offer2Days && s.offer2RunsOn(today)) {
        st.offer2Started = true;
        const Currency g = s.offer2GroupPrice();
        st.offer2Count += 1;
        line.offer2Line = true;
        line.offer2Price = p;
        // A completed group, e.g. 3 items for 10.00, sets every offer-2 line in the basket to the
        // group price; lines of earlier groups already hold it, so they are not noted.
        if (st.offer2Count % s.offer2Items == 0) {
            p = g;
            for (int row = 0; row < basket.size(); ++row)
                if (basket.line(row).offer2Line)
                    setPriceNoting(basket, row, g, result.repriced);
        }
    }

    line.price = p;
    result.row = basket.append(line);
    return result;
}

std::vector<int> repriceAfterRemoval(Basket& basket, const OfferSettings& s, const TransDat& removed)
{
    OfferState& st = basket.offers();
    std::vector<int> changed;
    st.offer3Count = 0;

    // Offer 3.
    const bool offer3On = s.offer3X > 0 && s.offer3Y > 0;
    bool offer3Walked = false;
    if (removed.offer3Line && offer3On) {
        offer3Walked = true;
        // Replays the cycle over the remaining offer-3 lines, giving each back its saved price or
        // 0, so removing a paid line moves where the free ones fall.
        for (int row = 0; row < basket.size(); ++row) {
            const TransDat& l = basket.line(row);
            if (!l.offer3Line)
                continue;
            st.offer3Count += 1;
            if (st.offer3Count < s.offer3X + 1) {
                setPriceNoting(basket, row, l.offer3Price, changed);
            } else {
                setPriceNoting(basket, row, Currency(), changed);
                if (st.offer3Count == s.offer3X + s.offer3Y)
                    st.offer3Count = 0;
            }
        }
    } else if (offer3On) {
        // The remaining offer-3 lines keep their prices; the count goes on
        // where they leave it, so that removing another line does not
        // restart the cycle.
        const auto n = std::count_if(basket.lines().begin(), basket.lines().end(),
                                     [](const TransDat& l) { return l.offer3Line; });
        // E.g. X=2, Y=1 and 4 offer-3 lines left: the count resumes at 1.
        st.offer3Count = int(n % (s.offer3X + s.offer3Y));
    }

    // Offer 4.
    if (s.offer4Active) {
        // Offer 4 is replayed from full price over every remaining offer-4 line, whatever line was
        // removed.
        st.offer4Half = false;
        for (int row = 0; row < basket.size(); ++row) {
            const TransDat& l = basket.line(row);
            if (!l.offer4Line)
                continue;
            setPriceNoting(basket, row, st.offer4Half ? l.offer4Price / 2 : l.offer4Price, changed);
            st.offer4Half = !st.offer4Half;
        }
    }

    // Offer 2.
    const bool offer2Walk = removed.offer2Line;
    // When only offer 3 was replayed, offer-2 lines it re-priced are put back to the group price
    // where their group is complete; the count stays as it is.
    const bool restoreGroups = !offer2Walk && offer3Walked;
    if (offer2Walk || restoreGroups) {
        const Currency g = s.offer2Amount > Currency() ? s.offer2GroupPrice() : Currency();
        if (offer2Walk)
            st.offer2Count -= 1;
        const int items = s.offer2Items;
        // Lines in complete groups.
        const int complete = items > 0 ? st.offer2Count - st.offer2Count % items : 0;
        int k = 0;
        for (int row = 0; row < basket.size(); ++row) {
            const TransDat& l = basket.line(row);
            if (!l.offer2Line)
                continue;
            ++k;
            if (k <= complete)
                setPriceNoting(basket, row, g, changed);
            else if (offer3Walked && l.offer3Line)
                continue; // priced by offer 3 just now
            else if (offer2Walk)
                setPriceNoting(basket, row, l.offer2Price, changed);
        }
    }
    // The offer-3, offer-4 and offer-2 walks append rows interleaved, so they are sorted.
    std::sort(changed.begin(), changed.end());
    return changed;
}

} // namespace rk::offers
