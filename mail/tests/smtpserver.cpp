/*
 * Runs the Python SMTP script as a child process on loopback and reads back what it stored.
 * start() builds the script's arguments (output folder, mode word, account, an optional
 * certificate and key, an optional port) and passes the per-message delay through the environment.
 * It then waits for the script to print its port. messages() reads the JSON files from the output
 * folder, which the script was given as its first argument, and the destructor stops the process.
 * The temporary folder holds the messages, key and certificate for the whole life of the object.
 */
#include "smtpserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

namespace rk::test {

bool LoopbackSmtp::start(Mode mode, int port, double delaySeconds)
{
    const QString out = m_dir.filePath(QStringLiteral("messages"));
    QDir().mkpath(out);
    QStringList args = {QStringLiteral(RK_SMTP_SERVER_SCRIPT), out};
    // The mode is passed as the word the script expects: plain, starttls or tls.
    args << (mode == Mode::Plain ? QStringLiteral("plain") : mode == Mode::StartTls ? QStringLiteral("starttls")
                                                                                     : QStringLiteral("tls"));
    args << kUser << kPassword;
    if (mode != Mode::Plain) {
        // A self-signed certificate for localhost and 127.0.0.1, made here.
        const QString key = m_dir.filePath(QStringLiteral("key.pem"));
        const int rc = QProcess::execute(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate(),
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
             QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
        if (rc != 0) {
            m_error = QStringLiteral("openssl could not make the certificate");
            return false;
        }
        args << certificate() << key;
    }
    if (port)
        args << QString::number(port);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The delay reaches the script only through this environment variable; zero means each message
    // is answered at once.
    env.insert(QStringLiteral("SMTP_DATA_DELAY"), QString::number(delaySeconds));
    m_process.setProcessEnvironment(env);
    // The script's stderr goes straight to the test's stderr, while stdout stays readable here for
    // the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    QElapsedTimer since;
    since.start();
    QByteArray line;
    // The loop polls for up to 15 s and leaves early if the script exits. Output is accumulated,
    // so a line split over two reads still matches. For example, "PORT 2525\n" gives port 2525,
    // and a port of 0 or text that is not a number counts as failure.
    while (since.elapsed() < 15000 && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(200);
        line += m_process.readAllStandardOutput();
        if (line.startsWith("PORT ") && line.endsWith('\n')) {
            m_port = line.mid(5).trimmed().toInt();
            return m_port > 0;
        }
    }
    // Reached on timeout or when the script ends. Whatever it printed is kept in the reason.
    m_error = QStringLiteral("the SMTP server did not start: ") + QString::fromUtf8(line);
    return false;
}

LoopbackSmtp::~LoopbackSmtp()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Closing stdin first lets the script end by itself; it is killed only if it is still
        // running after 3 s.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

QList<QJsonObject> LoopbackSmtp::messages() const
{
    QDir dir(m_dir.filePath(QStringLiteral("messages")));
    QList<QJsonObject> out;
    // Files are sorted by name, and that order is the order of the list returned. A file that
    // cannot be opened is skipped.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out.append(QJsonDocument::fromJson(f.readAll()).object());
    }
    return out;
}

} // namespace rk::test
