// The two File commands on a real store: the overwrite question, the
// reconnection with the schema check after a backup, the restore's swap and
// the login after it, the refusal while another counter works, and the
// progress window.

#include "backup/backupcommands.h"
#include "backup/progressdialog.h"
#include "backup/restore.h"
#include "db/maintenance.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "testsupport/keyboardrules.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rk::backup;
using rk::Answer;
using rk::test::ScriptedPrompter;
using rk::test::TestStore;

namespace {

// Appends the caller's condition text to the query unchanged, and returns -1 when no row comes
// back at all, so a failed read cannot be mistaken for zero matching subscribers.
int count(const db::Database& db, const QString& where)
{
    db::Query q(db, QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS WHERE ") + where);
    q.exec();
    return q.next() ? q.value(0).toInt() : -1;
}

// Each test gets a fresh store holding subscriber 900001, an empty output directory and a scripted
// prompter. The counters reopened and logins record how often the commands called back into the
// fixture, and chosen is the file that both file dialogs return.
class BackupCommandTest : public ::testing::Test {
protected:
    TestStore store;
    QTemporaryDir out;
    ScriptedPrompter prompter;
    int reopened = 0;
    int logins = 0;
    QString chosen;

    BackupCommandTest()
    {
        store.session().picturesDir = store.dir() + QStringLiteral("/pics/");
        // This row is the marker: finding it after a backup or restore shows the data came through
        // the close and reopen.
        store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, LASTNAME) VALUES (900001, 'BK1', 'Kept')"));
        StoreAccess access;
        access.params = [this] {
            db::ConnectionParams p;
            p.databasePath = store.path();
            return p;
        };
        access.close = [this] { store.close(); };
        // Counts each call, reopens the store and points the session at the new handle so the
        // test's later queries use it. It reports success only when the schema upgrade finds the
        // store already current.
        access.reopen = [this] {
            ++reopened;
            store.reopen();
            store.session().db = store.db();
            return db::upgradeSchema(store.db()) == db::UpgradeResult::Current;
        };
        // The login always succeeds and is only counted, so a test can check that a restore asked
        // for it exactly once.
        access.login = [this] {
            ++logins;
            return true;
        };
        // The hooks are registered under this fixture's address, and the destructor clears them
        // with the same key.
        setStoreAccess(this, access);
        FileChoice files;
        // Both file dialogs are replaced by lambdas that read chosen when the command calls them,
        // so a test picks its file by setting chosen before run.
        files.backupFile = [this](QWidget*) { return chosen; };
        files.restoreFile = [this](QWidget*) { return chosen; };
        setFileChoice(files);
    }
    ~BackupCommandTest() override
    {
        clearStoreAccess(this);
        // Restores the real file dialogs so that no later test calls lambdas bound to a destroyed
        // fixture.
        setFileChoice(defaultFileChoice());
    }
    void run(void (*command)(rk::CommandContext&))
    {
        // The context carries the store's session, no parent widget and the scripted prompter, so
        // every message and question lands in prompter.
        rk::CommandContext ctx{store.session(), nullptr, prompter};
        command(ctx);
    }
};

TEST_F(BackupCommandTest, BackupAsksBeforeReplacingAFileAndReconnectsAfterwards)
{
    // The extension is added when the name has none.
    chosen = out.filePath(QStringLiteral("monday"));
    // chosen names "monday" with no extension; the command writes "monday.bck", as the assertions
    // below expect.
    run(runBackup);
    // A finished backup says so, and where it is.
    ASSERT_EQ(prompter.prompts().size(), 1) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompter.last().text,
              QStringLiteral("The backup is complete: %1").arg(out.filePath(QStringLiteral("monday.bck"))));
    EXPECT_EQ(prompter.last().icon, rk::Icon::Information);
    prompter.clear();
    EXPECT_TRUE(inspectBackup(out.filePath(QStringLiteral("monday.bck"))).ok());
    // The backup closed the store and reopened it exactly once.
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(count(store.session().db, QStringLiteral("SUBSID = 900001")), 1);

    chosen = out.filePath(QStringLiteral("monday.bck"));
    // Keeps the bytes of the genuine backup so the size of a later rewrite can be compared with
    // them.
    const QByteArray first = [&] {
        QFile f(chosen);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The backup is replaced by a 5-byte file, so a size of 5 later proves the command left it
    // untouched.
    QFile::remove(chosen);
    QFile older(chosen);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();

    // Answering No keeps the 5-byte file, and reopened stays at 1, so the store was never closed.
    prompter.answer(Answer::No);
    run(runBackup);
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.last().caption, QStringLiteral("Backup"));
    EXPECT_EQ(prompter.last().text, QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(chosen));
    EXPECT_EQ(QFileInfo(chosen).size(), 5);
    EXPECT_EQ(reopened, 1);

    prompter.clear();
    prompter.answer(Answer::Yes);
    run(runBackup);
    EXPECT_EQ(prompter.prompts().size(), 2); // the question, then the completion
    EXPECT_TRUE(inspectBackup(chosen).ok());
    // More than half the first backup's size is a loose bound showing a real backup replaced the
    // 5-byte file.
    EXPECT_GT(QFileInfo(chosen).size(), first.size() / 2);
    EXPECT_EQ(reopened, 2);
}

