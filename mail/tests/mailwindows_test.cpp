// The mail windows, headless: the template window edits its row, the days
// question refuses what it cannot read, and the overdue command runs through
// its question and the mailing list to the loopback server, the bar moving
// over every line, unticked lines sent nothing.

#include "mailstore.h"

#include "mail/mailcommands.h"
#include "mail/mailwindows.h"
#include "testsupport/modal.h"
#include "testsupport/scriptedprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

using namespace rk::mail;

namespace rk::test {

using MailWindows = MailStore;

TEST_F(MailWindows, TemplateWindowPreviewsAndSavesOnlyWhenAsked)
{
    // The seeded introduction and closing frame the balance line that the fixture's data produces
    // in each preview below.
    setTemplate(MailKind::Account, QStringLiteral("Balance"), QStringLiteral("Hello"), QStringLiteral("Bye"));
    {
        MailTemplateWindow w(store.session(), MailKind::Account);
        EXPECT_EQ(w.windowTitle(), "Configure account status email");
        EXPECT_EQ(w.subjectEdit()->text(), "Balance");
        EXPECT_EQ(w.previewBox()->toPlainText(), "\nHello\nYour Account Balance is -2.21.\nBye");
        w.introductionEdit()->setPlainText(QStringLiteral("Dear member"));
        // Preview rebuilds the text from the fields as they are now, so the edited introduction
        // shows in place of the stored one.
        w.previewButton()->click();
        EXPECT_EQ(w.previewBox()->toPlainText(), "\nDear member\nYour Account Balance is -2.21.\nBye");
        // Closed without saving: the row stays.
    }
    // The first window was destroyed without Save and Exit, so the stored introduction must still
    // be the seeded one.
    EXPECT_EQ(loadTemplate(store.db(), MailKind::Account).introduction, "Hello");
    {
        MailTemplateWindow w(store.session(), MailKind::Account);
        w.subjectEdit()->setText(QStringLiteral("New subject"));
        // Save and Exit writes the row and accepts the dialog. The reload after the scope proves
        // the subject reached the database.
        w.saveAndExitButton()->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(loadTemplate(store.db(), MailKind::Account).subject, "New subject");
}

TEST_F(MailWindows, DaysQuestionRefusesAnUnreadableNumber)
{
    ScriptedPrompter prompter;
    OverdueDaysDialog d(4, &prompter);
    EXPECT_EQ(d.daysBox()->value(), 4);
    // Clearing the spin box's inner line edit leaves text it cannot read. accept() must then
    // report through the prompter and leave the dialog unaccepted.
    d.daysBox()->findChild<QLineEdit*>()->clear();
    d.accept();
    EXPECT_EQ(prompter.lastText(), "Invalid value entered");
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.daysBox()->setValue(12);
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.days(), 12);
}

// The command as the menu runs it: days 1 tomorrow selects Ann and Bob;
// Bob is unticked. The days question remembers its answer for the next use.
TEST_F(MailWindows, OverdueCommandSendsToTickedLinesThroughTheServer)
{
    LoopbackSmtp smtp;
    ASSERT_TRUE(smtp.start(LoopbackSmtp::Mode::Plain)) << smtp.error().toStdString();
    useServer(smtp);
    setTemplate(MailKind::Overdue, QStringLiteral("Overdue"), QStringLiteral("Please return:"), QStringLiteral("Thanks"));
    // The fixed clock sets the day the overdue selection counts from.
    store.clock().set(QDate(2026, 1, 6));
    ScriptedPrompter prompter;
    CommandRegistry registry;
    registerMailCommands(registry);
    CommandContext ctx{store.session(), nullptr, prompter};

    int barMaximum = -1, barValue = -1;
    QList<int> barSeen; // values the window showed while the thread sent
    QStringList listed;
    // The handlers are nested: the days handler registers the list-window handler before
    // accepting, so that handler is waiting when the command opens the mailing list after the days
    // question.
    whenModal<OverdueDaysDialog>([&](OverdueDaysDialog* d) {
        d->daysBox()->setValue(1);
        whenModal<MailingListWindow>([&](MailingListWindow* w) {
            for (int i = 0; i < w->list()->topLevelItemCount(); ++i)
                listed << w->list()->topLevelItem(i)->text(0) + '|' + w->list()->topLevelItem(i)->text(1);
            // Unticking the second row leaves one ticked line, so exactly one message should reach
            // the server.
            w->list()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
            // Every value the bar takes is recorded. Values 1 and 2 with a maximum of 2 show that
            // the bar steps over the unticked line too.
            QObject::connect(w->progressBar(), &QProgressBar::valueChanged, [&](int v) { barSeen << v; });
            w->sendButton()->click();
            // Right after the click the send button must be disabled, so a second send cannot
            // start while the first runs.
            EXPECT_FALSE(w->sendButton()->isEnabled());
            // The bar is read when the window finishes, because the window no longer exists once
            // runCommand returns.
            QObject::connect(w, &QDialog::finished, [&, w] {
                barMaximum = w->progressBar()->maximum();
                barValue = w->progressBar()->value();
            });
        });
        d->accept();
    });
    ASSERT_TRUE(runCommand(registry, Command::OverdueMailSend, ctx));

    EXPECT_EQ(listed, QStringList({"M7|Ann Lee", "M8|Bob Ray"}));
    EXPECT_EQ(barMaximum, 2);
    EXPECT_EQ(barValue, 2);
    EXPECT_EQ(barSeen, QList<int>({1, 2}));
    EXPECT_EQ(prompter.texts(), QStringList({"1 message sent."}));
    const QList<QJsonObject> got = smtp.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].value("to").toString(), "ann@example.com");
    // The body holds the introduction, one line per overdue title with its due date, a blank line
    // and the closing.
    EXPECT_EQ(got[0].value("body").toString(), "\nPlease return:\nALIEN(1/4/26)\nVERTIGO(1/3/26)\n\nThanks\n");

    // The next use starts from the last answer; Esc sends nothing.
    int shown = 0;
    // The second run must open the dialog at the previous answer, 1. Rejecting it ends the
    // command, so the server still holds one message.
    whenModal<OverdueDaysDialog>([&](OverdueDaysDialog* d) {
        shown = d->daysBox()->value();
        d->reject();
    });
    runCommand(registry, Command::OverdueMailSend, ctx);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(smtp.messages().size(), 1);
}

