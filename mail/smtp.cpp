/*
 * Sends mail over SMTP through libcurl's easy interface. An SmtpConnection owns one easy handle,
 * and Impl::setCommon resets it and sets every option again before each transfer, so logOn and
 * each send start from the same server settings. The host must match a fixed form before it goes
 * into the URL, and the EHLO name travels as the URL path. The server's incoming lines are kept
 * through the debug callback. Impl::finish turns the result into an SmtpResult whose reason is the
 * newest reply coded 400 or above, or else libcurl's own error text.
 */
#include "mail/smtp.h"

#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>
#include <curl/curl.h>
#include <cstring>

namespace rk::mail {

namespace {

// A host name or address as a URL may carry it; anything else is refused
// before libcurl sees it.
bool isHostName(const QString& host)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$|^[0-9A-Fa-f:.]+$"));
    return host.size() <= 253 && form.match(host).hasMatch();
}

// The name this computer gives itself in EHLO.
QString ehloName()
{
    const QString name = QSysInfo::machineHostName();
    // A name containing a colon, or one that fails the form, is replaced by "localhost".
    return isHostName(name) && !name.contains(QLatin1Char(':')) ? name : QStringLiteral("localhost");
}

// Built once as a function-local static in the SmtpConnection constructor, so curl_global_init
// runs before the first easy handle is made.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The server's reply lines of the current exchange.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    // Only lines the server sent are kept, each trimmed of its line ending; returning 0 is what
    // libcurl expects from a debug callback.
    if (type == CURLINFO_HEADER_IN)
        static_cast<QStringList*>(user)->append(QString::fromUtf8(data, qsizetype(size)).trimmed());
    return 0;
}

struct Upload {
    const QByteArray* data = nullptr;
    qsizetype at = 0;
};

size_t onRead(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    // Hands over no more than what remains: a 10-byte message with a 16 KiB buffer returns 10 on
    // the first call and 0 on the next, which libcurl reads as the end of the upload.
    const size_t n = std::min(size * count, size_t(up->data->size() - up->at));
    std::memcpy(buffer, up->data->constData() + up->at, n);
    up->at += qsizetype(n);
    return n;
}

} // namespace

bool usesImplicitTls(const MailServer& server)
{
    // An explicit setting wins; when it is unset, only port 465 gives true, so 25, 587 and 2525
    // begin in clear.
    return server.implicitTls.value_or(server.port == 465);
}

bool requiresTls(const MailServer& server)
{
    if (usesImplicitTls(server))
        return true;
    // With no user name, no password is sent, so STARTTLS stays optional.
    if (server.user.isEmpty())
        return false;
    const QString host = server.host.toLower();
    static const QRegularExpression loopbackV4(QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    const bool onThisComputer = host == QLatin1String("localhost") || host == QLatin1String("::1") ||
                                loopbackV4.match(host).hasMatch();
    return !onThisComputer;
}

struct SmtpConnection::Impl {
    MailServer server;
    CURL* curl = nullptr;
    QStringList replies;
    char error[CURL_ERROR_SIZE] = {};

    void setCommon()
    {
        // Without the reset, options of an earlier transfer (CUSTOMREQUEST, MAIL_RCPT, UPLOAD)
        // would carry into the next one.
        curl_easy_reset(curl);
        const bool implicitTls = usesImplicitTls(server);
        const QByteArray url =
            QStringLiteral("%1://%2:%3/%4").arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"))
                .arg(server.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + server.host + QLatin1Char(']')
                                                              : server.host)
                .arg(server.port)
                .arg(ehloName())
                .toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        // CURLUSESSL_ALL fails the transfer when TLS cannot be set up; CURLUSESSL_TRY goes on in
        // clear if the server offers no STARTTLS.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(requiresTls(server) ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!server.caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, server.caFile.toLocal8Bit().constData());
        if (!server.user.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, server.user.toUtf8().constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, server.password.toUtf8().constData());
        }
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        // Verbose only to reach the debug callback, which keeps the
        // server's replies (never what is sent, which holds the log-in).
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &replies);
        replies.clear();
        // Cleared so that finish can tell whether libcurl wrote a message during this transfer.
        error[0] = 0;
    }

    SmtpResult finish(CURLcode rc)
    {
        SmtpResult r;
        r.ok = rc == CURLE_OK;
        if (r.ok)
            return r;
        // The server's last refusal when it gave one, else libcurl's words.
        for (auto it = replies.crbegin(); it != replies.crend(); ++it) {
            // A line without a numeric prefix gives 0 and is passed over, so the newest 4xx or 5xx
            // line wins, e.g. "550 5.1.1 Mailbox unavailable: ...".
            const int code = it->left(3).toInt();
            if (code >= 400) {
                r.reason = *it;
                return r;
            }
        }
        r.reason = QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc));
        return r;
    }
};

SmtpConnection::SmtpConnection(MailServer server) : d(std::make_unique<Impl>())
{
    static CurlGlobal global;
    d->server = std::move(server);
    // May be null; logOn reports that case rather than the constructor.
    d->curl = curl_easy_init();
}

SmtpConnection::~SmtpConnection()
{
    if (d->curl)
        curl_easy_cleanup(d->curl);
}

SmtpResult SmtpConnection::logOn()
{
    if (!d->curl)
        return {false, QStringLiteral("libcurl could not be started")};
    if (d->server.host.isEmpty())
        return {false, QStringLiteral("No mail server is set")};
    if (!isHostName(d->server.host))
        return {false, QStringLiteral("The mail server's name is not valid: ") + d->server.host};
    if (d->server.passwordUnreadable)
        return {false, QStringLiteral("The mail password was saved on another computer; enter it again in the options")};
    d->setCommon();
    // A NOOP with no body makes libcurl connect, greet, upgrade and authenticate, so a wrong
    // password or a refused certificate shows up before any message is sent.
    curl_easy_setopt(d->curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    return d->finish(curl_easy_perform(d->curl));
}

SmtpResult SmtpConnection::send(const QString& fromAddress, const QString& to, const QByteArray& message)
{
    d->setCommon();
    const QByteArray from = "<" + fromAddress.toUtf8() + ">";
    const QByteArray rcpt = "<" + to.toUtf8() + ">";
    curl_slist* recipients = curl_slist_append(nullptr, rcpt.constData());
    // Lives on the stack and is read only during curl_easy_perform below; INFILESIZE_LARGE gives
    // libcurl the length in advance.
    Upload up{&message, 0};
    curl_easy_setopt(d->curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(d->curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(d->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d->curl, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(d->curl, CURLOPT_READDATA, &up);
    curl_easy_setopt(d->curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    const CURLcode rc = curl_easy_perform(d->curl);
    // Freed only after the transfer, because libcurl reads the list while it runs.
    curl_slist_free_all(recipients);
    return d->finish(rc);
}

} // namespace rk::mail
