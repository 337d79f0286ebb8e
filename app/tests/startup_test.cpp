// Opening the store at start-up: creation of a missing store, the
// connection and quit messages, the store choice.

#include "app/mainwindow/storechoicedialog.h"
#include "app/startup/paths.h"
#include "app/startup/startup.h"
#include "db/query.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using rk::app::StoreChoice;
using rk::app::StoreOpener;
using rk::test::ScriptedPrompter;

namespace {

// Bundles one start-up attempt. The constructor wires the fixed clock into the session and runs
// StoreOpener::open once, keeping its result in ok; the tests then read the prompts and query the
// opened store.
struct Opened {
    ScriptedPrompter prompter;
    db::Connection connection{QStringLiteral("startup-test")};
    // The demo test compares dates with the same day as this clock, so its counts do not depend on
    // when the test runs.
    rk::FixedClock clock{rk::wallTime(QDate(2026, 12, 12), QTime(10, 0))};
    rk::Session session;
    bool ok = false;

    Opened(const QString& dataDir, StoreChoice choice)
    {
        // Set before the opener is built and run; both happen inside this constructor, so there is
        // no later moment to set it.
        session.clock = &clock;
        StoreOpener opener(prompter, connection, session);
        ok = opener.open(dataDir, choice);
    }
    // The destructor body runs before any member is destroyed, so the session drops its handle on
    // the store before connection goes away.
    ~Opened() { session.db = db::Database(); }

    // Runs sql and returns the first column of the first row as an int; each query passed in
    // returns a single number.
    int count(const char* sql)
    {
        db::Query q(session.db, QString::fromLatin1(sql));
        q.exec();
        q.next();
        return q.value(0).toInt();
    }
};

} // namespace

// A data folder that does not exist yet. The start creates the folder and DATA.FDB with forced
// writes on, leaves no DATA.FDB.new, and asks nothing. The new store has one worker, no
// subscribers and the default store name.
TEST(Startup, CreatesAMissingStoreAndOpensIt)
{
    QTemporaryDir dir;
    const QString dataDir = dir.path() + QStringLiteral("/MYDATA/");
    Opened o(dataDir, StoreChoice::Data);
    // On failure, every text the prompter recorded is printed, one per line.
    ASSERT_TRUE(o.ok) << o.prompter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(dataDir + QStringLiteral("DATA.FDB")));
    EXPECT_FALSE(QFile::exists(dataDir + QStringLiteral("DATA.FDB.new")));
    // MON$FORCED_WRITES is 1 when the database writes synchronously.
    EXPECT_EQ(o.count("SELECT MON$FORCED_WRITES FROM MON$DATABASE"), 1);
    EXPECT_TRUE(o.prompter.prompts().isEmpty());
    EXPECT_EQ(o.count("SELECT COUNT(*) FROM WORKERS"), 1);
    EXPECT_EQ(o.count("SELECT COUNT(*) FROM SUBSCRIBERS"), 0);
    EXPECT_EQ(o.session.settings.storeName, QStringLiteral("Store name not set"));
}

// The demo store is built as DEMO.FDB with fixed row counts and a spread of formats, states, birth
// months, balances and expired dates.
TEST(Startup, DemoStoreIsABelievableShop)
{
    QTemporaryDir dir;
    Opened o(dir.path() + QLatin1Char('/'), StoreChoice::Demo);
    ASSERT_TRUE(o.ok);
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/DEMO.FDB")));
    EXPECT_EQ(o.count("SELECT MON$FORCED_WRITES FROM MON$DATABASE"), 1);
    EXPECT_EQ(o.count("SELECT COUNT(*) FROM SUBSCRIBERS"), 60);
    EXPECT_EQ(o.count("SELECT COUNT(*) FROM POINTS"), 60);
    EXPECT_EQ(o.count("SELECT COUNT(*) FROM INVENTORY"), 300);
    EXPECT_GE(o.count("SELECT COUNT(DISTINCT FORMAT) FROM INVENTORY"), 4);
    EXPECT_GE(o.count("SELECT COUNT(DISTINCT STATE) FROM INVENTORY"), 5);
    EXPECT_EQ(o.count("SELECT COUNT(DISTINCT EXTRACT(MONTH FROM DOB)) FROM SUBSCRIBERS"), 12);
    EXPECT_GT(o.count("SELECT COUNT(*) FROM SUBSCRIBERS WHERE ACCBAL < 0"), 0);
    EXPECT_GT(o.count("SELECT COUNT(*) FROM SUBSCRIBERS WHERE ACCBAL > 0"), 0);
    // Some expiries fall before the fixed clock's day, so the demo has members already expired.
    EXPECT_GT(o.count("SELECT COUNT(*) FROM SUBSCRIBERS WHERE \"EXPIRY DATE\" < '2026-12-12'"), 0);
    EXPECT_GT(o.count("SELECT COUNT(*) FROM SUBSCRIBERS WHERE CCEXPIRY < '2026-12-12'"), 0);
    EXPECT_GT(o.count("SELECT COUNT(*) FROM SUBSCRIBERS WHERE EMAIL > ''"), 20);
    EXPECT_GT(o.count("SELECT COUNT(*) FROM (SELECT TITLE FROM INVENTORY GROUP BY TITLE HAVING COUNT(*) > 2)"), 3);
    EXPECT_GT(o.count("SELECT COUNT(*) FROM PRODUCTS WHERE STOCKLEVEL <= REORDERLEVEL"), 0);
    EXPECT_EQ(o.count("SELECT COUNT(*) FROM MEDIACATEGORY WHERE WEEKEND > 0 AND LATEFEE > 0"), 5);
    // Every category has its POINTS column.
    EXPECT_EQ(o.count("SELECT SUM(A1 + A2 + A3 + A4 + A5) FROM POINTS"), 0);
}

