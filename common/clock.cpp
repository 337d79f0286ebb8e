/*
 * Rewraps the local date and time as a wall time with the UTC spec.
 */
#include "common/clock.h"

namespace rk {

Clock::~Clock() = default;

QDateTime SystemClock::now() const
{
    const QDateTime local = QDateTime::currentDateTime();
    return wallTime(local.date(), local.time());
}

} // namespace rk
