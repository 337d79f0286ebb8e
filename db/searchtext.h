#pragma once
// Search-as-you-type text for the pickers' "contains" searches.
//
// The typed text is matched literally: quotes, percent signs and
// underscores are ordinary characters. The statement compares
//   LOWER(<column>) LIKE LOWER(CAST(:pattern AS VARCHAR(<n>))) ESCAPE '\'
// with the pattern made here.

#include <QString>

namespace db {

// The ESCAPE clause that goes with containsPattern().
inline const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");

// The search text as the windows use it: lower case, blanks around it
// dropped. Empty means "no condition".
inline QString searchTerm(const QString& typed)
{
    return typed.toLower().trimmed();
}

// "%" + the term with '\', '%' and '_' escaped + "%".
inline QString containsPattern(const QString& term)
{
    QString escaped;
    escaped.reserve(term.size() + 8);
    for (const QChar c : term) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace db
