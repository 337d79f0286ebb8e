/*
 * Holds each reader of outside input to an independent oracle. Each check decodes raw bytes, runs
 * the amount, date or CSV reader, and returns an empty string on a pass or a description of the
 * fault. The amount check compares the reader against a strict-form regular expression and exact
 * 128-bit arithmetic, then requires a round trip through the value's own decimal text. The date
 * check requires accepted dates to lie in range, consist only of date characters and survive ISO
 * text. The CSV check writes parsed records back and requires the same records on reading them
 * again. targets() pairs each check with its seeds, and mutate derives new inputs from them using
 * the caller's random source.
 */
#include "exchange/tests/fuzz/oracles.h"

#include "common/dates.h"
#include "exchange/csv.h"
#include "money/reader.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace rk::fuzz {

namespace {

using money::AmountReading;
using money::Currency;
using Problem = AmountReading::Problem;

QString shown(const QString& text)
{
    QString out;
    for (const QChar c : text.left(80))
        out += c.unicode() < 0x20 || c.unicode() > 0x7E ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                                        : QString(c);
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// The value the parts of a strict amount make, where it can be worked out
// with whole numbers alone (no rounding needed): units, or nullopt.
std::optional<__int128> exactUnits(const QString& sign, const QString& whole, const QString& decimals, int exponent)
{
    // Units are ten-thousandths, so the value is the digits times 10^(4 + exponent − decimals).
    // For example, "12.34" gives digits 1234 and a shift of 4 + 0 − 2 = 2, so 123400 units.
    // Leading zeros are dropped so the size cap counts significant digits only.
    const QString digits = QString(whole + decimals).remove(QRegularExpression(QStringLiteral("^0+")));
    const int shift = 4 + exponent - int(decimals.size());
    // A negative shift would need rounding, so no exact answer is given. Capping digits plus shift
    // at 30 keeps the value below 10^30, well inside __int128, so the loops cannot overflow.
    if (shift < 0 || digits.size() + shift > 30)
        return std::nullopt;
    __int128 units = 0;
    for (const QChar d : digits)
        units = units * 10 + (d.unicode() - u'0');
    for (int k = 0; k < shift; ++k)
        units *= 10;
    return sign == QLatin1String("-") ? -units : units;
}

QString checkAmountIn(const QString& text, const QLocale& locale)
{
    const QString decimal = locale.decimalPoint();
    // The captures are 1 sign, 2 whole digits, 3 decimals and 4 exponent. The anchoring lets
    // nothing else stand in the trimmed text.
    static const QRegularExpression strictC(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?)")));
    QString t = text.trimmed();
    // Where the locale's decimal point is not '.', a '.' cannot belong to a strict amount, so the
    // text is made to fail the pattern. Otherwise the locale's point becomes '.', so one pattern
    // serves both locales.
    if (decimal != QLatin1String(".")) {
        if (t.contains(u'.'))
            t = QStringLiteral("x"); // no strict amount here
        t.replace(decimal, QStringLiteral("."));
    }
    const QRegularExpressionMatch m = strictC.match(t);
    // At least the whole part or the decimals must hold a digit, so "." and "-e5" match the
    // pattern but are not amounts.
    const bool strictForm = m.hasMatch() && !(m.captured(2).isEmpty() && m.captured(3).isEmpty());

    const AmountReading r = money::readAmount(text, locale);
    // In every reading, ok() must agree with whether a value is present.
    if (r.ok() != r.value.has_value())
        return QStringLiteral("value and problem disagree for %1").arg(shown(text));
    // The reader must give NotANumber exactly for texts outside the strict form. A strict text may
    // still be refused for another reason, such as range.
    if (strictForm == (r.problem == Problem::NotANumber))
        return QStringLiteral("%1 is %2 but was read as %3")
            .arg(shown(text), strictForm ? QStringLiteral("an amount") : QStringLiteral("no amount"))
            .arg(int(r.problem));
    if (!strictForm)
        return {};

    // The value the digits make, where whole numbers tell it.
    const QString exponentText = m.captured(4);
    bool exponentOk = false;
    const int exponent = exponentText.isEmpty() ? 0 : exponentText.toInt(&exponentOk);
    // Exponents of 100 or more, or too long for toInt, skip the exact comparison; only the round
    // trip below still applies to them.
    if (exponentText.isEmpty() || (exponentOk && qAbs(exponent) < 100)) {
        if (const auto units = exactUnits(m.captured(1), m.captured(2), m.captured(3), exponent)) {
            // The reader must succeed exactly when the exact units fit a qint64. The seed
            // "922337203685477.5807" makes 9223372036854775807 units, the largest that fits.
            const bool fits = *units >= std::numeric_limits<qint64>::min() && *units <= std::numeric_limits<qint64>::max();
            if (fits != r.ok())
                return QStringLiteral("%1: in range %2, read as problem %3").arg(shown(text)).arg(fits).arg(int(r.problem));
            if (fits && r.value->units() != qint64(*units))
                return QStringLiteral("%1 read as %2 units").arg(shown(text)).arg(r.value->units());
        }
    }
    if (!r.ok())
        return {};
    // Its own exact text reads back the same.
    QString again = r.value->toDecimalText();
    again.replace(QLatin1Char('.'), decimal);
    const AmountReading back = money::readAmount(again, locale);
    if (!back.ok() || *back.value != *r.value)
        return QStringLiteral("%1 does not read back from %2").arg(shown(text), again);
    // Whole cents only, when asked.
    const AmountReading cents = money::readAmount(text, locale, 2);
    if (cents.ok() && (cents.value->units() % 100 != 0 || *cents.value != *r.value))
        return QStringLiteral("%1 kept more than two decimals").arg(shown(text));
    return {};
}

} // namespace

// The bytes are decoded as UTF-8, with invalid sequences replaced. The German locale is tried only
// when the C locale passed, so the first fault found is the one reported.
QString checkAmount(const QByteArray& input)
{
    const QString text = QString::fromUtf8(input);
    QString fault = checkAmountIn(text, QLocale::c());
    if (fault.isEmpty())
        fault = checkAmountIn(text, QLocale(QLocale::German, QLocale::Germany));
    return fault;
}

// A fixed "today" makes the reading of short years the same on every run. The US and UK locales
// exercise month-first and day-first orders.
QString checkDate(const QByteArray& input)
{
    const QString text = QString::fromUtf8(input);
    const QDate today(2026, 12, 12);
    static const QRegularExpression dateCharacters(QStringLiteral("^[0-9/.-]+$"));
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
        const std::optional<QDate> d = rk::readTypedDate(text, today, locale);
        if (!d)
            continue;
        // An accepted date must be valid and lie within the typed-date bounds.
        if (!d->isValid() || *d < rk::kEarliestTypedDate || *d > rk::kLatestTypedDate)
            return QStringLiteral("%1 read as %2, out of range").arg(shown(text), d->toString(Qt::ISODate));
        // After trimming, an accepted text may hold only digits and the separators / . -, so
        // letters, inner blanks or trailing words must have been refused.
        if (!dateCharacters.match(text.trimmed()).hasMatch())
            return QStringLiteral("%1 accepted as the date %2").arg(shown(text), d->toString(Qt::ISODate));
        if (rk::readTypedDate(d->toString(Qt::ISODate), today, locale) != d)
            return QStringLiteral("%1: %2 does not read back").arg(shown(text), d->toString(Qt::ISODate));
    }
    return {};
}

