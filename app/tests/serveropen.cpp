// One counter's start on a store kept by a server, as a process of its own
// (the tests start several at once): serveropen SERVER_ENV DB_PATH.
// Prints every message the start showed; exit code 0 when the store opened.
#include "app/startup/startup.h"
#include "common/clock.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/serverstore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: serveropen SERVER_ENV DB_PATH\n");
        return 2;
    }
    const rk::test::ServerInfo server = rk::test::readServerEnv(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir dataDir;
    rk::SystemClock clock;
    rk::Session session;
    session.clock = &clock;
    session.dataDir = dataDir.path() + QLatin1Char('/');
    rk::test::ScriptedPrompter prompter;
    db::Connection connection;
    rk::app::StoreOpener opener(prompter, connection, session);
    const bool ok =
        opener.open(session.dataDir, rk::app::StoreChoice::Server, server.params(QString::fromLocal8Bit(argv[2])));
    for (const QString& text : prompter.texts())
        std::printf("%s\n", qPrintable(text));
    return ok ? 0 : 1;
}
