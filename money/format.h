#pragma once
// Display of amounts with digit patterns such as "###,##0.00":
//   '0'  a digit that is always shown (leading or trailing zero if need be);
//   '#'  a digit shown only when significant;
//   ','  anywhere in the integer part: separate groups of three digits;
//   '.'  the decimal separator.
// Only these characters are understood; anything else throws
// std::invalid_argument. Separators are the locale's; the minus sign is
// always '-' (so that the lenient reader takes the text back), and a value
// that rounds to zero carries no sign.

#include "money/currency.h"

#include <QLocale>
#include <QString>

namespace money {

namespace pattern {
// Money labels, list columns and totals; display format of money columns.
inline const QString kAmount = QStringLiteral("###,##0.00");
// Edit boxes whose text is read back as an amount: no group separators.
inline const QString kEditAmount = QStringLiteral("#####0.00");
// The "Total Due" box of the payment dialog.
inline const QString kTotalDue = QStringLiteral("####0.00");
// The price box of the price-override dialog: 0.50 shows as ".50".
inline const QString kPriceEdit = QStringLiteral("###.00");
// Price and tax columns of a line after a price override.
inline const QString kOverriddenLine = QStringLiteral("#,##0.00");
// Display format of an item's rental price.
inline const QString kRentPrice = QStringLiteral("###,##.00");
} // namespace pattern

// A Currency value: rounded to the pattern's decimals on the exact units,
// halves to even (0.125 -> "0.12", 0.135 -> "0.14").
QString formatMoney(Currency value, const QString& pattern = pattern::kAmount,
                    const QLocale& locale = QLocale());

// A floating value: taken to 15 significant digits, then rounded to the
// pattern's decimals with halves away from zero (0.125 -> "0.13", and
// 2.675, stored as 2.67499999..., -> "2.68"). Infinities and NaN show as
// "INF", "-INF" and "NAN".
QString formatFloat(double value, const QString& pattern = pattern::kAmount,
                    const QLocale& locale = QLocale());

// Currency text as receipts print it: symbol, then the amount with group
// separators and two decimals (halves to even); a negative amount puts the
// sign before the symbol ("-$5.00"). An empty symbol gives the bare amount.
QString currencyText(Currency value, const QString& symbol, const QLocale& locale = QLocale());

} // namespace money
