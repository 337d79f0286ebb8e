/*
 * Logs a worker in against the WORKERS table. run() resets the session's login and then loops: it
 * asks the prompter, offering the ID when only one worker exists, and hands each answer to
 * attempt(). attempt() builds a LoginState from the worker row and checks the password, against a
 * hash or, for an old clear-text value, exactly. It writes the session only on success, and a
 * clear-text match is then rewritten as a hash.
 */
#include "app/staff/loginservice.h"

#include "common/password.h"
#include "db/query.h"

#include <QDebug>

namespace rk::staff {

namespace {

constexpr rk::Right kAllRights[] = {
    rk::Right::Reports, rk::Right::ProgOptions, rk::Right::ModUsers, rk::Right::Rent,
    rk::Right::Items,   rk::Right::Accounts,    rk::Right::Rentals,  rk::Right::Members,
    rk::Right::Products, rk::Right::VoidTrans,
};

// Replaces a password kept in the clear by its hash. The worker has
// already proved the password; should the write fail, the login stands and
// the next one tries again.
void storeHash(const db::Database& db, int wid, const QString& plain)
{
    // A throw from hashing or from the update skips the commit and is only logged, so it never
    // reaches attempt().
    try {
        const QString hash = rk::hashPassword(plain);
        db::Transaction tx(db);
        db::Query(db, QStringLiteral("UPDATE WORKERS SET PASSWORD = :password WHERE WID = :wid"))
            .bind(QStringLiteral("password"), hash)
            .bind(QStringLiteral("wid"), wid)
            .exec();
        tx.commit();
    } catch (const std::exception& e) {
        qWarning() << "Could not store the hashed password of worker" << wid << ':' << e.what();
    }
}

} // namespace

LoginService::LoginService(rk::Session& session, LoginPrompter& prompter)
    : m_session(session), m_prompter(prompter)
{
}

bool LoginService::run()
{
    if (!m_session.settings.passwordChecking)
        return true;
    // The old state is dropped first, so a cancelled loop leaves nobody logged in.
    m_session.login = rk::LoginState{};
    m_prompter.clearLogin();
    for (;;) {
        const std::optional<LoginAnswer> answer = m_prompter.askLogin(singleWorkerId());
        if (!answer)
            return false;
        // The blank-ID warning does not skip the lookup, so an empty ID also gets the unknown-ID
        // message before the dialog returns.
        if (answer->id.isEmpty())
            m_prompter.message(rk::kCaptionCapitalV, kIdBlank, rk::Icon::Warning);
        if (attempt(answer->id, answer->password) == Attempt::LoggedIn)
            return true;
    }
}

LoginService::Attempt LoginService::attempt(const QString& id, const QString& password)
{
    rk::LoginState state;
    QString stored;
    try {
        db::Query q(m_session.db, QStringLiteral("Select * from workers where ID = :id"));
        q.bind(QStringLiteral("id"), id).exec();
        if (!q.next()) {
            m_prompter.message(rk::kCaptionCapitalV, kIdUnknown, rk::Icon::Warning);
            return Attempt::UnknownId;
        }
        stored = q.text(QStringLiteral("PASSWORD"));
        state.id = id;
        state.wid = q.toInt(QStringLiteral("WID"));
        // An empty LASTNAME leaves a trailing space: FIRSTNAME "Admin" gives "Admin ".
        state.fullName = q.text(QStringLiteral("FIRSTNAME")) + QLatin1Char(' ') + q.text(QStringLiteral("LASTNAME"));
        for (rk::Right r : kAllRights)
            state.rights[static_cast<int>(r)] = q.toInt(QString::fromLatin1(rk::rightColumn(r))) != 0;
        state.loggedIn = true;
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
        return Attempt::DatabaseError;
    }

    // A non-empty value that is not one of our hashes was kept in the clear
    // by an older version: it matches exactly, letter case included.
    const bool inClear = !stored.isEmpty() && !rk::isPasswordHash(stored);
    // An empty stored value does not count as clear text and goes to verifyPassword; the tests
    // show it accepting an empty entry and refusing "x".
    const bool matches = inClear ? stored == password : rk::verifyPassword(stored, password);
    if (!matches) {
        m_prompter.message(rk::kCaptionCapitalV, kPasswordInvalid, rk::Icon::Warning);
        return Attempt::WrongPassword;
    }
    if (inClear)
        storeHash(m_session.db, state.wid, password);

    // The whole state is replaced, so no right of the previous worker survives. Listeners are
    // notified after the assignment, so they see the new worker.
    m_session.login = state;
    m_session.changed(rk::Table::FilmLog);
    return Attempt::LoggedIn;
}

std::optional<QString> LoginService::singleWorkerId() const
{
    try {
        // Two rows are enough to tell one worker from several, so the query never fetches more.
        db::Query q(m_session.db, QStringLiteral("SELECT FIRST 2 ID FROM WORKERS"));
        q.exec();
        if (!q.next())
            return std::nullopt;
        const QString id = q.text(QStringLiteral("ID"));
        if (q.next())
            return std::nullopt;
        return id;
    } catch (const db::Error&) {
        // Only a convenience: without it the worker types the ID.
        return std::nullopt;
    }
}

} // namespace rk::staff
