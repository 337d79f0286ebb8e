#pragma once
// The renewal's tests stand on the rental desk's small store (Monday
// 2026-01-05 at noon, return time 18:00 every day, category 3 at DAY1 3.00
// ... DAY7 9.00, members 7 and 8, copies V1 Alien, V2 Brazil, V3
// Casablanca) with copies put out on rental directly, and a
// RenewalPrompter that answers the "Days" window and the money dialogs
// from queues.

#include "desk/renewal/renewaldesk.h"
#include "desk/rental/tests/rentalfixture.h"

#include <deque>

namespace rk::test {

class ScriptedRenewalPrompter : public Forwarding<renewal::RenewalPrompter> {
public:
    ScriptedRenewalPrompter() : Forwarding<renewal::RenewalPrompter>(money.boxes) {}

    std::optional<int> renewalDays() override
    {
        ++daysWindows;
        if (days.empty()) {
            ADD_FAILURE() << "Unexpected Days window";
            return std::nullopt;
        }
        const std::optional<int> d = days.front();
        days.pop_front();
        return d;
    }
    pricing::PeriodAnswer choosePeriod(const pricing::PeriodOffer& offer) override
    {
        return money.choosePeriod(offer);
    }
    std::optional<payment::PaymentTexts> payment(const payment::PaymentOffer& offer) override
    {
        return money.payment(offer);
    }
    std::optional<payment::ChangeTexts> change(money::Currency due) override { return money.change(due); }

    ScriptedPaymentPrompter money;   // the payment and change answers, and the message boxes
    std::deque<std::optional<int>> days; // "Days" answers; nullopt closes it without OK
    int daysWindows = 0;
};

class RenewalStore : public RentalStore {
public:
    // Copy `filmId` out to `subsId` on a rental of `rented`, due at `due`;
    // the rental line's LOGID.
    int rentOut(int filmId, int subsId, const QDateTime& due, const QDate& rented = QDate(2026, 1, 5))
    {
        const qint64 transId = store.scalar(QStringLiteral("SELECT GEN_ID(GEN_TRANS_ID, 1) FROM RDB$DATABASE"))
                                   .toLongLong();
        db::Query(store.db(), QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, TRANSTYPE) "
                                             "VALUES (:t, :s, :d, 1)"))
            .bind(QStringLiteral("t"), transId)
            .bind(QStringLiteral("s"), subsId)
            .bind(QStringLiteral("d"), rented)
            .exec();
        db::Query line(store.db(), QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, RETURNED, DUEDATE) "
                                                  "VALUES (:t, :f, 0, :due) RETURNING LOGID"));
        line.bind(QStringLiteral("t"), transId)
            .bind(QStringLiteral("f"), filmId)
            .bind(QStringLiteral("due"), due)
            .exec();
        line.next();
        db::Query(store.db(), QStringLiteral("UPDATE INVENTORY SET AVAIL = 'Due: earlier' WHERE FILMID = :f"))
            .bind(QStringLiteral("f"), filmId)
            .exec();
        return line.toInt(QStringLiteral("LOGID"));
    }

    static QDateTime at(int y, int m, int d, int hour = 18) { return wallTime(QDate(y, m, d), QTime(hour, 0)); }
};

} // namespace rk::test
