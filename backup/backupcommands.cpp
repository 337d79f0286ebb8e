/*
 * Runs the backup and restore commands on the store that the main window lends through
 * setStoreAccess. Both commands first check with storeAccessible that access has been lent and
 * that the store is a local file. They then ask for a file through the replaceable g_choice and do
 * the work behind a ProgressDialog. The backup writes the archive with writeBackup and reopens the
 * connection once the copy has ended, whether by success, cancel or a reported error. The restore
 * checks for other attachments before and after preparing, closes the connection and swaps the
 * prepared store in; if the swapped store cannot be reopened, it swaps the old store back.
 */
#include "backup/backupcommands.h"
#include "backup/backupfile.h"
#include "backup/progressdialog.h"
#include "backup/restore.h"
#include "common/prompter.h"
#include "db/error.h"
#include "db/maintenance.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace rk::backup {

namespace {

// Records who lent g_access, so that clearStoreAccess from any other owner leaves the lent access
// in place.
const void* g_owner = nullptr;
StoreAccess g_access;
// Starts with the file dialogs; setFileChoice replaces them, and tests use it to answer without a
// dialog.
FileChoice g_choice = defaultFileChoice();

const QString kRestoreCaption = QStringLiteral("Restore");

// Fills params and returns true only when params and reopen were both lent and the store has no
// host; in every other case it shows a message and returns false.
bool storeAccessible(CommandContext& ctx, db::ConnectionParams& params)
{
    if (!g_access.params || !g_access.reopen) {
        rk::reportError(ctx.prompter, QStringLiteral("The store is not open."));
        return false;
    }
    params = g_access.params();
    // A non-empty host means a server keeps the store, so databasePath does not name a local file
    // these commands could copy or replace.
    if (!params.host.isEmpty()) {
        ctx.prompter.message(rk::kProgramTitle,
                             QStringLiteral("The store is kept by the database server %1: back it up and restore it "
                                            "on that server.")
                                 .arg(params.host),
                             rk::Icon::Information);
        return false;
    }
    return true;
}

QString withExtension(const QString& name)
{
    // Adds ".bck" only when the name has no suffix: "night" becomes "night.bck", while "night.zip"
    // stays as it is.
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".bck") : name;
}

} // namespace

void setStoreAccess(const void* owner, StoreAccess access)
{
    g_owner = owner;
    g_access = std::move(access);
}

// A call from an owner other than the one recorded in g_owner does nothing.
void clearStoreAccess(const void* owner)
{
    if (g_owner == owner) {
        g_owner = nullptr;
        g_access = StoreAccess();
    }
}

