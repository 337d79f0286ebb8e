#include "money/reader.h"
#include "money/format.h"

#include <QRegularExpression>

namespace money {

namespace {

// A plain number with the locale's decimal separator; nullopt otherwise.
std::optional<double> parseNumber(const QString& text, const QLocale& locale)
{
    QString s = text.trimmed();
    const QString decimal = locale.decimalPoint();
    if (decimal != QLatin1String(".")) {
        if (s.contains(u'.'))
            return std::nullopt;
        s.replace(decimal, QStringLiteral("."));
    }
    static const QRegularExpression number(QRegularExpression::anchoredPattern(
        QStringLiteral(R"([+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)")));
    if (!number.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(s, &ok);
    if (!ok) // out of the floating range
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> readAmountStrict(const QString& text, rk::Prompter& prompter,
                                       const QLocale& locale)
{
    std::optional<double> value = parseNumber(text, locale);
    if (!value)
        prompter.message(rk::kCaptionSmallV, QStringLiteral("Invalid amount entered!"),
                         rk::Icon::Warning);
    return value;
}

std::optional<Currency> readAmountBox(const QString& text, const std::optional<Currency>& original,
                                      rk::Prompter& prompter, const QLocale& locale, const QString& field,
                                      const QString& caption)
{
    if (original && text == formatMoney(*original, pattern::kEditAmount, locale))
        return original;
    const std::optional<double> value = parseNumber(text, locale);
    if (value) {
        try {
            return Currency::fromDouble(*value);
        } catch (const OverflowError&) {
        }
    }
    const QString refusal = QStringLiteral("Invalid amount entered!");
    if (field.isEmpty())
        prompter.message(caption, refusal, rk::Icon::Warning);
    else
        prompter.detailedMessage(caption, refusal, QStringLiteral("In \"%1\".").arg(field),
                                 rk::Icon::Warning);
    return std::nullopt;
}

Currency readAmountLenient(const QString& text, const QLocale& locale)
{
    const QString decimal = locale.decimalPoint();
    QString kept;
    for (QChar c : text.trimmed()) {
        if ((c >= u'0' && c <= u'9') || c == u'-' || decimal.contains(c))
            kept += c;
    }
    const std::optional<double> value = parseNumber(kept, locale);
    if (!value)
        throw ConversionError("'" + text.toStdString() + "' is not a valid amount");
    return Currency::fromDouble(*value);
}

} // namespace money
