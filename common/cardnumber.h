#pragma once
// Payment-card numbers: the store keeps only a card's last four digits and
// every window, file and report shows them masked. An older store may
// still hold full numbers; they are shown masked too until the owner's
// command replaces them by their last four digits.

#include <QString>

namespace rk {

// The last four digits of a typed or stored number (fewer when it has
// fewer; empty when it has none). Blanks, dashes and other marks are
// dropped.
QString cardLastFour(const QString& text);

// What is shown: "**** " and the last four digits; empty for a number
// without digits.
QString maskedCardNumber(const QString& stored);

// True when a stored text holds more digits than the four kept.
bool holdsFullCardNumber(const QString& stored);

} // namespace rk
