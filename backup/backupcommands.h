#pragma once
// "&Backup..." and "&Restore..." of the File menu.
//
// Both need the main window's connection: the backup opens it again
// afterwards and runs the start-up schema check; the restore closes it,
// swaps the store and opens it again, then asks for the login. The main
// window lends these through StoreAccess.

#include "db/connection.h"
#include "session/commands.h"

#include <QString>
#include <functional>

namespace rk::backup {

struct StoreAccess {
    // The parameters of the open connection (its file when embedded).
    std::function<db::ConnectionParams()> params;
    // Closes the connection.
    std::function<void()> close;
    // Opens it again with the start-up checks (their messages shown); false
    // when the store could not be opened.
    std::function<bool()> reopen;
    // Runs the login again; false when the program ends.
    std::function<bool()> login;
};

// Set by the main window (and tests); `owner` identifies who set it.
void setStoreAccess(const void* owner, StoreAccess access);
void clearStoreAccess(const void* owner);

// How the two commands pick their file (tests answer without a dialog).
struct FileChoice {
    std::function<QString(QWidget*)> backupFile;  // save dialog; empty: cancelled
    std::function<QString(QWidget*)> restoreFile; // open dialog; empty: cancelled
};
void setFileChoice(FileChoice choice);
FileChoice defaultFileChoice();

void registerBackupCommands(CommandRegistry& registry);

// The bodies of the two commands.
void runBackup(CommandContext& ctx);
void runRestore(CommandContext& ctx);

} // namespace rk::backup
