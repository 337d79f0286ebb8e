#pragma once
// The main window's "Rent (F7)": pick a member, open the rental window
// (which shows the warnings about expired cards and memberships).

#include "session/commands.h"

namespace rk::rental {

// The warnings of the rental window's notice strip: a credit card expired
// on or before today, a membership due on or before today. Both may be
// shown; neither stops the rental.
QStringList entryWarnings(const db::Database& db, int subsId, const QDate& today);

inline const QString kCardExpired = QStringLiteral("Member credit card has expired!");
inline const QString kMembershipExpired = QStringLiteral("Customer Membership has expired!");

void registerRentalCommands(CommandRegistry& registry);

} // namespace rk::rental
