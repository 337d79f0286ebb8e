/*
 * Widget tests of the member window, the member-number and search pickers, and the customer
 * commands, each run against a fresh TestStore with its fixed clock, picture folder and second
 * counter. Modal dialogs are driven by QTimer::singleShot(0) lambdas, which run once the dialog's
 * own event loop starts and find it through QApplication::activeModalWidget. The ledger and
 * capture steps are replaced through the global member-window hooks, which each such test restores
 * before it ends. Messages are checked through the ScriptedPrompter's last prompt.
 */
#include "catalogue/members/membercommands.h"
#include "memberfixture.h"

#include "catalogue/members/memberpicker.h"
#include "catalogue/members/memberpickerdialogs.h"
#include "catalogue/members/memberwindow.h"

#include "db/query.h"
#include "photos/photocapturedialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <cstring>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

using rk::catalogue::Member;
using rk::catalogue::MemberMode;
using rk::catalogue::MemberNumberDialog;
using rk::catalogue::MemberSearchDialog;
using rk::catalogue::MemberStore;
using rk::catalogue::MemberWindow;
using membertest::addMember;
using membertest::addRental;
using rk::test::ScriptedPrompter;
using rk::test::TestStore;

TEST(MemberWindow, ShowsStandingAndPictureFromThePictureFolderAndKeepsUnbuiltButtonsDisabled)
{
    TestStore store;
    ScriptedPrompter prompter;
    // With the clock at 12:00 on 2026-03-10, the rental due 2026-03-09 23:00 is past due and the
    // one due 2026-03-12 is not, which gives the window's 2 current and 1 due.
    store.clock().set(QDate(2026, 3, 10), QTime(12, 0));
    addMember(store, 7, QStringLiteral("C7"), QStringLiteral("-1234.5"));
    // PICFILE holds a path in another folder; the window is expected to show the file of that
    // name, cust7.bmp, from the session's pictures folder instead.
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET PICFILE = 'C:\\Store\\pics\\cust7.bmp', "
                              "PASSWORD = 'stored-hash' WHERE SUBSID = 7"));
    addRental(store, 1, 7, 0, QStringLiteral("2026-03-09 23:00:00"));
    addRental(store, 2, 7, 0, QStringLiteral("2026-03-12 23:00:00"));
    // The pictures folder may not exist in a fresh store; the image save needs it.
    QDir().mkpath(store.session().picturesDir);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(store.session().picturesDir + QStringLiteral("cust7.bmp")));

    const Member m = *MemberStore(store.session()).find(7);
    MemberWindow window(store.session(), prompter, m, MemberMode::Existing);
    EXPECT_EQ(window.currentLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(window.dueLabel()->text(), QStringLiteral("1"));
    // -1234.5 is shown with a thousands separator and two decimals.
    EXPECT_EQ(window.balanceLabel()->text(), QStringLiteral("-1,234.50"));
    EXPECT_EQ(window.shownPicture(), store.session().picturesDir + QStringLiteral("cust7.bmp"));
    // The password box starts empty even though a password is stored.
    EXPECT_TRUE(window.passwordEdit()->text().isEmpty());
    for (QPushButton* b : {window.historyButton(), window.modifyButton(), window.viewButton(), window.captureButton()})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(window.editPictureButton()->isEnabled());

    // "&Edit Picture..." takes the chosen file; an unreadable one shows no picture.
    window.setPictureChooser([&] { return store.dir() + QStringLiteral("/missing.jpg"); });
    window.editPictureButton()->click();
    EXPECT_EQ(window.shownPicture(), QString());
    EXPECT_EQ(window.pictureLabel()->text(), QStringLiteral("(No picture)"));

    // "&Ok" with an empty password box keeps the stored password.
    window.okButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The chosen path is kept even though the picture could not be read.
    EXPECT_EQ(window.member().picFile, store.dir() + QStringLiteral("/missing.jpg"));
    EXPECT_TRUE(window.member().newPassword.isEmpty());
    EXPECT_EQ(window.member().password, QStringLiteral("stored-hash"));
}

