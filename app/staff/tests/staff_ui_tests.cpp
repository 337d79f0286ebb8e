// Wiring of the login dialog, the workers window and its entry form.

#include "app/staff/staffcommands.h"
#include "app/staff/logindialog.h"
#include "app/staff/staff.h"
#include "app/staff/workerdialog.h"
#include "app/staff/workerswindow.h"
#include "common/password.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include "testsupport/modal.h"

#include <gtest/gtest.h>

using namespace rk::staff;

namespace {

using rk::test::whenModal;

// The note label is found by its object name; both edits are capped at 200 characters and the
// password edit is masked.
TEST(StaffUi, LoginDialogControls)
{
    LoginDialog d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Log In"));
    auto* note = d.findChild<QLabel*>(QStringLiteral("note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(),
              QStringLiteral("If running for first time enter 'Admin' in the worker id field and leave password field blank."));
    EXPECT_TRUE(note->font().bold());
    EXPECT_EQ(d.idEdit()->maxLength(), 200);
    EXPECT_EQ(d.passwordEdit()->maxLength(), 200);
    EXPECT_EQ(d.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.okButton()->text(), QStringLiteral("Ok"));
    EXPECT_EQ(d.cancelButton()->text(), QStringLiteral("Cancel"));
}

TEST(StaffUi, RunLoginThroughTheDialog)
{
    rk::test::TestStore store;
    QString prefilled;
    // The callback is set up before runLogin shows the dialog. It records the ID the dialog opened
    // with and clicks Ok, leaving the password as shown.
    whenModal<LoginDialog>([&](LoginDialog* d) {
        prefilled = d->workerId();
        d->okButton()->click();
    });
    // On a fresh store this logs in as the stored worker with WID 1.
    ASSERT_TRUE(runLogin(store.session(), nullptr));
    EXPECT_EQ(prefilled, QStringLiteral("Admin"));
    EXPECT_EQ(store.session().login.wid, 1);

    // Cancelling makes runLogin return false and leaves the session logged out.
    whenModal<LoginDialog>([](LoginDialog* d) { d->cancelButton()->click(); });
    EXPECT_FALSE(runLogin(store.session(), nullptr));
    EXPECT_FALSE(store.session().login.loggedIn);
}

TEST(StaffUi, WorkerDialogForm)
{
    rk::test::TestStore store;
    rk::test::ScriptedPrompter prompter;
    WorkerService service(store.db(), prompter);

    // A new entry, opened with an empty ID and not as the administrator: every privilege box
    // starts checked and enabled.
    WorkerDialog fresh(service, prompter, newWorkerEntry(), QString(), false);
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Workers Form"));
    for (int i = 0; i < kPrivilegeCount; ++i) {
        QCheckBox* b = fresh.box(Privilege(i));
        EXPECT_EQ(b->text(), privilegeCaption(Privilege(i)));
        EXPECT_TRUE(b->isChecked());
        EXPECT_TRUE(b->isEnabled());
    }
    EXPECT_EQ(fresh.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(fresh.repeatEdit()->echoMode(), QLineEdit::Password);

    // "&Ok" runs the checks and stays open on a failure.
    fresh.okButton()->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("The ID field cannot be blank!")});
    EXPECT_NE(fresh.result(), QDialog::Accepted);
    fresh.idEdit()->setText(QStringLiteral("clerk"));
    fresh.firstNameEdit()->setText(QStringLiteral("Ann"));
    fresh.okButton()->click();
    EXPECT_EQ(fresh.result(), QDialog::Accepted);

    // Opened as the administrator, only the Manager Users box is disabled, and the loaded entry
    // brings no password text.
    const WorkerEntry admin = *service.load(kAdministratorWid);
    WorkerDialog adminForm(service, prompter, admin, admin.id, true);
    EXPECT_FALSE(adminForm.box(Privilege::ModUsers)->isEnabled());
    EXPECT_TRUE(adminForm.box(Privilege::Rent)->isEnabled());
    EXPECT_TRUE(adminForm.passwordEdit()->text().isEmpty());
}

TEST(StaffUi, WorkersWindowInsertEditDelete)
{
    rk::test::TestStore store;
    rk::test::ScriptedPrompter prompter;
    QList<rk::Table> changes;
    // Records every table reported through Notifier::changed while the window is open.
    QObject::connect(&store.notifier(), &rk::Notifier::changed, [&](rk::Table t) { changes << t; });

    WorkersWindow window(store.session(), nullptr, &prompter);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Workers"));
    QAbstractItemModel* model = window.grid()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("FirstName"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("LastName"));
    EXPECT_EQ(window.grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    // The fresh store holds only the administrator, who is selected at start with WID 1.
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(window.selectedWid(), 1);
    EXPECT_EQ(window.deleteButton()->text(), QStringLiteral("&Delete"));
    EXPECT_EQ(window.insertButton()->text(), QStringLiteral("&Insert..."));
    EXPECT_EQ(window.editButton()->text(), QStringLiteral("&Edit..."));
    EXPECT_EQ(window.closeButton()->text(), QStringLiteral("&Close"));

    // Deleting the administrator is refused with a message and no confirmation is asked.
    window.deleteButton()->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Can't delete the administrator!")});

    // Answers the insert dialog with a new ID, a name, a matching password pair, and Rent
    // unticked.
    whenModal<WorkerDialog>([](WorkerDialog* d) {
        d->idEdit()->setText(QStringLiteral("clerk"));
        d->firstNameEdit()->setText(QStringLiteral("Ann"));
        d->passwordEdit()->setText(QStringLiteral("Typed1"));
        d->repeatEdit()->setText(QStringLiteral("Typed1"));
        d->box(Privilege::Rent)->setChecked(false);
        d->okButton()->click();
    });
    window.insertButton()->click();
    // The new row becomes current, and its WID is the next key, 2.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(window.grid()->currentIndex().row(), 0).data().toString(), QStringLiteral("clerk"));
    const int wid = window.selectedWid();
    ASSERT_EQ(wid, 2);
    const QString stored = store.scalar(QStringLiteral("SELECT PASSWORD FROM WORKERS WHERE WID = 2")).toString();
    EXPECT_TRUE(rk::verifyPassword(stored, QStringLiteral("Typed1")));
    // RENT + ITEMS summing to 0 shows that unticking Rent on insert also left ITEMS at 0.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT RENT + ITEMS FROM WORKERS WHERE WID = 2")).toInt(), 0);

    bool passwordShown = true;
    bool managerEnabled = false;
    // Answers the edit dialog: it records whether any password text was shown and whether Manager
    // Users is editable for a non-administrator, then changes only the last name.
    whenModal<WorkerDialog>([&](WorkerDialog* d) {
        passwordShown = !d->passwordEdit()->text().isEmpty() || !d->repeatEdit()->text().isEmpty();
        managerEnabled = d->box(Privilege::ModUsers)->isEnabled();
        d->lastNameEdit()->setText(QStringLiteral("Lee"));
        d->okButton()->click();
    });
    window.editButton()->click();
    EXPECT_FALSE(passwordShown);
    EXPECT_TRUE(managerEnabled);
    EXPECT_EQ(model->index(window.grid()->currentIndex().row(), 2).data().toString(), QStringLiteral("Lee"));
    // Empty password boxes on an edit leave the stored hash untouched.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT PASSWORD FROM WORKERS WHERE WID = 2")).toString(), stored);

    // The queued Ok answers the delete confirmation.
    prompter.answer(rk::Answer::Ok);
    window.deleteButton()->click();
    EXPECT_EQ(model->rowCount(), 1);

    // No change is announced while editing; closing the window sends a single Workers notice
    // covering the insert, edit and delete.
    EXPECT_TRUE(changes.isEmpty());
    window.closeButton()->click();
    EXPECT_EQ(changes, QList<rk::Table>{rk::Table::Workers});
}

TEST(StaffUi, WorkersCommandOpensTheWindow)
{
    rk::test::TestStore store;
    rk::test::ScriptedPrompter prompter;
    // registerStaffCommands must add Workers. Running it opens the window modally, and the
    // callback closes it so runCommand can return.
    rk::CommandRegistry registry;
    registerStaffCommands(registry);
    ASSERT_TRUE(registry.has(rk::Command::Workers));

    bool opened = false;
    whenModal<WorkersWindow>([&](WorkersWindow* w) {
        opened = true;
        w->closeButton()->click();
    });
    rk::CommandContext ctx{store.session(), nullptr, prompter};
    EXPECT_TRUE(rk::runCommand(registry, rk::Command::Workers, ctx));
    EXPECT_TRUE(opened);
}

} // namespace
