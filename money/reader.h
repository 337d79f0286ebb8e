#pragma once
// Reading amounts that people type.
//
// Strict reading serves dialogs that validate a box: the text must be a
// number written with the locale's decimal separator (no group separators,
// optional sign and exponent, blanks around it allowed). readAmount reads
// such a text exactly into Currency, never through a floating number: it is
// the one reader of a money box, for what the window shows and for what is
// posted alike. Lenient reading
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

// A typed amount read exactly.
struct AmountReading {
    enum class Problem { None, NotANumber, OutOfRange, TooManyDecimals };
    std::optional<Currency> value; // set when problem is None
    Problem problem = Problem::NotANumber;
    bool ok() const { return problem == Problem::None; }
};

// The amount in `text` (strict form above). More decimals than Currency
// holds are rounded half to even, unless `maxDecimals` (0..4) is given: then
// an amount with more decimals than that (trailing zeros aside) is refused.
AmountReading readAmount(const QString& text, const QLocale& locale = QLocale(), int maxDecimals = -1);

// The amount in `text` read as readAmount does. Throws ConversionError when
// it is no amount, OverflowError when it is out of Currency's range.
Currency readAmountExact(const QString& text, const QLocale& locale = QLocale());

// The detail that names a money box and why its text was refused, for the
// message "Invalid amount entered!": In "Paying Now:". / In "Paying Now:":
// the amount is out of range.
QString amountProblemDetail(const AmountReading& reading, const QString& field);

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
