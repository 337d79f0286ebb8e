/*
 * Builds the store database's schema and brings older stores up to it. createSchema is for an
 * empty database: it runs every table and generator statement, then the key triggers, then the
 * ensure steps, and finally the seed rows. Each DDL statement goes through execDirect, so it is
 * committed before a later statement refers to it. ensureTillTables, ensureNoticeTables and
 * ensureIndexes look in the system tables before each change. They can therefore run again on an
 * existing store and add only what it lacks. Every money column takes its type text from kMoney.
 */
#include "db/schema.h"

#include "db/query.h"

#include <QRegularExpression>

namespace db {

namespace {

// kMoney is a Latin-1 type text declared outside this file; each %1 in the table statements below
// receives it.
QString money() { return QString::fromLatin1(kMoney); }

// Each statement runs on its own; metadata must be committed before the
// next statement can use it.
QStringList tableStatements()
{
    // QString::arg replaces every occurrence of the lowest-numbered placeholder, so a single
    // arg(M) fills all the money columns of a table.
    const QString M = money();
    QStringList s;
    // The domain comes first because DELDETAIL.RENTALSALE is declared with it.
    s << QStringLiteral("CREATE DOMAIN D_BOOL AS SMALLINT DEFAULT 0 NOT NULL CHECK (VALUE IN (0,1))");

    s << QStringLiteral(
        "CREATE TABLE WORKERS (WID INTEGER NOT NULL PRIMARY KEY, ID VARCHAR(200), FIRSTNAME VARCHAR(100), "
        "LASTNAME VARCHAR(100), PASSWORD VARCHAR(255), REPORTS SMALLINT DEFAULT 0, PROGOPTIONS SMALLINT DEFAULT 0, "
        "MODUSERS SMALLINT DEFAULT 0, RENT SMALLINT DEFAULT 0, ITEMS SMALLINT DEFAULT 0, ACCOUNTS SMALLINT DEFAULT 0, "
        "RENTALS SMALLINT DEFAULT 0, MEMBERS SMALLINT DEFAULT 0, PRODUCTS SMALLINT DEFAULT 0, VOIDTRANS SMALLINT DEFAULT 0)");

    // "INITIAL", "EXPIRY DATE" and "CREDIT CARD" are quoted identifiers, so every statement that
    // names them must quote them the same way, including the column texts given to
    // postChangedColumns.
    s << QStringLiteral(
        "CREATE TABLE SUBSCRIBERS (SUBSID INTEGER NOT NULL PRIMARY KEY, ID VARCHAR(60) NOT NULL, FIRSTNAME VARCHAR(40), "
        "LASTNAME VARCHAR(40), \"INITIAL\" VARCHAR(1), PASSWORD VARCHAR(255), TEL VARCHAR(30), ADDRESS VARCHAR(250), "
        "NEXTOFKIN VARCHAR(40), SSN VARCHAR(40), SERVICETYPE SMALLINT, \"EXPIRY DATE\" DATE, ACCBAL %1 DEFAULT 0, "
        "EMAIL VARCHAR(50), COMMENT VARCHAR(250), \"CREDIT CARD\" VARCHAR(50), CCEXPIRY DATE, DOB DATE, JOINDATE DATE, "
        "STATUS SMALLINT, PRERENTALS SMALLINT DEFAULT 0, PICFILE VARCHAR(250), DAT1 VARCHAR(100), DAT2 VARCHAR(100), "
        "DAT3 VARCHAR(100), DAT4 VARCHAR(100))").arg(M);

    // "GROUP" is quoted because GROUP is an SQL reserved word; unquoted it would not parse.
    s << QStringLiteral(
        "CREATE TABLE INVENTORY (FILMID INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(150), CATID INTEGER, GENRE VARCHAR(150), "
        "RATING VARCHAR(50), LASTRENTED DATE, REF VARCHAR(60) NOT NULL, DIRECTOR VARCHAR(100), RELYEAR DATE, "
        "COSTPRICE %1, PURCHASEDATE DATE, DAT1 VARCHAR(150), DAT2 VARCHAR(150), DAT3 VARCHAR(150), COMMENT VARCHAR(240), "
        "STATUS INTEGER, LOCATION VARCHAR(100), DUE DATE, STATE INTEGER DEFAULT 0, RENTPRICE %1, AVAIL VARCHAR(200), "
        "SELLPRICE %1, ACTORS VARCHAR(200), FORMAT SMALLINT DEFAULT 0, \"GROUP\" VARCHAR(40))").arg(M);

    s << QStringLiteral(
        "CREATE TABLE MEDIACATEGORY (CATID INTEGER DEFAULT 0 NOT NULL PRIMARY KEY, NAME VARCHAR(50), PRICE %1 DEFAULT 1, "
        "LATEFEE %1 DEFAULT 1, DURATION SMALLINT DEFAULT 1, DAY1 %1 DEFAULT 1, DAY2 %1 DEFAULT 1, DAY3 %1 DEFAULT 1, "
        "DAY4 %1 DEFAULT 1, DAY5 %1 DEFAULT 1, DAY6 %1 DEFAULT 1, DAY7 %1 DEFAULT 1, DEFAULTT INTEGER DEFAULT 1, "
        "SCHEME INTEGER DEFAULT 2, WEEKEND %1 DEFAULT 1, OFFER1 SMALLINT DEFAULT 0, OFFER1COUNT INTEGER DEFAULT 0, "
        "OFFER3 SMALLINT DEFAULT 0, OFFER5 SMALLINT DEFAULT 0)").arg(M);

    s << QStringLiteral(
        "CREATE TABLE PRODUCTS (PRODID INTEGER NOT NULL PRIMARY KEY, ID VARCHAR(40) NOT NULL, NAME VARCHAR(70) NOT NULL, "
        "PRICE %1 NOT NULL, CATEGORY VARCHAR(70), TAXED SMALLINT DEFAULT 0, INFO VARCHAR(200), STOCKLEVEL SMALLINT DEFAULT 0, "
        "REORDERLEVEL SMALLINT DEFAULT 0, ORDERLEVEL SMALLINT DEFAULT 0, SUPPLIER VARCHAR(100), SPHONE VARCHAR(70), "
        "UNITCOST %1, OUNITCOST %1, OUNITCOUNT INTEGER, SUPSTOCKNUMBER VARCHAR(100))").arg(M);

    // TRANSID is filled by the TRANS_BI trigger when an insert leaves it NULL, and the rows of
    // FILMLOG, SALES and PREPAID refer back to it.
    s << QStringLiteral(
        "CREATE TABLE TRANS (TRANSID INTEGER NOT NULL PRIMARY KEY, SUBSID INTEGER, WID INTEGER, TDATE DATE, "
        "TRANSTYPE INTEGER, SUBTOTAL %1 DEFAULT 0, TAX1 %1 DEFAULT 0, TAX2 %1 DEFAULT 0, TOTAL %1 DEFAULT 0, "
        "CASH %1 DEFAULT 0, CHECKS %1 DEFAULT 0, CCARD %1 DEFAULT 0, OTHER %1 DEFAULT 0, CREDIT %1 DEFAULT 0, "
        "DEBIT %1 DEFAULT 0, TENDERED %1 DEFAULT 0, CHANGE %1 DEFAULT 0, SELLPRICE %1 DEFAULT 0, POINTS INTEGER DEFAULT 0, "
        "PREPAIDUSED INTEGER DEFAULT 0)").arg(M);

    s << QStringLiteral(
        "CREATE TABLE FILMLOG (LOGID INTEGER NOT NULL PRIMARY KEY, TRANSID INTEGER, FILMID INTEGER, "
        "RETURNED SMALLINT DEFAULT 0, SUBTOTAL %1 DEFAULT 0, TAX1 %1 DEFAULT 0, TAX2 %1 DEFAULT 0, TOTAL %1 DEFAULT 0, "
        "DUEDATE TIMESTAMP, TEST DATE)").arg(M);

    s << QStringLiteral(
        "CREATE TABLE SALES (SALESID INTEGER NOT NULL PRIMARY KEY, TRANSREF INTEGER, PRODID INTEGER, QTY INTEGER, "
        "SUBTOTAL %1 DEFAULT 0, TAX1 %1 DEFAULT 0, TAX2 %1 DEFAULT 0, TOTAL %1 DEFAULT 0, RENTALSALE SMALLINT DEFAULT 0, "
        "PRODUCT VARCHAR(100))").arg(M);

    s << QStringLiteral(
        "CREATE TABLE ACCOUNTS (ACCID INTEGER NOT NULL PRIMARY KEY, SUBSID INTEGER, ITEM VARCHAR(200), AMOUNT %1 DEFAULT 0, "
        "TAX1 %1 DEFAULT 0, TAX2 %1 DEFAULT 0, NOTES VARCHAR(200), TDATE DATE, TYPE SMALLINT DEFAULT 0)").arg(M);

    // No %1 appears here, so no arg call follows.
    s << QStringLiteral(
        "CREATE TABLE RESERVATIONS (RESID INTEGER NOT NULL PRIMARY KEY, CUSTID INTEGER, FILMID INTEGER, RENTALDATE DATE, "
        "TAGGED INTEGER, DURATION INTEGER, DUEDATE DATE)");

    s << QStringLiteral("CREATE TABLE POINTS (SUBSID INTEGER NOT NULL PRIMARY KEY, PTS INTEGER DEFAULT 0)");

    s << QStringLiteral(
        "CREATE TABLE PREPAID (PREPID INTEGER NOT NULL PRIMARY KEY, AMOUNT %1 DEFAULT 0, TAX1 %1 DEFAULT 0, "
        "TAX2 %1 DEFAULT 0, PTS INTEGER DEFAULT 0, TRANSID INTEGER)").arg(M);

    s << QStringLiteral(
        "CREATE TABLE RENEWALS (RENID INTEGER NOT NULL PRIMARY KEY, TRANSID INTEGER, LOGID INTEGER, FILMID INTEGER, "
        "RENTED DATE, OLDDUE TIMESTAMP, NEWDUE TIMESTAMP, COST %1 DEFAULT 0)").arg(M);

    s << QStringLiteral(
        "CREATE TABLE DELTRANS (DTID INTEGER NOT NULL PRIMARY KEY, DDATE DATE, DWID INTEGER DEFAULT -1, TRANSID INTEGER, "
        "WID INTEGER DEFAULT -1, TDATE DATE, SUBSID INTEGER DEFAULT -1, SUBTOTAL %1 DEFAULT 0, TAX1 %1 DEFAULT 0, "
        "TAX2 %1 DEFAULT 0, TOTAL %1 DEFAULT 0)").arg(M);

    s << QStringLiteral(
        "CREATE TABLE DELDETAIL (DDID INTEGER NOT NULL PRIMARY KEY, TTYPE INTEGER DEFAULT 0, SUBTOTAL %1 DEFAULT 0, "
        "TAX1 %1 DEFAULT 0, TAX2 %1 DEFAULT 0, TOTAL %1 DEFAULT 0, DUEDATE DATE, ITEMID INTEGER DEFAULT -1, "
        "QTY INTEGER DEFAULT 0, RENTALSALE D_BOOL, PTS INTEGER DEFAULT 0, DTID INTEGER)").arg(M);

    // CLOSDAYS has no key; insertSeedRows gives it its one row, and the NOT NULL time columns all
    // carry defaults.
    s << QStringLiteral(
        "CREATE TABLE CLOSDAYS (SUN SMALLINT DEFAULT 0, MON SMALLINT DEFAULT 0, TUE SMALLINT DEFAULT 0, "
        "WED SMALLINT DEFAULT 0, THUR SMALLINT DEFAULT 0, FRI SMALLINT DEFAULT 0, SAT SMALLINT DEFAULT 0, "
        "\"START\" VARCHAR(10), ENDD VARCHAR(10), TAX1 VARCHAR(10), TAX2 VARCHAR(10), ALWAYSDEFAULT SMALLINT DEFAULT 0, "
        "RETMON TIME DEFAULT '23:00:00' NOT NULL, RETTUE TIME DEFAULT '23:00:00' NOT NULL, "
        "RETWED TIME DEFAULT '23:00:00' NOT NULL, RETTHUR TIME DEFAULT '23:00:00' NOT NULL, "
        "RETFRI TIME DEFAULT '23:00:00' NOT NULL, RETSAT TIME DEFAULT '23:00:00' NOT NULL, "
        "RETSUN TIME DEFAULT '23:00:00' NOT NULL)");

    // Most PDATA columns are NOT NULL without a default, so any insert must name them all, as the
    // seed row does.
    s << QStringLiteral(
        "CREATE TABLE PDATA (POLPORTTYPE INTEGER, POLPORTNUM INTEGER, POLBAUD INTEGER, POLDATA INTEGER NOT NULL, "
        "POLSTOP INTEGER NOT NULL, POLPARITY VARCHAR(10) NOT NULL, POLCONNECTED SMALLINT, POLDISPTYPE INTEGER NOT NULL, "
        "DRWPORTTYPE INTEGER NOT NULL, DRWPORTNUM INTEGER NOT NULL, DRWBAUD INTEGER NOT NULL, DRWDATA INTEGER NOT NULL, "
        "DRWSTOP INTEGER NOT NULL, DRWCONNECTED SMALLINT, DRWPARITY VARCHAR(10) NOT NULL, DRWCONTSTR VARCHAR(30), "
        "DRWCHECKS SMALLINT, DRWCCARD SMALLINT, POLTRANSSTART2 VARCHAR(20), POLDEFAULT1 VARCHAR(20), "
        "POLDEFAULT2 VARCHAR(20), POLTRANSSTART1 VARCHAR(20), SERVERNAME VARCHAR(100), USERNAME VARCHAR(50), "
        "EMAIL VARCHAR(100), TNAME VARCHAR(100), PORT INTEGER, PASS VARCHAR(600))");

    s << QStringLiteral(
        "CREATE TABLE OFFERS (OFFER1DAYS INTEGER DEFAULT 0 NOT NULL, OFFER1SAMECAT SMALLINT DEFAULT 0, "
        "OFFER2DAYS INTEGER DEFAULT 0 NOT NULL, OFFER2ITEMS INTEGER DEFAULT 0 NOT NULL, OFFER2AMOUNT %1 DEFAULT 0 NOT NULL, "
        "OFFER2SUN SMALLINT DEFAULT 0, OFFER2MON SMALLINT DEFAULT 0, OFFER2TUE SMALLINT DEFAULT 0, OFFER2WED SMALLINT DEFAULT 0, "
        "OFFER2THUR SMALLINT DEFAULT 0, OFFER2FRI SMALLINT DEFAULT 0, OFFER2SAT SMALLINT DEFAULT 0, "
        "OFFER3SUN SMALLINT DEFAULT 0, OFFER3MON SMALLINT DEFAULT 0, OFFER3TUE SMALLINT DEFAULT 0, OFFER3WED SMALLINT DEFAULT 0, "
        "OFFER3THUR SMALLINT DEFAULT 0, OFFER3FRI SMALLINT DEFAULT 0, OFFER3SAT SMALLINT DEFAULT 0, "
        "OFFER3X INTEGER DEFAULT 0 NOT NULL, OFFER3Y INTEGER DEFAULT 0 NOT NULL, OFFER4ACTIVE SMALLINT DEFAULT 0, "
        "OFFER5X INTEGER DEFAULT 0 NOT NULL, "
        "OFFER6SUN SMALLINT DEFAULT 0 NOT NULL, OFFER6MON SMALLINT DEFAULT 0 NOT NULL, OFFER6TUE SMALLINT DEFAULT 0 NOT NULL, "
        "OFFER6WED SMALLINT DEFAULT 0 NOT NULL, OFFER6THUR SMALLINT DEFAULT 0 NOT NULL, OFFER6FRI SMALLINT DEFAULT 0 NOT NULL, "
        "OFFER6SAT SMALLINT DEFAULT 0 NOT NULL)").arg(M);

    // SETUP has no primary key; its SID values 1 to 10 come from insertSeedRows, and nothing here
    // stops a duplicate SID.
    s << QStringLiteral("CREATE TABLE SETUP (SID SMALLINT NOT NULL, STR VARCHAR(100), INTT INTEGER)");

    // The two long texts do not fit a 64 KB row as UTF8 VARCHARs: text BLOBs.
    s << QStringLiteral(
        "CREATE TABLE MAIL (MID INTEGER NOT NULL, SUBJECT VARCHAR(255), INTRODUCTION BLOB SUB_TYPE TEXT, "
        "SIGNOFF BLOB SUB_TYPE TEXT, DTYPE VARCHAR(100))");

    s << QStringLiteral(
        "CREATE TABLE BARCODE (TYPE VARCHAR(20), ALIGNMENT INTEGER DEFAULT 0, FONTSIZE INTEGER DEFAULT 8, "
        "INFOSHOW INTEGER DEFAULT 0, VISIBLE SMALLINT DEFAULT 1, BOLD SMALLINT DEFAULT 0, HEIGHT INTEGER DEFAULT 0, "
        "LABELHEIGHT DOUBLE PRECISION DEFAULT 0, YPOS DOUBLE PRECISION DEFAULT 0)");

    // These two statements come from functions that are public in this file, so callers outside it
    // use the same DDL.
    s << stagingTableStatement();
    s << memberPicturesTableStatement();
    return s;
}

QStringList generatorStatements()
{
    QStringList s;
    // These are fourteen generators, one per keyed table; GEN_TILLSHIFTS_ID is created separately,
    // and only when missing, by ensureTillTables.
    for (const char* g : {"GEN_WORKERS_ID", "GEN_SUBSCRIBERS_ID", "GEN_INVENTORY_ID", "GEN_PRODUCTS_ID",
                          "GEN_MEDIACATEGORY_ID", "GEN_TRANS_ID", "GEN_ACCOUNTS_ID", "GEN_RESERVATIONS_ID",
                          "GEN_RENEWALS_ID", "GEN_PREPAID_ID", "GEN_DELTRANS_ID", "GEN_DELDETAIL_ID",
                          "GEN_FILMLOG_ID", "GEN_SALES_ID"})
        s << QStringLiteral("CREATE GENERATOR %1").arg(QLatin1String(g));
    return s;
}

QStringList triggerStatements()
{
    struct T { const char* table; const char* key; const char* gen; };
    // Only these seven tables get a key-filling trigger here; an insert into any other keyed table
    // must supply its key.
    const T triggers[] = {
        {"TRANS", "TRANSID", "GEN_TRANS_ID"},       {"ACCOUNTS", "ACCID", "GEN_ACCOUNTS_ID"},
        {"FILMLOG", "LOGID", "GEN_FILMLOG_ID"},     {"SALES", "SALESID", "GEN_SALES_ID"},
        {"PREPAID", "PREPID", "GEN_PREPAID_ID"},    {"DELTRANS", "DTID", "GEN_DELTRANS_ID"},
        {"DELDETAIL", "DDID", "GEN_DELDETAIL_ID"},
    };
    QStringList s;
    for (const T& t : triggers)
        s << QStringLiteral("CREATE TRIGGER %1_BI FOR %1 ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                            "IF (NEW.%2 IS NULL) THEN NEW.%2 = GEN_ID(%3, 1); END")
                 .arg(QLatin1String(t.table), QLatin1String(t.key), QLatin1String(t.gen));
    return s;
}

} // namespace

QString memberPicturesTableStatement()
{
    // Pictures are keyed by file name; SUB_TYPE 0 makes PICTURE a binary BLOB, so its bytes are
    // kept without any character set conversion.
    return QStringLiteral("CREATE TABLE MEMBERPICS (PICFILE VARCHAR(255) NOT NULL PRIMARY KEY, "
                          "VERSION INTEGER DEFAULT 0 NOT NULL, PICTURE BLOB SUB_TYPE 0)");
}

QString stagingTableStatement()
{
    QStringList cols;
    // The forty columns are named by the quoted numbers "1" to "40" and all hold up to 250
    // characters of text.
    for (int i = 1; i <= 40; ++i)
        cols << QStringLiteral("\"%1\" VARCHAR(250)").arg(i);
    // As a global temporary table, each connection sees only its own rows, and ON COMMIT PRESERVE
    // ROWS keeps them past commits until the connection ends.
    return QStringLiteral("CREATE GLOBAL TEMPORARY TABLE IMPTEMP (%1) ON COMMIT PRESERVE ROWS")
        .arg(cols.join(QStringLiteral(", ")));
}

const std::vector<IndexDef>& lookupIndexes()
{
    // The static list is built once on first call. An IndexDef without fallback DDL or a
    // duplicates query leaves those members null, as ensureIndexes tests. Only IX_SUBSCRIBERS_LID
    // has both, because only its preferred form is unique. The COMPUTED BY (LOWER(...)) indexes
    // serve lookups written with the same LOWER expression.
    static const std::vector<IndexDef> defs = {
        {"IX_INVENTORY_LREF", "CREATE INDEX IX_INVENTORY_LREF ON INVENTORY COMPUTED BY (LOWER(REF))"},
        {"IX_INVENTORY_TITLE", "CREATE INDEX IX_INVENTORY_TITLE ON INVENTORY (TITLE)"},
        // Member IDs are unique ignoring letter case: two counters cannot
        // store the same one.
        {"IX_SUBSCRIBERS_LID", "CREATE UNIQUE INDEX IX_SUBSCRIBERS_LID ON SUBSCRIBERS COMPUTED BY (LOWER(ID))",
         "CREATE INDEX IX_SUBSCRIBERS_LID ON SUBSCRIBERS COMPUTED BY (LOWER(ID))",
         "SELECT FIRST 1 1 FROM SUBSCRIBERS GROUP BY LOWER(ID) HAVING COUNT(*) > 1"},
        {"IX_PRODUCTS_LID", "CREATE INDEX IX_PRODUCTS_LID ON PRODUCTS COMPUTED BY (LOWER(ID))"},
        {"IX_FILMLOG_FILM_RET", "CREATE INDEX IX_FILMLOG_FILM_RET ON FILMLOG (FILMID, RETURNED)"},
        {"IX_FILMLOG_TRANSID", "CREATE INDEX IX_FILMLOG_TRANSID ON FILMLOG (TRANSID)"},
        // The rental lists of lines still out: current, due today, overdue.
        {"IX_FILMLOG_RET_DUE", "CREATE INDEX IX_FILMLOG_RET_DUE ON FILMLOG (RETURNED, DUEDATE)"},
        {"IX_TRANS_SUBSID", "CREATE INDEX IX_TRANS_SUBSID ON TRANS (SUBSID)"},
        {"IX_TRANS_TDATE", "CREATE INDEX IX_TRANS_TDATE ON TRANS (TDATE)"},
        // The transaction picker lists the newest keys first.
        {"IX_TRANS_TRANSID_DESC", "CREATE DESCENDING INDEX IX_TRANS_TRANSID_DESC ON TRANS (TRANSID)"},
        {"IX_SALES_TRANSREF", "CREATE INDEX IX_SALES_TRANSREF ON SALES (TRANSREF)"},
        // A transaction's renewals and prepaid purchases: the void and the
        // renewals report.
        {"IX_RENEWALS_TRANSID", "CREATE INDEX IX_RENEWALS_TRANSID ON RENEWALS (TRANSID)"},
        // A reprinted receipt's rented lines at the due moment they were rented to.
        {"IX_RENEWALS_LOGID", "CREATE INDEX IX_RENEWALS_LOGID ON RENEWALS (LOGID)"},
        {"IX_PREPAID_TRANSID", "CREATE INDEX IX_PREPAID_TRANSID ON PREPAID (TRANSID)"},
        {"IX_ACCOUNTS_SUBSID", "CREATE INDEX IX_ACCOUNTS_SUBSID ON ACCOUNTS (SUBSID)"},
        {"IX_RESERVATIONS_FILM_DATE", "CREATE INDEX IX_RESERVATIONS_FILM_DATE ON RESERVATIONS (FILMID, RENTALDATE)"},
        {"IX_RESERVATIONS_DATE", "CREATE INDEX IX_RESERVATIONS_DATE ON RESERVATIONS (RENTALDATE)"},
        {"IX_RESERVATIONS_CUSTID", "CREATE INDEX IX_RESERVATIONS_CUSTID ON RESERVATIONS (CUSTID)"},
        {"IX_POINTS_SUBSID", "CREATE INDEX IX_POINTS_SUBSID ON POINTS (SUBSID)"},
        {"IX_DELTRANS_DDATE", "CREATE INDEX IX_DELTRANS_DDATE ON DELTRANS (DDATE)"},
    };
    return defs;
}

namespace {

QString indexedTable(const IndexDef& def)
{
    // Takes the first word after " ON ": "CREATE INDEX IX_FILMLOG_TRANSID ON FILMLOG (TRANSID)"
    // gives FILMLOG. With no match the result is empty, so the table check below finds nothing and
    // the index is skipped.
    static const QRegularExpression on(QStringLiteral(" ON (\\w+)"));
    return on.match(QString::fromLatin1(def.ddl)).captured(1);
}

} // namespace

void ensureIndexes(const Database& db)
{
    for (const IndexDef& def : lookupIndexes()) {
        Query probe(db, QStringLiteral("SELECT COALESCE(RDB$UNIQUE_FLAG, 0) AS U FROM RDB$INDICES "
                                       "WHERE RDB$INDEX_NAME = :name"));
        probe.bind(QStringLiteral("name"), QString::fromLatin1(def.name)).exec();
        const bool exists = probe.next();
        // RDB$UNIQUE_FLAG is NULL or 0 for a plain index, which COALESCE turns into 0; only 1
        // marks a unique one.
        const bool unique = exists && probe.toInt(QStringLiteral("U")) == 1;
        // Reading stops early so the probe's cursor is closed before any DDL runs.
        probe.close();
        // An index that exists is kept as it is, except a plain one that has a fallback: that one
        // is tried again as unique on every call.
        if (exists && (unique || !def.fallbackDdl))
            continue;
        // A table an older store gets later (PREPAID) has its index made then.
        Query table(db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :name"));
        table.bind(QStringLiteral("name"), indexedTable(def)).exec();
        // The index is skipped while its table is missing.
        if (!table.next())
            continue;
        table.close();
        // When the rows hold duplicates, the unique form cannot be built. The plain fallback is
        // created only if no index exists yet, and an existing plain index is left alone.
        if (def.duplicatesSql) {
            Query dup(db, QString::fromLatin1(def.duplicatesSql));
            dup.exec();
            if (dup.next()) {
                if (!exists)
                    execDirect(db, QString::fromLatin1(def.fallbackDdl));
                continue;
            }
        }
        // A unique index where the rows allow it (an older store may hold
        // duplicates: it keeps the plain index until they are cleared up).
        if (exists)
            execDirect(db, QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(def.name)));
        // If the unique form still fails, for instance because a duplicate arrived after the
        // check, the fallback recreates the plain index. Without a fallback the error is passed
        // on.
        try {
            execDirect(db, QString::fromLatin1(def.ddl));
        } catch (const Error&) {
            if (!def.fallbackDdl)
                throw;
            execDirect(db, QString::fromLatin1(def.fallbackDdl));
        }
    }
}

namespace {

bool relationExists(const Database& db, const char* name)
{
    Query q(db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :n"));
    q.bind(QStringLiteral("n"), QString::fromLatin1(name)).exec();
    return q.next();
}

bool columnExists(const Database& db, const char* table, const char* column)
{
    Query q(db, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :t "
                               "AND RDB$FIELD_NAME = :c"));
    q.bind(QStringLiteral("t"), QString::fromLatin1(table)).bind(QStringLiteral("c"), QString::fromLatin1(column)).exec();
    return q.next();
}

// The given SQL must take its name as the parameter :n.
bool systemObjectExists(const Database& db, const char* sql, const char* name)
{
    Query q(db, QString::fromLatin1(sql));
    q.bind(QStringLiteral("n"), QString::fromLatin1(name)).exec();
    return q.next();
}

} // namespace

void ensureTillTables(const Database& db)
{
    // A shift: opened by a worker with a float, closed once with the count.
    // OPENWID is the worker's WID while the shift is open (NULL once
    // closed): the unique index lets each worker have one open shift, also
    // when two counters open one at once. FIRSTDTID / LASTDTID are
    // GEN_DELTRANS_ID at opening and closing, which place each void before,
    // during or after the shift.
    if (!relationExists(db, "TILLSHIFTS")) {
        // OPENFLOAT and FIRSTDTID must be set when a shift opens, while the counted and computed
        // amounts stay NULL until it is closed.
        execDirect(db, QStringLiteral(
                           "CREATE TABLE TILLSHIFTS (SHIFTID INTEGER NOT NULL PRIMARY KEY, WID INTEGER NOT NULL, "
                           "OPENWID INTEGER, OPENED TIMESTAMP NOT NULL, FROMDATE DATE NOT NULL, "
                           "FIRSTDTID INTEGER DEFAULT 0 NOT NULL, OPENFLOAT %1 DEFAULT 0 NOT NULL, "
                           "CLOSED TIMESTAMP, TODATE DATE, LASTDTID INTEGER, CASHTAKEN %1, CHANGEGIVEN %1, "
                           "PAIDOUT %1, EXPECTED %1, COUNTED %1, OVERSHORT %1, COUNTS VARCHAR(500))")
                           .arg(QLatin1String(kMoney)));
        // The unique index can allow one open shift per worker because a Firebird unique index
        // accepts any number of NULLs, so the closed shifts with NULL OPENWID never collide.
        execDirect(db, QStringLiteral("CREATE UNIQUE INDEX UX_TILLSHIFTS_OPENWID ON TILLSHIFTS (OPENWID)"));
        execDirect(db, QStringLiteral("CREATE INDEX IX_TILLSHIFTS_WID ON TILLSHIFTS (WID)"));
    }
    // Each object is checked on its own, so a store that already has some of them gets only the
    // missing ones. The exception is created before the trigger because the trigger raises it.
    if (!systemObjectExists(db, "SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :n", "GEN_TILLSHIFTS_ID"))
        execDirect(db, QStringLiteral("CREATE GENERATOR GEN_TILLSHIFTS_ID"));
    if (!systemObjectExists(db, "SELECT 1 FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = :n", "E_SHIFT_CLOSED"))
        execDirect(db, QStringLiteral("CREATE EXCEPTION E_SHIFT_CLOSED 'A closed shift cannot be changed.'"));
    // Once CLOSED is set, the trigger refuses any further update or delete, so the update that
    // closes a shift must write all its closing columns at once.
    if (!systemObjectExists(db, "SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :n", "TILLSHIFTS_BUD"))
        execDirect(db, QStringLiteral("CREATE TRIGGER TILLSHIFTS_BUD FOR TILLSHIFTS ACTIVE BEFORE UPDATE OR DELETE "
                                      "POSITION 0 AS BEGIN IF (OLD.CLOSED IS NOT NULL) THEN EXCEPTION E_SHIFT_CLOSED; "
                                      "END"));
    // The column is added to existing DELTRANS tables with DEFAULT 0.
    if (!columnExists(db, "DELTRANS", "CASHOUT"))
        execDirect(db, QStringLiteral("ALTER TABLE DELTRANS ADD CASHOUT %1 DEFAULT 0").arg(QLatin1String(kMoney)));
}

void ensureNoticeTables(const Database& db)
{
    // The single options row with ID 1 is inserted only when the table is created here; a store
    // that already has the table keeps its row.
    if (!relationExists(db, "NOTICEOPTIONS")) {
        execDirect(db, QStringLiteral("CREATE TABLE NOTICEOPTIONS (ID SMALLINT NOT NULL PRIMARY KEY, "
                                      "ENABLED SMALLINT DEFAULT 0 NOT NULL, DAYS INTEGER DEFAULT 1 NOT NULL, "
                                      "STARTDAY DATE)"));
        execDirect(db, QStringLiteral("INSERT INTO NOTICEOPTIONS (ID, ENABLED, DAYS) VALUES (1, 0, 1)"));
    }
    if (!relationExists(db, "NOTICEDAYS"))
        execDirect(db, QStringLiteral("CREATE TABLE NOTICEDAYS (RUNDAY DATE NOT NULL PRIMARY KEY, CLAIMED TIMESTAMP)"));
    if (!relationExists(db, "NOTICESENT"))
        execDirect(db, QStringLiteral("CREATE TABLE NOTICESENT (RUNDAY DATE NOT NULL, SUBSID INTEGER NOT NULL, "
                                      "MEMBERID VARCHAR(60), NAME VARCHAR(100), ADDRESS VARCHAR(100), "
                                      "RESULT VARCHAR(300), SHOWN SMALLINT DEFAULT 1 NOT NULL, "
                                      "PRIMARY KEY (RUNDAY, SUBSID))"));
}

void createSchema(const Database& db)
{
    // Tables and generators are created before the triggers, which refer to both. If any of them
    // already exists, its statement throws, so this runs only on an empty database.
    for (const QString& st : tableStatements() + generatorStatements())
        execDirect(db, st);
    for (const QString& st : triggerStatements())
        execDirect(db, st);
    ensureTillTables(db);
    ensureNoticeTables(db);
    // Indexes follow the tables because ensureIndexes skips the index of a table that is not there
    // yet.
    ensureIndexes(db);
    insertSeedRows(db);
}

void insertSeedRows(const Database& db)
{
    // All seed rows share one transaction: an exception skips commit() and the Transaction rolls
    // back.
    Transaction tx(db);
    Query(db, QStringLiteral(
              "INSERT INTO WORKERS (WID, ID, FIRSTNAME, LASTNAME, PASSWORD, REPORTS, PROGOPTIONS, MODUSERS, RENT, ITEMS, "
              "ACCOUNTS, RENTALS, MEMBERS, PRODUCTS, VOIDTRANS) VALUES (1, 'Admin', 'Admin', '', '', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)"))
        .exec();
    // Key generator stands past the seeded worker.
    execDirect(db, QStringLiteral("SET GENERATOR GEN_WORKERS_ID TO 1"));

    struct SetupRow { int sid; const char* str; int intt; };
    const SetupRow setup[] = {
        {1, "Store name not set", 0}, {2, "add1", 0}, {3, "add2", 1}, {4, "add3", 0}, {5, "add4", 0},
        {6, "not set", 0},            {7, "", 0},     {8, "", 0},     {9, "", 0},     {10, "", 0},
    };
    // Each row is a fresh statement with bound values, so the texts need no quoting.
    for (const SetupRow& r : setup)
        Query(db, QStringLiteral("INSERT INTO SETUP (SID, STR, INTT) VALUES (:sid, :str, :intt)"))
            .bind(QStringLiteral("sid"), r.sid)
            .bind(QStringLiteral("str"), QString::fromUtf8(r.str))
            .bind(QStringLiteral("intt"), r.intt)
            .exec();

    Query(db, QStringLiteral(
              "INSERT INTO CLOSDAYS (SUN, MON, TUE, WED, THUR, FRI, SAT, \"START\", ENDD, TAX1, TAX2, ALWAYSDEFAULT, "
              "RETMON, RETTUE, RETWED, RETTHUR, RETFRI, RETSAT, RETSUN) VALUES (0, 0, 0, 0, 0, 0, 0, 'Fri', 'Mon', "
              "'Tax 1', 'Tax 2', 0, '23:00:00', '23:00:00', '23:00:00', '23:00:00', '23:00:00', '23:00:00', '23:00:00')"))
        .exec();

    // The single PDATA row gives every NOT NULL column a value; the nullable columns are named
    // too, with empty texts.
    Query(db, QStringLiteral(
              "INSERT INTO PDATA (POLPORTTYPE, POLPORTNUM, POLBAUD, POLDATA, POLSTOP, POLPARITY, POLCONNECTED, POLDISPTYPE, "
              "DRWPORTTYPE, DRWPORTNUM, DRWBAUD, DRWDATA, DRWSTOP, DRWCONNECTED, DRWPARITY, DRWCONTSTR, DRWCHECKS, DRWCCARD, "
              "POLTRANSSTART2, POLDEFAULT1, POLDEFAULT2, POLTRANSSTART1, SERVERNAME, USERNAME, EMAIL, TNAME, PORT, PASS) "
              "VALUES (2, 1, 9600, 8, 1, 'N', 0, 2, 2, 1, 9600, 8, 1, 0, 'N', '07', 0, 0, "
              "'Thank you!', 'Reel Keeper', 'Welcome!', 'Welcome to', '', '', '', '', 25, '')"))
        .exec();

    // Only the NOT NULL offer columns and OFFER4ACTIVE are named; the remaining flags take their
    // DEFAULT 0.
    Query(db, QStringLiteral("INSERT INTO OFFERS (OFFER1DAYS, OFFER2DAYS, OFFER2ITEMS, OFFER2AMOUNT, OFFER3X, OFFER3Y, "
                             "OFFER4ACTIVE, OFFER5X) VALUES (0, 0, 0, 0, 0, 0, 0, 0)"))
        .exec();

    struct MailRow { int mid; const char* subject; const char* intro; const char* signoff; };
    const MailRow mail[] = {
        {1, "Overdue rentals",
         "Dear member,\nOur records show that the following rentals are overdue:",
         "Please return them at your earliest convenience.\nThank you."},
        {2, "Happy birthday!",
         "Happy birthday from all of us!\nCome in this month and enjoy a free rental on us.",
         "See you soon."},
        {3, "News from your rental store", "Dear member,", "Thank you for being a member."},
        {4, "Your account",
         "Dear member,\nThis is a reminder about the balance of your account.",
         "Please settle it on your next visit.\nThank you."},
    };
    // The introduction and sign-off texts go into text BLOBs and keep their line breaks.
    for (const MailRow& m : mail)
        Query(db, QStringLiteral("INSERT INTO MAIL (MID, SUBJECT, INTRODUCTION, SIGNOFF, DTYPE) "
                                 "VALUES (:mid, :subject, :intro, :signoff, '')"))
            .bind(QStringLiteral("mid"), m.mid)
            .bind(QStringLiteral("subject"), QString::fromUtf8(m.subject))
            .bind(QStringLiteral("intro"), QString::fromUtf8(m.intro))
            .bind(QStringLiteral("signoff"), QString::fromUtf8(m.signoff))
            .exec();

    // Label design: the barcode, then the information lines Info 1 to 4
    // (store name, location, reference, title), all 8 point and centred:
    // the label sheet's standard layout (labels/labeldesign.h), the bars
    // 0.42 inch from the label's top and 39 design pixels (0.41 inch) high.
    struct BarRow { const char* type; int align, fontsize, infoshow, visible, bold, height; double labelheight, ypos; };
    // One row per label element: INFOSHOW 0 to 3 tie Info 1 to 4 to their lines, and only the
    // BARCODE row sets HEIGHT and LABELHEIGHT.
    const BarRow bars[] = {
        {"BARCODE", 1, 0, 0, 1, 0, 39, 1.1, 0.42},
        {"INFO1", 1, 8, 0, 1, 0, 0, 0, 0.16},
        {"INFO2", 1, 8, 1, 1, 0, 0, 0, 0.29},
        {"INFO3", 1, 8, 2, 1, 0, 0, 0, 0.83},
        {"INFO4", 1, 8, 3, 1, 0, 0, 0, 0.93},
    };
    for (const BarRow& b : bars)
        Query(db, QStringLiteral("INSERT INTO BARCODE (TYPE, ALIGNMENT, FONTSIZE, INFOSHOW, VISIBLE, BOLD, HEIGHT, "
                                 "LABELHEIGHT, YPOS) VALUES (:t, :a, :f, :i, :v, :b, :h, :l, :y)"))
            .bind(QStringLiteral("t"), QString::fromLatin1(b.type))
            .bind(QStringLiteral("a"), b.align)
            .bind(QStringLiteral("f"), b.fontsize)
            .bind(QStringLiteral("i"), b.infoshow)
            .bind(QStringLiteral("v"), b.visible)
            .bind(QStringLiteral("b"), b.bold)
            .bind(QStringLiteral("h"), b.height)
            .bind(QStringLiteral("l"), b.labelheight)
            .bind(QStringLiteral("y"), b.ypos)
            .exec();
    // Only here do the seed rows become visible to other connections.
    tx.commit();
}

} // namespace db
