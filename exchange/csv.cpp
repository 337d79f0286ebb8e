#include "exchange/csv.h"

#include <QStringDecoder>

namespace rk::exchange {

QString decodeText(const QByteArray& bytes, int* binaryLine)
{
    if (binaryLine)
        *binaryLine = 0;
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
            if (i < n && text.at(i) == quote && quote != sep) {
                // A quoted field: up to the quote that is not doubled.
                const int openedOn = line;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = text.at(i);
                    if (c == quote) {
                        if (i + 1 < n && text.at(i + 1) == quote) {
                            field += quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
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
