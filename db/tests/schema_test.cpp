// A fresh store: every table, column type, generator, trigger, index and
// seed row; money and date-times survive the round trip.

#include "db/query.h"
#include "db/schema.h"
#include "testsupport/teststore.h"

#include <QSet>
#include <limits>
#include <gtest/gtest.h>

using rk::test::TestStore;

namespace {

// Column name -> Firebird type text ("VARCHAR(60)", "NUMERIC(18,4)", ...).
QMap<QString, QString> columnsOf(const db::Database& db, const QString& table)
{
    // Reads every column of the table from the Firebird system tables, joining each relation field
    // to its field source for type code, sub-type, precision, scale and character length. The name
    // is trimmed in SQL because these system columns are blank-padded. The table name must be
    // given as stored, usually upper case, since the match is exact.
    db::Query q(db, QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME) AS NAME, F.RDB$FIELD_TYPE AS T, F.RDB$FIELD_SUB_TYPE AS ST, "
        "F.RDB$FIELD_PRECISION AS P, F.RDB$FIELD_SCALE AS S, F.RDB$CHARACTER_LENGTH AS L "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = :t"));
    q.bind(QStringLiteral("t"), table).exec();
    QMap<QString, QString> out;
    while (q.next()) {
        // SMALLINT and INTEGER (codes 7 and 8) with a negative scale are exact numerics stored in
        // that width. For example, precision 4 with scale -2 reads back as NUMERIC(4,2).
        const int t = q.toInt(QStringLiteral("T"));
        QString type;
        switch (t) {
        case 7: type = q.toInt(QStringLiteral("S")) < 0 ? QStringLiteral("NUMERIC(%1,%2)").arg(q.toInt(QStringLiteral("P"))).arg(-q.toInt(QStringLiteral("S"))) : QStringLiteral("SMALLINT"); break;
        case 8: type = q.toInt(QStringLiteral("S")) < 0 ? QStringLiteral("NUMERIC(%1,%2)").arg(q.toInt(QStringLiteral("P"))).arg(-q.toInt(QStringLiteral("S"))) : QStringLiteral("INTEGER"); break;
        // Code 16 is always spelled as NUMERIC with the scale negated, so a column with precision
        // 18 and scale -4 becomes NUMERIC(18,4); this helper has no plain BIGINT spelling.
        case 16: type = QStringLiteral("NUMERIC(%1,%2)").arg(q.toInt(QStringLiteral("P"))).arg(-q.toInt(QStringLiteral("S"))); break;
        case 27: type = QStringLiteral("DOUBLE PRECISION"); break;
        case 12: type = QStringLiteral("DATE"); break;
        case 13: type = QStringLiteral("TIME"); break;
        case 35: type = QStringLiteral("TIMESTAMP"); break;
        // VARCHAR uses the character length rather than the byte length, so the declared size
        // shows whatever the character set.
        case 37: type = QStringLiteral("VARCHAR(%1)").arg(q.toInt(QStringLiteral("L"))); break;
        case 261: type = QStringLiteral("BLOB TEXT"); break;
        // Any other code is kept as TYPE plus the number, so a mismatch shows the raw code in the
        // failure message.
        default: type = QStringLiteral("TYPE%1").arg(t);
        }
        // Keyed by the trimmed name, so quoted names such as "EXPIRY DATE" keep their inner space
        // and match the expectation table.
        out.insert(q.text(QStringLiteral("NAME")), type);
    }
    return out;
}

// Runs a one-column query and collects the trimmed first column of every row as a set, so padding
// in system name columns doesn't break contains() lookups. Row order and duplicates are lost.
QSet<QString> names(const db::Database& db, const QString& sql)
{
    db::Query q(db, sql);
    q.exec();
    QSet<QString> out;
    while (q.next())
        out.insert(q.value(0).toString().trimmed());
    return out;
}

} // namespace

