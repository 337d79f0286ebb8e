/*
 * Inserts one TRANS row from a TransHeader and returns the key the database hands back through
 * RETURNING. onAccount is split by its sign: 5.00 goes to CREDIT with DEBIT at zero, and -5.00
 * goes to DEBIT, still negative, with CREDIT at zero. A zero balance writes zero to both columns.
 */
#include "desk/basket/transheader.h"

#include "db/error.h"
#include "db/query.h"

namespace rk::basket {

qint64 insertTransHeader(const db::Database& db, const TransHeader& h)
{
    const money::Currency zero;
    db::Query q(db, QStringLiteral(
                        "INSERT INTO TRANS (SUBSID, TDATE, WID, TAX1, TAX2, SUBTOTAL, TOTAL, TRANSTYPE, CASH, CCARD, "
                        "CHECKS, OTHER, TENDERED, CHANGE, POINTS, CREDIT, DEBIT, PREPAIDUSED) VALUES (:subs, :tdate, :wid, "
                        ":tax1, :tax2, :sub, :total, :type, :cash, :ccard, :checks, :other, :tendered, :change, "
                        ":points, :credit, :debit, :used) RETURNING TRANSID"));
    q.bind(QStringLiteral("subs"), h.subsId)
        .bind(QStringLiteral("tdate"), h.date)
        .bind(QStringLiteral("wid"), h.workerId)
        .bind(QStringLiteral("tax1"), h.tax1)
        .bind(QStringLiteral("tax2"), h.tax2)
        .bind(QStringLiteral("sub"), h.subtotal)
        .bind(QStringLiteral("total"), h.total)
        .bind(QStringLiteral("type"), int(h.type))
        .bind(QStringLiteral("cash"), h.cash)
        .bind(QStringLiteral("ccard"), h.creditCard)
        .bind(QStringLiteral("checks"), h.debitCard)
        .bind(QStringLiteral("other"), h.other)
        .bind(QStringLiteral("tendered"), h.tendered)
        .bind(QStringLiteral("change"), h.change)
        .bind(QStringLiteral("points"), h.points)
        .bind(QStringLiteral("used"), h.prepaidUsed)
        .bind(QStringLiteral("credit"), h.onAccount > zero ? h.onAccount : zero)
        .bind(QStringLiteral("debit"), h.onAccount < zero ? h.onAccount : zero)
        .exec();
    // If no row comes back, a db::Error is thrown instead of returning a key, so the caller's
    // transaction is abandoned.
    if (!q.next())
        throw db::Error(QStringLiteral("The transaction number was not returned."));
    return q.toInt64(QStringLiteral("TRANSID"));
}

} // namespace rk::basket
