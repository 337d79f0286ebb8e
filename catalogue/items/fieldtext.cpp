/*
 * Converts the catalogue dialogs' date and amount boxes to and from text. The ...BoxText functions
 * render a value, or empty text for none. The read functions treat a blank box (after trimming) as
 * no value. Otherwise they parse it, and on failure warn through the prompter and return false.
 */
#include "catalogue/items/fieldtext.h"

#include "money/format.h"
#include "money/reader.h"
#include "common/dates.h"

#include <QLocale>

namespace rk::catalogue {

QString dateBoxText(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

bool readDateBox(const QString& text, QDate& out, rk::Prompter& prompter, const QDate& today)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out = QDate();
        return true;
    }
    // `today` is handed to the parser unchanged; the default argument is a null QDate.
    const std::optional<QDate> d = rk::readTypedDate(t, today);
    if (!d) {
        prompter.detailedMessage(rk::kCaptionSmallV, QStringLiteral("'%1' is not a valid date").arg(t),
                                 QStringLiteral("Type it as %1, %2.").arg(rk::typedDateForms(), rk::typedDateRange()), rk::Icon::Warning);
        return false;
    }
    out = *d;
    return true;
}

QString moneyBoxText(const std::optional<money::Currency>& amount)
{
    return amount ? money::formatMoney(*amount, money::pattern::kEditAmount) : QString();
}

bool readMoneyBox(const QString& text, std::optional<money::Currency>& out, rk::Prompter& prompter,
                  const QString& field)
{
    if (text.trimmed().isEmpty()) {
        out.reset();
        return true;
    }
    // The text goes in untrimmed, along with the current `out`. `out` is reassigned from the
    // returned value only when that value is set.
    const auto value = money::readAmountBox(text, out, prompter, QLocale(), field);
    if (!value)
        return false;
    out = value;
    return true;
}

} // namespace rk::catalogue
