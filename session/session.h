#pragma once
// What an operation needs of the running application: the one database
// connection, the settings members, the logged-in worker, the clock and the
// change notifier. The main window owns one; tests build their own.

#include "common/clock.h"
#include "common/notifier.h"
#include "common/settings.h"

#include "db/connection.h"
#include <QString>
#include <array>
#include <memory>

namespace db {
class KeptSearchIndexes;
}

namespace rk {

// The ten access rights, in the order of the WORKERS columns.
enum class Right { Reports, ProgOptions, ModUsers, Rent, Items, Accounts, Rentals, Members, Products, VoidTrans };
inline constexpr int kRightCount = 10;

// The WORKERS column of a right.
const char* rightColumn(Right r);

struct LoginState {
    QString id;        // as typed at login
    int wid = 0;
    QString fullName;  // first name, one blank, last name
    std::array<bool, kRightCount> rights{};
    bool loggedIn = false;

    bool has(Right r) const { return rights[static_cast<int>(r)]; }
};

struct Session {
    db::Database db;
    Settings settings;
    LoginState login;
    const Clock* clock = nullptr;
    Notifier* notifier = nullptr;
    QString dataDir;     // ends with '/'
    QString picturesDir; // ends with '/'
    QString settingsFile = settingsFilePath(); // the settings store (quorreel.ini)
    // The search windows' rows, read once per session and kept up to date
    // (catalogue/: keptMemberSearch, keptItemSearch); made on first use.
    std::shared_ptr<db::KeptSearchIndexes> searchIndexes;

    // True when the command needing `r` may run (password checking off, or
    // the worker holds the right).
    bool allowed(Right r) const { return !settings.passwordChecking || login.has(r); }
    QDate today() const { return clock->today(); }
    QDateTime now() const { return clock->now(); }
    void changed(Table t) const
    {
        if (notifier)
            notifier->notify(t);
    }
};

} // namespace rk