// A slow server: the window keeps answering while the thread sends, and
// "&Cancel" stops the run after the message on its way.
TEST_F(MailWindows, CancelWhileSendingStopsAfterTheCurrentMessage)
{
    LoopbackSmtp smtp;
    // Each message is held 0.4 s, so the cancel click lands while a message is in flight.
    ASSERT_TRUE(smtp.start(LoopbackSmtp::Mode::Plain, 0, 0.4)) << smtp.error().toStdString();
    useServer(smtp);
    // Every subscriber gets an address, so all five selected members are listed and can be sent.
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET EMAIL = 'm' || SUBSID || '@example.com'"));
    ScriptedPrompter prompter;
    const Selection sel{MailKind::Custom, 1, 1};
    MailingListWindow w(store.session(), sel, withAddress(selectMembers(store.db(), sel, store.session().today())),
                        &prompter);
    ASSERT_EQ(w.list()->topLevelItemCount(), 5);
    w.show();
    // Cancel is clicked when the bar first reaches 1, that is, after the first message.
    QObject::connect(w.progressBar(), &QProgressBar::valueChanged, [&](int v) {
        if (v == 1)
            w.cancelButton()->click();
    });
    w.send();
    QElapsedTimer t;
    t.start();
    // Sending runs on another thread. Events are pumped here, for at most 20 s, until the window
    // closes itself.
    while (w.isVisible() && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(w.isVisible());
    const int received = int(smtp.messages().size());
    // At least the message in flight arrived, and the cancel kept the run from reaching all five.
    EXPECT_GE(received, 1);
    EXPECT_LT(received, 5);
    ASSERT_EQ(prompter.texts().size(), 1);
    // The expected text is built from the count received and uses the singular when one message
    // was sent.
    EXPECT_EQ(prompter.texts()[0], QStringLiteral("%1 messages sent.\nSending was stopped before the end of the list.")
                                       .arg(received)
                                       .replace(QStringLiteral("1 messages"), QStringLiteral("1 message")));
}

TEST_F(MailWindows, AWrongPasswordShowsErrorSendingMail)
{
    LoopbackSmtp smtp;
    ASSERT_TRUE(smtp.start(LoopbackSmtp::Mode::Plain)) << smtp.error().toStdString();
    // The wrong password makes AUTH fail, so nothing is stored and a single error is shown.
    useServer(smtp, QStringLiteral("wrong"));
    ScriptedPrompter prompter;
    const Selection sel{MailKind::Account, 1, 1};
    MailingListWindow w(store.session(), sel, withAddress(selectMembers(store.db(), sel, store.session().today())),
                        &prompter);
    w.show();
    w.send();
    QElapsedTimer t;
    t.start();
    while (w.isVisible() && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(prompter.texts(), QStringList({"Error sending mail!"}));
    EXPECT_TRUE(smtp.messages().isEmpty());
}

TEST_F(MailWindows, NoMembersGivesTheKindsWarning)
{
    ScriptedPrompter prompter;
    CommandRegistry registry;
    registerMailCommands(registry);
    CommandContext ctx{store.session(), nullptr, prompter};
    int month = 0;
    whenModal<BirthMonthDialog>([&](BirthMonthDialog* d) {
        // The month is read before it is changed, so the test can check which month the dialog
        // opens at.
        month = d->month();
        d->monthBox()->setCurrentIndex(2); // March: nobody
        d->reject();                        // however closed, the month counts
    });
    runCommand(registry, Command::BirthdayMailSend, ctx);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(prompter.texts(), QStringList({"There are no customers!"}));
}

} // namespace rk::test
