/*
 * Reads a typed date by trying, in order, the exact ISO form, the locale's short format with a
 * four-digit year, and then with a two-digit year moved into a century window around today. Any
 * result outside the typed-date range is refused. The same year-widened short format builds the
 * message texts, and dateTimeText writes moments.
 */
#include "common/dates.h"

#include <QRegularExpression>

namespace rk {

namespace {

// The locale's short format with its year written `digits` wide.
QString withYearDigits(const QString& format, int digits)
{
    // Every run of y's is replaced, so "M/d/yy" becomes "M/d/yyyy" when four digits are asked for.
    static const QRegularExpression years(QStringLiteral("y+"));
    QString f = format;
    f.replace(years, digits == 4 ? QStringLiteral("yyyy") : QStringLiteral("yy"));
    return f;
}

std::optional<QDate> inRange(const QDate& d)
{
    if (!d.isValid() || d < kEarliestTypedDate || d > kLatestTypedDate)
        return std::nullopt;
    return d;
}

std::optional<QDate> readDate(const QString& t, const QDate& today, const QLocale& locale);

} // namespace

std::optional<QDate> readTypedDate(const QString& text, const QDate& today, const QLocale& locale)
{
    // A failed read becomes an invalid QDate, which inRange turns into nullopt.
    return inRange(readDate(text.trimmed(), today, locale).value_or(QDate()));
}

namespace {

std::optional<QDate> readDate(const QString& t, const QDate& today, const QLocale& locale)
{
    if (t.isEmpty())
        return std::nullopt;
    // Qt's ISO reading passes over what follows the date ("2025-01-01x",
    // "2025-01-01T99:99"): the text must be the date alone.
    static const QRegularExpression isoForm(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (isoForm.match(t).hasMatch())
        return QDate::fromString(t, Qt::ISODate);
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    const QDate four = locale.toDate(t, withYearDigits(shortFormat, 4));
    // A short year read through the four-digit format comes back as a year such as 25. The year >=
    // 1000 test refuses that reading, so the two-digit reading is tried instead.
    if (four.isValid() && four.year() >= 1000)
        return four;
    QDate two = locale.toDate(t, withYearDigits(shortFormat, 2));
    if (!two.isValid())
        return std::nullopt;
    // Qt reads "yy" as 19yy: move it into the window around today.
    const QDate ref = today.isValid() ? today : QDate::currentDate();
    const int yy = two.year() % 100;
    // With today in 2026 the base is 2000: "60" gives 2060, which is more than 2046, so 1960; "46"
    // stays 2046. With today in 2099, "10" gives 2010, which is at most 2019, so 2110.
    int year = (ref.year() / 100) * 100 + yy;
    if (year > ref.year() + 20)
        year -= 100;
    else if (year <= ref.year() - 80)
        year += 100;
    const QDate moved(year, two.month(), two.day());
    return moved.isValid() ? std::optional<QDate>(moved) : std::nullopt;
}

} // namespace

QString typedDateForms(const QLocale& locale)
{
    return withYearDigits(locale.dateFormat(QLocale::ShortFormat), 4) + QStringLiteral(" or yyyy-MM-dd");
}

QString typedDateRange(const QLocale& locale)
{
    const QString format = withYearDigits(locale.dateFormat(QLocale::ShortFormat), 4);
    return QStringLiteral("from %1 to %2")
        .arg(locale.toString(kEarliestTypedDate, format), locale.toString(kLatestTypedDate, format));
}

QString dateTimeText(const QDateTime& moment, const QLocale& locale)
{
    QString text = locale.toString(moment.date(), QLocale::ShortFormat);
    // A moment at exactly midnight is written as its date alone.
    if (moment.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(moment.time(), QStringLiteral("h:mm AP"));
    return text;
}

} // namespace rk
