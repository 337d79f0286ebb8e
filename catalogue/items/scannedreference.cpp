/*
 * Computes Code 39's modulo-43 check character of a reference and uses it to strip one that a
 * scanner appended. fullAscii expands each ASCII character into one or two Code 39 characters.
 * Their positions in kCode39 are summed, and the sum modulo 43 picks the check from kCode39.
 */
#include "catalogue/items/scannedreference.h"

namespace rk::catalogue {

namespace {

// The 43 characters of Code 39, in the order of their values.
const QString kCode39 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");

// The full-ASCII form of one ASCII character: one or two Code 39 characters.
QString fullAscii(char16_t c)
{
    if (c == 0)
        return QStringLiteral("%U");
    // Each range is a shift character plus a letter offset: 'a' gives "+A" and '%' gives "/E".
    if (c <= 26)
        return QStringLiteral("$") + QChar(u'A' + c - 1);
    if (c <= 31)
        return QStringLiteral("%") + QChar(u'A' + c - 27);
    if (c == u' ' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
        return QString(QChar(c));
    if (c >= u'!' && c <= u'/')
        return QStringLiteral("/") + QChar(u'A' + c - u'!');
    if (c == u':')
        return QStringLiteral("/Z");
    if (c >= u';' && c <= u'?')
        return QStringLiteral("%") + QChar(u'F' + c - u';');
    if (c == u'@')
        return QStringLiteral("%V");
    if (c >= u'[' && c <= u'_')
        return QStringLiteral("%") + QChar(u'K' + c - u'[');
    if (c == u'`')
        return QStringLiteral("%W");
    if (c >= u'a' && c <= u'z')
        return QStringLiteral("+") + QChar(u'A' + c - u'a');
    if (c >= u'{' && c <= 127)
        return QStringLiteral("%") + QChar(u'P' + c - u'{');
    return {};
}

} // namespace

QChar code39CheckCharacter(const QString& text)
{
    if (text.isEmpty())
        return {};
    int sum = 0;
    for (const QChar c : text) {
        const QString encoded = c.unicode() <= 127 ? fullAscii(c.unicode()) : QString();
        if (encoded.isEmpty())
            return {};
        for (const QChar e : encoded)
            sum += int(kCode39.indexOf(e));
    }
    // For "Ab-7" the sum is 10 + (41 + 11) + 36 + 7 = 105, and 105 % 43 = 19, which is 'J'.
    return kCode39.at(sum % 43);
}

std::optional<QString> withoutCheckCharacter(const QString& typed)
{
    if (typed.size() < 2)
        return std::nullopt;
    const QString rest = typed.left(typed.size() - 1);
    const QChar check = code39CheckCharacter(rest);
    // The match must be exact, so "Ab-7j" keeps its last character.
    if (check.isNull() || typed.back() != check)
        return std::nullopt;
    return rest;
}

} // namespace rk::catalogue