// Checks a sample of columns across the tables for exact type text, then whole-table column
// counts, so an added or lost column shows up even where no sample names it.
TEST(Schema, TablesAndColumnTypes)
{
    TestStore store;
    const auto db = store.db();

    struct Expect { const char* table; const char* column; const char* type; };
    const Expect expected[] = {
        {"SUBSCRIBERS", "ID", "VARCHAR(60)"},          {"SUBSCRIBERS", "EXPIRY DATE", "DATE"},
        {"SUBSCRIBERS", "CREDIT CARD", "VARCHAR(50)"}, {"SUBSCRIBERS", "ACCBAL", "NUMERIC(18,4)"},
        {"SUBSCRIBERS", "PICFILE", "VARCHAR(250)"},    {"SUBSCRIBERS", "DAT4", "VARCHAR(100)"},
        {"INVENTORY", "REF", "VARCHAR(60)"},           {"INVENTORY", "GROUP", "VARCHAR(40)"},
        {"INVENTORY", "FORMAT", "SMALLINT"},           {"INVENTORY", "SELLPRICE", "NUMERIC(18,4)"},
        {"INVENTORY", "AVAIL", "VARCHAR(200)"},        {"MEDIACATEGORY", "DAY7", "NUMERIC(18,4)"},
        {"MEDIACATEGORY", "DEFAULTT", "INTEGER"},      {"PRODUCTS", "STOCKLEVEL", "SMALLINT"},
        {"TRANS", "TENDERED", "NUMERIC(18,4)"},        {"TRANS", "POINTS", "INTEGER"},
        {"FILMLOG", "DUEDATE", "TIMESTAMP"},           {"FILMLOG", "TEST", "DATE"},
        {"SALES", "PRODUCT", "VARCHAR(100)"},          {"ACCOUNTS", "TYPE", "SMALLINT"},
        {"RESERVATIONS", "DUEDATE", "DATE"},           {"POINTS", "PTS", "INTEGER"},
        {"PREPAID", "AMOUNT", "NUMERIC(18,4)"},        {"RENEWALS", "NEWDUE", "TIMESTAMP"},
        {"DELTRANS", "DWID", "INTEGER"},               {"DELDETAIL", "RENTALSALE", "SMALLINT"},
        {"CLOSDAYS", "START", "VARCHAR(10)"},          {"CLOSDAYS", "RETSUN", "TIME"},
        {"PDATA", "DRWCONTSTR", "VARCHAR(30)"},        {"PDATA", "PASS", "VARCHAR(600)"},
        {"OFFERS", "OFFER6THUR", "SMALLINT"},          {"OFFERS", "OFFER2AMOUNT", "NUMERIC(18,4)"},
        {"SETUP", "STR", "VARCHAR(100)"},              {"MAIL", "INTRODUCTION", "BLOB TEXT"},
        {"BARCODE", "YPOS", "DOUBLE PRECISION"},       {"IMPTEMP", "40", "VARCHAR(250)"},
        {"WORKERS", "PASSWORD", "VARCHAR(255)"},       {"WORKERS", "VOIDTRANS", "SMALLINT"},
        {"BARCODE", "LABELHEIGHT", "DOUBLE PRECISION"},
    };
    // Each table is read afresh per entry. An empty map means the table is missing, which is fatal
    // through ASSERT, while an absent column reads as an empty QString and fails only that EXPECT.
    for (const Expect& e : expected) {
        const auto cols = columnsOf(db, QString::fromLatin1(e.table));
        ASSERT_FALSE(cols.isEmpty()) << e.table;
        EXPECT_EQ(cols.value(QString::fromLatin1(e.column)).toStdString(), e.type) << e.table << "." << e.column;
    }
    // IMPTEMP's columns are named by number, so the sample checks only "40" and the count confirms
    // none is missing.
    EXPECT_EQ(columnsOf(db, QStringLiteral("IMPTEMP")).size(), 40);
    EXPECT_EQ(columnsOf(db, QStringLiteral("INVENTORY")).size(), 25);
    EXPECT_EQ(columnsOf(db, QStringLiteral("SUBSCRIBERS")).size(), 26);
    EXPECT_EQ(columnsOf(db, QStringLiteral("OFFERS")).size(), 30);
    EXPECT_EQ(columnsOf(db, QStringLiteral("PDATA")).size(), 28);
}

