/*
 * Works on a card number's digits alone: any marks are dropped before the last four digits are
 * taken, masked or counted.
 */
#include "common/cardnumber.h"

namespace rk {

namespace {

QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

} // namespace

QString cardLastFour(const QString& text)
{
    // right(4) returns the whole string when it is shorter, so "12-3" gives "123".
    return digitsOf(text).right(4);
}

QString maskedCardNumber(const QString& stored)
{
    const QString last = cardLastFour(stored);
    return last.isEmpty() ? QString() : QStringLiteral("**** ") + last;
}

bool holdsFullCardNumber(const QString& stored)
{
    return digitsOf(stored).size() > 4;
}

} // namespace rk
