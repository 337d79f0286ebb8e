/*
 * Gives each mail test a fresh TestStore with a clock fixed at noon on 5 January 2026, the US
 * English locale, a settings file of its own, and members, titles and rental lines inserted
 * through bound parameters. The constructor's rows are what the tests' expected lists depend on:
 * balances, dates of birth and addresses that are blank, padded or refused. The helpers wrap
 * template saving, the key-file path and pointing PDATA at the test server. The destructor puts
 * back the default locale that the constructor replaced.
 */
#pragma once
// A small store for the mail tests: five members (one without an address,
// one whose address the test server refuses), three titles and rental lines
// around "now", Monday 5 January 2026 at noon, in the US locale; the mail
// password and its key kept beside a settings file of the test's own.

#include "db/query.h"
#include "mail/mailserver.h"
#include "mail/mailtemplates.h"
#include "smtpserver.h"
#include "testsupport/teststore.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace rk::test {

class MailStore : public ::testing::Test {
protected:
    MailStore()
    {
        // The US locale gives dates such as 1/3/26 and balances such as -12.50 in the expected
        // texts.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        store.clock().set(QDate(2026, 1, 5), QTime(12, 0));
        // The key file is named from this path by keyFileFor, so it sits in the test's own
        // directory.
        store.session().settingsFile = store.dir() + QStringLiteral("/config/quorreel.ini");
        member(7, "M7", "Ann", "Lee", "ann@example.com", "-12.50", "1990-01-20");
        member(8, "M8", "Bob", "Ray", "bob@example.com", "3", "1985-02-11");
        // An address of spaces only; withAddress drops it.
        member(9, "M9", "Cid", "Moe", "  ", "-1", "1970-01-02");
        // No date of birth, so no birthday selection finds Dee.
        member(10, "M10", "Dee", "Fox", "refuse.dee@example.com", "-0.40", nullptr);
        // Padded; it is delivered trimmed.
        member(11, "M11", "Eve", "Kim", " eve@example.com ", "0", "2001-07-04");
        item(1, "Vertigo");
        item(2, "Alien");
        item(3, "Brazil");
        trans(100, 7);
        line(100, 1, QDateTime(QDate(2026, 1, 3), QTime(10, 0), Qt::UTC));
        line(100, 2, QDateTime(QDate(2026, 1, 4), QTime(10, 0), Qt::UTC)); // yesterday 10:00
        trans(101, 8);
        line(101, 3, QDateTime(QDate(2026, 1, 4), QTime(10, 0), Qt::UTC));
        trans(102, 11);
        // Returned, so it never counts as overdue even though its due date is past.
        line(102, 3, QDateTime(QDate(2025, 12, 1), QTime(10, 0), Qt::UTC), true); // returned long ago
        // The padded store name and address check that messages trim them.
        store.exec(QStringLiteral("UPDATE PDATA SET TNAME = '  Reel Keeper Vid\u00e9o  ', EMAIL = ' store@example.com '"));
    }
    ~MailStore() override { QLocale::setDefault(m_locale); }

    void member(int subsId, const char* id, const char* first, const char* last, const char* mail, const char* bal,
                const char* dob)
    {
        db::Query q(store.db(), QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, EMAIL, ACCBAL, DOB) "
                                               "VALUES (:s, :id, :f, :l, :m, :b, :dob)"));
        q.bind(QStringLiteral("s"), subsId).bind(QStringLiteral("id"), id).bind(QStringLiteral("f"), first);
        q.bind(QStringLiteral("l"), last).bind(QStringLiteral("m"), mail);
        // The balance is parsed from decimal text, so "-0.40" is stored exactly.
        q.bind(QStringLiteral("b"), money::Currency::fromDecimalText(QString::fromLatin1(bal)));
        if (dob)
            q.bind(QStringLiteral("dob"), QDate::fromString(QString::fromLatin1(dob), Qt::ISODate));
        else
            q.bindNull(QStringLiteral("dob"), QMetaType::QDate);
        q.exec();
    }
    void item(int filmId, const char* title)
    {
        // Every title gets category 1 and is marked 'Out'.
        db::Query(store.db(), QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE, CATID, AVAIL) "
                                             "VALUES (:f, :r, :t, 1, 'Out')"))
            .bind(QStringLiteral("f"), filmId)
            .bind(QStringLiteral("r"), QStringLiteral("R%1").arg(filmId))
            .bind(QStringLiteral("t"), title)
            .exec();
    }
    void trans(int transId, int subsId)
    {
        // Every transaction is dated 1 Jan 2026, with type 1 and a total of 0.
        db::Query(store.db(), QStringLiteral("INSERT INTO TRANS (TRANSID, SUBSID, TDATE, TRANSTYPE, TOTAL) "
                                             "VALUES (:t, :s, :d, 1, 0)"))
            .bind(QStringLiteral("t"), transId)
            .bind(QStringLiteral("s"), subsId)
            .bind(QStringLiteral("d"), QDate(2026, 1, 1))
            .exec();
    }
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
    void setTemplate(mail::MailKind kind, const QString& subject, const QString& intro, const QString& signoff)
    {
        mail::saveTemplate(store.db(), kind, {subject, intro, signoff});
    }
    QString keyFile() { return mail::keyFileFor(store.session().settingsFile); }
    // PDATA pointed at the test server, the password sealed.
    void useServer(const LoopbackSmtp& smtp, const QString& password = LoopbackSmtp::kPassword)
    {
        // The password is sealed with this test's key file before it is posted.
        mail::postMailServer(store.db(), QStringLiteral("127.0.0.1"), smtp.port(), LoopbackSmtp::kUser,
                             mail::sealSecret(password, keyFile()));
    }
    static QStringList ids(const QList<mail::Member>& ms)
    {
        QStringList out;
        for (const mail::Member& m : ms)
            out << m.id;
        return out;
    }

    TestStore store;

private:
    // Default-constructed before the constructor body runs, so it holds the locale in force before
    // setDefault.
    QLocale m_locale;
    int m_logId = 0;
};

} // namespace rk::test