// The card number is shown masked, an older store's full number too; left
// as shown it stays what was stored, typed over it is taken.
TEST(MemberWindow, ShowsTheCardNumberMasked)
{
    TestStore store;
    ScriptedPrompter prompter;
    addMember(store, 7, QStringLiteral("C7"));
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET \"CREDIT CARD\" = '4111 1111 1111 1234' WHERE SUBSID = 7"));
    const Member m = *MemberStore(store.session()).find(7);
    {
        MemberWindow window(store.session(), prompter, m, MemberMode::Existing);
        // The 16-digit stored number is shown as four stars and its last four digits.
        EXPECT_EQ(window.creditCardEdit()->text(), QStringLiteral("**** 1234"));
        window.okButton()->click();
        // Text left as the masked form yields the stored number, not the stars.
        EXPECT_EQ(window.member().creditCard, m.creditCard);
    }
    MemberWindow window(store.session(), prompter, m, MemberMode::Existing);
    window.creditCardEdit()->setText(QStringLiteral("5500 0000 0000 0004"));
    window.okButton()->click();
    ASSERT_EQ(window.result(), QDialog::Accepted);
    // update is given the member as read and as edited, and reports Saved::Yes here.
    ASSERT_EQ(MemberStore(store.session()).update(m, window.member()), MemberStore::Saved::Yes);
    // A newly typed number is stored as its last four digits only.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT \"CREDIT CARD\" FROM SUBSCRIBERS WHERE SUBSID = 7")).toString(),
              QStringLiteral("0004"));
}

TEST(MemberWindow, OkStaysOpenOnDuplicateOrBadDateAndWritesTheTrimmedIdBack)
{
    TestStore store;
    ScriptedPrompter prompter;
    addMember(store, 1, QStringLiteral("Taken"));
    MemberStore members(store.session());

    MemberWindow window(store.session(), prompter, members.newMember(), MemberMode::New);
    // newMember prefills the ID box; in this store it proposes "1".
    EXPECT_EQ(window.idEdit()->text(), QStringLiteral("1"));
    // " tAKEN " collides with "Taken": the duplicate check trims and ignores case.
    window.idEdit()->setText(QStringLiteral(" tAKEN "));
    window.okButton()->click();
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("The 'Cust ID' field already exists!"));
    // The trimmed text is written back to the box even though the window stays open.
    EXPECT_EQ(window.idEdit()->text(), QStringLiteral("tAKEN"));

    window.idEdit()->setText(QStringLiteral(" Fresh "));
    // Month 31 makes this date invalid, and the message quotes the text as typed.
    window.dateEdit(QStringLiteral("dob"))->setText(QStringLiteral("31.31.1999"));
    window.okButton()->click();
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("Quorvane|'31.31.1999' is not a valid date!"));

    // The ISO form is accepted for the date box.
    window.dateEdit(QStringLiteral("dob"))->setText(QStringLiteral("1990-07-04"));
    window.passwordEdit()->setText(QStringLiteral("pw"));
    window.okButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.member().id, QStringLiteral("Fresh"));
    EXPECT_EQ(window.member().dob, QDate(1990, 7, 4));
    // A typed password goes to newPassword, which the first test shows stays empty when the box is
    // left blank.
    EXPECT_EQ(window.member().newPassword, QStringLiteral("pw"));
}

TEST(MemberPickers, NumberDialogLooksUpIgnoringCaseAndSearchFillsTheNumber)
{
    TestStore store;
    ScriptedPrompter prompter;
    addMember(store, 4, QStringLiteral("Zed-4"), "0", QStringLiteral("Zelda"));
    addMember(store, 5, QStringLiteral("A-5"), "0", QStringLiteral("Amos"));

    MemberNumberDialog dialog(store.session(), prompter);
    // No member has this ID, so Ok keeps the dialog open with a warning.
    dialog.numberEdit()->setText(QStringLiteral("nobody"));
    dialog.okButton()->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("Quorvane|The Customer # you have entered does not exist!"));
    EXPECT_EQ(prompter.last().icon, rk::Icon::Warning);

    // F2's search window: typing narrows the list, "Ok" hands the ID back.
    QTimer::singleShot(0, [] {
        auto* search = qobject_cast<MemberSearchDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr);
        // Both members are listed, with FirstName as the default search field.
        EXPECT_EQ(search->model()->rowCount(), 2);
        EXPECT_EQ(search->fieldBox()->currentText(), QStringLiteral("FirstName"));
        // "ELD" matches Zelda but not Amos, so matching is case-insensitive within the name.
        search->searchEdit()->setText(QStringLiteral("ELD"));
        EXPECT_EQ(search->model()->rowCount(), 1);
        search->okButton()->click();
    });
    dialog.openSearch();
    // Ok in the search window writes the chosen member's ID into the number box.
    EXPECT_EQ(dialog.numberEdit()->text(), QStringLiteral("Zed-4"));

    // The lookup trims and ignores case, so " zED-4 " finds SUBSID 4.
    dialog.numberEdit()->setText(QStringLiteral(" zED-4 "));
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.subsid(), 4);
}

