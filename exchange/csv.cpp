/*
 * Turns a file's bytes into text, text into records, and one record back into a line. decodeText
 * tries strict UTF-8 first. Only if that fails and `mixedLine` is wanted does it walk the bytes
 * with utf8SequenceAt, to tell a mixed file from a wholly 8-bit one. parseCsv makes a single pass
 * with one index and a line counter, so each record and an unclosed quote report the physical line
 * they start on.
 */
#include "exchange/csv.h"

#include <QStringDecoder>

namespace rk::exchange {

namespace {

// The length of the well-formed UTF-8 sequence at `i` of two or more bytes,
// or 0 when none starts there.
int utf8SequenceAt(QByteArrayView b, qsizetype i)
{
    // Reading past the end gives 0, which no continuation range accepts, so a sequence cut off by
    // the end of the body is rejected.
    const auto byte = [&](qsizetype k) { return k < b.size() ? quint8(b[k]) : 0; };
    const quint8 lead = byte(i);
    const auto cont = [&](qsizetype k, quint8 lo = 0x80, quint8 hi = 0xBF) {
        const quint8 c = byte(k);
        return c >= lo && c <= hi;
    };
    if (lead >= 0xC2 && lead <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // E0 needs a second byte of at least A0 and ED at most 9F, which rules out overlong forms
        // and surrogates: ED A0 80 gives 0.
        const quint8 lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 needs at least 90 and F4 at most 8F, keeping four-byte code points between U+10000
        // and U+10FFFF.
        const quint8 lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

QString decodeText(const QByteArray& bytes, int* binaryLine, int* mixedLine)
{
    if (binaryLine)
        *binaryLine = 0;
    if (mixedLine)
        *mixedLine = 0;
    // A NUL is checked before any decoding. Its line is the newlines before it plus one, so
    // "a\nb\0" gives 2.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) {
        if (binaryLine)
            *binaryLine = int(bytes.left(nul).count('\n')) + 1;
        return {};
    }
    QByteArrayView body(bytes);
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    if (mixedLine) {
        // Some UTF-8 and some other bytes: the line of the first of those.
        bool someUtf8 = false;
        qsizetype firstBad = -1;
        for (qsizetype i = 0; i < body.size();) {
            if (quint8(body[i]) < 0x80) {
                ++i;
                continue;
            }
            const int n = utf8SequenceAt(body, i);
            if (n > 0) {
                someUtf8 = true;
                i += n;
            } else {
                if (firstBad < 0)
                    firstBad = i;
                ++i;
            }
        }
        // Both are needed: a Windows-1252 file such as "caf\xE9" has a bad byte but no valid
        // sequence, so it falls through to the fallback.
        if (someUtf8 && firstBad >= 0) {
            *mixedLine = int(body.first(firstBad).count('\n')) + 1;
            return {};
        }
    }
    QStringDecoder ansi("windows-1252");
    if (ansi.isValid())
        return ansi.decode(body);
    return QString::fromLatin1(body.data(), body.size());
}

QList<CsvRecord> parseCsv(const QString& text, const CsvFormat& format, int* unclosedLine)
{
    if (unclosedLine)
        *unclosedLine = 0;
    QList<CsvRecord> records;
    const QChar sep = format.separator;
    const QChar quote = format.quote;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;

    while (i < n) {
        // One record, starting at the beginning of a line.
        CsvRecord record;
        record.line = line;
        const QChar first = text.at(i);
        if (first == QLatin1Char('\r') || first == QLatin1Char('\n')) {
            // A wholly empty line.
            i += (first == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ? 2 : 1;
            ++line;
            continue;
        }
        bool endOfRecord = false;
        while (!endOfRecord) {
            QString field;
            // A quote equal to the separator turns quoting off, and a quote anywhere but at a
            // field's start is read as plain text.
            if (i < n && text.at(i) == quote && quote != sep) {
                // A quoted field: up to the quote that is not doubled.
                const int openedOn = line;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = text.at(i);
                    if (c == quote) {
                        // A doubled quote stands for one, so "a""b" reads as a"b.
                        if (i + 1 < n && text.at(i + 1) == quote) {
                            field += quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    // A CR followed by LF is not counted, since the LF counts that line end; the
                    // break characters themselves stay in the field.
                    if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && !(i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))))
                        ++line;
                    field += c;
                    ++i;
                }
                if (!closed) {
                    if (unclosedLine)
                        *unclosedLine = openedOn;
                    return records;
                }
                // Text after the closing quote (a sloppy writer's "ab"c) is
                // kept as it stands.
                while (i < n && text.at(i) != sep && text.at(i) != QLatin1Char('\r') && text.at(i) != QLatin1Char('\n'))
                    field += text.at(i++);
            } else {
                while (i < n && text.at(i) != sep && text.at(i) != QLatin1Char('\r') && text.at(i) != QLatin1Char('\n'))
                    field += text.at(i++);
            }
            record.fields << field;
            // After a separator another field is always read, so "a," at a line end gives the
            // fields a and an empty one.
            if (i < n && text.at(i) == sep) {
                ++i;
                continue;
            }
            // A line end or the end of the text.
            if (i < n) {
                i += (text.at(i) == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ? 2 : 1;
                ++line;
            }
            endOfRecord = true;
        }
        records << record;
    }
    return records;
}

QString formatCsvRecord(const QStringList& fields, const CsvFormat& format)
{
    const QString quote(format.quote);
    const QString doubled = quote + quote;
    QString out;
    // Every field is quoted whether it needs it or not: [a"b, c] gives "a""b","c", and an empty
    // list gives an empty string.
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (k > 0)
            out += format.separator;
        QString value = fields.at(k);
        value.replace(quote, doubled);
        out += quote + value + quote;
    }
    return out;
}

} // namespace rk::exchange
