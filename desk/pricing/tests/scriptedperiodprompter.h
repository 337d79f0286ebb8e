#pragma once
// A PeriodPrompter for tests: messages and questions go to a
// ScriptedPrompter; the "Days" window answers from a queue and records
// what it was offered.

#include "desk/pricing/rentalperiod.h"
#include "testsupport/scriptedprompter.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace rk::test {

class ScriptedPeriodPrompter : public Forwarding<pricing::PeriodPrompter> {
public:
    ScriptedPeriodPrompter() : Forwarding<pricing::PeriodPrompter>(boxes) {}
    pricing::PeriodAnswer choosePeriod(const pricing::PeriodOffer& offer) override
    {
        offers.push_back(offer);
        if (periods.empty()) {
            ADD_FAILURE() << "Unexpected \"Days\" window";
            return {offer.preselected, false};
        }
        const pricing::PeriodAnswer a = periods.front();
        periods.pop_front();
        return a;
    }

    ScriptedPrompter boxes;
    std::deque<pricing::PeriodAnswer> periods;  // answers of the "Days" window
    std::vector<pricing::PeriodOffer> offers;   // what it was shown
};

} // namespace rk::test
