/*
 * Keeps the once-a-day overdue notices in the store. It uses three tables: one options row with ID
 * 1, NOTICEDAYS with one row per claimed day, and NOTICESENT with one row per recipient and day.
 * runScheduledNotices goes through each day from daysToSend in order. For each day, claimDay
 * writes the day row and the recipients' "Sending" rows in one transaction and composes the
 * messages, sendMails sends them, and recordResults overwrites the rows. takeUnshownFailures and
 * sentNotices read the rows back for workers.
 */
#include "mail/noticeschedule.h"

#include "common/clock.h"
#include "db/error.h"
#include "db/query.h"

#include <QDebug>
#include <QLocale>

namespace rk::mail {

namespace {

// Either code means the RUNDAY insert hit a row that is already there, which callers take as the
// day being claimed already.
bool isDuplicate(const db::Error& e) { return e.has(db::code::kNoDuplicates) || e.has(db::code::kUniqueKey); }

} // namespace

// With no row ID 1, the defaults stand: off, 1 day, no start day. ENABLED counts as on only when
// it is exactly 1, and DAYS is clamped, so 0 reads as 1 and 400 as 365.
NoticeOptions loadNoticeOptions(const db::Database& db)
{
    NoticeOptions o;
    db::Query q(db, QStringLiteral("SELECT ENABLED, DAYS, STARTDAY FROM NOTICEOPTIONS WHERE ID = 1"));
    q.exec();
    if (q.next()) {
        o.enabled = q.toInt(QStringLiteral("ENABLED")) == 1;
        o.days = qBound(1, q.toInt(QStringLiteral("DAYS")), 365);
        o.startDay = q.date(QStringLiteral("STARTDAY"));
    }
    return o;
}

void saveNoticeOptions(const db::Database& db, const NoticeOptions& options, const QDate& today)
{
    const NoticeOptions before = loadNoticeOptions(db);
    // The start day moves to today only when the option goes from off to on. Saving again while
    // on, or switching off, keeps the stored day. Switching back on later restarts at that day, so
    // the days spent off are never caught up.
    const QDate start = options.enabled && !before.enabled ? today : before.startDay;
    db::Transaction tx(db);
    db::Query u(db, QStringLiteral("UPDATE OR INSERT INTO NOTICEOPTIONS (ID, ENABLED, DAYS, STARTDAY) "
                                   "VALUES (1, :on, :days, :start) MATCHING (ID)"));
    u.bind(QStringLiteral("on"), options.enabled ? 1 : 0)
        .bind(QStringLiteral("days"), qBound(1, options.days, 365));
    // The start stays NULL when the option has never been switched on.
    if (start.isValid())
        u.bind(QStringLiteral("start"), start);
    else
        u.bindNull(QStringLiteral("start"), QMetaType::QDate);
    u.exec();
    tx.commit();
}

QList<QDate> daysToSend(const db::Database& db, const QDate& today)
{
    const NoticeOptions o = loadNoticeOptions(db);
    QList<QDate> days;
    if (!o.enabled)
        return days;
    db::Query last(db, QStringLiteral("SELECT MAX(RUNDAY) AS LAST FROM NOTICEDAYS"));
    last.exec();
    // Example: start day the 3rd, last claimed day the 5th, today the 8th. from becomes the 6th,
    // giving the 6th, 7th and 8th. When today is claimed already, from is tomorrow and the list is
    // empty.
    QDate from = o.startDay.isValid() ? o.startDay : today;
    if (last.next() && !last.isNull(QStringLiteral("LAST")))
        from = qMax(from, last.date(QStringLiteral("LAST")).addDays(1));
    for (QDate d = from; d <= today; d = d.addDays(1))
        days << d;
    return days;
}

std::optional<ClaimedDay> claimDay(Session& session, const QDate& day, int overdueDays)
{
    ClaimedDay claimed;
    claimed.day = day;
    Selection selection;
    selection.kind = MailKind::Overdue;
    selection.overdueDays = overdueDays;
    {
        db::Transaction tx(session.db);
        try {
            // The day row is inserted first, so a second counter blocks here until the first
            // commits and then fails as a duplicate.
            db::Query(session.db, QStringLiteral("INSERT INTO NOTICEDAYS (RUNDAY, CLAIMED) VALUES (:d, :now)"))
                .bind(QStringLiteral("d"), day)
                .bind(QStringLiteral("now"), session.now())
                .exec();
        } catch (const db::Error& e) {
            if (!isDuplicate(e))
                throw;
            // Returns before the commit, so no NOTICESENT rows are written for a day claimed
            // elsewhere.
            return std::nullopt; // another counter sends this day
        }
        claimed.members = withAddress(selectMembers(session.db, selection, day));
        db::Query row(session.db, QStringLiteral("INSERT INTO NOTICESENT (RUNDAY, SUBSID, MEMBERID, NAME, ADDRESS, "
                                                 "RESULT, SHOWN) VALUES (:d, :s, :id, :name, :address, :result, 1)"));
        // The member ID is cut to 60 characters and the name and address to 100. The address is
        // trimmed the same way recordResults trims it when matching failures.
        for (const Member& m : std::as_const(claimed.members))
            row.bind(QStringLiteral("d"), day)
                .bind(QStringLiteral("s"), m.subsId)
                .bind(QStringLiteral("id"), m.id.left(60))
                .bind(QStringLiteral("name"), m.name.left(100))
                .bind(QStringLiteral("address"), m.email.trimmed().left(100))
                .bind(QStringLiteral("result"), kNoticeSending)
                .exec();
        tx.commit();
    }
    // The messages as the mailing list would have composed them that day.
    Session onThatDay = session;
    const FixedClock clock(wallTime(day, session.now().time()));
    onThatDay.clock = &clock;
    // Every recipient is ticked, as if all were left checked in the mailing list.
    claimed.mails = composeMails(onThatDay, selection, claimed.members, QList<bool>(claimed.members.size(), true));
    return claimed;
}

void recordResults(const db::Database& db, const ClaimedDay& claimed, const MailRunResult& result)
{
    db::Transaction tx(db);
    db::Query u(db, QStringLiteral("UPDATE NOTICESENT SET RESULT = :result, SHOWN = :shown "
                                   "WHERE RUNDAY = :d AND SUBSID = :s"));
    for (const Member& m : claimed.members) {
        QString text = kNoticeSent;
        // A log-on failure marks every recipient as not sent, with the same reason.
        if (result.logOnFailed) {
            text = QStringLiteral("Not sent: ") + result.logOnReason;
        } else {
            // Failures are matched by trimmed address. When two members share an address, both get
            // the reason, and the last match wins.
            for (const MailFailure& f : result.failed)
                if (f.address == m.email.trimmed())
                    text = QStringLiteral("Not sent: ") + f.reason;
        }
        // SHOWN is 1 only for "Sent", so each failure stays pending until takeUnshownFailures
        // reports it.
        u.bind(QStringLiteral("result"), text.left(300))
            .bind(QStringLiteral("shown"), text == kNoticeSent ? 1 : 0)
            .bind(QStringLiteral("d"), claimed.day)
            .bind(QStringLiteral("s"), m.subsId)
            .exec();
    }
    tx.commit();
}

ScheduledRun runScheduledNotices(Session& session, const MailServer& server)
{
    ScheduledRun run;
    const NoticeOptions o = loadNoticeOptions(session.db);
    const MailIdentity id = loadMailIdentity(session.db);
    for (const QDate& day : daysToSend(session.db, session.today())) {
        const std::optional<ClaimedDay> claimed = claimDay(session, day, o.days);
        if (!claimed)
            continue;
        ++run.days;
        MailRunResult r;
        // A day with no messages skips sendMails and records the default result.
        if (!claimed->mails.isEmpty())
            r = sendMails(server, id.address, claimed->mails, {});
        recordResults(session.db, *claimed, r);
        // When the log-on failed, every recipient of the day counts as failed, not just the listed
        // failures.
        const int failed = r.logOnFailed ? int(claimed->members.size()) : int(r.failed.size());
        run.sent += r.sent;
        run.failed += failed;
        qInfo().noquote() << "Scheduled overdue notices for" << day.toString(Qt::ISODate) << ":" << r.sent << "sent,"
                          << failed << "not sent";
    }
    return run;
}

std::optional<QString> takeUnshownFailures(const db::Database& db)
{
    // Reading and marking share one transaction, so the failures returned are the ones marked
    // shown. The query is closed before the update.
    db::Transaction tx(db);
    db::Query q(db, QStringLiteral("SELECT RUNDAY, NAME, ADDRESS, RESULT FROM NOTICESENT WHERE SHOWN = 0 "
                                   "ORDER BY RUNDAY, SUBSID"));
    q.exec();
    QStringList lines;
    while (q.next())
        lines << QStringLiteral("%1  %2 <%3>: %4")
                     .arg(QLocale().toString(q.date(QStringLiteral("RUNDAY")), QLocale::ShortFormat),
                          q.text(QStringLiteral("NAME")), q.text(QStringLiteral("ADDRESS")),
                          q.text(QStringLiteral("RESULT")));
    q.close();
    if (lines.isEmpty())
        return std::nullopt;
    // Marks every unshown row, including any that arrived after the select inside this
    // transaction.
    db::Query(db, QStringLiteral("UPDATE NOTICESENT SET SHOWN = 1 WHERE SHOWN = 0")).exec();
    tx.commit();
    return QStringLiteral("Some scheduled overdue notices could not be sent:\n") + lines.join(QLatin1Char('\n'));
}

QList<SentNotice> sentNotices(const db::Database& db, int limit)
{
    db::Query q(db, QStringLiteral("SELECT FIRST %1 RUNDAY, MEMBERID, NAME, ADDRESS, RESULT FROM NOTICESENT "
                                   "ORDER BY RUNDAY DESC, SUBSID")
                        .arg(qMax(1, limit)));
    q.exec();
    QList<SentNotice> out;
    while (q.next())
        out << SentNotice{q.date(QStringLiteral("RUNDAY")), q.text(QStringLiteral("MEMBERID")), q.text(QStringLiteral("NAME")),
                          q.text(QStringLiteral("ADDRESS")), q.text(QStringLiteral("RESULT"))};
    return out;
}

} // namespace rk::mail
