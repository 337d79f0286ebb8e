// The reservation windows and commands, headless: wiring of the boxes,
// buttons and the list's filter.

#include "session/commands.h"
#include "session/session.h"
#include "counter/reservations/reservationcommands.h"
#include "counter/reservations/reservationwindows.h"
#include "db/query.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/modal.h"
#include "testsupport/teststore.h"
#include "widgets/application.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rk;
using namespace rk::reservations;

namespace {

// Builds dates in March 2026 so the tests can name days by number: mar(4) is the Wednesday, mar(5)
// the Thursday and mar(7) the Saturday.
QDate mar(int day) { return QDate(2026, 3, day); } // a Monday on the 2nd

// Each test gets its own TestStore and ScriptedPrompter, so nothing carries over between tests,
// and the clock is set before each test so that "today" in both windows is 2 March.
class ReservationWindows : public ::testing::Test {
protected:
    void SetUp() override { store.clock().set(mar(2)); }
    // Two members and two items; item 11 has STATE 3, which the tests treat as damaged, so
    // choosing it through the item search asks a question before it is taken.
    void addPeopleAndItems()
    {
        store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME) VALUES (1, 'M1', 'Ann', 'Lee')"));
        store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME) VALUES (2, 'M2', 'Bob', 'Roe')"));
        store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE, STATE, AVAIL) VALUES (10, 'R10', 'Alien', 0, 'Available')"));
        store.exec(QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE, STATE, AVAIL) VALUES (11, 'R11', 'Brazil', 3, 'Available')"));
    }
    // Counts every row in RESERVATIONS, whoever made it; the tests use it to tell whether a post
    // went through.
    int reservations() { return store.scalar(QStringLiteral("SELECT COUNT(*) FROM RESERVATIONS")).toInt(); }

    test::TestStore store;
    test::ScriptedPrompter prompter;
};

// The member check comes before the item check: the empty store gives the customers warning, and
// once one subscriber exists the same command gives the items warning instead.
TEST_F(ReservationWindows, NewReservationNeedsMembersAndItems)
{
    CommandRegistry registry;
    registerReservationCommands(registry);
    EXPECT_TRUE(registry.has(Command::NewReservation));
    EXPECT_TRUE(registry.has(Command::ReservationList));

    // There is no parent widget, and the scripted prompter takes every message, so no real box
    // blocks the test.
    CommandContext ctx{store.session(), nullptr, prompter};
    runCommand(registry, Command::NewReservation, ctx);
    store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID) VALUES (1, 'M1')"));
    runCommand(registry, Command::NewReservation, ctx);
    // Exactly two prompts: each run stopped at its warning and posted nothing.
    ASSERT_EQ(prompter.prompts().size(), 2);
    EXPECT_EQ(prompter.prompts()[0].brief(), QStringLiteral("Quorvane|No customers available!"));
    EXPECT_EQ(prompter.prompts()[1].brief(), QStringLiteral("Quorvane|No rental items available!"));
    EXPECT_EQ(prompter.last().icon, Icon::Warning);
}

TEST_F(ReservationWindows, NewReservationTypedAndPosted)
{
    addPeopleAndItems();
    QWidget parent;
    CommandContext ctx{store.session(), &parent, prompter};
    bool driven = false;
    // The lambda runs once the ReservationDialog is shown modally; newReservation below blocks
    // until the dialog closes, so every check inside happens while it is open.
    test::whenModal<ReservationDialog>([&](ReservationDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("New Reservation"));
        EXPECT_EQ(dlg->dateBox()->date(), mar(2));
        EXPECT_EQ(dlg->daysBox()->currentText(), QStringLiteral("1 day"));
        // Typed in lowercase: the member lookup ignores case, so "m1" finds M1.
        QTest::keyClicks(dlg->memberBox(), QStringLiteral("m1"));
        QTest::keyClick(dlg->memberBox(), Qt::Key_Return); // looks up, does not close, moves on
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->firstNameBox()->text(), QStringLiteral("Ann"));
        EXPECT_EQ(dlg->focusWidget(), dlg->refBox());
        // Scanned with the label's check character (R, 1, 0 sum to 28: "S").
        QTest::keyClicks(dlg->refBox(), QStringLiteral("R10S"));
        QTest::keyClick(dlg->refBox(), Qt::Key_Return);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->titleBox()->text(), QStringLiteral("Alien"));
        EXPECT_EQ(dlg->focusWidget(), dlg->dateBox());
        dlg->dateBox()->setDate(mar(7)); // a Saturday: "Weekend" (START "Fri", ENDD "Mon")
        EXPECT_EQ(dlg->daysBox()->currentText(), QStringLiteral("Weekend"));
        // Set just before the closing keystroke, so the test can tell that the lambda got that
        // far.
        driven = true;
        QTest::keyClick(dlg->dateBox(), Qt::Key_Return); // the last box: "&OK"
    });
    EXPECT_TRUE(newReservation(ctx));
    EXPECT_TRUE(driven);
    // The lookups and the post raised no warning; the only prompt is the completion message.
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("Quorvane|Reservation complete!"));
    EXPECT_EQ(prompter.last().icon, Icon::Information);
    EXPECT_EQ(reservations(), 1);
    // Saturday's weekend runs to the closing table's ENDD, Monday, so the stored return date is
    // the 9th.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT DUEDATE FROM RESERVATIONS")).toDate(), mar(9));
}

