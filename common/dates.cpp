#include "common/dates.h"

#include <QRegularExpression>

namespace rk {

namespace {

// The locale's short format with its year written `digits` wide.
QString withYearDigits(const QString& format, int digits)
{
    static const QRegularExpression years(QStringLiteral("y+"));
    QString f = format;
    f.replace(years, digits == 4 ? QStringLiteral("yyyy") : QStringLiteral("yy"));
    return f;
}

} // namespace

std::optional<QDate> readTypedDate(const QString& text, const QDate& today, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QDate iso = QDate::fromString(t, Qt::ISODate);
    if (iso.isValid())
        return iso;
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    const QDate four = locale.toDate(t, withYearDigits(shortFormat, 4));
    if (four.isValid() && four.year() >= 1000)
        return four;
    QDate two = locale.toDate(t, withYearDigits(shortFormat, 2));
    if (!two.isValid())
        return std::nullopt;
    // Qt reads "yy" as 19yy: move it into the window around today.
    const QDate ref = today.isValid() ? today : QDate::currentDate();
    const int yy = two.year() % 100;
    int year = (ref.year() / 100) * 100 + yy;
    if (year > ref.year() + 20)
        year -= 100;
    else if (year <= ref.year() - 80)
        year += 100;
    const QDate moved(year, two.month(), two.day());
    return moved.isValid() ? std::optional<QDate>(moved) : std::nullopt;
}

QString typedDateForms(const QLocale& locale)
{
    return withYearDigits(locale.dateFormat(QLocale::ShortFormat), 4) + QStringLiteral(" or yyyy-MM-dd");
}

QString dateTimeText(const QDateTime& moment, const QLocale& locale)
{
    QString text = locale.toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(moment.time(), QStringLiteral("h:mm AP"));
    return text;
}

} // namespace rk
