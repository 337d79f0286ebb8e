/*
 * Builds the bytes of one plain-text e-mail for an SMTP server. mimeMessage turns every header
 * value into a single line, writes ASCII display names and subjects as they are and all others
 * through encodeHeaderWords, and adds a Date with its UTC offset and a random Message-ID. It then
 * appends the body, run through quotedPrintable. isEnvelopeAddress also decides here whether the
 * sender's domain may appear in the Message-ID.
 */
#include "mail/mime.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

namespace rk::mail {

namespace {

// A header value on one line: line breaks and other control characters
// become blanks, so no value can add a header of its own.
QString oneLine(const QString& text)
{
    // Each UTF-16 unit below 0x20, and DEL, is replaced in place, so a CR or LF inside a subject
    // turns into a blank and the header still ends at the one CRLF written after it.
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return out;
}

// Only the upper bound is tested, since callers pass text that oneLine has already cleaned; any
// unit above 0x7e sends the text through encoded words.
bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7e)
            return false;
    return true;
}

// Escapes quotes and backslashes inside the quotes, e.g. Ann "Bo" becomes "Ann \"Bo\"". toLatin1
// loses nothing here because only names that pass isAscii reach it.
QByteArray quotedName(const QString& name)
{
    QByteArray out = "\"";
    for (const char c : name.toLatin1()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

} // namespace

QByteArray encodeHeaderWords(const QString& text)
{
    // Whole characters, at most 45 bytes a word: each word stays within the
    // 75 characters RFC 2047 allows.
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString ch = text.mid(i, 1);
        // A surrogate pair is taken as one character, so its four UTF-8 bytes never end up split
        // across two words.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            ch = text.mid(i++, 2);
        const QByteArray bytes = ch.toUtf8();
        // With 44 bytes held and a 2-byte character next, 46 exceeds 45, so that word closes at 44
        // bytes. 45 bytes encode to 60 Base64 characters, plus 12 for the =?UTF-8?B? and ?=
        // wrapping, giving 72.
        if (chunk.size() + bytes.size() > 45) {
            words.append(chunk);
            chunk.clear();
        }
        chunk += bytes;
    }
    // An empty text still yields one empty encoded word rather than nothing.
    if (!chunk.isEmpty() || words.isEmpty())
        words.append(chunk);
    QByteArray out;
    for (const QByteArray& w : words) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + w.toBase64() + "?=";
    }
    return out;
}

QByteArray quotedPrintable(const QByteArray& utf8)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    // Each LF ends a line and becomes CRLF; a CR byte is not a line end here and is written as
    // =0D.
    const QList<QByteArray> lines = utf8.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        int length = 0; // of the encoded line so far
        for (qsizetype i = 0; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            const bool last = i + 1 == line.size();
            QByteArray token;
            // Printable ASCII other than '=' stays literal, and so do blanks and tabs unless they
            // come last on the line, where they are encoded: "a " becomes "a=20".
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                token = QByteArray(1, char(c));
            else
                token = QByteArray("=") + hex[c >> 4] + hex[c & 15];
            // The soft break comes before a token that would pass 75, so a line plus its trailing
            // "=" stays within 76 characters and no =XX token is ever split.
            if (length + token.size() > 75) {
                out += "=\r\n";
                length = 0;
            }
            out += token;
            length += int(token.size());
        }
        // A trailing LF in the input leaves an empty last line, so the output then ends in CRLF.
        if (n + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

bool isEnvelopeAddress(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // The '@' must be the only one and can be neither first nor last: "a@b" passes, while "@b",
    // "a@" and "a@b@c" fail.
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')) || at == address.size() - 1)
        return false;
    // Blanks and commas are refused as well, so one value cannot carry two addresses.
    for (const QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char(','))
            return false;
    return true;
}

QByteArray mimeMessage(const MailMessage& m, const QDateTime& date)
{
    const QString name = oneLine(m.fromName).trimmed();
    const QString from = oneLine(m.fromAddress).trimmed();
    const QString subject = oneLine(m.subject);
    QByteArray h;
    h += "From: ";
    if (!name.isEmpty())
        h += (isAscii(name) ? quotedName(name) : encodeHeaderWords(name)) + " ";
    // The address is always in angle brackets, with or without a display name.
    h += "<" + from.toUtf8() + ">\r\n";
    h += "To: <" + oneLine(m.to).trimmed().toUtf8() + ">\r\n";
    h += "Subject: " + (isAscii(subject) ? subject.toLatin1() : encodeHeaderWords(subject)) + "\r\n";
    // The C locale keeps English day and month names whatever the user's locale is.
    h += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1();
    // Minutes east of UTC: 19800 s is 330 minutes, written +0530, and -18000 s gives -0500.
    const int offset = date.offsetFromUtc() / 60;
    h += QStringLiteral("%1%2%3\r\n")
             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'))
             .toLatin1();
    QString domain = from.section(QLatin1Char('@'), 1);
    // A sender that fails isEnvelopeAddress or has no domain gets a fixed domain, so the
    // Message-ID is always well formed.
    if (domain.isEmpty() || !isEnvelopeAddress(from))
        domain = QStringLiteral("reelkeeper.invalid");
    QByteArray random(16, 0);
    // Four 32-bit random words fill the 16 bytes, which become 32 hex characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), 4);
    h += "Message-ID: <" + random.toHex() + "@" + domain.toUtf8() + ">\r\n";
    h += "MIME-Version: 1.0\r\n";
    h += "Content-Type: text/plain; charset=UTF-8\r\n";
    h += "Content-Transfer-Encoding: quoted-printable\r\n";
    // The empty line separates the headers from the body; the final CRLF ends the message on a
    // line end even when the body does not.
    return h + "\r\n" + quotedPrintable(m.body.toUtf8()) + "\r\n";
}

} // namespace rk::mail