TEST_F(ReservationWindows, EntryWindowWiring)
{
    addPeopleAndItems();
    ReservationDialog dlg(store.session(), mar(2), nullptr, &prompter);
    // The searches are replaced by functions that return fixed SUBSID 2 and FILMID 11, so the
    // buttons fill the boxes without opening the search windows.
    dlg.setMemberSearch([](Session&, QWidget*) { return 2; });
    dlg.setItemSearch([](Session&, QWidget*) { return 11; });
    dlg.show();

    // "Weekend" picked on a Wednesday falls back to "1 day".
    dlg.dateBox()->setDate(mar(4));
    // setCurrentIndex alone does not emit activated; the explicit emit stands in for a user's
    // choice, so the length handler runs and resets Wednesday's "Weekend" to index 0.
    dlg.daysBox()->setCurrentIndex(7);
    emit dlg.daysBox()->activated(7);
    EXPECT_EQ(dlg.daysBox()->currentIndex(), 0);

    dlg.memberSearchButton()->click();
    EXPECT_EQ(dlg.memberBox()->text(), QStringLiteral("M2"));
    EXPECT_EQ(dlg.lastNameBox()->text(), QStringLiteral("Roe"));
    // Queued before the click because choosing item 11 asks whether to go on with an inactive
    // item; Yes keeps it.
    prompter.answer(Answer::Yes); // the item is damaged
    dlg.itemSearchButton()->click();
    EXPECT_EQ(dlg.refBox()->text(), QStringLiteral("R11"));
    EXPECT_EQ(dlg.titleBox()->text(), QStringLiteral("Brazil"));

    // A refusal keeps the window open with its values.
    store.exec(QStringLiteral("UPDATE CLOSDAYS SET WED = 1"));
    // With Wednesdays closed, the closed-day check refuses the 4th; accept() leaves the window
    // shown.
    dlg.okButton()->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Store is closed on this date! Check program options."));
    // Thursday the 5th is open, so the second OK posts, closes the window and sets resId.
    dlg.dateBox()->setDate(mar(5));
    dlg.okButton()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_GT(dlg.resId(), 0);
    EXPECT_EQ(reservations(), 1);
}