// Two stores that cannot be opened. Each gives a single message with an empty caption; its detail
// names the path in the first case and carries the engine's reason in the second.
TEST(Startup, ConnectionFailuresGiveTheConnectionMessage)
{
    QTemporaryDir dir;
    // A data "directory" that is a file: the store can neither be found
    // nor created.
    const QString blocker = dir.path() + QStringLiteral("/blocked");
    // A plain file takes the place of the folder, so blocker followed by a slash is a path through
    // a file.
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    {
        // The scope ends this attempt, and with it the connection named "startup-test", before the
        // second Opened makes another connection under the same name.
        Opened o(blocker + QLatin1Char('/'), StoreChoice::Data);
        EXPECT_FALSE(o.ok);
        ASSERT_EQ(o.prompter.prompts().size(), 1);
        EXPECT_EQ(o.prompter.last().text, QStringLiteral("Error Connecting to database 1"));
        EXPECT_EQ(o.prompter.last().caption, QString());
        EXPECT_TRUE(o.prompter.last().detail.contains(blocker)) << o.prompter.last().detail.toStdString();
    }
    // A file that is not a database.
    QFile junk(dir.path() + QStringLiteral("/DATA.FDB"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Filler bytes with no database header, so the file exists but the engine rejects it.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    {
        Opened o(dir.path() + QLatin1Char('/'), StoreChoice::Data);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.prompter.texts(), QStringList{QStringLiteral("Error Connecting to database 1")});
        // The engine's own reason is shown with it.
        EXPECT_TRUE(o.prompter.last().detail.contains(QStringLiteral("not a valid database")))
            << o.prompter.last().detail.toStdString();
    }
}

// A store that existed and then disappeared is recreated only when the person answers Yes. A No
// fails the start and creates nothing.
TEST(Startup, AStoreThatWentMissingIsNotReplacedWithoutAsking)
{
    QTemporaryDir dir;
    const QString dataDir = dir.path() + QStringLiteral("/MYDATA/");
    { Opened first(dataDir, StoreChoice::Data); ASSERT_TRUE(first.ok); }
    // Moving the file leaves the folder in place, so only the store itself is missing.
    ASSERT_TRUE(QFile::rename(dataDir + QStringLiteral("DATA.FDB"), dir.path() + QStringLiteral("/moved.FDB")));

    rk::FixedClock clock;
    rk::Session session;
    session.clock = &clock;
    {
        ScriptedPrompter prompter;
        prompter.answer(rk::Answer::No);
        // Each block makes its own connection, so the refused attempt leaves nothing open for the
        // second one.
        db::Connection connection;
        EXPECT_FALSE(StoreOpener(prompter, connection, session).open(dataDir, StoreChoice::Data));
        ASSERT_EQ(prompter.prompts().size(), 1);
        EXPECT_EQ(prompter.last().kind, rk::test::Prompt::Question);
        EXPECT_TRUE(prompter.last().text.startsWith(QStringLiteral("The store DATA.FDB is missing")));
        EXPECT_FALSE(QFile::exists(dataDir + QStringLiteral("DATA.FDB")));
    }
    {
        ScriptedPrompter prompter;
        prompter.answer(rk::Answer::Yes);
        db::Connection connection;
        EXPECT_TRUE(StoreOpener(prompter, connection, session).open(dataDir, StoreChoice::Data));
        EXPECT_TRUE(QFile::exists(dataDir + QStringLiteral("DATA.FDB")));
        // Drops the session's handle before connection leaves the block, as ~Opened does.
        session.db = db::Database();
    }
}

// A store without its PRODUCTS table opens at the file level but fails the start-up check, which
// shows the quit warning with the program's caption.
TEST(Startup, MissingMainTableGivesTheQuitMessage)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/DATA.FDB");
    rk::test::createStoreFile(path);
    {
        // This connection is closed at the end of its block, before the start-up attempt opens the
        // same file.
        db::Connection c(QStringLiteral("drop"));
        db::ConnectionParams p;
        p.databasePath = path;
        c.open(p);
        db::execDirect(c.database(), QStringLiteral("DROP TABLE PRODUCTS"));
    }
    Opened o(dir.path() + QLatin1Char('/'), StoreChoice::Data);
    EXPECT_FALSE(o.ok);
    ASSERT_EQ(o.prompter.prompts().size(), 1);
    EXPECT_EQ(o.prompter.last().caption, QStringLiteral("Quorvane"));
    EXPECT_EQ(o.prompter.last().text, QStringLiteral("Error accessing database. Program will quit now!"));
    EXPECT_EQ(o.prompter.last().icon, rk::Icon::Warning);
}

