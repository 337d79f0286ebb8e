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

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

using namespace rk::backup;
using rk::test::TestStore;

namespace {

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
    return q.next() ? q.value(0).toInt() : -1;
}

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
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A zip with exactly these entries (name, contents), as another program
// could have written it.
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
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

QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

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
        writeFile(pictures + QStringLiteral("cust00042.bmp"), QByteArray("BM picture of member 00042"));
        for (int n = 0; n < 20; ++n)
            addMember(store.db(), n);
    }
    QString archive(const QString& name = QStringLiteral("store.bck")) const { return out.filePath(name); }

    // Backs up while a second counter commits a new member at every step.
    int backupWhileAnotherCounterWrites(const QString& path)
    {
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
    EXPECT_EQ(run(QStringLiteral("bsdtar"), {QStringLiteral("-xOf"), archive(), QStringLiteral("pics/cust00042.bmp")}),
              QStringLiteral("BM picture of member 00042"));
}

TEST_F(BackupTest, CancelledOrFailedBackupLeavesNoArchiveAndAnOlderOneUntouched)
{
    writeFile(archive(), "an older backup");
    int calls = 0;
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
    writeFile(pictures + QStringLiteral("cust00042.bmp"), "a newer picture");
    writeFile(pictures + QStringLiteral("cust00043.bmp"), "taken after the backup");
    const int before = backupMembers(store.db());

    EXPECT_EQ(prepareRestore(archive(), store.path(), pictures), QString());
    store.close();
    swapIn(store.path(), pictures);
    store.reopen();

    EXPECT_EQ(backupMembers(store.db()), 20);
    EXPECT_EQ(readFile(pictures + QStringLiteral("cust00042.bmp")), QByteArray("BM picture of member 00042"));
    EXPECT_FALSE(QFileInfo::exists(pictures + QStringLiteral("cust00043.bmp")));
    EXPECT_FALSE(QFileInfo::exists(restoringName(store.path())));

    // The replaced store and pictures are kept aside, as they were.
    db::ConnectionParams params;
    params.databasePath = keptName(store.path());
    db::Connection kept(QStringLiteral("kept"));
    kept.open(params);
    EXPECT_EQ(backupMembers(kept.database()), before);
    kept.close();
    EXPECT_EQ(readFile(keptPictures(pictures) + QStringLiteral("/cust00043.bmp")), QByteArray("taken after the backup"));

    // And the way back, as after a restored store that would not open.
    store.close();
    swapBack(store.path(), pictures);
    store.reopen();
    EXPECT_EQ(backupMembers(store.db()), before);
    EXPECT_EQ(readFile(pictures + QStringLiteral("cust00042.bmp")), QByteArray("a newer picture"));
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
    for (qsizetype i = goodBytes.size() / 2; i < goodBytes.size() / 2 + 300000 && i < goodBytes.size(); ++i)
        garbled[i] = char(i * 7);

    struct Case {
        const char* what;
        QString file;
        QString refusal; // a part of the message
    };
    QList<Case> cases;
    const auto add = [&](const char* what, const QList<QPair<QString, QByteArray>>& entries, const QString& refusal) {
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
        db::createDatabase(other, QStringLiteral("SYSDBA"), QStringLiteral("x"));
        add("foreign database", {{dbName, readFile(other)}}, QStringLiteral("does not hold a store of this program"));
        QFile::remove(other);
    }
    add("truncated database", {{dbName, truncated}}, QStringLiteral("is damaged"));
    add("garbled database", {{dbName, garbled}}, QStringLiteral("is damaged"));
    {
        // Cut short: the zip's own check of the data fails.
        QByteArray whole = readFile(archive());
        writeFile(out.filePath(QStringLiteral("cut.bck")), whole.left(whole.size() / 2));
        cases.append({"cut archive", out.filePath(QStringLiteral("cut.bck")), QStringLiteral("is not a backup file")});
    }

    store.close();
    const QByteArray storeHash = fileHash(store.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString refusal = prepareRestore(c.file, store.path(), pictures);
        EXPECT_TRUE(refusal.contains(c.refusal)) << refusal.toStdString();
        EXPECT_TRUE(refusal.endsWith(QStringLiteral("Nothing was restored.")) ||
                    refusal.contains(QStringLiteral("Nothing was restored.\n\n")))
            << refusal.toStdString();
        EXPECT_EQ(fileHash(store.path()), storeHash);
        EXPECT_FALSE(QFileInfo::exists(restoringName(store.path())));
        EXPECT_FALSE(QFileInfo::exists(restoringPictures(pictures)));
        EXPECT_EQ(readFile(pictures + QStringLiteral("cust00042.bmp")), QByteArray("BM picture of member 00042"));
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil.bmp")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(store.path()).absolutePath() + QStringLiteral("/../evil.bmp")));
    store.reopen();
    EXPECT_EQ(backupMembers(store.db()), 20);
}

} // namespace
