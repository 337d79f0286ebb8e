#pragma once
// Reading amounts that people type.
//
// Strict reading serves dialogs that validate a box: the text must be a
// number written with the locale's decimal separator (no group separators,
// optional sign and exponent, blanks around it allowed). Lenient reading
// serves postings that read a box back: it keeps only digits, the decimal
// separator and '-', so "$1,234.50" reads as 1234.50.

#include "common/prompter.h"
#include "money/currency.h"

#include <QLocale>
#include <QString>
#include <optional>
#include <stdexcept>

namespace money {

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The number in `text`, or nullopt after telling the person
// "Invalid amount entered!" (caption "Quorvane", warning icon). An empty box
// is not a number either: callers that skip an empty box test it first.
std::optional<double> readAmountStrict(const QString& text, rk::Prompter& prompter,
                                       const QLocale& locale = QLocale());

// An edit dialog's money box, filled with formatMoney(original, kEditAmount)
// when the dialog opened. Text left as it was keeps `original` exactly (a
// stored 0.995 stays 0.995, not the 1.00 the box shows); changed text is
// read strictly and rounded half to even to 1/10,000. nullopt after
// "Invalid amount entered!" for text that is no amount or out of range.
// `field` (when given) names the box in the message's detail, for a dialog
// with several amounts; `caption` is the message's caption (the account
// dialog's reads "QuorVane").
std::optional<Currency> readAmountBox(const QString& text, const std::optional<Currency>& original,
                                      rk::Prompter& prompter, const QLocale& locale = QLocale(),
                                      const QString& field = {}, const QString& caption = rk::kCaptionSmallV);

// The amount left in `text` once everything but digits, the decimal
// separator and '-' is dropped, converted to Currency (halves to even).
// Throws ConversionError when what is left is not a number, OverflowError
// when it is out of Currency's range.
Currency readAmountLenient(const QString& text, const QLocale& locale = QLocale());

} // namespace money