TEST(Schema, GeneratorsTriggersIndexesAndDomain)
{
    TestStore store;
    const auto db = store.db();
    // Generators and triggers are filtered with COALESCE on the system flag, so user objects whose
    // flag is null still count.
    const auto gens = names(db, QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG,0) = 0"));
    for (const char* g : {"GEN_WORKERS_ID", "GEN_SUBSCRIBERS_ID", "GEN_INVENTORY_ID", "GEN_PRODUCTS_ID",
                          "GEN_MEDIACATEGORY_ID", "GEN_TRANS_ID", "GEN_ACCOUNTS_ID", "GEN_RESERVATIONS_ID",
                          "GEN_RENEWALS_ID", "GEN_PREPAID_ID", "GEN_DELTRANS_ID", "GEN_DELDETAIL_ID",
                          "GEN_FILMLOG_ID", "GEN_SALES_ID"})
        EXPECT_TRUE(gens.contains(QString::fromLatin1(g))) << g;

    const auto triggers = names(db, QStringLiteral("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG,0) = 0"));
    for (const char* t : {"TRANS_BI", "ACCOUNTS_BI", "FILMLOG_BI", "SALES_BI", "PREPAID_BI", "DELTRANS_BI", "DELDETAIL_BI"})
        EXPECT_TRUE(triggers.contains(QString::fromLatin1(t))) << t;

    // Index names are read without a system filter; only the presence of each lookup index is
    // required, so extra indexes do no harm.
    const auto indexes = names(db, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES"));
    for (const auto& ix : db::lookupIndexes())
        EXPECT_TRUE(indexes.contains(QString::fromLatin1(ix.name))) << ix.name;

    // Triggers fill the keys the program leaves null.
    store.exec(QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, RETURNED) VALUES (1, 1, 0)"));
    store.exec(QStringLiteral("INSERT INTO ACCOUNTS (SUBSID, ITEM, AMOUNT) VALUES (1, 'CREDIT', 1)"));
    // The inserts leave LOGID and ACCID null for the triggers to fill; on a fresh store the first
    // generated key in each is 1.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT LOGID FROM FILMLOG")).toInt(), 1);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT ACCID FROM ACCOUNTS")).toInt(), 1);

    // The D_BOOL domain refuses anything but 0 and 1.
    EXPECT_THROW(store.exec(QStringLiteral("INSERT INTO DELDETAIL (RENTALSALE) VALUES (2)")), db::Error);
    // Leaving RENTALSALE out takes the domain's default, read back as 0, so the row is accepted
    // despite the NOT NULL domain.
    store.exec(QStringLiteral("INSERT INTO DELDETAIL (TTYPE) VALUES (1)"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT RENTALSALE FROM DELDETAIL")).toInt(), 0);
}

// Reads what a fresh store is seeded with: one admin worker with every permission flag set, ten
// SETUP rows, and single rows in CLOSDAYS and PDATA. It also expects four MAIL rows keyed 1 to 4
// and five BARCODE rows.
TEST(Schema, SeedRows)
{
    TestStore store;
    db::Query w(store.db(), QStringLiteral("SELECT * FROM WORKERS"));
    w.exec();
    ASSERT_TRUE(w.next());
    EXPECT_EQ(w.toInt(QStringLiteral("WID")), 1);
    EXPECT_EQ(w.text(QStringLiteral("ID")), QStringLiteral("Admin"));
    EXPECT_EQ(w.text(QStringLiteral("PASSWORD")), QString());
    for (const char* r : {"REPORTS", "PROGOPTIONS", "MODUSERS", "RENT", "ITEMS", "ACCOUNTS", "RENTALS", "MEMBERS",
                          "PRODUCTS", "VOIDTRANS"})
        EXPECT_EQ(w.toInt(QString::fromLatin1(r)), 1) << r;
    // Exactly one worker is seeded.
    EXPECT_FALSE(w.next());

    db::Query s(store.db(), QStringLiteral("SELECT SID, STR, INTT FROM SETUP"));
    s.exec();
    const char* strs[] = {"Store name not set", "add1", "add2", "add3", "add4", "not set", "", "", "", ""};
    // SETUP is read without ORDER BY, so the test relies on rows coming back in the order they
    // were stored.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(s.next());
        EXPECT_EQ(s.toInt(QStringLiteral("SID")), i + 1); // stored in row order
        EXPECT_EQ(s.text(QStringLiteral("STR")), QString::fromLatin1(strs[i]));
    }
    EXPECT_FALSE(s.next());

    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM CLOSDAYS")).toInt(), 1);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT RETWED FROM CLOSDAYS")).toTime(), QTime(23, 0));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM PDATA")).toInt(), 1);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT OFFER1DAYS + OFFER2DAYS + OFFER3X + OFFER4ACTIVE FROM OFFERS")).toInt(), 0);
    // LIST over an ordered derived table joins the keys with commas, so the text requires exactly
    // keys 1 to 4.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT LIST(MID) FROM (SELECT MID FROM MAIL ORDER BY MID)")).toString(), QStringLiteral("1,2,3,4"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM BARCODE")).toInt(), 5);
    // The workers generator stands at the seeded WID, so a generated worker key continues after
    // the admin row.
    EXPECT_EQ(db::currentKey(store.db(), QStringLiteral("GEN_WORKERS_ID")), 1);
}

