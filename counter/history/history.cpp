/*
 * Reads rental history from the transaction, rental log, inventory and member tables, one query
 * per list. memberHistory starts from a member's transactions and gives one row per logged copy,
 * with its reference, title and whether it came back. itemHistory starts from one copy's log
 * entries and gives the renting member's id, name and phone, newest first. Each returns plain rows
 * and leaves any display to its caller.
 */
#include "counter/history/history.h"

#include "db/query.h"

namespace rk::history {

QList<MemberHistoryRow> memberHistory(const db::Database& db, int subsId)
{
    // The joins are inner, so a log line whose copy is no longer in INVENTORY is left out. Rows
    // keep the order of transaction, then log line.
    db::Query q(db, QStringLiteral("SELECT T.TRANSID, T.TDATE, I.REF, I.TITLE, F.RETURNED FROM TRANS T "
                                   "JOIN FILMLOG F ON F.TRANSID = T.TRANSID "
                                   "JOIN INVENTORY I ON I.FILMID = F.FILMID "
                                   "WHERE T.SUBSID = :id ORDER BY T.TRANSID, F.LOGID"));
    q.bind(QStringLiteral("id"), subsId).exec();
    QList<MemberHistoryRow> rows;
    while (q.next())
        rows << MemberHistoryRow{q.toInt64(QStringLiteral("TRANSID")), q.date(QStringLiteral("TDATE")),
                                 q.text(QStringLiteral("REF")), q.text(QStringLiteral("TITLE")),
                                 q.toInt(QStringLiteral("RETURNED")) == 1 ? QStringLiteral("Yes")
                                                                          : QStringLiteral("No")};
    return rows;
}

QList<ItemHistoryRow> itemHistory(const db::Database& db, int filmId)
{
    // The inner join on SUBSCRIBERS drops rentals by members no longer in the store. Rentals on
    // the same date are ordered newest transaction first.
    db::Query q(db, QStringLiteral("SELECT S.ID, S.TEL, S.FIRSTNAME || ' ' || S.LASTNAME AS NAME, T.TDATE "
                                   "FROM FILMLOG F JOIN TRANS T ON T.TRANSID = F.TRANSID "
                                   "JOIN SUBSCRIBERS S ON S.SUBSID = T.SUBSID "
                                   "WHERE F.FILMID = :filmid ORDER BY T.TDATE DESC, T.TRANSID DESC"));
    q.bind(QStringLiteral("filmid"), filmId).exec();
    QList<ItemHistoryRow> rows;
    while (q.next())
        rows << ItemHistoryRow{q.date(QStringLiteral("TDATE")), q.text(QStringLiteral("ID")),
                               q.text(QStringLiteral("NAME")), q.text(QStringLiteral("TEL"))};
    return rows;
}

} // namespace rk::history
