#pragma once
// SMTP through libcurl: one connection for a run of messages. Port 465
// speaks TLS from the start; any other port upgrades with STARTTLS when
// the server offers it, and must when a password would otherwise cross the
// network in clear (a log-in to a server not on this computer).
// Certificates are checked. The password goes to
// libcurl alone: it is never logged, and the server's replies kept for
// failure reasons are only what the server sent.

#include "mail/mailserver.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace rk::mail {

struct SmtpResult {
    bool ok = false;
    QString reason; // the server's reply, or libcurl's account of the failure
};

// Whether the connection speaks TLS from the start: on port 465 unless
// the server says otherwise.
bool usesImplicitTls(const MailServer& server);

// Whether the connection must be encrypted: TLS from the start, or a log-in
// to a server that is not on this computer.
bool requiresTls(const MailServer& server);

class SmtpConnection {
public:
    explicit SmtpConnection(MailServer server);
    ~SmtpConnection();
    SmtpConnection(const SmtpConnection&) = delete;
    SmtpConnection& operator=(const SmtpConnection&) = delete;

    // Connects and logs in (a NOOP after the greeting, TLS and AUTH).
    SmtpResult logOn();
    // One message to one recipient on the connection (reconnects if the
    // server closed it).
    SmtpResult send(const QString& fromAddress, const QString& to, const QByteArray& message);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace rk::mail