// Refused bytes must give an empty text, and a NUL may be reported only when the input holds one.
QString checkCsv(const QByteArray& input)
{
    int binaryLine = 0, mixedLine = 0;
    const QString text = exchange::decodeText(input, &binaryLine, &mixedLine);
    if ((binaryLine > 0 || mixedLine > 0) && !text.isEmpty())
        return QStringLiteral("refused bytes still gave text");
    if (binaryLine > 0 && !input.contains('\0'))
        return QStringLiteral("a NUL byte reported where there is none");
    // For each separator, every record needs at least one field and a start line greater than the
    // previous record's. The records are written back with CRLF after each. The input itself may
    // leave a quote open, but the written form must parse with none open, to the same count and
    // fields.
    for (const QChar separator : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
        const exchange::CsvFormat format{separator, QLatin1Char('"')};
        int unclosed = 0;
        const QList<exchange::CsvRecord> records = exchange::parseCsv(text, format, &unclosed);
        QString written;
        int line = 0;
        for (const exchange::CsvRecord& r : records) {
            if (r.fields.isEmpty() || r.line <= line)
                return QStringLiteral("record without fields or out of order at line %1").arg(r.line);
            line = r.line;
            written += exchange::formatCsvRecord(r.fields, format) + QStringLiteral("\r\n");
        }
        int unclosedAgain = 0;
        const QList<exchange::CsvRecord> again = exchange::parseCsv(written, format, &unclosedAgain);
        if (unclosedAgain != 0 || again.size() != records.size())
            return QStringLiteral("%1 records written, %2 read back (separator %3)")
                .arg(records.size())
                .arg(again.size())
                .arg(separator);
        for (qsizetype k = 0; k < records.size(); ++k)
            if (again[k].fields != records[k].fields)
                return QStringLiteral("record %1 reads back as %2, not %3")
                    .arg(k + 1)
                    .arg(shown(again[k].fields.join(QLatin1Char('|'))), shown(records[k].fields.join(QLatin1Char('|'))));
    }
    return {};
}

