/*
 * Test base for the report tests: the constructor sets a US English default locale and fixes the
 * session clock. It also inserts two media categories and three members with negative, positive
 * and zero balances. item(), trans() and line() add inventory, transactions and rental lines
 * through bound queries, and the tests call them in that order, since lines point at both.
 * column() and headerText() flatten a Report's rows and group headers into strings for comparison.
 */
#pragma once
// A small fixed store for the report tests: two categories, three members
// (one in debt by 0.40, one in credit, one at 0), and rental lines around
// "now", Monday 5 January 2026 at noon, in the US locale.

#include "db/query.h"
#include "reports/report.h"
#include "testsupport/teststore.h"

#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>

namespace rk::test {

class ReportStore : public ::testing::Test {
protected:
    ReportStore()
    {
        // The US locale fixes the text the tests compare, such as "1,234.50" and "1/5/26".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The session's today and now come from this clock, so lateness and "today" lists are
        // measured from it.
        store.clock().set(QDate(2026, 1, 5), QTime(12, 0));
        exec("INSERT INTO MEDIACATEGORY (CATID, NAME) VALUES (3, 'New')");
        exec("INSERT INTO MEDIACATEGORY (CATID, NAME) VALUES (4, 'Classic')");
        exec("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, TEL, ADDRESS, ACCBAL) "
             "VALUES (7, 'M7', 'Ann', 'Lee', '555-0107', '1 Elm St', -0.40)");
        exec("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, TEL, ADDRESS, ACCBAL) "
             "VALUES (8, 'M8', 'Bob', 'Ray', '555-0108', '2 Oak St', 12.50)");
        exec("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, TEL, ADDRESS, ACCBAL) "
             "VALUES (9, 'M9', 'Cid', 'Moe', '555-0109', '3 Ash St', 0)");
    }
    // m_locale is built before the constructor body runs, so it holds the default from before the
    // US locale was set; that default is restored here.
    ~ReportStore() override { QLocale::setDefault(m_locale); }

    void exec(const char* sql) const { store.exec(QString::fromUtf8(sql)); }

    // Every item is stored as out at the same shelf with the same last-rented date. The genre
    // defaults to an empty string.
    void item(int filmId, const QString& ref, const QString& title, int catId, const QString& genre = {})
    {
        db::Query(store.db(), QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE, CATID, GENRE, LOCATION, "
                                             "LASTRENTED, AVAIL) VALUES (:f, :r, :t, :c, :g, 'Shelf A', :l, 'Out')"))
            .bind(QStringLiteral("f"), filmId)
            .bind(QStringLiteral("r"), ref)
            .bind(QStringLiteral("t"), title)
            .bind(QStringLiteral("c"), catId)
            .bind(QStringLiteral("g"), genre)
            .bind(QStringLiteral("l"), QDate(2026, 1, 2))
            .exec();
    }

    // Writes only TOTAL among the money columns, parsed from decimal text, with transaction type
    // 1.
    void trans(int transId, int subsId, const QDate& date, const char* total = "0")
    {
        db::Query(store.db(), QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, TRANSTYPE, TOTAL) "
                                             "VALUES (:t, :s, :d, 1, :total)"))
            .bind(QStringLiteral("t"), transId)
            .bind(QStringLiteral("s"), subsId)
            .bind(QStringLiteral("d"), date)
            .bind(QStringLiteral("total"), money::Currency::fromDecimalText(QString::fromLatin1(total)))
            .exec();
    }

    // LOGID comes from a per-fixture counter, so lines get ids 1, 2, 3… in the order they are
    // added.
    void line(int transId, int filmId, const QDateTime& due, bool returned = false)
    {
        db::Query(store.db(), QStringLiteral("INSERT INTO FILMLOG (LOGID, TRANSID, FILMID, RETURNED, DUEDATE) "
                                             "VALUES (:l, :t, :f, :r, :d)"))
            .bind(QStringLiteral("l"), ++m_logId)
            .bind(QStringLiteral("t"), transId)
            .bind(QStringLiteral("f"), filmId)
            .bind(QStringLiteral("r"), returned)
            .bind(QStringLiteral("d"), due)
            .exec();
    }

    // The first cell (or another column) of every row, in order.
    static QStringList column(const reports::Report& r, int index = 0)
    {
        // A missing cell gives an empty string through value(), not an out-of-range access.
        QStringList out;
        for (const reports::Group& g : r.groups)
            for (const QStringList& row : g.rows)
                out << row.value(index);
        return out;
    }

public:
    static QString headerText(const reports::Group& g)
    {
        // Joins the header texts with single spaces, e.g. "Name: Classic".
        QStringList parts;
        for (const reports::Placed& p : g.header)
            parts << p.text;
        return parts.join(QLatin1Char(' '));
    }

protected:
    TestStore store;

private:
    QLocale m_locale;
    int m_logId = 0;
};

} // namespace rk::test
