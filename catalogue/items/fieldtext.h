#pragma once
// Dates and amounts in the catalogue dialogs' edit boxes: shown as text,
// read back strictly (a box that does not hold a date or an amount is
// refused with a message), an empty box standing for an empty column.

#include "common/prompter.h"
#include "money/currency.h"

#include <QDate>
#include <QString>
#include <optional>

namespace rk::catalogue {

// "yyyy-MM-dd", empty for a null date.
QString dateBoxText(const QDate& date);
// An empty box gives a null date. A text that is neither "yyyy-MM-dd" nor
// the locale's short date: "'<text>' is not a valid date" (caption
// "Quorvane", warning icon) and false.
bool readDateBox(const QString& text, QDate& out, rk::Prompter& prompter, const QDate& today = {});

// The amount with the edit pattern ("#####0.00"), empty for none.
QString moneyBoxText(const std::optional<money::Currency>& amount);
// An empty box gives no amount; text left as moneyBoxText(out) showed it
// keeps `out` exactly. A text that is not an amount: "Invalid amount
// entered!" (caption "Quorvane", warning icon) and false.
bool readMoneyBox(const QString& text, std::optional<money::Currency>& out, rk::Prompter& prompter,
                  const QString& field = {});

} // namespace rk::catalogue
