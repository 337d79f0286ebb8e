#pragma once
// The lines of one basket with their running totals and the basket's offer
// counters. Every change of a line's price goes through here, so that the
// totals stay the sums of the lines' prices and per-line taxes.

#include "desk/basket/transdat.h"

#include <QString>
#include <optional>
#include <vector>

namespace rk::basket {

// The offer flags and counters of one basket.
struct OfferState {
    bool freeRentalGiven = false; // offer 1 applied in this basket
    bool offer2Started = false;
    int offer2Count = 0;
    int offer3Count = 0;
    bool offer4Half = false;      // the next offer-4 line is half price
};

// The change offer 1 makes to the member's POINTS row, written by the
// rental posting (postPendingPoints in offerengine.h).
struct PendingPoints {
    int subsId = 0;
    QString column;   // "PTS" or "A" + CatID
    int spent = 0;    // OFFER1DAYS
    int newValue = 0; // the counter as read, less `spent`
};

class Basket {
public:
    // Tax rates in percent (the settings' dtax1 and dtax2).
    Basket(double taxRate1, double taxRate2) : m_rate1(taxRate1), m_rate2(taxRate2) {}

    int size() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    const TransDat& line(int row) const { return m_lines.at(size_t(row)); }
    const std::vector<TransDat>& lines() const { return m_lines; }

    money::Currency subtotal() const { return m_subtotal; }
    money::Currency tax1Total() const { return m_tax1; }
    money::Currency tax2Total() const { return m_tax2; }
    money::Currency total() const { return m_subtotal + m_tax1 + m_tax2; }
    double taxRate1() const { return m_rate1; }
    double taxRate2() const { return m_rate2; }

    OfferState& offers() { return m_offers; }
    const OfferState& offers() const { return m_offers; }

    const std::optional<PendingPoints>& pendingPoints() const { return m_points; }
    void setPendingPoints(const PendingPoints& p) { m_points = p; }

    // Appends a line whose price is final: its two taxes are computed from
    // the price (a rate not above 0 taxes nothing) and the totals grow by
    // it. Returns its row.
    int append(TransDat line);

    // Appends a line whose price and taxes are already fixed (a prepaid
    // bundle priced by its own dialog). Returns its row.
    int appendTaxed(const TransDat& line);

    // Gives a line a new price: off the totals with its old price and
    // taxes, taxes recomputed, back on with the new ones. Used for price
    // overrides and the offers' re-pricing; the remembered offer prices
    // are not touched.
    void setPrice(int row, money::Currency price);

    // Takes a line off the totals and out of the basket. A line that took
    // offer 1's free rental gives it back: FreeRentalGiven is cleared and
    // the pending POINTS change dropped. The offers' re-pricing of the
    // remaining lines is OfferEngine::removeLine / repriceAfterRemoval.
    TransDat takeAt(int row);

private:
    void addToTotals(const TransDat& l);
    void takeFromTotals(const TransDat& l);

    double m_rate1;
    double m_rate2;
    std::vector<TransDat> m_lines;
    money::Currency m_subtotal;
    money::Currency m_tax1;
    money::Currency m_tax2;
    OfferState m_offers;
    std::optional<PendingPoints> m_points;
};

} // namespace rk::basket
