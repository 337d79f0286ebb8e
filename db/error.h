#pragma once
#include "common/prompter.h"

#include <QString>
#include <stdexcept>
#include <vector>

namespace db {

// The engine's codes (ISC status codes) the program reacts to.
namespace code {
inline constexpr long kDeadlock = 335544336L;        // isc_deadlock
inline constexpr long kLockConflict = 335544345L;    // isc_lock_conflict
inline constexpr long kUpdateConflict = 335544451L;  // isc_update_conflict
inline constexpr long kLockTimeout = 335544510L;     // isc_lock_timeout
inline constexpr long kNoDuplicates = 335544349L;    // isc_no_dup
inline constexpr long kUniqueKey = 335544665L;       // isc_unique_key_violation
inline constexpr long kIntegerOverflow = 335544779L; // isc_exception_integer_overflow
inline constexpr long kNumericOutOfRange = 335544916L; // isc_numeric_out_of_range
inline constexpr long kRandom = 335544382L;          // isc_random: a text of the engine's own
inline constexpr long kNoCurrentRecord = 335544348L; // isc_no_cur_rec
inline constexpr long kIoError = 335544344L;           // isc_io_error
inline constexpr long kIoOpen = 335544734L;            // isc_io_open_err
inline constexpr long kIoCreate = 335544733L;          // isc_io_create_err
inline constexpr long kNoPrivilege = 335544352L;       // isc_no_priv
inline constexpr long kLoginRefused = 335544472L;      // isc_login
inline constexpr long kShutdown = 335544528L;          // isc_shutdown
inline constexpr long kConnectionLost = 335544648L;    // isc_conn_lost
inline constexpr long kNetworkError = 335544721L;      // isc_network_error
inline constexpr long kNetConnect = 335544722L;        // isc_net_connect_err
inline constexpr long kNetRead = 335544726L;           // isc_net_read_err
inline constexpr long kNetWrite = 335544727L;          // isc_net_write_err
inline constexpr long kLostDbConnection = 335544741L;  // isc_lost_db_connection
inline constexpr long kAttachmentShutdown = 335544856L; // isc_att_shutdown
} // namespace code

// A failed database call. message() is what the person is shown: the
// engine's own text, or a plain sentence for a conflict with another
// counter. detail() keeps the engine's full text; codes() its ISC codes.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, std::vector<long> codes = {}, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_codes(std::move(codes)), m_detail(detail)
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    QString detail() const { return m_detail.isEmpty() ? message() : m_detail; }
    const std::vector<long>& codes() const { return m_codes; }
    bool has(long c) const
    {
        for (long x : m_codes)
            if (x == c)
                return true;
        return false;
    }
    // Another counter holds or changed the row this one wanted to change.
    bool isOverflow() const { return has(code::kIntegerOverflow) || has(code::kNumericOutOfRange); }
    // The store's server cannot be reached, or dropped this attachment.
    bool isConnectionLost() const
    {
        return has(code::kNetworkError) || has(code::kNetRead) || has(code::kNetWrite) ||
               has(code::kLostDbConnection) || has(code::kConnectionLost) || has(code::kAttachmentShutdown) ||
               has(code::kShutdown) || has(code::kNetConnect);
    }
    // The server refused the user name or password.
    bool isLoginRefused() const { return has(code::kLoginRefused); }
    // No database at the path given.
    bool isMissingDatabase() const { return has(code::kIoError) && has(code::kIoOpen); }
    // Also a row another counter deleted while this one changed it: the
    // engine says "cannot update erased record" (isc_random) or finds no
    // current record.
    bool isConflict() const
    {
        return has(code::kDeadlock) || has(code::kUpdateConflict) || has(code::kLockConflict) ||
               has(code::kLockTimeout) || has(code::kNoCurrentRecord) ||
               (has(code::kRandom) && detail().contains(QLatin1String("erased record")));
    }

private:
    std::vector<long> m_codes;
    QString m_detail;
};

// What a conflict with another counter reads.
inline QString conflictMessage()
{
    return QStringLiteral("This record is being changed at another counter. Try again.");
}

// What a lost connection to the store's server reads.
inline QString connectionLostMessage()
{
    return QStringLiteral("The connection to the store's server was lost. Your windows and the open basket are "
                          "kept; nothing of the last step was saved. Try it again: the program connects again "
                          "as soon as the server answers.");
}

// Shows `e` in the application's one error box.
inline void report(rk::Prompter& prompter, const Error& e)
{
    rk::reportError(prompter, e.message(), e.detail());
}

// What an amount beyond NUMERIC(18,4) reads.
inline QString overflowMessage()
{
    return QStringLiteral("The amount is too large for the store to hold (at most 922,337,203,685,477.5807).");
}

} // namespace db
