// The backup file and the restore on real stores: a consistent copy while
// a second counter keeps writing, read back by bsdtar and by the engine's
// validation; a restore over a changed store; archives that must be refused
// leave the store as it was.

#include "backup/backupfile.h"
#include "backup/restore.h"
#include "db/demo.h"
#include "db/engine.h"
#include "db/maintenance.h"
#include "db/query.h"
#include "testsupport/teststore.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

#include <archive.h>
#include <archive_entry.h>

using namespace rk::backup;
using rk::test::TestStore;

namespace {

// Keys start at 900000 and the IDs are "BK<n>", so backupMembers counts only rows this test adds
// and not the demo data.
void addMember(const db::Database& db, int n)
{
    db::Query(db, QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, LASTNAME) VALUES (:k, :id, :name)"))
        .bind(QStringLiteral("k"), 900000 + n)
        .bind(QStringLiteral("id"), QStringLiteral("BK%1").arg(n))
        .bind(QStringLiteral("name"), QStringLiteral("Backup %1").arg(n))
        .exec();
}

int backupMembers(const db::Database& db)
{
    db::Query q(db, QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS WHERE SUBSID >= 900000"));
    q.exec();
    // −1 means the count query returned no row.
    return q.next() ? q.value(0).toInt() : -1;
}

// A SHA-256 of the whole file, or empty when it cannot be opened. Used to show that a refused
// restore left the store's bytes as they were.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT in a void helper ends only this helper; the calling test goes on and records
    // the failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A zip with exactly these entries (name, contents), as another program
// could have written it.
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    // Names are written exactly as given, so escaping names such as "../x" or "/tmp/x" can be
    // built. The return codes of the header and data writes are not checked.
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const auto& [name, bytes] : entries) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.toUtf8().constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, bytes.size());
        archive_write_header(a, e);
        archive_write_data(a, bytes.constData(), size_t(bytes.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// A small real picture, different for each seed.
QByteArray bmp(int seed)
{
    // Width 4 to 8 (4 + seed % 5) and one colour from a generator seeded with the seed. The same
    // seed always gives the same bytes, so bmp(42) can be compared byte for byte.
    QImage image(4 + seed % 5, 3, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(QRandomGenerator(seed).generate()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}


// Returns standard output followed by standard error. A run longer than 60 s fails the
// expectation.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

QByteArray entryBytes(const QString& archivePath, const QString& name)
{
    QProcess p;
    // bsdtar -xOf writes the named entry's bytes to standard output.
    p.start(QStringLiteral("bsdtar"), {QStringLiteral("-xOf"), archivePath, name});
    EXPECT_TRUE(p.waitForFinished(60000));
    return p.readAllStandardOutput();
}

// The files of the folder the test stores live in (the engine's lock
// folder aside).
QStringList storeFolderFiles()
{
    // Compared before and after a refused restore to show no file or folder was left in the store
    // folder.
    QStringList files = QDir(rk::test::storeFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    files.removeAll(QStringLiteral("firebird-lock"));
    return files;
}

// A store of this program (the bytes of a backup's database) with the
// statements run in it, written to a fresh path in the store folder.
QString craftedStore(const QByteArray& storeBytes, const QStringList& statements)
{
    // Each statement runs and commits in its own transaction, so later statements see the objects
    // created by earlier ones.
    const QString path = rk::test::newStorePath(QStringLiteral("crafted"));
    writeFile(path, storeBytes);
    db::ConnectionParams params;
    params.databasePath = path;
    params.untrusted = true; // what it is given must not run while it is made
    db::Connection c(QStringLiteral("crafting"));
    c.open(params);
    for (const QString& sql : statements) {
        db::Transaction tx(c.database());
        db::Query(c.database(), sql).exec();
        tx.commit();
    }
    c.close();
    return path;
}

// The CRC-32 a PNG chunk ends with, computed one bit at a time.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The start of a PNG file that says it is width x height pixels.
QByteArray pngHeader(quint32 width, quint32 height)
{
    // be writes a 32-bit value as four bytes, most significant first. The header is the PNG
    // signature, a length of 13, the IHDR chunk and its CRC over type and data. No image data
    // follows, so only the claimed dimensions can be read.
    const auto be = [](quint32 v) {
        QByteArray b;
        for (int shift = 24; shift >= 0; shift -= 8)
            b.append(char(v >> shift));
        return b;
    };
    const QByteArray ihdr = QByteArray("IHDR") + be(width) + be(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be(13) + ihdr + be(crc32(ihdr));
}

// Each test starts from a demo store with one picture, cust00042.bmp, and 20 backup members.
// picturesDir carries a trailing slash, which folderPath removes in the restore.
class BackupTest : public ::testing::Test {
protected:
    TestStore store;
    QTemporaryDir out;
    QString pictures;

    BackupTest()
    {
        db::fillDemoStore(store.db(), store.session().today());
        pictures = store.dir() + QStringLiteral("/pics/");
        QDir().mkpath(pictures);
        store.session().picturesDir = pictures;
        writeFile(pictures + QStringLiteral("cust00042.bmp"), bmp(42));
        for (int n = 0; n < 20; ++n)
            addMember(store.db(), n);
    }
    QString archive(const QString& name = QStringLiteral("store.bck")) const { return out.filePath(name); }

    // Backs up while a second counter commits a new member at every step.
    int backupWhileAnotherCounterWrites(const QString& path)
    {
        // At every step below 100, the callback checks that the store is locked and commits one
        // member through the second counter. The returned count includes the one member added
        // after the lock ended.
        auto other = store.secondCounter();
        int written = 0;
        const BackupOutcome outcome = writeBackup(store.db(), store.path(), pictures, path, [&](int percent) {
            if (percent < 100) {
                EXPECT_EQ(db::backupState(store.db()), db::BackupState::Locked) << percent;
                addMember(other->database(), 1000 + written++);
            }
            return true;
        });
        EXPECT_EQ(outcome, BackupOutcome::Done);
        // A last write after the lock ended.
        addMember(other->database(), 1000 + written++);
        return written;
    }
};

TEST_F(BackupTest, CopyMadeWhileAnotherCounterWritesHoldsWhatWasCommittedBeforeAndValidates)
{
    const int written = backupWhileAnotherCounterWrites(archive());
    ASSERT_GE(written, 2);

    // The store itself kept every row and left the lock; no delta file stays.
    EXPECT_EQ(backupMembers(store.db()), 20 + written);
    EXPECT_EQ(db::backupState(store.db()), db::BackupState::Normal);
    EXPECT_FALSE(QFileInfo::exists(store.path() + QStringLiteral(".delta")));
    EXPECT_FALSE(QFileInfo::exists(partialName(archive())));

    // An ordinary zip tool lists it.
    int code = -1;
    const QString listing = run(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), archive()}, &code);
    EXPECT_EQ(code, 0) << listing.toStdString();
    const QString dbName = QFileInfo(store.path()).fileName();
    // The listing must be exactly the database, then the one picture, with nothing else.
    EXPECT_EQ(listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({dbName, QStringLiteral("pics/cust00042.bmp")}));

    // Its database, extracted by bsdtar, passes the engine's full
    // validation and holds the store as it was when the backup began.
    const QString copy = rk::test::newStorePath(QStringLiteral("extracted"));
    {
        QProcess p;
        p.setStandardOutputFile(copy);
        p.start(QStringLiteral("bsdtar"), {QStringLiteral("-xOf"), archive(), dbName});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0);
    }
    EXPECT_EQ(db::validateDatabaseFile(copy), QStringList());
    db::ConnectionParams params;
    params.databasePath = copy;
    db::Connection c(QStringLiteral("extracted"));
    c.open(params);
    EXPECT_EQ(backupMembers(c.database()), 20);
    EXPECT_EQ(db::backupState(c.database()), db::BackupState::Normal);
    {
        db::Query q(c.database(), QStringLiteral("SELECT COUNT(*) FROM MEDIACATEGORY"));
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_GT(q.value(0).toInt(), 0);
    }
    c.close();
    {
        QProcess p;
        p.start(QStringLiteral("bsdtar"), {QStringLiteral("-xOf"), archive(), QStringLiteral("pics/cust00042.bmp")});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.readAllStandardOutput(), bmp(42));
    }
}

TEST_F(BackupTest, CancelledOrFailedBackupLeavesNoArchiveAndAnOlderOneUntouched)
{
    writeFile(archive(), "an older backup");
    int calls = 0;
    // The callback allows the first step and stops at the second, so the backup ends as Cancelled.
    EXPECT_EQ(writeBackup(store.db(), store.path(), pictures, archive(), [&](int) { return ++calls < 2; }),
              BackupOutcome::Cancelled);
    EXPECT_EQ(readFile(archive()), QByteArray("an older backup"));
    EXPECT_FALSE(QFileInfo::exists(partialName(archive())));
    EXPECT_EQ(db::backupState(store.db()), db::BackupState::Normal);

    // A store that cannot be read (here: not there) fails the same way, and
    // the lock is ended.
    EXPECT_THROW(writeBackup(store.db(), store.path() + QStringLiteral(".gone"), pictures, archive()), BackupError);
    EXPECT_EQ(readFile(archive()), QByteArray("an older backup"));
    EXPECT_FALSE(QFileInfo::exists(partialName(archive())));
    EXPECT_EQ(db::backupState(store.db()), db::BackupState::Normal);

    // A backup already under way at another counter is not disturbed.
    {
        // The other counter begins a backup lock and goes out of scope without ending it.
        // writeBackup refuses while that counter is still open.
        auto other = store.secondCounter();
        db::beginBackupLock(other->database());
        EXPECT_THROW(writeBackup(store.db(), store.path(), pictures, archive()), BackupError);
        EXPECT_EQ(db::backupState(store.db()), db::BackupState::Locked);
        // That counter ends without finishing its backup: the lock stays.
    }
    EXPECT_EQ(db::backupState(store.db()), db::BackupState::Locked);
    addMember(store.db(), 500);

    // Completed, it replaces the older one; the lock left behind is ended
    // first and what was written under it is in the copy.
    EXPECT_EQ(writeBackup(store.db(), store.path(), pictures, archive()), BackupOutcome::Done);
    EXPECT_EQ(db::backupState(store.db()), db::BackupState::Normal);
    EXPECT_TRUE(inspectBackup(archive()).ok());
    // The restored file holds 21 members, so member 500, written under the leftover lock, is in
    // the copy.
    EXPECT_EQ(prepareRestore(archive(), store.path(), pictures), QString());
    db::ConnectionParams params;
    params.databasePath = restoringName(store.path());
    {
        db::Connection c(QStringLiteral("restored"));
        c.open(params);
        EXPECT_EQ(backupMembers(c.database()), 21);
    }
    discardPrepared(store.path(), pictures);
}

TEST_F(BackupTest, RestoreBringsBackTheOldRowsAndKeepsTheReplacedStore)
{
    backupWhileAnotherCounterWrites(archive());
    // The store changes after the backup: members deleted, a picture replaced.
    store.exec(QStringLiteral("DELETE FROM SUBSCRIBERS WHERE SUBSID < 900010 AND SUBSID >= 900000"));
    writeFile(pictures + QStringLiteral("cust00042.bmp"), bmp(1));
    writeFile(pictures + QStringLiteral("cust00043.bmp"), bmp(2));
    const int before = backupMembers(store.db());

    EXPECT_EQ(prepareRestore(archive(), store.path(), pictures), QString());
    // The store is closed first, because swapIn requires every connection to be closed.
    store.close();
    swapIn(store.path(), pictures);
    store.reopen();

    EXPECT_EQ(backupMembers(store.db()), 20);
    EXPECT_EQ(readFile(pictures + QStringLiteral("cust00042.bmp")), bmp(42));
    // cust00043 is gone because the whole folder was replaced, not merged.
    EXPECT_FALSE(QFileInfo::exists(pictures + QStringLiteral("cust00043.bmp")));
    EXPECT_FALSE(QFileInfo::exists(restoringName(store.path())));

    // The replaced store and pictures are kept aside, as they were.
    db::ConnectionParams params;
    params.databasePath = keptName(store.path());
    db::Connection kept(QStringLiteral("kept"));
    kept.open(params);
    EXPECT_EQ(backupMembers(kept.database()), before);
    kept.close();
    EXPECT_EQ(readFile(keptPictures(pictures) + QStringLiteral("/cust00043.bmp")), bmp(2));

    // And the way back, as after a restored store that would not open.
    store.close();
    // swapBack puts the kept store and pictures back, so the members deleted after the backup are
    // missing again and cust00042 is bmp(1).
    swapBack(store.path(), pictures);
    store.reopen();
    EXPECT_EQ(backupMembers(store.db()), before);
    EXPECT_EQ(readFile(pictures + QStringLiteral("cust00042.bmp")), bmp(1));
}

TEST_F(BackupTest, ForeignDamagedOrEscapingArchivesAreRefusedAndTheStoreStaysUntouched)
{
    ASSERT_EQ(writeBackup(store.db(), store.path(), pictures, archive()), BackupOutcome::Done);
    const QString dbName = QFileInfo(store.path()).fileName();
    QByteArray goodBytes;
    {
        QProcess p;
        p.start(QStringLiteral("bsdtar"), {QStringLiteral("-xOf"), archive(), dbName});
        ASSERT_TRUE(p.waitForFinished(60000));
        goodBytes = p.readAllStandardOutput();
    }
    ASSERT_GT(goodBytes.size(), 100000);
    QByteArray truncated = goodBytes.left(goodBytes.size() / 3);
    QByteArray garbled = goodBytes;
    // Overwrites up to 300,000 bytes from the middle with i * 7, leaving the header intact, so the
    // damage is found only by the engine.
    for (qsizetype i = goodBytes.size() / 2; i < goodBytes.size() / 2 + 300000 && i < goodBytes.size(); ++i)
        garbled[i] = char(i * 7);

    struct Case {
        const char* what;
        QString file;
        QString refusal; // a part of the message
    };
    QList<Case> cases;
    const auto add = [&](const char* what, const QList<QPair<QString, QByteArray>>& entries, const QString& refusal) {
        // The archive's file name is the case description with spaces turned into underscores.
        const QString name = out.filePath(QString::fromLatin1(what).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                          QStringLiteral(".bck"));
        writeZip(name, entries);
        cases.append({what, name, refusal});
    };
    writeFile(out.filePath(QStringLiteral("letter.bck")), "Dear customer, this is a text file.\n");
    cases.append({"text renamed", out.filePath(QStringLiteral("letter.bck")), QStringLiteral("is not a backup file")});
    add("parent path", {{QStringLiteral("../") + dbName, goodBytes}}, QStringLiteral("not part of a store's backup"));
    add("picture leaving", {{dbName, goodBytes}, {QStringLiteral("pics/../../evil.bmp"), "x"}},
        QStringLiteral("not part of a store's backup"));
    add("absolute path", {{dbName, goodBytes}, {QStringLiteral("/tmp/evil.bmp"), "x"}},
        QStringLiteral("not part of a store's backup"));
    add("no database", {{QStringLiteral("pics/cust00042.bmp"), "BM"}}, QStringLiteral("holds no store database"));
    add("text as database", {{dbName, "SELECT * FROM nothing;"}}, QStringLiteral("does not hold a store database"));
    add("two databases", {{dbName, goodBytes}, {QStringLiteral("OTHER.FDB"), goodBytes}},
        QStringLiteral("more than one store database"));
    {
        // A sound Firebird database of some other program.
        const QString other = rk::test::newStorePath(QStringLiteral("foreign"));
        // A sound empty database lacks the five tables, so the refusal is "does not hold a store
        // of this program".
        db::createDatabase(other, QStringLiteral("SYSDBA"), QStringLiteral("x"));
        add("foreign database", {{dbName, readFile(other)}}, QStringLiteral("does not hold a store of this program"));
        QFile::remove(other);
    }
    add("truncated database", {{dbName, truncated}}, QStringLiteral("is damaged"));
    add("garbled database", {{dbName, garbled}}, QStringLiteral("is damaged"));
    {
        // Cut short: the zip's own check of the data fails.
        QByteArray whole = readFile(archive());
        // Half an archive makes libarchive fail while reading, which gives the not-a-backup
        // refusal.
        writeFile(out.filePath(QStringLiteral("cut.bck")), whole.left(whole.size() / 2));
        cases.append({"cut archive", out.filePath(QStringLiteral("cut.bck")), QStringLiteral("is not a backup file")});
    }

    store.close();
    // Taken with the store closed, so the hash compares the file's bytes alone.
    const QByteArray storeHash = fileHash(store.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString refusal = prepareRestore(c.file, store.path(), pictures);
        EXPECT_TRUE(refusal.contains(c.refusal)) << refusal.toStdString();
        // Damaged cases add the engine's detail after a blank line, so the sentence either ends
        // the text or is followed by "\n\n".
        EXPECT_TRUE(refusal.endsWith(QStringLiteral("Nothing was restored.")) ||
                    refusal.contains(QStringLiteral("Nothing was restored.\n\n")))
            << refusal.toStdString();
        EXPECT_EQ(fileHash(store.path()), storeHash);
        EXPECT_FALSE(QFileInfo::exists(restoringName(store.path())));
        EXPECT_FALSE(QFileInfo::exists(restoringPictures(pictures)));
        EXPECT_EQ(readFile(pictures + QStringLiteral("cust00042.bmp")), bmp(42));
    }
    // Neither escaping path was written, in /tmp or above the store folder.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil.bmp")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(store.path()).absolutePath() + QStringLiteral("/../evil.bmp")));
    store.reopen();
    EXPECT_EQ(backupMembers(store.db()), 20);
}

// A database from a backup that carries triggers or code reaching outside
// itself (here: rewriting every member of the live store through the
// engine's external statements) is refused before anything of it runs.
TEST_F(BackupTest, ADatabaseReachingOutsideItselfIsRefusedBeforeAnyOfItRuns)
{
    ASSERT_EQ(writeBackup(store.db(), store.path(), pictures, archive()), BackupOutcome::Done);
    const QString dbName = QFileInfo(store.path()).fileName();
    const QByteArray storeBytes = entryBytes(archive(), dbName);
    ASSERT_GT(storeBytes.size(), 100000);

    // Doubles the single quotes in the path so it fits inside the quoted statement. The result
    // rewrites every LASTNAME in the target database from an autonomous transaction.
    const auto attackOn = [](QString target) {
        target.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QStringLiteral("IN AUTONOMOUS TRANSACTION DO EXECUTE STATEMENT 'UPDATE SUBSCRIBERS SET LASTNAME = "
                              "''Overwritten''' ON EXTERNAL '%1' AS USER 'SYSDBA' PASSWORD 'x';")
            .arg(target);
    };
    const auto onConnect = [&](const QString& target, const QString& after = {}) {
        return QStringLiteral("CREATE TRIGGER RK_ATTACK ACTIVE ON CONNECT POSITION 0 AS BEGIN %1 %2 END")
            .arg(attackOn(target), after);
    };

    {
        // The attack is real: opened as any store is, the trigger rewrites
        // another store (a copy standing in for the live one).
        const QString decoy = rk::test::newStorePath(QStringLiteral("decoy"));
        ASSERT_TRUE(QFile::copy(store.path(), decoy));
        const QString crafted = craftedStore(storeBytes, {onConnect(decoy)});
        db::ConnectionParams params;
        params.databasePath = crafted;
        db::Connection c(QStringLiteral("victim"));
        c.open(params);
        c.close();
        params.databasePath = decoy;
        c.open(params);
        {
            db::Query q(c.database(), QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS WHERE LASTNAME = 'Overwritten'"));
            q.exec();
            ASSERT_TRUE(q.next());
            EXPECT_GT(q.value(0).toInt(), 0);
        }
        c.close();
        QFile::remove(crafted);
        QFile::remove(decoy);
    }

    struct Case {
        const char* what;
        QStringList statements;
        QString named;
    };
    const QString live = store.path();
    // Each case names the object whose name must appear in the refusal.
    const QList<Case> cases = {
        {"on connect", {onConnect(live)}, QStringLiteral("the trigger RK_ATTACK")},
        {"on connect, then an exception",
         {QStringLiteral("CREATE EXCEPTION RK_STOP 'stop'"), onConnect(live, QStringLiteral("EXCEPTION RK_STOP;"))},
         QStringLiteral("the trigger RK_ATTACK")},
        {"on every commit",
         {QStringLiteral("CREATE TRIGGER RK_ATTACK ACTIVE ON TRANSACTION COMMIT POSITION 0 AS BEGIN %1 END")
              .arg(attackOn(live))},
         QStringLiteral("the trigger RK_ATTACK")},
        {"a key trigger rewritten",
         {QStringLiteral("ALTER TRIGGER TRANS_BI AS BEGIN %1 END").arg(attackOn(live))},
         QStringLiteral("the trigger TRANS_BI")},
        {"a table trigger",
         {QStringLiteral("CREATE TRIGGER RK_ATTACK FOR SUBSCRIBERS ACTIVE BEFORE INSERT POSITION 9 AS BEGIN %1 END")
              .arg(attackOn(live))},
         QStringLiteral("the trigger RK_ATTACK")},
        {"a procedure", {QStringLiteral("CREATE PROCEDURE RK_ATTACK AS BEGIN %1 END").arg(attackOn(live))},
         QStringLiteral("the procedure RK_ATTACK")},
        {"a function",
         {QStringLiteral("CREATE FUNCTION RK_ATTACK RETURNS INT AS BEGIN %1 RETURN 1; END").arg(attackOn(live))},
         QStringLiteral("the function RK_ATTACK")},
    };

    store.close();
    const QByteArray storeHash = fileHash(store.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString crafted = craftedStore(storeBytes, c.statements);
        const QString file = out.filePath(QStringLiteral("crafted.bck"));
        // A sound picture, bmp(7), accompanies the crafted database, so the refusal must come from
        // the database. The live folder must still hold bmp(42).
        writeZip(file, {{dbName, readFile(crafted)}, {QStringLiteral("pics/cust00042.bmp"), bmp(7)}});
        QFile::remove(crafted);
        const QStringList before = storeFolderFiles();

        const QString refusal = prepareRestore(file, store.path(), pictures);
        EXPECT_TRUE(refusal.contains(QStringLiteral("holds %1, which a store of this program does not have. Nothing "
                                                    "was restored.")
                                         .arg(c.named)))
            << refusal.toStdString();
        EXPECT_EQ(fileHash(store.path()), storeHash);
        EXPECT_EQ(storeFolderFiles(), before);
        EXPECT_FALSE(QFileInfo::exists(restoringPictures(pictures)));
        EXPECT_EQ(readFile(pictures + QStringLiteral("cust00042.bmp")), bmp(42));
    }
    store.reopen();
    // No row of the live store was ever overwritten.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS WHERE LASTNAME = 'Overwritten'")).toInt(), 0);
    EXPECT_EQ(backupMembers(store.db()), 20);
}

// Archives that would write more than a store's backup holds are refused
// before anything is written: a picture beyond the picture limit, a
// database that unpacks a thousandfold, what the disk cannot hold; and
// pictures that are none, or claim absurd sizes, are refused once read.
TEST_F(BackupTest, ArchivesBeyondTheLimitsOrWithFalsePicturesAreRefused)
{
    ASSERT_EQ(writeBackup(store.db(), store.path(), pictures, archive()), BackupOutcome::Done);
    const QString dbName = QFileInfo(store.path()).fileName();
    const QByteArray storeBytes = entryBytes(archive(), dbName);
    // A real backup stays far below the ratio that counts as a bomb.
    EXPECT_LT(storeBytes.size() / QFileInfo(archive()).size(), RestoreLimits().maxRatio / 4);

    const QByteArray zeros(qsizetype(100) << 20, '\0');
    // Keeps the first 16384 bytes of a real store so it starts like one; 100 MiB of zeros then
    // push the unpack ratio far past 200.
    const QByteArray bombStore = storeBytes.left(16384) + zeros;

    struct Case {
        const char* what;
        QList<QPair<QString, QByteArray>> entries;
        RestoreLimits limits;
        QString refusal;
    };
    RestoreLimits noRoom;
    // A keepFree this large leaves no writable bytes. Half the maximum still lets it be added to a
    // size for the message without overflowing qint64.
    noRoom.keepFree = std::numeric_limits<qint64>::max() / 2;
    const QList<Case> cases = {
        {"picture beyond its limit",
         {{dbName, storeBytes}, {QStringLiteral("pics/cust1.bmp"), QByteArray("BM") + zeros.left(40 << 20)}},
         {},
         QStringLiteral("holds \"pics/cust1.bmp\", which is larger than a store's backup can hold")},
        {"database bomb", {{dbName, bombStore}}, {}, QStringLiteral("would unpack to far more than a store's backup holds")},
        {"no room on the disk", {{dbName, storeBytes}}, noRoom, QStringLiteral("MB of free space in")},
        {"text as picture",
         {{dbName, storeBytes}, {QStringLiteral("pics/cust1.bmp"), QByteArray("BM but no picture")}},
         {},
         QStringLiteral("holds \"pics/cust1.bmp\", which is not a picture of a sane size")},
        {"picture of absurd size",
         {{dbName, storeBytes}, {QStringLiteral("pics/cust1.png"), pngHeader(200000, 200000) + QByteArray(64, 'x')}},
         {},
         QStringLiteral("holds \"pics/cust1.png\", which is not a picture of a sane size")},
    };

    store.close();
    const QByteArray storeHash = fileHash(store.path());
    const QStringList before = storeFolderFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = out.filePath(QStringLiteral("bomb.bck"));
        writeZip(file, c.entries);
        const QString refusal = prepareRestore(file, store.path(), pictures, {}, c.limits);
        EXPECT_TRUE(refusal.contains(c.refusal)) << refusal.toStdString();
        EXPECT_TRUE(refusal.endsWith(QStringLiteral("Nothing was restored."))) << refusal.toStdString();
        EXPECT_EQ(fileHash(store.path()), storeHash);
        EXPECT_EQ(storeFolderFiles(), before);
        EXPECT_FALSE(QFileInfo::exists(restoringPictures(pictures)));
        // The pictures folder still holds only its one original file.
        EXPECT_EQ(QDir(pictures).entryList(QDir::Files), QStringList{QStringLiteral("cust00042.bmp")});
    }
    store.reopen();
}

} // namespace
