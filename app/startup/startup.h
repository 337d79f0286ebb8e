#pragma once
// Opening the store at start-up, in its fixed order: the store file (created
// when missing), the connection, the upgrade, the SETUP rows, PREPAID.
// Widget-free: the person is told through the Prompter.

#include "common/prompter.h"
#include "session/session.h"
#include "db/connection.h"

#include <QString>

namespace rk::app {

// This computer's store, the demonstration store, or a store kept by a
// Firebird server (the connection parameters say which).
enum class StoreChoice { Data, Demo, Server };

// "DATA.FDB" or "DEMO.FDB".
QString storeFileName(StoreChoice choice);

// Creates the store file with schema and seed rows (and the demonstration
// content for the demo store) when it does not exist, and notes it beside
// the store. Throws db::Error.
void ensureStoreFile(const QString& path, StoreChoice choice, const QDate& today);

// True when the program created a store at this path before (it has gone
// missing if the file is not there now).
bool storeWasCreatedBefore(const QString& storePath);

// The warning shown when this counter's clock differs from the server's by
// more than a minute (`difference` in seconds, positive: the counter is ahead).
QString clockDifferenceMessage(qint64 difference);

// The caption of the program's own start-up questions.
inline const QString kCaptionReelKeeper = QStringLiteral("Reel Keeper");

class StoreOpener {
public:
    StoreOpener(rk::Prompter& prompter, db::Connection& connection, rk::Session& session)
        : m_prompter(prompter), m_connection(connection), m_session(session) {}

    // Runs the steps; false when the application must end (the message has
    // been shown). `params` carries the server settings; its path is set
    // here from the data directory and the choice when no host is given.
    // A server store that does not exist yet is created on the server; one
    // counter at a time creates or upgrades it.
    bool open(const QString& dataDir, StoreChoice choice, db::ConnectionParams params = {});

    // After open() returned false: the server refused the user name or
    // password (the caller asks for them again).
    bool loginRefused() const { return m_loginRefused; }

private:
    bool connectToServer(const db::ConnectionParams& params);
    void checkServerClock();

    bool m_loginRefused = false;
    rk::Prompter& m_prompter;
    db::Connection& m_connection;
    rk::Session& m_session;
};

} // namespace rk::app
