#pragma once
// A real SMTP server on loopback for the mail tests (aiosmtpd, smtpserver.py):
// started on a free port, AUTH required, each message kept as JSON.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace rk::test {

class LoopbackSmtp {
public:
    enum class Mode { Plain, StartTls, Tls };
    static inline const QString kUser = QStringLiteral("clerk");
    static inline const QString kPassword = QStringLiteral("p\u00e4ss word 7");

    // Starts the server; `port` 0 takes a free one; each message is held
    // `delaySeconds` before the reply. False (with the reason in error())
    // when it did not come up.
    bool start(Mode mode, int port = 0, double delaySeconds = 0);
    ~LoopbackSmtp();

    int port() const { return m_port; }
    // The self-signed certificate the TLS modes serve (for the client to trust).
    QString certificate() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString error() const { return m_error; }
    // Every message received so far, in order.
    QList<QJsonObject> messages() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace rk::test
