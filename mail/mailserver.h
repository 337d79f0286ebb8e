#pragma once
// The mail server and the store's mail identity, from the PDATA row.
//
// The password is never kept in clear: PASS holds it sealed with libsodium's
// secretbox (XSalsa20-Poly1305) under a random key of this installation,
// kept in "mail.key" beside the settings store, readable by the user alone
// (mode 0600). A store moved to another computer keeps the sealed text, which
// that computer cannot open: the password is then typed again in the options.

#include "db/connection.h"

#include <QString>
#include <optional>

namespace rk::mail {

struct MailServer {
    QString host;
    int port = 25;    // 465: TLS from the start; otherwise STARTTLS when offered
    std::optional<bool> implicitTls; // TLS from the start or not, whatever the port (tests)
    QString user;     // empty: no log-in
    QString password; // clear, in memory only
    QString caFile;   // certificates to trust besides the system's (tests)
    bool passwordUnreadable = false; // sealed under another installation's key
};

struct MailIdentity {
    QString name;    // PDATA.TNAME, trimmed
    QString address; // PDATA.EMAIL, trimmed
};

// The key file beside the settings store `settingsFile`.
QString keyFileFor(const QString& settingsFile);

// "sb1:" and the base64 of nonce and sealed text; the key file is made
// (0600) when missing. Throws std::runtime_error when it cannot be made.
QString sealSecret(const QString& clear, const QString& keyFile);
// The clear text, or nullopt when `sealed` was not sealed under this key.
std::optional<QString> openSecret(const QString& sealed, const QString& keyFile);
bool isSealed(const QString& stored);

// The server of the PDATA row. A password an older version stored in
// clear is sealed and written back first.
MailServer loadMailServer(const db::Database& db, const QString& keyFile);
MailIdentity loadMailIdentity(const db::Database& db);

// Writes server, port and user name in the caller's transaction; the
// password only when `sealedPassword` is given (from sealSecret), and none
// when the user name is empty.
void postMailServer(const db::Database& db, const QString& host, int port, const QString& user,
                    const std::optional<QString>& sealedPassword);

// Whether PDATA holds a password.
bool hasStoredPassword(const db::Database& db);

} // namespace rk::mail