// The seeds reach edges such as the largest amount that fits, an exponent far out of range, a
// decimal comma, thousands separators, leap days, an open quote, a byte-order mark and 8-bit text.
QList<Target> targets()
{
    return {
        {"amount", checkAmount,
         {"12.34", "-0.5", " 7 ", "1e3", "1,000", "1234567890123.4567", ".75", "9.99E-2", "$4.99", "922337203685477.5807",
          "1e300", "NaN", "+0", "12,5", "0.00005"}},
        {"date", checkDate,
         {"2025-01-01", "1/2/25", "12/31/2046", "02/01/2025", "2/29/1980", " 2025-12-31 ", "0001-01-01", "1.2.2025",
          "2199-12-31"}},
        {"csv", checkCsv,
         {"a,b,c\r\n1,2,3\r\n", "\"Smith, John\",\"5\"\" floppy\"\n", "Zo\xC3\xAB;x\n", "Zo\xEB,\x80\n",
          "\"open\nquote", "a\rb\r\nc\n\n", "\xEF\xBB\xBF" "x,\"\"\"\",y", "P1,Tea,1.50,4\nP2,Cake,2,lots\n"}},
    };
}

QByteArray mutate(const QByteArray& input, const std::function<quint32()>& next)
{
    static const char letters[] = "0123456789.,;-+eE $\"\r\n\t/xT:\0\x80\xC3\xAB\xEF\xBB\xBF\xFF";
    // The explicit length keeps any NUL inside the literal, and minus one drops only its
    // terminator.
    static const QByteArray alphabet(letters, sizeof letters - 1);
    QByteArray out = input;
    // Each input gets one to four edits. A quarter of the bytes used are fully random; the rest
    // come from the alphabet of characters the readers treat specially.
    const int steps = 1 + int(next() % 4);
    for (int s = 0; s < steps; ++s) {
        // Positions run from 0 to size inclusive, so an insertion can land at the end. Removal and
        // replacement check that the position is inside the data.
        const qsizetype at = out.isEmpty() ? 0 : qsizetype(next() % quint32(out.size() + 1));
        const char byte = next() % 4 == 0 ? char(next() & 0xFF) : alphabet.at(qsizetype(next() % quint32(alphabet.size())));
        switch (next() % 6) {
        case 0:
            out.insert(at, byte);
            break;
        case 1:
            if (at < out.size())
                out.remove(at, 1);
            break;
        case 2:
            if (at < out.size())
                out[at] = byte;
            break;
        case 3: { // a piece repeated
            // The repeated piece is clipped to the bytes after `at`, and the input only grows this
            // way while under 4096 bytes.
            const qsizetype length = qMin<qsizetype>(out.size() - qMin(at, out.size()), 1 + next() % 8);
            if (out.size() < 4096)
                out.insert(at, out.mid(at, length).repeated(1 + int(next() % 4)));
            break;
        }
        case 4: { // two pieces swapped
            if (out.size() > 2) {
                // The cut lies between 1 and size − 1, so both pieces are non-empty and the swap
                // is a rotation.
                const qsizetype cut = 1 + qsizetype(next() % quint32(out.size() - 1));
                out = out.mid(cut) + out.left(cut);
            }
            break;
        }
        default:
            out.insert(at, QByteArray(1 + int(next() % 3), byte));
            break;
        }
    }
    // The 8192-byte cap stops repeated mutation of pooled inputs from growing them without bound.
    return out.left(8192);
}

} // namespace rk::fuzz
