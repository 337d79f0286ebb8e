// An older store brought up to date in place; a second run changes nothing.

#include "db/connection.h"
#include "db/engine.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/upgrade.h"
#include "db/setuprows.h"
#include "common/settings.h"
#include "testsupport/teststore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The store as an older version left it: no RENEWALS, no return times,
// FILMLOG.DUEDATE a DATE without TEST, no audit tables, no PREPAID.
void buildOldStore(const db::Database& db)
{
    // Creates the older layout that the upgrade must widen and complete. Money is at two decimals,
    // password columns are narrow, IMPTEMP has two columns and only the TRANS generator exists.
    const QStringList ddl = {
        "CREATE DOMAIN D_BOOL AS SMALLINT DEFAULT 0 NOT NULL CHECK (VALUE IN (0,1))",
        "CREATE TABLE WORKERS (WID INTEGER NOT NULL PRIMARY KEY, ID VARCHAR(30), FIRSTNAME VARCHAR(30), LASTNAME VARCHAR(30), PASSWORD VARCHAR(30), REPORTS SMALLINT, PROGOPTIONS SMALLINT, MODUSERS SMALLINT, RENT SMALLINT, ITEMS SMALLINT, ACCOUNTS SMALLINT, RENTALS SMALLINT, MEMBERS SMALLINT, PRODUCTS SMALLINT, VOIDTRANS SMALLINT)",
        "CREATE TABLE SUBSCRIBERS (SUBSID INTEGER NOT NULL PRIMARY KEY, ID VARCHAR(60) NOT NULL, FIRSTNAME VARCHAR(40), LASTNAME VARCHAR(40), PASSWORD VARCHAR(100), \"EXPIRY DATE\" DATE, ACCBAL NUMERIC(15,2), \"CREDIT CARD\" VARCHAR(50))",
        "CREATE TABLE INVENTORY (FILMID INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(150), REF VARCHAR(60) NOT NULL, \"GROUP\" VARCHAR(40), AVAIL VARCHAR(200), DUE DATE)",
        "CREATE TABLE MEDIACATEGORY (CATID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(50))",
        "CREATE TABLE PRODUCTS (PRODID INTEGER NOT NULL PRIMARY KEY, ID VARCHAR(40) NOT NULL, NAME VARCHAR(70) NOT NULL, PRICE NUMERIC(15,2) NOT NULL)",
        "CREATE TABLE TRANS (TRANSID INTEGER NOT NULL PRIMARY KEY, SUBSID INTEGER, TDATE DATE, TOTAL NUMERIC(15,2))",
        "CREATE TABLE FILMLOG (LOGID INTEGER NOT NULL PRIMARY KEY, TRANSID INTEGER, FILMID INTEGER, RETURNED SMALLINT, DUEDATE DATE)",
        "CREATE TABLE SALES (SALESID INTEGER NOT NULL PRIMARY KEY, TRANSREF INTEGER, QTY INTEGER)",
        "CREATE TABLE ACCOUNTS (ACCID INTEGER NOT NULL PRIMARY KEY, SUBSID INTEGER, AMOUNT NUMERIC(15,2), TAX1 DECIMAL(15,2))",
        "CREATE TABLE RESERVATIONS (RESID INTEGER NOT NULL PRIMARY KEY, CUSTID INTEGER, FILMID INTEGER, RENTALDATE DATE)",
        "CREATE TABLE POINTS (SUBSID INTEGER, PTS INTEGER)",
        "CREATE TABLE CLOSDAYS (SUN SMALLINT, MON SMALLINT, \"START\" VARCHAR(10), ENDD VARCHAR(10))",
        "CREATE TABLE PDATA (POLPORTTYPE INTEGER, POLDATA INTEGER NOT NULL, PASS VARCHAR(100))",
        "CREATE TABLE OFFERS (OFFER1DAYS INTEGER NOT NULL)",
        "CREATE TABLE SETUP (SID SMALLINT NOT NULL, STR VARCHAR(100), INTT INTEGER)",
        "CREATE TABLE IMPTEMP (\"1\" VARCHAR(250), \"2\" VARCHAR(250))",
        "CREATE GENERATOR GEN_TRANS_ID",
    };
    // Each statement runs directly and on its own, so every object exists before the rows that use
    // it are inserted.
    for (const QString& s : ddl)
        db::execDirect(db, s);
    // Each table gets data the upgrade must keep; FILMLOG has two rows with plain dates to
    // convert.
    const QStringList rows = {
        "INSERT INTO WORKERS (WID, ID, FIRSTNAME, PASSWORD) VALUES (1, 'Admin', 'Admin', 'secret')",
        "INSERT INTO SUBSCRIBERS (SUBSID, ID, ACCBAL) VALUES (1, 'M1', -2.50)",
        "INSERT INTO INVENTORY (FILMID, TITLE, REF) VALUES (1, 'Old Film', 'R1')",
        "INSERT INTO MEDIACATEGORY (CATID, NAME) VALUES (1, 'Std')",
        "INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE) VALUES (1, 'P1', 'Cola', 1.50)",
        "INSERT INTO TRANS (TRANSID, SUBSID, TDATE, TOTAL) VALUES (1, 1, '2019-05-01', 3.99)",
        "INSERT INTO FILMLOG (LOGID, TRANSID, FILMID, RETURNED, DUEDATE) VALUES (1, 1, 1, 0, '2019-05-03')",
        "INSERT INTO FILMLOG (LOGID, TRANSID, FILMID, RETURNED, DUEDATE) VALUES (2, 1, 1, 1, '2019-12-31')",
        "INSERT INTO SALES (SALESID, TRANSREF, QTY) VALUES (1, 1, 2)",
        "INSERT INTO ACCOUNTS (ACCID, SUBSID, AMOUNT) VALUES (1, 1, 2.50)",
        "INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE) VALUES (1, 1, 1, '2019-06-01')",
        "INSERT INTO POINTS (SUBSID, PTS) VALUES (1, 3)",
        "INSERT INTO CLOSDAYS (SUN, MON, \"START\", ENDD) VALUES (1, 0, 'Fri', 'Mon')",
        "INSERT INTO PDATA (POLPORTTYPE, POLDATA) VALUES (2, 8)",
        "INSERT INTO OFFERS (OFFER1DAYS) VALUES (0)",
        "INSERT INTO SETUP (SID, STR, INTT) VALUES (1, 'Old Store', 8)",
    };
    for (const QString& s : rows)
        db::execDirect(db, s);
}

