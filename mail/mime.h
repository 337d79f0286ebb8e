#pragma once
// One e-mail message as the SMTP server is handed it: RFC 5322 headers
// (non-ASCII words encoded as RFC 2047 UTF-8 words, line breaks in a header
// value taken out), a Date and a Message-ID, and a text/plain UTF-8 body in
// quoted-printable with CRLF line ends.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace rk::mail {

struct MailMessage {
    QString fromName, fromAddress;
    QString to;
    QString subject;
    QString body; // lines separated by LF
};

// The message; `date` with its offset from UTC (local time).
QByteArray mimeMessage(const MailMessage& m, const QDateTime& date);

// Whether `address` is usable on an SMTP envelope: one "@" with text on both
// sides, no blanks, control characters or angle brackets.
bool isEnvelopeAddress(const QString& address);

// Pieces, exposed for tests.
QByteArray encodeHeaderWords(const QString& text);
QByteArray quotedPrintable(const QByteArray& utf8);

} // namespace rk::mail