TEST(MemberPickers, SearchWindowOkWithEmptyListSaysNoSubscriberSelected)
{
    TestStore store;
    ScriptedPrompter prompter;
    addMember(store, 4, QStringLiteral("Zed-4"), "0", QStringLiteral("Zelda"));
    MemberSearchDialog search(store.session(), prompter);
    search.fieldBox()->setCurrentText(QStringLiteral("ID"));
    // No ID contains a literal "%", and none is listed, so the text is not taken as a
    // match-everything pattern.
    search.searchEdit()->setText(QStringLiteral("%"));
    EXPECT_EQ(search.model()->rowCount(), 0);
    search.okButton()->click();
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("Subscriber|No Subscriber Selected"));
    // With no row, Ok leaves the selection at -1.
    EXPECT_EQ(search.selectedSubsid(), -1);

    // "Refresh" reads the members again: one added meanwhile is listed.
    addMember(store, 9, QStringLiteral("Zz-9"), "0", QStringLiteral("Zoe"));
    search.refreshButton()->click(); // lists everyone again
    EXPECT_EQ(search.model()->rowCount(), 2);
    // With no row picked, Ok takes the first listed row, Zelda's, ahead of Zoe by FirstName.
    search.okButton()->click();
    EXPECT_EQ(search.selectedSubsid(), 4);
    EXPECT_EQ(search.selectedId(), QStringLiteral("Zed-4"));

    // The rows are kept for the session: the next opening lists a member
    // another counter added and one this counter renamed.
    const auto second = store.secondCounter();
    // The insert goes through the second counter's own connection, not this session's.
    db::Query(second->database(), QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, ACCBAL) "
                                                 "VALUES (11, 'Zz-11', 'Anna', 0)"))
        .exec();
    db::Query(store.db(), QStringLiteral("UPDATE SUBSCRIBERS SET FIRSTNAME = 'Abel' WHERE SUBSID = 4")).exec();
    MemberSearchDialog again(store.session(), prompter);
    // Abel, Anna and Zoe: the renamed row sorts first by FirstName.
    ASSERT_EQ(again.model()->rowCount(), 3);
    EXPECT_EQ(again.model()->text(0, 1), QStringLiteral("Abel")); // listed by FirstName
    EXPECT_EQ(again.model()->text(1, 1), QStringLiteral("Anna"));
}

TEST(MemberPickers, CustomerCommandsAreRegisteredAndRefusedWithoutTheMembersRight)
{
    TestStore store;
    ScriptedPrompter prompter;
    rk::CommandRegistry registry;
    rk::catalogue::registerMemberCommands(registry);
    // Rights are indexed by the enum's value.
    store.session().login.rights[int(rk::Right::Members)] = false;
    rk::CommandContext ctx{store.session(), nullptr, prompter};
    for (rk::Command c : {rk::Command::NewCustomer, rk::Command::EditCustomer, rk::Command::DeleteCustomer}) {
        ASSERT_TRUE(registry.has(c));
        // A refused command returns false, and each of the three gives the same message.
        EXPECT_FALSE(rk::runCommand(registry, c, ctx));
        EXPECT_EQ(prompter.last().brief(), QStringLiteral("QuorVane|You do not have rights to edit members!"));
    }

    // With the right, "New Customer" opens the member window; cancelling it
    // stores nothing and asks nothing.
    store.session().login.rights[int(rk::Right::Members)] = true;
    prompter.clear();
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<MemberWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        // Rejecting from inside the modal loop stands for the user's Cancel.
        window->reject();
    });
    // runCommand still returns true when the window is cancelled.
    EXPECT_TRUE(rk::runCommand(registry, rk::Command::NewCustomer, ctx));
    EXPECT_TRUE(prompter.prompts().isEmpty());
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM SUBSCRIBERS")).toInt(), 0);
}

TEST(MemberWindow, ModifyChecksTheAccountsRightThenShowsTheNewBalance)
{
    TestStore store;
    ScriptedPrompter prompter;
    addMember(store, 3, QStringLiteral("C3"), QStringLiteral("2"));
    int ledgerOpened = 0;
    rk::catalogue::MemberWindowHooks hooks;
    // The ledger hook stands in for the ledger window and writes a new balance directly, so the
    // member window is seen rereading ACCBAL afterwards.
    hooks.ledger = [&](rk::Session& s, int subsid, QWidget*) {
        ++ledgerOpened;
        db::execDirect(s.db, QStringLiteral("UPDATE SUBSCRIBERS SET ACCBAL = -7.25 WHERE SUBSID = %1").arg(subsid));
    };
    // The hooks are global; the test clears them at its end so later tests get the defaults.
    rk::catalogue::setMemberWindowHooks(hooks);

    const Member m = *MemberStore(store.session()).find(3);
    {
        // Scoped so this window is gone before the one under test is built.
        MemberWindow fresh(store.session(), prompter, MemberStore(store.session()).newMember(), MemberMode::New);
        EXPECT_FALSE(fresh.modifyButton()->isEnabled()); // not for a member being created
    }
    MemberWindow window(store.session(), prompter, m, MemberMode::Existing);
    ASSERT_TRUE(window.modifyButton()->isEnabled());
    EXPECT_FALSE(window.historyButton()->isEnabled());

    store.session().login.rights[int(rk::Right::Accounts)] = false;
    window.modifyButton()->click();
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("QuorVane|You do not have rights to access accounts!"));
    // Without the Accounts right the ledger hook is never reached.
    EXPECT_EQ(ledgerOpened, 0);

    store.session().login.rights[int(rk::Right::Accounts)] = true;
    window.modifyButton()->click();
    EXPECT_EQ(ledgerOpened, 1);
    // The balance label shows the value the hook stored, not the 2 the member was read with.
    EXPECT_EQ(window.balanceLabel()->text(), QStringLiteral("-7.25"));
    rk::catalogue::setMemberWindowHooks({});
}