// Every user relation, field, type, index, trigger and generator, as text.
QString metadata(const db::Database& db)
{
    // Builds one comparable text of the user schema. Each field becomes a line of
    // relation.field:type:scale:length, followed by the names of user indexes, triggers and
    // generators. Every query is ordered, so two calls on an unchanged schema give identical text.
    QStringList out;
    db::Query f(db, QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || "
        "COALESCE(F.RDB$FIELD_SCALE, 0) || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    f.exec();
    while (f.next())
        out << f.value(0).toString();
    for (const char* sql : {"SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 ORDER BY 1",
                            "SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 ORDER BY 1",
                            "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 ORDER BY 1"}) {
        db::Query q(db, QString::fromLatin1(sql));
        q.exec();
        while (q.next())
            out << q.value(0).toString();
    }
    return out.join(QLatin1Char('\n'));
}

// Sets up an embedded engine, a freshly created store at a new path, an open connection to it, and
// the old layout with its rows.
struct OldStore {
    QTemporaryDir dir;
    db::Connection conn{QStringLiteral("old-store")};
    OldStore()
    {
        // The embedded engine is prepared before any create or open, with its runtime files under
        // the system temp folder.
        db::prepareEmbeddedEngine(QDir::tempPath() + QStringLiteral("/reelkeeper-test-runtime"));
        const QString path = rk::test::newStorePath(QStringLiteral("OLD"));
        db::createDatabase(path, QStringLiteral("SYSDBA"), QStringLiteral("plumdrove"));
        db::ConnectionParams p;
        p.databasePath = path;
        conn.open(p);
        buildOldStore(conn.database());
    }
};

} // namespace

