#include "catalogue/members/memberstanding.h"

#include "db/query.h"

namespace rk::catalogue {

MemberStanding memberStanding(const db::Database& db, int subsid, const QDateTime& now)
{
    MemberStanding s;
    // The member's transactions by SUBSID, then their lines by TRANSID,
    // both from indexes however long the store's history is. "+ 0" keeps
    // the optimizer from turning the join round (FILMLOG read whole, TRANS
    // by key), which it does when the index statistics are those of the
    // empty store the indexes were created in.
    db::Query counts(db, QStringLiteral(
                             "SELECT COUNT(*) AS CUR, "
                             "COALESCE(SUM(CASE WHEN FILMLOG.DUEDATE <= :now THEN 1 ELSE 0 END), 0) AS DUE "
                             "FROM TRANS JOIN FILMLOG ON FILMLOG.TRANSID = TRANS.TRANSID + 0 "
                             "WHERE TRANS.SUBSID = :s AND FILMLOG.RETURNED = 0"));
    counts.bind(QStringLiteral("now"), now).bind(QStringLiteral("s"), subsid).exec();
    if (counts.next()) {
        s.currentRentals = counts.toInt(QStringLiteral("CUR"));
        s.dueRentals = counts.toInt(QStringLiteral("DUE"));
    }
    db::Query bal(db, QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = :s"));
    bal.bind(QStringLiteral("s"), subsid).exec();
    if (bal.next())
        s.balance = bal.money(QStringLiteral("ACCBAL"));
    return s;
}

} // namespace rk::catalogue
