#pragma once
// The main window's "Rent (F7)": pick a member, warn about expired cards
// and memberships, open the rental window.

#include "session/commands.h"

namespace rk::rental {

// The warnings before the window opens (caption "Quorvane", warning icon):
// a credit card expired on or before today, a membership due on or before
// today. Both may be shown; neither stops the rental.
QStringList entryWarnings(const db::Database& db, int subsId, const QDate& today);

inline const QString kCardExpired = QStringLiteral("Member credit card has expired!");
inline const QString kMembershipExpired = QStringLiteral("Customer Membership has expired!");

void registerRentalCommands(CommandRegistry& registry);

} // namespace rk::rental