TEST_F(BackupCommandTest, CancelInTheProgressWindowLeavesNoFileAndStillReconnects)
{
    chosen = out.filePath(QStringLiteral("cancelled.bck"));
    bool clicked = false;
    // A zero-delay timer fires once the progress dialog's event loop runs inside the command. It
    // finds the visible ProgressDialog, checks its title and presses Cancel.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ProgressDialog*>(w); p && p->isVisible()) {
                EXPECT_EQ(p->windowTitle(), QStringLiteral("Backing up"));
                p->cancelButton()->click();
                clicked = true;
            }
    });
    run(runBackup);
    // clicked shows the dialog was really shown and cancelled, not skipped.
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(QFileInfo::exists(chosen));
    // Neither the final file nor the partial file may remain after a cancel.
    EXPECT_FALSE(QFileInfo::exists(partialName(chosen)));
    EXPECT_TRUE(prompter.prompts().isEmpty());
    // A cancelled backup still reconnects once and leaves the store's backup state Normal.
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(db::backupState(store.session().db), db::BackupState::Normal);
    EXPECT_EQ(count(store.session().db, QStringLiteral("SUBSID = 900001")), 1);
}

TEST_F(BackupCommandTest, RestoreSwapsTheStoreReconnectsAndAsksForTheLoginButNotWhileAnotherCounterWorks)
{
    chosen = out.filePath(QStringLiteral("store.bck"));
    run(runBackup);
    prompter.clear(); // "The backup is complete: ..."
    // Deleting the marker after the backup lets the restore be seen bringing it back.
    store.exec(QStringLiteral("DELETE FROM SUBSCRIBERS WHERE SUBSID = 900001"));
    // Resets the count taken by the backup's own reconnection.
    reopened = 0;

    // Another counter has the store open: nothing happens.
    {
        // The second connection lives only inside this block, so the later restores see no other
        // counter.
        auto other = store.secondCounter();
        prompter.answer(Answer::Yes);
        run(runRestore);
        EXPECT_EQ(prompter.lastText(), QStringLiteral("Other counters are working with the store (1 connections). "
                                                      "Close the program at every other counter, then restore again."));
        EXPECT_EQ(reopened, 0);
        // No reconnection and no kept copy of the store: the restore stopped before swapping
        // anything.
        EXPECT_FALSE(QFileInfo::exists(keptName(store.path())));
    }

    // Declined at the question: nothing happens.
    prompter.clear();
    prompter.answer(Answer::No);
    run(runRestore);
    EXPECT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.last().caption, QStringLiteral("Restore"));
    EXPECT_EQ(reopened, 0);

    prompter.clear();
    prompter.answer(Answer::Yes);
    // Two prompts: the question, then the result naming both the backup and the kept copy of the
    // replaced store.
    run(runRestore);
    ASSERT_EQ(prompter.prompts().size(), 2) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompter.last().text, QStringLiteral("The store was restored from %1.\nThe replaced store is kept as %2.")
                                        .arg(chosen, keptName(store.path())));
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(count(store.session().db, QStringLiteral("SUBSID = 900001")), 1);
    EXPECT_TRUE(QFileInfo::exists(keptName(store.path())));

    // A file that is no backup: refused, the store stays open as it is.
    prompter.clear();
    // A short text file with the backup extension must be refused without closing the store:
    // reopened stays 1 and the marker remains.
    chosen = out.filePath(QStringLiteral("note.bck"));
    QFile note(chosen);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("just a note");
    note.close();
    prompter.answer(Answer::Yes);
    run(runRestore);
    EXPECT_EQ(prompter.last().text,
              QStringLiteral("%1 is not a backup file of this program, or it is damaged. Nothing was restored.").arg(chosen));
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(count(store.session().db, QStringLiteral("SUBSID = 900001")), 1);
}

TEST(ProgressDialogTest, ShowsThePercentageAndCancelStops)
{
    ProgressDialog dialog;
    dialog.start(QStringLiteral("Backing up"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Backing up"));
    // The window has no close button, so Cancel is the only way to stop it.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog.percentLabel()->text(), QStringLiteral("0"));
    // step returns true while the dialog has not been cancelled, and it sets both the label and
    // the bar to the value.
    EXPECT_TRUE(dialog.step(37));
    EXPECT_EQ(dialog.percentLabel()->text(), QStringLiteral("37"));
    EXPECT_EQ(dialog.bar()->value(), 37);
    bool completed = false;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        completed = completed || l->text() == QStringLiteral("% completed");
    EXPECT_TRUE(completed);
    // An empty list means keyboardFaults found nothing wrong in the dialog.
    EXPECT_EQ(rk::test::keyboardFaults(&dialog, false), QStringList());
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    // The screenshot goes to SCREENSHOT_DIR, which the build defines; mkpath creates the directory
    // first if it is missing.
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(SCREENSHOT_DIR "/progress-window.png")));
    dialog.cancelButton()->click();
    // After Cancel, step returns false and the window is hidden.
    EXPECT_FALSE(dialog.step(40));
    EXPECT_FALSE(dialog.isVisible());

    // A second start reuses the dialog after a cancel; reaching 100 hides it while step still
    // reports true.
    dialog.start(QStringLiteral("Backing up"));
    EXPECT_TRUE(dialog.step(100));
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