TEST_F(ReservationWindows, ListWindowFilterDeleteAndClose)
{
    addPeopleAndItems();
    store.exec(QStringLiteral("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE, DUEDATE) VALUES (1, 1, 10, '2026-03-02', '2026-03-03')"));
    store.exec(QStringLiteral("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE, DUEDATE) VALUES (2, 2, 11, '2026-03-06', '2026-03-09')"));
    ReservationListWindow win(store.session(), nullptr, &prompter);
    // New is replaced by a function that inserts reservation 3 directly and returns true; the row
    // count of 3 afterwards shows that a true result refills the grid.
    win.setNewEntry([this](Session&, QWidget*) {
        store.exec(QStringLiteral("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE, DUEDATE) VALUES (3, 1, 11, '2026-03-02', '2026-03-03')"));
        return true;
    });
    win.show();
    EXPECT_EQ(win.windowTitle(), QStringLiteral("View/Modify Reservations"));
    QStringList headers;
    for (int c = 0; c < win.grid()->columnCount(); ++c)
        headers << win.grid()->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{"Date", "Return Date", "Item Ref", "Title", "Cust ID#", "Firstname", "lastname"}));
    // The list starts on today only, so of the two seeded reservations just the one on the 2nd is
    // shown.
    ASSERT_EQ(win.grid()->rowCount(), 1);
    EXPECT_EQ(win.grid()->item(0, 2)->text(), QStringLiteral("R10"));

    // Changing the To box re-runs the filter at once; reservation 2 on the 6th now falls inside.
    win.toBox()->setDate(mar(9));
    EXPECT_EQ(win.grid()->rowCount(), 2);
    win.fromBox()->setDate(mar(10)); // after To: refused, the filter stays
    EXPECT_EQ(prompter.last().brief(), QStringLiteral("Quorvane|The date range is incorrect!"));
    EXPECT_EQ(win.grid()->rowCount(), 2);
    // The stored From is still the 2nd, so the refused date never reached the list.
    EXPECT_EQ(win.list().from(), mar(2));

    win.fromBox()->setDate(mar(2));
    win.newButton()->click();
    EXPECT_EQ(win.grid()->rowCount(), 3);

    // The answer to the delete confirmation is queued first; Cancel would keep the row.
    prompter.answer(Answer::Ok);
    win.grid()->setCurrentCell(2, 0); // the reservation of the 6th
    win.deleteButton()->click();
    EXPECT_EQ(win.grid()->rowCount(), 2);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM RESERVATIONS WHERE RESID = 2")).toInt(), 0);

    int notified = 0;
    // Connected only after the edits, so the count comes from closing alone: closing raises
    // exactly one Reservations change.
    QObject::connect(&store.notifier(), &Notifier::changed, [&](Table t) { notified += t == Table::Reservations; });
    win.closeButton()->click();
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(notified, 1);
}

} // namespace

namespace {

TEST_F(ReservationWindows, DatabaseErrorsAreShownAndTheListWindowGoesOn)
{
    addPeopleAndItems();
    store.exec(QStringLiteral("INSERT INTO RESERVATIONS (RESID, CUSTID, FILMID, RENTALDATE, DUEDATE) VALUES (1, 1, 10, '2026-03-02', '2026-03-03')"));
    QStringList escaped;
    // The error sink collects texts that reach the application's error handler; it is cleared at
    // the end so later tests do not write into this local list.
    Application::setErrorSink([&](const QString& text, const QString&) { escaped << text; });

    ReservationListWindow win(store.session(), nullptr, &prompter);
    win.show();
    ASSERT_EQ(win.grid()->rowCount(), 1);

    // Another counter holds the reservation's row: the delete waits, then
    // reports the conflict, and the row is still listed.
    const auto other = store.secondCounter();
    // The open transaction on the second connection, together with the update, holds reservation
    // 1's row, so the first counter's delete cannot finish.
    auto holding = std::make_unique<db::Transaction>(other->database());
    db::Query(other->database(), QStringLiteral("UPDATE RESERVATIONS SET TAGGED = 1 WHERE RESID = 1")).exec();
    prompter.answer(Answer::Ok);
    win.grid()->setCurrentCell(0, 0);
    QTest::mouseClick(win.deleteButton(), Qt::LeftButton);
    // The conflict is shown through the window's prompter with the error caption, and the grid
    // keeps the row.
    EXPECT_EQ(prompter.last().caption, kCaptionError);
    EXPECT_EQ(prompter.last().text, db::conflictMessage());
    EXPECT_EQ(win.grid()->rowCount(), 1);

    // Once the other counter is done, the same button works.
    holding->commit();
    holding.reset();
    // Each delete asks for confirmation again, so a fresh Ok is queued.
    prompter.answer(Answer::Ok);
    QTest::mouseClick(win.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(win.grid()->rowCount(), 0);

    // An error no handler expects (the connection lost) reaches the
    // application's error box instead of ending the program.
    store.close();
    // With the store closed, the error raised by New is not handled by the window and reaches the
    // sink instead.
    QTest::mouseClick(win.newButton(), Qt::LeftButton);
    EXPECT_EQ(escaped, QStringList{QStringLiteral("The database connection is closed.")});
    store.reopen();
    // The window is still shown after the error, so the program went on.
    EXPECT_TRUE(win.isVisible());
    Application::setErrorSink({});
}

} // namespace