FileChoice defaultFileChoice()
{
    FileChoice c;
    // Returns an empty string on cancel or when nothing is selected, and runBackup treats that as
    // the end of the command.
    c.backupFile = [](QWidget* parent) {
        QFileDialog dialog(parent, QObject::tr("Backup"), QDir::homePath(), QObject::tr("back up file(*.bck)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("bck"));
        // The overwrite question is asked by the command itself.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    c.restoreFile = [](QWidget* parent) {
        QFileDialog dialog(parent, QObject::tr("Restore"), QDir::homePath(), QObject::tr("Backup File (*.bck)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    return c;
}

void setFileChoice(FileChoice choice)
{
    g_choice = std::move(choice);
}

void runBackup(CommandContext& ctx)
{
    db::ConnectionParams params;
    if (!storeAccessible(ctx, params))
        return;
    // ctx.parent is the parent of the dialog.
    const QString chosen = g_choice.backupFile(ctx.parent);
    if (chosen.isEmpty())
        return;
    // The extension is added after the dialog, so the folder and overwrite checks below look at
    // the final name.
    const QString archive = withExtension(chosen);
    const QFileInfo info(archive);
    // A typed path can point into a folder that does not exist; this is reported before the backup
    // lock or any copying starts.
    if (!info.absoluteDir().exists()) {
        ctx.prompter.message(rk::kProgramTitle,
                             QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(info.absolutePath())),
                             rk::Icon::Warning);
        return;
    }
    // This question stands in for the dialog's own overwrite question, which is switched off;
    // answering No ends the command with nothing written.
    if (info.exists() &&
        !ctx.prompter.confirmYesNo(QStringLiteral("Backup"),
                                   QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                       .arg(QDir::toNativeSeparators(info.absoluteFilePath())),
                                   rk::Icon::Warning))
        return;

    ProgressDialog progress(ctx.parent);
    progress.start(QStringLiteral("Backing up"));
    bool written = false;
    try {
        // Only BackupOutcome::Done counts as written, so a cancel from the progress window ends
        // quietly, with no completion message.
        written = writeBackup(ctx.session.db, params.databasePath, ctx.session.picturesDir, info.absoluteFilePath(),
                              [&progress](int percent) { return progress.step(percent); }) == BackupOutcome::Done;
    } catch (const BackupError& e) {
        // The progress window is hidden before the error message so it does not stay up beside it.
        progress.hide();
        ctx.prompter.message(QString(), e.message(), rk::Icon::None);
    } catch (const db::Error& e) {
        progress.hide();
        db::report(ctx.prompter, e);
    }
    // This covers the success and cancel paths; hiding a window that is already hidden changes
    // nothing.
    progress.hide();
    // Connected again, with the start-up check of the schema.
    g_access.reopen();
    if (written)
        ctx.prompter.message(rk::kProgramTitle,
                             QStringLiteral("The backup is complete: %1").arg(QDir::toNativeSeparators(info.absoluteFilePath())),
                             rk::Icon::Information);
}

void runRestore(CommandContext& ctx)
{
    db::ConnectionParams params;
    if (!storeAccessible(ctx, params))
        return;
    const QString archive = g_choice.restoreFile(ctx.parent);
    if (archive.isEmpty())
        return;
    // Taken once at the start; the same two paths name the files for prepareRestore, swapIn,
    // swapBack and discardPrepared.
    const QString store = params.databasePath;
    const QString pictures = ctx.session.picturesDir;
    if (!ctx.prompter.confirmYesNo(
            kRestoreCaption,
            QStringLiteral("The store will be replaced by the one in %1.\nThe current store is kept as %2.\n\nEvery "
                           "other counter must have closed the program. Restore now?")
                .arg(QDir::toNativeSeparators(archive), QFileInfo(keptName(store)).fileName()),
            rk::Icon::Warning))
        return;

    // Counts the other attachments and warns when there are any. It runs both before and after the
    // preparation, because a counter can attach while the preparation runs.
    const auto othersWorking = [&ctx]() {
        const int others = db::otherAttachments(ctx.session.db);
        if (others > 0)
            ctx.prompter.message(kRestoreCaption,
                                 QStringLiteral("Other counters are working with the store (%1 connections). Close "
                                                "the program at every other counter, then restore again.")
                                     .arg(others),
                                 rk::Icon::Warning);
        return others > 0;
    };
    if (othersWorking())
        return;

    ProgressDialog progress(ctx.parent);
    progress.start(QStringLiteral("Restoring"));
    // An empty result means the prepared files are ready. Any other result is the reason for
    // refusing, shown as a warning, and nothing is swapped.
    const QString refusal =
        prepareRestore(archive, store, pictures, [&progress](int percent) { return progress.step(percent); });
    progress.hide();
    if (!refusal.isEmpty()) {
        ctx.prompter.message(kRestoreCaption, refusal, rk::Icon::Warning);
        return;
    }
    // A counter attached while the files were being prepared: the prepared files are thrown away
    // and the store is left untouched.
    if (othersWorking()) {
        discardPrepared(store, pictures);
        return;
    }

    // The connection is closed before swapIn replaces the store file underneath it.
    g_access.close();
    try {
        swapIn(store, pictures);
    } catch (const BackupError& e) {
        discardPrepared(store, pictures);
        ctx.prompter.message(kRestoreCaption, e.message(), rk::Icon::Warning);
        g_access.reopen();
        return;
    }
    // reopen runs the start-up checks. If they fail, the connection is closed, swapBack puts the
    // kept store back, and that store is opened again.
    if (!g_access.reopen()) {
        g_access.close();
        swapBack(store, pictures);
        ctx.prompter.message(kRestoreCaption,
                             QStringLiteral("The restored store could not be opened. The store was put back as it was."),
                             rk::Icon::Warning);
        g_access.reopen();
        return;
    }
    ctx.prompter.message(kRestoreCaption,
                         QStringLiteral("The store was restored from %1.\nThe replaced store is kept as %2.")
                             .arg(QDir::toNativeSeparators(archive), QDir::toNativeSeparators(keptName(store))),
                         rk::Icon::Information);
    // login is called only when it was lent; its result is not used here.
    if (g_access.login)
        g_access.login();
}

void registerBackupCommands(CommandRegistry& registry)
{
    // Binds both menu commands to their bodies in the registry.
    registry.add(Command::Backup, runBackup);
    registry.add(Command::Restore, runRestore);
}

} // namespace rk::backup
