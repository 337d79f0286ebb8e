#pragma once
// A small store for the account tests: the clock on Monday 2026-01-05,
// the taxes named "GST" and "PST", member 7 ("M7", Ann Lee) and member 8
// ("M8"), each with a balance of 0 and no entries.

#include "db/query.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <ostream>

namespace money {
// Failures show amounts as text.
inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.toDecimalText().toStdString(); }
} // namespace money

namespace rk::test {

inline money::Currency cur(const char* text) { return money::Currency::fromDecimalText(QString::fromLatin1(text)); }

class AccountStore {
public:
    AccountStore()
    {
        store.clock().set(QDate(2026, 1, 5), QTime(12, 0));
        store.exec(QStringLiteral("UPDATE CLOSDAYS SET TAX1 = 'GST', TAX2 = 'PST'"));
        store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, ACCBAL) "
                                  "VALUES (7, 'M7', 'Ann', 'Lee', 0)"));
        store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, ACCBAL) VALUES (8, 'M8', 0)"));
    }

    // An entry written as another part of the program (or an older one)
    // left it; its key.
    int addEntry(int subsId, int type, const char* item, const char* amount, const char* tax1 = "0",
                 const char* tax2 = "0", const char* date = "2026-01-02")
    {
        db::Query q(store.db(), QStringLiteral("INSERT INTO ACCOUNTS (SUBSID, ITEM, TYPE, AMOUNT, TAX1, TAX2, TDATE) "
                                               "VALUES (:s, :i, :t, :a, :t1, :t2, :d) RETURNING ACCID"));
        q.bind(QStringLiteral("s"), subsId)
            .bind(QStringLiteral("i"), QString::fromLatin1(item))
            .bind(QStringLiteral("t"), type)
            .bind(QStringLiteral("a"), cur(amount))
            .bind(QStringLiteral("t1"), cur(tax1))
            .bind(QStringLiteral("t2"), cur(tax2))
            .bind(QStringLiteral("d"), QDate::fromString(QString::fromLatin1(date), Qt::ISODate))
            .exec();
        q.next();
        return q.toInt(QStringLiteral("ACCID"));
    }

    money::Currency accbal(int subsId = 7) const
    {
        return db::moneyFromVariant(store.scalar(QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = %1")
                                                     .arg(subsId)));
    }
    int count(const QString& sql) const { return store.scalar(sql).toInt(); }

    TestStore store;
};

} // namespace rk::test
