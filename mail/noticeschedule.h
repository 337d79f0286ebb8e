#pragma once
// Overdue notices sent by themselves once a day. When the option is on,
// the first counter started on a day sends that day's notices with the
// overdue template and the store's days setting, and catches up the days
// missed while no counter ran (from the day after the last one claimed, at
// the earliest from the day the option was switched on).
//
// Each day is claimed in the store in one transaction that also writes a
// NOTICESENT row per member (the day's recipients, result "Sending"): a
// counter that starts at the same moment waits on the claim and then finds
// the day taken, so no member gets a day's notice twice. The messages go out
// after the commit; each row then gets its result ("Sent" or the server's
// reason). A failure is logged and shown once to the next worker who logs on.

#include "mail/mailrun.h"
#include "mail/mailserver.h"
#include "session/session.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace rk::mail {

struct NoticeOptions {
    bool enabled = false;
    int days = 1;      // overdue by at least this many days (1 to 365)
    QDate startDay;    // the first day sent: the day the option was switched on
};
NoticeOptions loadNoticeOptions(const db::Database& db);
// Stores the options; switching them on starts the schedule at `today`.
void saveNoticeOptions(const db::Database& db, const NoticeOptions& options, const QDate& today);

// The days still to send, oldest first, up to `today` (none when off).
QList<QDate> daysToSend(const db::Database& db, const QDate& today);

// One claimed day: the recipients as written, their messages.
struct ClaimedDay {
    QDate day;
    QList<Member> members;
    QList<OutgoingMail> mails;
};
// Claims `day` and writes its rows in one transaction; nullopt when another
// counter claimed it first. The overdue selection and the bodies are those
// of the mailing list on that day.
std::optional<ClaimedDay> claimDay(Session& session, const QDate& day, int overdueDays);
// Writes each recipient's result after the sending.
void recordResults(const db::Database& db, const ClaimedDay& claimed, const MailRunResult& result);

struct ScheduledRun {
    int days = 0;   // days this counter claimed
    int sent = 0;
    int failed = 0;
};
// Claims, sends and records every day still to send, in order, on the
// calling thread.
ScheduledRun runScheduledNotices(Session& session, const MailServer& server);

// The failures not yet shown, as one message, marked shown; nullopt when
// there are none.
std::optional<QString> takeUnshownFailures(const db::Database& db);

struct SentNotice {
    QDate day;
    QString memberId, name, address, result;
};
// The newest first, at most `limit`.
QList<SentNotice> sentNotices(const db::Database& db, int limit = 1000);

inline const QString kNoticeSent = QStringLiteral("Sent");
inline const QString kNoticeSending = QStringLiteral("Sending");

} // namespace rk::mail
