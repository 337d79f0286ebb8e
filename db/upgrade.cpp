#include "db/upgrade.h"
#include "db/query.h"
#include "db/schema.h"

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QThread>
#include <QUuid>


namespace db {

namespace {

// A probe opens a query; it fails when the database raises an error.
bool probe(const Database& db, const QString& sql)
{
    try {
        Query q(db, sql);
        q.exec();
        return true;
    } catch (const Error&) {
        return false;
    }
}

// Runs the statements in one transaction; false (and nothing kept) when
// one fails.
bool runTogether(const Database& db, const QStringList& statements)
{
    try {
        Transaction tx(db);
        for (const QString& st : statements)
            execDirect(db, st);
        tx.commit();
        return true;
    } catch (const Error&) {
        return false;
    }
}

void run(const Database& db, const QString& sql) { execDirect(db, sql); }

int columnLength(const Database& db, const QString& table, const QString& column)
{
    Query q(db, QStringLiteral(
                    "SELECT F.RDB$CHARACTER_LENGTH AS LEN FROM RDB$RELATION_FIELDS RF "
                    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                    "WHERE RF.RDB$RELATION_NAME = :t AND RF.RDB$FIELD_NAME = :c"));
    q.bind(QStringLiteral("t"), table).bind(QStringLiteral("c"), column).exec();
    return q.next() ? q.toInt(QStringLiteral("LEN")) : -1;
}

// Password hashes need more room than the old columns gave.
void widenPasswordColumns(const Database& db)
{
    for (const QString& table : {QStringLiteral("WORKERS"), QStringLiteral("SUBSCRIBERS")}) {
        const int len = columnLength(db, table, QStringLiteral("PASSWORD"));
        if (len >= 0 && len < 255)
            run(db, QStringLiteral("ALTER TABLE %1 ALTER COLUMN PASSWORD TYPE VARCHAR(255)").arg(table));
    }
    // The mail password is kept sealed, which takes more room than clear text.
    const int pass = columnLength(db, QStringLiteral("PDATA"), QStringLiteral("PASS"));
    if (pass >= 0 && pass < 600)
        run(db, QStringLiteral("ALTER TABLE PDATA ALTER COLUMN PASS TYPE VARCHAR(600)"));
}

// Money columns of older stores held two decimals; line taxes are kept to
// four, so a header and its lines disagreed. NUMERIC(15,2) (and DECIMAL)
// becomes NUMERIC(18,4): every value is kept, the two added digits are 0.
void widenMoneyColumns(const Database& db)
{
    Query cols(db, QStringLiteral(
                       "SELECT TRIM(RF.RDB$RELATION_NAME) AS T, TRIM(RF.RDB$FIELD_NAME) AS C "
                       "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                       "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                       "AND F.RDB$FIELD_TYPE IN (8, 16) AND F.RDB$FIELD_SCALE = -2 "
                       "ORDER BY 1, 2"));
    cols.exec();
    QList<QPair<QString, QString>> found;
    while (cols.next())
        found.append({cols.text(QStringLiteral("T")), cols.text(QStringLiteral("C"))});
    cols.close();
    for (const auto& [table, column] : found)
        run(db, QStringLiteral("ALTER TABLE \"%1\" ALTER COLUMN \"%2\" TYPE %3")
                    .arg(table, column, QString::fromLatin1(kMoney)));
}

// The return-time step adds the columns, then fills them: a store whose
// start was cut between the two has the columns without values.
void fillMissingReturnTimes(const Database& db)
{
    for (const char* c : {"RETMON", "RETTUE", "RETWED", "RETTHUR", "RETFRI", "RETSAT", "RETSUN"})
        run(db, QStringLiteral("UPDATE CLOSDAYS SET %1 = '23:00:00' WHERE %1 IS NULL").arg(QLatin1String(c)));
}

// The label height is in inches (a label of 1.1 inch): an older store kept it
// in an INTEGER column, which cut the fraction off.
void widenLabelHeight(const Database& db)
{
    Query t(db, QStringLiteral("SELECT F.RDB$FIELD_TYPE AS T FROM RDB$RELATION_FIELDS RF "
                               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                               "WHERE RF.RDB$RELATION_NAME = 'BARCODE' AND RF.RDB$FIELD_NAME = 'LABELHEIGHT'"));
    t.exec();
    const bool integer = t.next() && t.toInt(QStringLiteral("T")) != 27; // 27: DOUBLE PRECISION
    t.close();
    if (integer)
        run(db, QStringLiteral("ALTER TABLE BARCODE ALTER COLUMN LABELHEIGHT TYPE DOUBLE PRECISION"));
}

// The prepaid rentals a rental used (TRANS.PREPAIDUSED), so that its void
// gives them back. Older rentals read 0.
void addPrepaidUsed(const Database& db)
{
    if (!probe(db, QStringLiteral("select PREPAIDUSED from TRANS")))
        run(db, QStringLiteral("ALTER TABLE TRANS ADD PREPAIDUSED INTEGER DEFAULT 0"));
}

// An older store stages the import preview in a table every counter shares,
// so two counters' previews mix. It holds only an unfinished preview: it is
// replaced by the per-connection table. While another counter still has it
// in use the drop fails and the table stays until a later start.
void makeStagingPerConnection(const Database& db)
{
    Query t(db, QStringLiteral("SELECT COALESCE(RDB$RELATION_TYPE, 0) AS T FROM RDB$RELATIONS "
                               "WHERE RDB$RELATION_NAME = 'IMPTEMP'"));
    t.exec();
    const bool exists = t.next();
    const int type = exists ? t.toInt(QStringLiteral("T")) : 0;
    t.close();
    constexpr int kTemporaryPreserveRows = 4;
    if (exists && type == kTemporaryPreserveRows)
        return;
    if (exists) {
        try {
            run(db, QStringLiteral("DROP TABLE IMPTEMP"));
        } catch (const Error&) {
            return;
        }
    }
    run(db, stagingTableStatement());
}

} // namespace

const QStringList& mainTables()
{
    static const QStringList tables = {
        QStringLiteral("TRANS"),    QStringLiteral("SUBSCRIBERS"),  QStringLiteral("INVENTORY"),
        QStringLiteral("FILMLOG"),  QStringLiteral("WORKERS"),      QStringLiteral("MEDIACATEGORY"),
        QStringLiteral("PRODUCTS"), QStringLiteral("ACCOUNTS"),     QStringLiteral("SALES"),
        QStringLiteral("RESERVATIONS"), QStringLiteral("SETUP"),    QStringLiteral("CLOSDAYS"),
        QStringLiteral("OFFERS"),   QStringLiteral("PDATA")};
    return tables;
}

UpgradeResult upgradeSchema(const Database& db)
{
    // 1. Renewals (the first probe is retried once).
    if (!probe(db, QStringLiteral("select * from renewals")) && !probe(db, QStringLiteral("select * from renewals"))) {
        run(db, QStringLiteral("CREATE GENERATOR GEN_RENEWALS_ID;"));
        run(db, QStringLiteral("CREATE TABLE RENEWALS (    RENID    INTEGER NOT NULL,    TRANSID  INTEGER,    LOGID    "
                               "INTEGER,    FILMID   INTEGER,    RENTED   DATE,    OLDDUE   TIMESTAMP,    NEWDUE   "
                               "TIMESTAMP,    COST     NUMERIC(15,2) DEFAULT 0);"));
        run(db, QStringLiteral("ALTER TABLE RENEWALS ADD CONSTRAINT PK_RENEWALS PRIMARY KEY (RENID);"));
    }

    // 2. Latest return time per weekday.
    if (!probe(db, QStringLiteral("select retmon from closdays"))) {
        run(db, QStringLiteral("ALTER TABLE CLOSDAYS ADD RETMON TIME, ADD RETTUE TIME, ADD RETWED TIME, ADD RETTHUR "
                               "TIME, ADD RETFRI TIME, ADD RETSAT TIME, ADD RETSUN TIME"));
        run(db, QStringLiteral("Update closdays set RETMON = '23:00:00',RETTUE = '23:00:00',RETWED= "
                               "'23:00:00',RETTHUR= '23:00:00',RETFRI= '23:00:00',RETSAT= '23:00:00',RETSUN= "
                               "'23:00:00'"));
    }

    // 3. Due dates carry a time of day; TEST marks the step as done.
    if (!probe(db, QStringLiteral("select TEST from FILMLOG"))) {
        run(db, QStringLiteral("ALTER TABLE filmlog ALTER COLUMN DUEDATE TYPE TIMESTAMP"));
        run(db, QStringLiteral("ALTER TABLE FILMLOG ADD TEST DATE"));
    }

    // 4. Every main table must open.
    for (const QString& table : mainTables()) {
        if (!probe(db, QStringLiteral("select * from %1").arg(table)))
            return UpgradeResult::TablesUnreadable;
    }

    // 5. Audit tables of voided transactions, in one transaction.
    if (!probe(db, QStringLiteral("select * from deltrans")) || !probe(db, QStringLiteral("select * from deldetail"))) {
        const QStringList statements = {
                QStringLiteral("CREATE GENERATOR GEN_DELTRANS_ID;"),
                QStringLiteral("CREATE TABLE DELTRANS (DTID INTEGER NOT NULL,DDATE DATE, DWID      INTEGER DEFAULT "
                               "-1,    TRANSID   INTEGER,    WID       INTEGER DEFAULT -1,    TDATE     DATE,    "
                               "SUBSID    INTEGER DEFAULT -1,    SUBTOTAL  DECIMAL(15,2) DEFAULT 0,    TAX1      "
                               "DECIMAL(15,2) DEFAULT 0,    TAX2      DECIMAL(15,2) DEFAULT 0,    TOTAL     "
                               "DECIMAL(15,2) DEFAULT 0);"),
                QStringLiteral("ALTER TABLE DELTRANS ADD CONSTRAINT PK_DELTRANS PRIMARY KEY (DTID);"),
                QStringLiteral("CREATE TRIGGER DELTRANS_BI FOR DELTRANS ACTIVE BEFORE INSERT POSITION 0 as begin if "
                               "(new.dtid is null) then new.dtid = gen_id(gen_deltrans_id,1); end"),
                QStringLiteral("CREATE GENERATOR GEN_DELDETAIL_ID;"),
                QStringLiteral("CREATE TABLE DELDETAIL (    DDID        INTEGER NOT NULL,    TTYPE       INTEGER "
                               "DEFAULT 0,    SUBTOTAL    DECIMAL(15,2) DEFAULT 0,    TAX1        DECIMAL(15,2) "
                               "DEFAULT 0,    TAX2        DECIMAL(15,2) DEFAULT 0,    TOTAL       DECIMAL(15,2) "
                               "DEFAULT 0,    DUEDATE     DATE,    ITEMID      INTEGER DEFAULT -1,    QTY         "
                               "INTEGER DEFAULT 0,    RENTALSALE  D_BOOL /* D_BOOL = SMALLINT DEFAULT 0 NOT NULL "
                               "CHECK (VALUE IN (0,1)) */,    PTS         INTEGER DEFAULT 0,    DTID        "
                               "INTEGER);"),
                QStringLiteral("ALTER TABLE DELDETAIL ADD CONSTRAINT PK_DELDETAIL PRIMARY KEY (DDID);"),
                QStringLiteral("CREATE TRIGGER DELDETAIL_BI FOR DELDETAIL ACTIVE BEFORE INSERT POSITION 0 as begin  "
                               " if (new.ddid is null) then     new.ddid = gen_id(gen_deldetail_id,1); end"),
            };
        runTogether(db, statements);
        // The final opening passes its error on.
        for (const char* t : {"DELTRANS", "DELDETAIL"})
            Query(db, QStringLiteral("select * from %1").arg(QLatin1String(t))).exec();
    }

    // Our own additions, idempotent like the steps above.
    fillMissingReturnTimes(db);
    widenMoneyColumns(db);
    widenPasswordColumns(db);
    widenLabelHeight(db);
    addPrepaidUsed(db);
    makeStagingPerConnection(db);
    if (!probe(db, QStringLiteral("select PICFILE from MEMBERPICS")))
        run(db, memberPicturesTableStatement());
    ensureTillTables(db);
    ensureNoticeTables(db);
    ensureIndexes(db);
    return UpgradeResult::Current;
}

void ensurePrepaid(const Database& db)
{
    if (probe(db, QStringLiteral("select * from prepaid")))
        return;
    const QStringList statements = {
        QStringLiteral("CREATE GENERATOR GEN_PREPAID_ID;"),
        QStringLiteral("CREATE TABLE PREPAID (PREPID INTEGER NOT NULL, AMOUNT NUMERIC(15,2) DEFAULT 0, TAX1 "
                       "NUMERIC(15,2) DEFAULT 0,    TAX2 NUMERIC(15,2) DEFAULT 0,    PTS INTEGER DEFAULT 0,    "
                       "TRANSID INTEGER);"),
        QStringLiteral("alter table PREPAID add constraint PK_PREPAID primary key (PREPID);"),
        QStringLiteral("create trigger prepaid_bi for prepaid active before insert position 0 as begin  if "
                       "(new.prepid is null) then    new.prepid = gen_id(gen_prepaid_id,1); end"),
    };
    runTogether(db, statements);
    widenMoneyColumns(db);
    ensureIndexes(db);
}

struct StartUpLock::Held {
    explicit Held(const Database& db) : tx(db) {}
    Transaction tx;
};

StartUpLock::StartUpLock(const ConnectionParams& params, int waitSeconds)
{
    ConnectionParams p = params;
    p.lockTimeoutSeconds = std::max(1, waitSeconds);
    m_connection = std::make_unique<Connection>(QStringLiteral("start-") +
                                                QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_connection->open(p);
    const Database db = m_connection->database();
    // The table and its row, made by whichever counter comes first; one
    // that comes while another makes them tries again shortly.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            if (!probe(db, QStringLiteral("SELECT ID FROM STARTLOCK"))) {
                try {
                    execDirect(db, QStringLiteral("CREATE TABLE STARTLOCK (ID INTEGER NOT NULL PRIMARY KEY)"));
                } catch (const Error&) {
                    // Another counter made it at the same moment.
                }
            }
            Transaction tx(db);
            Query row(db, QStringLiteral("UPDATE OR INSERT INTO STARTLOCK (ID) VALUES (1) MATCHING (ID)"));
            row.exec();
            tx.commit();
            break;
        } catch (const Error&) {
            if (waited.elapsed() > qint64(p.lockTimeoutSeconds) * 1000)
                throw;
            QThread::msleep(200);
        }
    }
    m_held = std::make_unique<Held>(db);
    lockRow(db, QStringLiteral("STARTLOCK"), QStringLiteral("ID"), 1);
}

StartUpLock::~StartUpLock()
{
    try {
        if (m_held)
            m_held->tx.commit();
    } catch (const Error&) {
        // The lock goes with the connection all the same.
    }
    m_held.reset();
    m_connection.reset();
}

bool isEmptyStore(const Database& db)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                               "AND RDB$RELATION_NAME <> 'STARTLOCK'"));
    q.exec();
    return q.next() && q.toInt(QStringLiteral("N")) == 0;
}

} // namespace db