// An older store without the PREPAID table, its trigger and its generator gets them created at
// start-up.
TEST(Startup, PrepaidIsCreatedForAnOlderStore)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/DATA.FDB");
    rk::test::createStoreFile(path);
    {
        db::Connection c(QStringLiteral("drop-prepaid"));
        db::ConnectionParams p;
        p.databasePath = path;
        c.open(p);
        db::execDirect(c.database(), QStringLiteral("DROP TRIGGER PREPAID_BI"));
        db::execDirect(c.database(), QStringLiteral("DROP TABLE PREPAID"));
        db::execDirect(c.database(), QStringLiteral("DROP GENERATOR GEN_PREPAID_ID"));
    }
    Opened o(dir.path() + QLatin1Char('/'), StoreChoice::Data);
    ASSERT_TRUE(o.ok);
    // PREPID is left out of the insert, and the test expects the recreated objects to fill it with
    // 1.
    db::execDirect(o.session.db, QStringLiteral("INSERT INTO PREPAID (PTS, AMOUNT) VALUES (5, 12.5)"));
    EXPECT_EQ(o.count("SELECT PREPID FROM PREPAID"), 1);
}

// Closing the choice dialog with its close box gives the normal store even if demo was checked.
// Only an accept with demo checked gives the demo store, and an untouched accept gives the normal
// store.
TEST(Startup, StoreChoiceClosedByItsCloseBoxOpensTheStore)
{
    rk::app::StoreChoiceDialog dialog;
    dialog.demoButton()->setChecked(true);
    dialog.reject(); // the close box
    EXPECT_EQ(dialog.choice(), StoreChoice::Data);

    rk::app::StoreChoiceDialog ok;
    ok.demoButton()->setChecked(true);
    ok.accept();
    EXPECT_EQ(ok.choice(), StoreChoice::Demo);

    rk::app::StoreChoiceDialog plain;
    plain.accept();
    EXPECT_EQ(plain.choice(), StoreChoice::Data);
}

// The help is found from the program's own folder: installed
// (<prefix>/bin/../share/reelkeeper/help) before a build tree's copy beside
// the program; with neither, the installed place is named.
TEST(Startup, HelpIsFoundFromTheProgramsOwnFolder)
{
    QTemporaryDir root;
    const QString bin = root.path() + QStringLiteral("/usr/bin");
    const QString installed = root.path() + QStringLiteral("/usr/share/reelkeeper/help/index.html");
    const QString beside = bin + QStringLiteral("/help/index.html");
    // Creates the parent folders and an empty file. An ASSERT inside the lambda returns only from
    // the lambda, not from the test.
    auto put = [](const QString& file) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    QDir().mkpath(bin);
    // The installed path is reached from bin through "..", yet the expected string has no "..", so
    // the result comes back normalised.
    EXPECT_EQ(rk::app::helpContentsPath(bin), installed);
    put(beside);
    EXPECT_EQ(rk::app::helpContentsPath(bin), beside);
    put(installed);
    EXPECT_EQ(rk::app::helpContentsPath(bin), installed);
}

// On a first start the data folder and its parent do not exist yet; the log
// and the pictures still go beside the data folder, where later starts look.
TEST(Startup, LogAndPicturesBesideADataFolderNotMadeYet)
{
    // The paths are the same with and without the trailing slash, and the pictures path is the
    // same again once the folder exists.
    QTemporaryDir root;
    for (const QString& data : {root.path() + QStringLiteral("/new/reelkeeper/MYDATA/"),
                                root.path() + QStringLiteral("/new/reelkeeper/MYDATA")}) {
        EXPECT_EQ(rk::app::logFilePath(data), root.path() + QStringLiteral("/new/reelkeeper/reelkeeper.log"));
        EXPECT_EQ(rk::app::picturesDirectory(data), root.path() + QStringLiteral("/new/reelkeeper/pics/"));
    }
    QDir().mkpath(root.path() + QStringLiteral("/new/reelkeeper/MYDATA"));
    EXPECT_EQ(rk::app::picturesDirectory(root.path() + QStringLiteral("/new/reelkeeper/MYDATA/")),
              root.path() + QStringLiteral("/new/reelkeeper/pics/"));
}