// Upgrades the old store and checks that the new tables, triggers and constraints work, that old
// rows and values are kept, and that columns were widened.
TEST(Upgrade, OlderStoreIsBroughtUpToDateKeepingEveryRow)
{
    OldStore old;
    const db::Database db = old.conn.database();

    // upgradeSchema brings the layout up to date; PREPAID comes from the separate ensurePrepaid
    // call that follows it.
    ASSERT_EQ(db::upgradeSchema(db), db::UpgradeResult::Current);
    db::ensurePrepaid(db);

    rk::test::TestStore probe; // only to compare with the types of a current store
    // Reads the first column of the first row, or an empty QVariant when the query returns no row.
    auto scalar = [&](const char* sql) {
        db::Query q(db, QString::fromLatin1(sql));
        q.exec();
        return q.next() ? q.value(0) : QVariant();
    };

    // New tables exist and take rows; triggers fill keys.
    db::execDirect(db, QStringLiteral("INSERT INTO RENEWALS (RENID, FILMID) VALUES (1, 1)"));
    db::execDirect(db, QStringLiteral("INSERT INTO DELTRANS (TRANSID) VALUES (1)"));
    db::execDirect(db, QStringLiteral("INSERT INTO DELDETAIL (DTID) VALUES (1)"));
    db::execDirect(db, QStringLiteral("INSERT INTO PREPAID (PTS) VALUES (5)"));
    EXPECT_EQ(scalar("SELECT DTID FROM DELTRANS").toInt(), 1);
    EXPECT_EQ(scalar("SELECT DDID FROM DELDETAIL").toInt(), 1);
    EXPECT_EQ(scalar("SELECT PREPID FROM PREPAID").toInt(), 1);

    // The till's shifts: one open shift per worker; a closed one stays as it
    // was closed. A void records the cash it paid back.
    db::execDirect(db, QStringLiteral("INSERT INTO TILLSHIFTS (SHIFTID, WID, OPENWID, OPENED, FROMDATE, OPENFLOAT) "
                                      "VALUES (GEN_ID(GEN_TILLSHIFTS_ID, 1), 1, 1, '2026-01-05 09:00', '2026-01-05', 50)"));
    // A second open shift for worker 1 is refused while the first is still open.
    EXPECT_THROW(db::execDirect(db, QStringLiteral("INSERT INTO TILLSHIFTS (SHIFTID, WID, OPENWID, OPENED, FROMDATE) "
                                                   "VALUES (2, 1, 1, '2026-01-05 10:00', '2026-01-05')")),
                 db::Error);
    // Clearing OPENWID and setting CLOSED closes the shift. After that, changing it or deleting
    // any shift is refused.
    db::execDirect(db, QStringLiteral("UPDATE TILLSHIFTS SET OPENWID = NULL, CLOSED = '2026-01-05 17:00' WHERE SHIFTID = 1"));
    EXPECT_THROW(db::execDirect(db, QStringLiteral("UPDATE TILLSHIFTS SET COUNTED = 1 WHERE SHIFTID = 1")), db::Error);
    EXPECT_THROW(db::execDirect(db, QStringLiteral("DELETE FROM TILLSHIFTS")), db::Error);
    EXPECT_EQ(db::moneyFromVariant(scalar("SELECT OPENFLOAT FROM TILLSHIFTS")), money::Currency::fromUnits(500000));
    // The DELTRANS row was inserted without CASHOUT, and it reads back as a default Currency.
    EXPECT_EQ(db::moneyFromVariant(scalar("SELECT CASHOUT FROM DELTRANS")), money::Currency());

    // Scheduled notices: off until switched on; one row per day and member.
    EXPECT_EQ(scalar("SELECT ENABLED FROM NOTICEOPTIONS WHERE ID = 1").toInt(), 0);
    db::execDirect(db, QStringLiteral("INSERT INTO NOTICEDAYS (RUNDAY) VALUES ('2026-01-05')"));
    db::execDirect(db, QStringLiteral("INSERT INTO NOTICESENT (RUNDAY, SUBSID) VALUES ('2026-01-05', 1)"));
    // The same RUNDAY and SUBSID twice is refused, so there is one notice per member per day.
    EXPECT_THROW(db::execDirect(db, QStringLiteral("INSERT INTO NOTICESENT (RUNDAY, SUBSID) VALUES ('2026-01-05', 1)")),
                 db::Error);

    // Return times at 23:00 on every weekday.
    for (const char* c : {"RETMON", "RETTUE", "RETWED", "RETTHUR", "RETFRI", "RETSAT", "RETSUN"})
        EXPECT_EQ(scalar(qPrintable(QStringLiteral("SELECT %1 FROM CLOSDAYS").arg(QLatin1String(c)))).toTime(), QTime(23, 0)) << c;

    // Due days kept, now at midnight with a time of day.
    db::Query due(db, QStringLiteral("SELECT LOGID, DUEDATE, TEST FROM FILMLOG ORDER BY LOGID"));
    due.exec();
    ASSERT_TRUE(due.next());
    EXPECT_EQ(due.dateTime(QStringLiteral("DUEDATE")), rk::wallTime(QDate(2019, 5, 3)));
    EXPECT_TRUE(due.isNull(QStringLiteral("TEST")));
    ASSERT_TRUE(due.next());
    EXPECT_EQ(due.dateTime(QStringLiteral("DUEDATE")), rk::wallTime(QDate(2019, 12, 31)));
    db::execDirect(db, QStringLiteral("UPDATE FILMLOG SET DUEDATE = '2019-05-03 18:30:00' WHERE LOGID = 1"));
    // Setting a time on an old row shows the column now keeps time of day; the first 16 characters
    // compare down to the minute.
    EXPECT_EQ(scalar("SELECT CAST(DUEDATE AS VARCHAR(30)) FROM FILMLOG WHERE LOGID = 1").toString().left(16), QStringLiteral("2019-05-03 18:30"));

    // Every old row is still there.
    EXPECT_EQ(scalar("SELECT PASSWORD FROM WORKERS").toString(), QStringLiteral("secret"));
    EXPECT_EQ(scalar("SELECT ID FROM SUBSCRIBERS").toString(), QStringLiteral("M1"));
    EXPECT_EQ(scalar("SELECT TITLE FROM INVENTORY").toString(), QStringLiteral("Old Film"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FILMLOG").toInt(), 2);
    EXPECT_EQ(scalar("SELECT PTS FROM POINTS").toInt(), 3);
    EXPECT_EQ(scalar("SELECT STR FROM SETUP").toString(), QStringLiteral("Old Store"));
    EXPECT_EQ(scalar("SELECT SUN FROM CLOSDAYS").toInt(), 1);

    // Money to four decimals, every value kept.
    for (const char* col : {"SUBSCRIBERS.ACCBAL", "PRODUCTS.PRICE", "TRANS.TOTAL", "ACCOUNTS.AMOUNT", "RENEWALS.COST",
                            "DELTRANS.TOTAL", "DELDETAIL.TAX1", "PREPAID.AMOUNT"}) {
        const QStringList tc = QString::fromLatin1(col).split(QLatin1Char('.'));
        db::Query t(db, QStringLiteral("SELECT F.RDB$FIELD_PRECISION AS P, F.RDB$FIELD_SCALE AS S FROM RDB$RELATION_FIELDS RF "
                                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                       "WHERE RF.RDB$RELATION_NAME = :t AND RF.RDB$FIELD_NAME = :c"));
        t.bind(QStringLiteral("t"), tc[0]).bind(QStringLiteral("c"), tc[1]).exec();
        ASSERT_TRUE(t.next()) << col;
        EXPECT_EQ(t.toInt(QStringLiteral("P")) * 100 - t.toInt(QStringLiteral("S")), 1804) << col;
    }
    // Each of these tables holds one row, so the cross join yields exactly one row with all four
    // amounts.
    db::Query money(db, QStringLiteral("SELECT S.ACCBAL, P.PRICE, T.TOTAL, A.AMOUNT FROM SUBSCRIBERS S, PRODUCTS P, "
                                       "TRANS T, ACCOUNTS A"));
    money.exec();
    ASSERT_TRUE(money.next());
    // Old two-decimal values read back at four decimals: -2.50 is -25000 units, 1.50 is 15000,
    // 3.99 is 39900 and 2.50 is 25000.
    EXPECT_EQ(money.money(QStringLiteral("ACCBAL")), money::Currency::fromUnits(-25000));
    EXPECT_EQ(money.money(QStringLiteral("PRICE")), money::Currency::fromUnits(15000));
    EXPECT_EQ(money.money(QStringLiteral("TOTAL")), money::Currency::fromUnits(39900));
    EXPECT_EQ(money.money(QStringLiteral("AMOUNT")), money::Currency::fromUnits(25000));
    // TAX1 held two decimals before; storing 0.0825 unrounded shows it now keeps four.
    db::execDirect(db, QStringLiteral("UPDATE ACCOUNTS SET TAX1 = 0.0825"));
    EXPECT_EQ(scalar("SELECT CAST(TAX1 AS VARCHAR(20)) FROM ACCOUNTS").toString(), QStringLiteral("0.0825"));

    // Every lookup index, those on tables added after the first steps too.
    for (const ::db::IndexDef& def : ::db::lookupIndexes()) {
        ::db::Query ix(db, QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :n"));
        ix.bind(QStringLiteral("n"), QString::fromLatin1(def.name)).exec();
        EXPECT_TRUE(ix.next()) << def.name;
    }

    // The import preview's staging table is per connection now (4: global
    // temporary, rows kept to the end of the connection).
    EXPECT_EQ(scalar("SELECT RDB$RELATION_TYPE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'IMPTEMP'").toInt(), 4);
    // IMPTEMP is widened from two columns to 40.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'IMPTEMP'").toInt(), 40);

    // Room for password hashes.
    db::execDirect(db, QStringLiteral("UPDATE WORKERS SET PASSWORD = '%1'").arg(QString(200, QLatin1Char('x'))));
    // ... and for the sealed mail password.
    db::execDirect(db, QStringLiteral("UPDATE PDATA SET PASS = '%1'").arg(QString(600, QLatin1Char('x'))));
}

TEST(Upgrade, LabelHeightKeepsItsFraction)
{
    OldStore old;
    const db::Database db = old.conn.database();
    db::execDirect(db, QStringLiteral("CREATE TABLE BARCODE (TYPE VARCHAR(20), HEIGHT INTEGER, LABELHEIGHT INTEGER, "
                                      "YPOS DOUBLE PRECISION)"));
    db::execDirect(db, QStringLiteral("INSERT INTO BARCODE (TYPE, HEIGHT, LABELHEIGHT, YPOS) VALUES ('B', 40, 2, 0.35)"));
    ASSERT_EQ(db::upgradeSchema(db), db::UpgradeResult::Current);
    db::Query q(db, QStringLiteral("SELECT LABELHEIGHT FROM BARCODE"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toDouble(QStringLiteral("LABELHEIGHT")), 2.0);
    // The read is closed before the update, so no cursor on BARCODE is still open while the table
    // changes.
    q.close();
    db::execDirect(db, QStringLiteral("UPDATE BARCODE SET LABELHEIGHT = 1.1"));
    db::Query again(db, QStringLiteral("SELECT LABELHEIGHT FROM BARCODE"));
    again.exec();
    ASSERT_TRUE(again.next());
    EXPECT_DOUBLE_EQ(again.toDouble(QStringLiteral("LABELHEIGHT")), 1.1);
}

// Runs the upgrade twice on an old store and once on a current one. The schema text must be
// unchanged by any run after a store is up to date.
TEST(Upgrade, SecondRunChangesNothing)
{
    OldStore old;
    const db::Database db = old.conn.database();
    ASSERT_EQ(db::upgradeSchema(db), db::UpgradeResult::Current);
    db::ensurePrepaid(db);
    const QString first = metadata(db);
    ASSERT_EQ(db::upgradeSchema(db), db::UpgradeResult::Current);
    db::ensurePrepaid(db);
    EXPECT_EQ(metadata(db).toStdString(), first.toStdString());

    // A current store is left alone too.
    rk::test::TestStore current;
    const QString before = metadata(current.db());
    ASSERT_EQ(db::upgradeSchema(current.db()), db::UpgradeResult::Current);
    db::ensurePrepaid(current.db());
    EXPECT_EQ(metadata(current.db()).toStdString(), before.toStdString());
}

TEST(Upgrade, MissingMainTableIsReported)
{
    rk::test::TestStore store;
    store.exec(QStringLiteral("DROP TABLE OFFERS"));
    // With a main table dropped, the upgrade reports TablesUnreadable instead of Current.
    EXPECT_EQ(db::upgradeSchema(store.db()), db::UpgradeResult::TablesUnreadable);
}

// Member IDs become unique (ignoring case) where the rows allow it; a store
// that holds duplicates keeps its plain index and still opens.
TEST(Upgrade, MemberIdIndexBecomesUniqueOnceTheRowsAllowIt)
{
    rk::test::TestStore store;
    auto uniqueFlag = [&] {
        return store.scalar(QStringLiteral("SELECT COALESCE(RDB$UNIQUE_FLAG, 0) FROM RDB$INDICES "
                                           "WHERE RDB$INDEX_NAME = 'IX_SUBSCRIBERS_LID'")).toInt();
    };
    EXPECT_EQ(uniqueFlag(), 1);
    store.exec(QStringLiteral("DROP INDEX IX_SUBSCRIBERS_LID"));
    // The index is replaced with a plain one on LOWER(ID), then 'abc' and 'ABC' are inserted; a
    // unique index would refuse them, since both lower to 'abc'.
    store.exec(QStringLiteral("CREATE INDEX IX_SUBSCRIBERS_LID ON SUBSCRIBERS COMPUTED BY (LOWER(ID))"));
    store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID) VALUES (1, 'abc')"));
    store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID) VALUES (2, 'ABC')"));

    // With the duplicates present, the upgrade still returns Current and leaves the index
    // non-unique.
    ASSERT_EQ(db::upgradeSchema(store.db()), db::UpgradeResult::Current);
    EXPECT_EQ(uniqueFlag(), 0);

    // Renaming one row removes the duplicate, so the next run makes the index unique. 'ABD' then
    // collides with 'abd' under LOWER.
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET ID = 'abd' WHERE SUBSID = 2"));
    ASSERT_EQ(db::upgradeSchema(store.db()), db::UpgradeResult::Current);
    EXPECT_EQ(uniqueFlag(), 1);
    EXPECT_THROW(store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID) VALUES (3, 'ABD')")), db::Error);
}

// A start cut between adding the return-time columns and filling them is
// finished by the next start.
TEST(Upgrade, ReturnTimesAddedButNotFilledAreFilled)
{
    OldStore old;
    const db::Database db = old.conn.database();
    // The columns are added but left null, as a cut start would leave them; the upgrade must fill
    // existing columns rather than skip them.
    db::execDirect(db, QStringLiteral("ALTER TABLE CLOSDAYS ADD RETMON TIME, ADD RETTUE TIME, ADD RETWED TIME, "
                                      "ADD RETTHUR TIME, ADD RETFRI TIME, ADD RETSAT TIME, ADD RETSUN TIME"));
    ASSERT_EQ(db::upgradeSchema(db), db::UpgradeResult::Current);
    db::Query q(db, QStringLiteral("SELECT RETMON, RETSUN FROM CLOSDAYS"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.time(QStringLiteral("RETMON")), QTime(23, 0));
    EXPECT_EQ(q.time(QStringLiteral("RETSUN")), QTime(23, 0));
}

// What must agree across counters is the store's: the first counter of an
// older store puts its tax rates in, once; every counter then charges the
// store's, and the options change them for all. The receipt printer is each
// counter's own: taken from the store's SETUP row once, then from the
// counter's settings file.
TEST(StoreSettings, TaxRatesAreTheStoresAndThePrinterTheCounters)
{
    // Uses two connections to one store to check that tax rates live in SETUP for all counters
    // while the receipt printer stays per counter.
    rk::test::TestStore store;
    const auto other = store.secondCounter();
    const db::Database b = other->database();
    auto intt = [&](int sid) {
        return store.scalar(QStringLiteral("SELECT INTT FROM SETUP WHERE SID = %1").arg(sid)).toInt();
    };
    // A fresh store holds no tax rates yet.
    EXPECT_FALSE(db::storeKeepsTaxRates(store.db()));

    rk::Settings first; // from this counter's quorreel.ini
    first.taxRate1 = 8.25;
    first.taxRate2 = 1.5;
    // The first counter's rates go into SETUP and true is returned. The INTT values checked next
    // are those rows as written for 8.25 and 1.5.
    EXPECT_TRUE(db::adoptCounterTaxRates(store.db(), first));
    EXPECT_EQ((QList<int>{intt(1), intt(2), intt(5), intt(6), intt(7)}), (QList<int>{8, 1, 2500, 5000, 1}));

    rk::Settings second; // another counter's older file says otherwise
    second.taxRate1 = 5;
    // Reading the SETUP rows replaces this counter's own rate of 5 with the store's. Adopting then
    // returns false, because the store already keeps rates.
    db::readSetupRows(b, second);
    EXPECT_FALSE(db::adoptCounterTaxRates(b, second));
    EXPECT_DOUBLE_EQ(second.taxRate1, 8.25);
    EXPECT_DOUBLE_EQ(second.taxRate2, 1.5);

    // The options at one counter change them for every counter.
    second.taxRate1 = 7;
    second.taxRate2 = 0;
    // A write through the second counter's connection is seen by the first counter's next read.
    db::writeSetupRows(b, second);
    rk::Settings third;
    db::readSetupRows(store.db(), third);
    EXPECT_DOUBLE_EQ(third.taxRate1, 7);
    EXPECT_DOUBLE_EQ(third.taxRate2, 0);

    // The printer the store named goes to a counter without one, once.
    store.exec(QStringLiteral("UPDATE SETUP SET STR = 'POS58' WHERE SID = 9"));
    rk::Settings older;
    db::readSetupRows(store.db(), older);
    EXPECT_EQ(older.receiptPrinter, QStringLiteral("POS58"));
    // A counter with no printer of its own takes the store's name and has counterHasReceiptPrinter
    // set.
    EXPECT_TRUE(older.counterHasReceiptPrinter);
    QTemporaryDir dir;
    const QString ini = dir.path() + QStringLiteral("/quorreel.ini");
    rk::Settings own;
    own.receiptPrinter = QStringLiteral("Till 2");
    // This counter's settings file already names a printer. Reading the SETUP rows after the file
    // leaves that name in place.
    rk::writeSettingsStore(own, ini);
    rk::Settings reread;
    rk::readSettingsStore(reread, ini);
    db::readSetupRows(store.db(), reread);
    EXPECT_EQ(reread.receiptPrinter, QStringLiteral("Till 2"));
}

