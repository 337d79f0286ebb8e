#pragma once
// A store kept by a real Firebird server, for the tests of several counters:
// the address and users of the private server the FirebirdServer fixture
// started (scripts/private-firebird.sh writes them to its server.env), and
// a server of a test's own, started and stopped by the test (to stop it in
// the middle of work).

#include "db/connection.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>
#include <stdexcept>

namespace rk::test {

struct ServerInfo {
    QString host;
    int port = 0;
    QString dataDir;
    QString user, password;           // may create databases
    QString plainUser, plainPassword; // may not
    QString adminPassword;

    // A fresh database path on the server (nothing there yet).
    QString newPath(const QString& name) const
    {
        return dataDir + QLatin1Char('/') + name + QLatin1Char('-') +
               QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".fdb");
    }
    db::ConnectionParams params(const QString& path) const
    {
        db::ConnectionParams p;
        p.host = host;
        p.port = port;
        p.databasePath = path;
        p.user = user;
        p.password = password;
        return p;
    }
};

// Reads a server.env; throws std::runtime_error when it is missing (the
// fixture did not start the server: the test fails, it never skips).
inline ServerInfo readServerEnv(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("No private Firebird server: " + file.toStdString() + " is missing");
    ServerInfo s;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString k = line.left(eq), v = line.mid(eq + 1);
        if (k == QLatin1String("FB_HOST")) s.host = v;
        else if (k == QLatin1String("FB_PORT")) s.port = v.toInt();
        else if (k == QLatin1String("FB_DATA")) s.dataDir = v;
        else if (k == QLatin1String("FB_USER")) s.user = v;
        else if (k == QLatin1String("FB_PASSWORD")) s.password = v;
        else if (k == QLatin1String("FB_PLAIN_USER")) s.plainUser = v;
        else if (k == QLatin1String("FB_PLAIN_PASSWORD")) s.plainPassword = v;
        else if (k == QLatin1String("FB_ADMIN_PASSWORD")) s.adminPassword = v;
    }
    return s;
}

// A private server of one test, in a folder of its own; stopped (and its
// folder removed) by the destructor.
class OwnServer {
public:
    explicit OwnServer(const QString& script) : m_script(script)
    {
        start();
        m_info = readServerEnv(m_dir.path() + QStringLiteral("/server.env"));
    }
    ~OwnServer() { run(QStringLiteral("clean")); }
    const ServerInfo& info() const { return m_info; }
    void stop() { run(QStringLiteral("stop")); }
    void start()
    {
        if (!run(QStringLiteral("start")))
            throw std::runtime_error("The private Firebird server did not start");
    }

private:
    bool run(const QString& cmd)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), {m_script, cmd, m_dir.path()});
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString m_script;
    QTemporaryDir m_dir;
    ServerInfo m_info;
};

} // namespace rk::test