// Writes 418 amounts, 18 chosen and 400 pseudo-random, as Currency units and reads them back.
// Every unit must match exactly, including the qint64 extremes.
TEST(Schema, MoneyRoundTripsExactly)
{
    TestStore store;
    const auto db = store.db();
    // Cents, odd units, negatives, and large amounts up to 10^11.
    QList<qint64> units = {0, 1, -1, 5, 9999, 10000, 12345, -39900, 43192, 2900, 123456789, -987654321,
                           999999999999999LL, -999999999999999LL, 100000000000000LL,
                           9876543210987654LL, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    // A fixed seed for the xorshift steps makes the 400 values the same on every run, so a failing
    // row number can be reproduced.
    quint64 x = 88172645463325252ull;
    for (int i = 0; i < 400; ++i) {
        x ^= x << 13; x ^= x >> 7; x ^= x << 17;
        // Each value is cut below 10^15 and then shifted right by 0 to 39 bits as i cycles, so
        // magnitudes range from fifteen digits down to zero. Odd i are negated; for example, i = 3
        // shifts by 3 and stores the negative.
        const qint64 magnitude = qint64(x % 1000000000000000ull) >> (i % 40);
        units << ((i % 2) ? -magnitude : magnitude);
    }
    {
        // All inserts run in one transaction committed at the end. ACCID is given explicitly from
        // 1, so the ordered read lines row n up with units[n].
        db::Transaction tx(db);
        for (int i = 0; i < units.size(); ++i)
            db::Query(db, QStringLiteral("INSERT INTO ACCOUNTS (ACCID, AMOUNT) VALUES (:id, :amount)"))
                .bind(QStringLiteral("id"), i + 1)
                .bind(QStringLiteral("amount"), money::Currency::fromUnits(units[i]))
                .exec();
        tx.commit();
    }
    db::Query q(db, QStringLiteral("SELECT ACCID, AMOUNT FROM ACCOUNTS ORDER BY ACCID"));
    q.exec();
    int n = 0;
    while (q.next()) {
        // Comparison is on raw units, not formatted text, so any rounding in binding or reading
        // shows here.
        EXPECT_EQ(q.money(QStringLiteral("AMOUNT")).units(), units[n]) << "row " << n;
        ++n;
    }
    // The count catches rows lost without an exception.
    EXPECT_EQ(n, units.size());
}

// Sets TZ to a zone with a spring-forward hour and stores a wall time inside the missing hour.
// Both the column's text and the QDateTime read back must equal what was written.
TEST(Schema, WallTimesSurviveADaylightSavingGap)
{
    // 2026-03-29 02:30 does not exist in London; a due moment there must
    // still be stored and read back as written.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/London");
    // tzset makes the C library re-read TZ at once; otherwise the process could keep using the old
    // zone.
    tzset();
    {
        TestStore store;
        const QDateTime due = rk::wallTime(QDate(2026, 3, 29), QTime(2, 30));
        db::Query(store.db(), QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, RETURNED, DUEDATE) VALUES (1, 1, 0, :due)"))
            .bind(QStringLiteral("due"), due)
            .exec();
        db::Query q(store.db(), QStringLiteral("SELECT DUEDATE, CAST(DUEDATE AS VARCHAR(30)) AS T FROM FILMLOG"));
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_FALSE(q.isNull(QStringLiteral("DUEDATE")));
        // The cast shows the stored text, so a value shifted across the gap would fail here even
        // if reading shifted it back.
        EXPECT_TRUE(q.text(QStringLiteral("T")).startsWith(QStringLiteral("2026-03-29 02:30:00")));
        EXPECT_EQ(q.dateTime(QStringLiteral("DUEDATE")), due);
    }
    // TZ is restored, or removed if it was unset before, and tzset applies it, so later tests in
    // the process keep their zone.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}