// "Ca&pture..." through the real capture window, a frame fed to it as a
// camera delivers one: the member window shows the saved bitmap and "&Ok"
// keeps its name. The screenshot goes to <build>/screenshots/photos/.
TEST(MemberWindow, CapturedPhotoIsShownAndItsFileKept)
{
    TestStore store;
    ScriptedPrompter prompter;
    addMember(store, 42, QStringLiteral("00042"), QStringLiteral("12.5"), QStringLiteral("Rowan"));
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET LASTNAME = 'Ashdown' WHERE SUBSID = 42"));

    // The frame: a head and shoulders on a light background.
    QImage frame(320, 240, QImage::Format_ARGB32);
    frame.fill(QColor(200, 220, 240));
    {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 60, 120));
        // The body, centred below the bottom edge so only its top shows.
        p.drawEllipse(QPoint(160, 250), 110, 80);
        p.setBrush(QColor(230, 190, 160));
        // The face, centred at (160, 110); the checks below sample this colour there.
        p.drawEllipse(QPoint(160, 110), 55, 70);
        p.setBrush(QColor(90, 60, 30));
        // The hair, the top half of a chord over the face.
        p.drawChord(QRect(105, 35, 110, 90), 0, 180 * 16);
    }
    auto hooks = rk::catalogue::memberWindowHooks();
    // The hooks in force are copied so they can be put back after the capture.
    const auto saved = hooks;
    QString asked;
    hooks.capture = [&](rk::Session& session, const QString& file, QWidget* parent) {
        asked = file;
        rk::photos::PhotoCaptureDialog dialog(session, prompter, file, parent);
        dialog.show();
        // Each row is copied separately because the frame's bytesPerLine may be wider than width
        // times 4 bytes.
        QVideoFrame video(QVideoFrameFormat(frame.size(), QVideoFrameFormat::Format_BGRA8888));
        EXPECT_TRUE(video.map(QVideoFrame::WriteOnly));
        for (int y = 0; y < frame.height(); ++y)
            std::memcpy(video.bits(0) + y * video.bytesPerLine(0), frame.constScanLine(y), size_t(frame.width() * 4));
        video.unmap();
        // The frame is delivered through the dialog's sink as a camera would deliver it.
        dialog.videoSink()->setVideoFrame(video);
        dialog.captureButton()->click();
        // The member window takes the file only if the capture dialog was accepted.
        return dialog.result() == QDialog::Accepted;
    };
    rk::catalogue::setMemberWindowHooks(hooks);

    const Member m = *MemberStore(store.session()).find(42);
    MemberWindow window(store.session(), prompter, m, MemberMode::Existing);
    window.show();
    EXPECT_EQ(window.pictureLabel()->text(), QStringLiteral("(No picture)"));
    ASSERT_TRUE(window.captureButton()->isEnabled());
    window.captureButton()->click();
    // Restored straight after the click so a failing check below cannot leave the capture hook in
    // place.
    rk::catalogue::setMemberWindowHooks(saved);

    // The file name is "cust", the member's ID 00042, then ".bmp", in the pictures folder.
    const QString file = store.session().picturesDir + QStringLiteral("cust00042.bmp");
    EXPECT_EQ(asked, file);
    EXPECT_EQ(window.shownPicture(), file);
    const QImage shown = window.pictureLabel()->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // The face's colour in the middle of the box, the background in its corner.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() * 110 / 240), QColor(230, 190, 160));
    // Three pixels in from the left, a quarter down, lies outside every shape drawn.
    EXPECT_EQ(shown.pixelColor(3, shown.height() / 4), QColor(200, 220, 240));

    const QString shots = QStringLiteral(SCREENSHOT_DIR);
    QDir().mkpath(shots);
    // Pending paint events are handled so the grab shows the window as drawn.
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(shots + QStringLiteral("/member-window-photo.png")));

    window.okButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Ok keeps the captured file as the member's picture.
    EXPECT_EQ(window.member().picFile, file);
}
