#pragma once
// Logging a worker in: the loop of the login dialog, the ID lookup, the
// password check and the login state that results.
//
// Stored passwords are Argon2id hashes (common/password.h). A password an
// older store still holds in the clear is accepted once, compared exactly,
// and replaced by its hash at that successful login.

#include "common/prompter.h"
#include "session/session.h"

#include <QString>
#include <optional>

namespace rk::staff {

// What the worker typed into the login dialog.
struct LoginAnswer {
    QString id;
    QString password;
};

// The login dialog as the login loop sees it.
class LoginPrompter : public rk::Prompter {
public:
    // Empties the "Worker ID:" and "Password:" edits (start of a login).
    virtual void clearLogin() = 0;
    // Shows the login dialog modally. `prefillId`, when given, replaces the
    // "Worker ID:" text first; otherwise the edits keep what was last typed.
    // Returns the typed ID and password on "Ok", nullopt on "Cancel".
    virtual std::optional<LoginAnswer> askLogin(const std::optional<QString>& prefillId) = 0;
};

class LoginService {
public:
    enum class Attempt { LoggedIn, UnknownId, WrongPassword, DatabaseError };

    LoginService(rk::Session& session, LoginPrompter& prompter);

    // Runs the login until a worker has logged in (true) or the dialog is
    // cancelled (false: the application ends). With password checking off
    // nothing happens and the result is true. The previous worker's login
    // state is dropped when the loop starts.
    bool run();

    // One "Ok" of the login dialog: looks the ID up exactly as typed,
    // checks the password and, when both match, replaces the session's
    // login state whole. Shows the refusal for an unknown ID or a wrong
    // password; a database failure shows the database's message.
    Attempt attempt(const QString& id, const QString& password);

    // The ID of the only worker, when WORKERS holds exactly one row.
    std::optional<QString> singleWorkerId() const;

private:
    rk::Session& m_session;
    LoginPrompter& m_prompter;
};

// Message texts of the login.
inline const QString kIdBlank = QStringLiteral("The ID field cannot be blank");
inline const QString kIdUnknown = QStringLiteral("The ID does not exist");
inline const QString kPasswordInvalid = QStringLiteral("The password you have entered is invalid!");

} // namespace rk::staff
