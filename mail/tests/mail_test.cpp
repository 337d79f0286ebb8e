// The mail operations against a real store and a real SMTP server on
// loopback: who each kind selects, each member's text, the messages as a
// mail parser reads them, the failure list, the log-in failure, TLS, and the
// sealed password.

#include "mailstore.h"

#include "mail/mailrun.h"
#include "mail/mime.h"
#include "mail/smtp.h"
#include "options/options.h"
#include "testsupport/scriptedprompter.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <sys/stat.h>

using namespace rk::mail;

namespace rk::test {

namespace {

MailServer serverFor(const LoopbackSmtp& smtp, const QString& password = LoopbackSmtp::kPassword)
{
    MailServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = smtp.port();
    s.user = LoopbackSmtp::kUser;
    s.password = password;
    return s;
}

// The first envelope recipient of each captured message, in the order the server received them.
QStringList recipients(const QList<QJsonObject>& messages)
{
    QStringList out;
    for (const QJsonObject& m : messages)
        out << m.value(QStringLiteral("rcpt_tos")).toArray().first().toString();
    return out;
}

} // namespace

using MailSelection = MailStore;

TEST_F(MailSelection, EachKindSelectsItsMembers)
{
    struct Case {
        const char* what;
        Selection sel;
        QDate today;
        QStringList expected;
    };
    const QDate today(2026, 1, 5);
    // Selection is {kind, days, month}. Traced against the fixture: M7's Vertigo is due 3 Jan at
    // 10:00, and adding 2 days gives 5 Jan 10:00, which is not before 5 Jan midnight, so it is
    // absent today and present on 6 Jan. M8's 4 Jan line plus 2 is 6 Jan 10:00, which stays absent
    // on the 6th. Account picks the negative balances (M7, M9, M10). The January birthdays are M7
    // and M9; M10 has no date of birth.
    const QList<Case> cases = {
        // Due yesterday 10:00 plus one day is after today's midnight.
        {"overdue by 1 today", {MailKind::Overdue, 1, 1}, today, {"M7"}},
        {"overdue by 1 tomorrow", {MailKind::Overdue, 1, 1}, today.addDays(1), {"M7", "M8"}},
        {"overdue by 2 today", {MailKind::Overdue, 2, 1}, today, {}},
        {"overdue by 2 tomorrow", {MailKind::Overdue, 2, 1}, today.addDays(1), {"M7"}},
        {"account", {MailKind::Account, 1, 1}, today, {"M7", "M9", "M10"}},
        {"custom", {MailKind::Custom, 1, 1}, today, {"M7", "M8", "M9", "M10", "M11"}},
        {"birthday January", {MailKind::Birthday, 1, 1}, today, {"M7", "M9"}},
        {"birthday March", {MailKind::Birthday, 1, 3}, today, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(selectMembers(store.db(), c.sel, c.today)), c.expected) << c.what;

    // The list leaves out the blank address.
    EXPECT_EQ(ids(withAddress(selectMembers(store.db(), {MailKind::Account, 1, 1}, today))),
              QStringList({"M7", "M10"}));
    EXPECT_EQ(noMembersWarning(MailKind::Overdue), "No rental items are overdue by the number of days given.");
    EXPECT_EQ(noMembersWarning(MailKind::Account), "There are no customers with a negative account balance.");
    EXPECT_EQ(noMembersWarning(MailKind::Birthday), "There are no customers!");
    EXPECT_EQ(noMembersWarning(MailKind::Custom), "There are no customers!");
}

TEST_F(MailSelection, OverdueStatementsReadThroughIndexes)
{
    // A plan that reads FILMLOG or TRANS as NATURAL, meaning in table order with no index, fails
    // the test; the plan text is printed on failure.
    for (const QString& sql : {selectionStatement(MailKind::Overdue), overdueTitlesStatement()}) {
        const QString plan = db::Query(store.db(), sql).plan();
        SCOPED_TRACE(plan.toStdString());
        EXPECT_FALSE(plan.contains(QStringLiteral("FILMLOG NATURAL")));
        EXPECT_FALSE(plan.contains(QStringLiteral("TRANS NATURAL")));
    }
}

TEST_F(MailSelection, MemberPartsListTheirOwnTitlesAndBalance)
{
    // Custom returns all five members in fixture order, so index 0 is Ann (M7) and index 3 is Dee
    // (M10).
    const QList<Member> all = selectMembers(store.db(), {MailKind::Custom, 1, 1}, QDate(2026, 1, 5));
    const Member& ann = all[0];
    const Member& dee = all[3];
    const QDate today(2026, 1, 5);
    // Titles come in upper case with their due date in the US short form. Today only Vertigo, due
    // 3 Jan, is a day overdue; tomorrow Alien joins and is listed first.
    EXPECT_EQ(memberPart(store.db(), {MailKind::Overdue, 1, 1}, ann, today), "VERTIGO(1/3/26)\n");
    EXPECT_EQ(memberPart(store.db(), {MailKind::Overdue, 1, 1}, ann, today.addDays(1)),
              "ALIEN(1/4/26)\nVERTIGO(1/3/26)\n");
    // Two decimals even for a small amount, as in -0.40; Birthday and Custom add no part of their
    // own.
    EXPECT_EQ(memberPart(store.db(), {MailKind::Account, 1, 1}, ann, today), "Your Account Balance is -12.50");
    EXPECT_EQ(memberPart(store.db(), {MailKind::Account, 1, 1}, dee, today), "Your Account Balance is -0.40");
    EXPECT_EQ(memberPart(store.db(), {MailKind::Birthday, 1, 1}, ann, today), "");
    EXPECT_EQ(memberPart(store.db(), {MailKind::Custom, 1, 1}, ann, today), "");
}

TEST_F(MailSelection, MissingTemplateRowsAreMadeOnceAndSavedTextsReadBack)
{
    // Two of the four template rows are removed; loading a missing kind gives an empty subject
    // rather than an error.
    store.exec(QStringLiteral("DELETE FROM MAIL WHERE MID IN (2, 4)"));
    EXPECT_EQ(loadTemplate(store.db(), MailKind::Account).subject, "");
    // Restores only the missing rows: four rows, with four distinct MIDs.
    ensureMailRows(store.db());
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM MAIL")).toInt(), 4);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(DISTINCT MID) FROM MAIL")).toInt(), 4);

    // An introduction of 12000 characters must come back whole.
    const QString longText = QString(12000, QLatin1Char('x'));
    saveTemplate(store.db(), MailKind::Birthday, {QStringLiteral("Hi"), longText, QStringLiteral("Bye")});
    const MailTemplate t = loadTemplate(store.db(), MailKind::Birthday);
    EXPECT_EQ(t.introduction, longText);
    EXPECT_EQ(t.signoff, "Bye");

    const MailTemplate p{QStringLiteral("S"), QStringLiteral("Intro"), QStringLiteral("End")};
    // The preview uses fixed sample titles and a balance, not the store's rows. The layout is a
    // blank first line, the introduction, the part, and then the sign-off; the Account sample ends
    // its balance with a period, unlike memberPart.
    EXPECT_EQ(previewText(MailKind::Overdue, p, QDate(2026, 1, 5)),
              "\nIntro\nTHE THIRD MAN(1/2/26)\nVERTIGO(1/3/26)\n\nEnd");
    EXPECT_EQ(previewText(MailKind::Account, p, QDate(2026, 1, 5)), "\nIntro\nYour Account Balance is -2.21.\nEnd");
    EXPECT_EQ(previewText(MailKind::Custom, p, QDate(2026, 1, 5)), "\nIntro\n\nEnd");
    // An empty subject is replaced by a placeholder, and the same placeholder is seen in sent
    // mail.
    EXPECT_EQ(subjectOf({}), "<Unspecified Subject>");
    EXPECT_EQ(templateCaption(MailKind::Birthday), "Configure Birthday offer email");
}

using MailSending = MailStore;

// Custom notice to four listed members, Bob unticked, Dee refused by the
// server: Ann and Eve get the exact body, the failure names Dee and the
// server's reason, the bar passes every line.
TEST_F(MailSending, TickedMembersGetExactMessagesAndARefusalIsListed)
{
    LoopbackSmtp smtp;
    ASSERT_TRUE(smtp.start(LoopbackSmtp::Mode::Plain)) << smtp.error().toStdString();
    // Text a mail path could spoil: a long line, "=", trailing blanks, a
    // leading dot, non-ASCII letters.
    const QString intro = QStringLiteral("Gr\u00fc\u00dfe = hello  \n.dot line\n") + QString(150, QLatin1Char('a'));
    setTemplate(MailKind::Custom, QString(), intro, QStringLiteral("Bye \u2014 the store"));
    const Selection sel{MailKind::Custom, 1, 1};
    // Cid's all-blank address is dropped; Eve's padded address stays and is delivered trimmed.
    const QList<Member> lines = withAddress(selectMembers(store.db(), sel, store.session().today()));
    ASSERT_EQ(ids(lines), QStringList({"M7", "M8", "M10", "M11"}));

    // The ticks run in parallel with the lines, so Bob (M8) is the one left out.
    const QList<OutgoingMail> mails = composeMails(store.session(), sel, lines, {true, false, true, true});
    QList<int> progress;
    const MailRunResult r = sendMails(serverFor(smtp), loadMailIdentity(store.db()).address, mails,
                                      [&](int n) { progress << n; });

    EXPECT_FALSE(r.logOnFailed);
    EXPECT_EQ(r.sent, 2);
    // The count steps over all four listed lines, the unticked one included.
    EXPECT_EQ(progress, QList<int>({1, 2, 3, 4}));
    ASSERT_EQ(r.failed.size(), 1);
    EXPECT_EQ(r.failed[0].address, "refuse.dee@example.com");
    // The reason is the server's reply line exactly as sent, picked out by finish.
    EXPECT_EQ(r.failed[0].reason, "550 5.1.1 Mailbox unavailable: refuse.dee@example.com");
    EXPECT_EQ(runSummary(r), "2 messages sent.\n\nNot sent (1):\nDee Fox <refuse.dee@example.com>: "
                             "550 5.1.1 Mailbox unavailable: refuse.dee@example.com");

    const QList<QJsonObject> got = smtp.messages();
    ASSERT_EQ(recipients(got), QStringList({"ann@example.com", "eve@example.com"}));
    for (const QJsonObject& m : got) {
        EXPECT_EQ(m.value("auth").toString(), LoopbackSmtp::kUser);
        EXPECT_EQ(m.value("mail_from").toString(), "store@example.com");
        // The PDATA name and address are padded with spaces in the fixture; the message carries
        // them trimmed.
        EXPECT_EQ(m.value("from_addr").toString(), "store@example.com");
        EXPECT_EQ(m.value("from_name").toString(), QStringLiteral("Reel Keeper Vid\u00e9o"));
        EXPECT_EQ(m.value("subject").toString(), "<Unspecified Subject>");
        // The parser's body must equal the typed text exactly: a blank line, the introduction, a
        // blank part line, the sign-off and a final newline.
        EXPECT_EQ(m.value("body").toString(), "\n" + intro + "\n\n" + QStringLiteral("Bye \u2014 the store") + "\n");
        EXPECT_EQ(m.value("charset").toString(), "utf-8");
        EXPECT_EQ(m.value("mime_version").toString(), "1.0");
        EXPECT_TRUE(m.value("message_id").toString().endsWith("@example.com>"));
        // The date comes from the fixture clock, fixed at noon.
        EXPECT_TRUE(m.value("date").toString().contains("Jan 2026 12:00:00"));
        EXPECT_TRUE(m.value("defects").toArray().isEmpty());
    }
    EXPECT_NE(got[0].value("message_id"), got[1].value("message_id"));
}

// Over STARTTLS with a certificate made for the test: each member's own
// balance, an encoded subject.
TEST_F(MailSending, AccountNoticesOverStartTlsStateEachBalance)
{
    LoopbackSmtp smtp;
    ASSERT_TRUE(smtp.start(LoopbackSmtp::Mode::StartTls)) << smtp.error().toStdString();
    // Gives Dee an address that the test server accepts.
    store.exec(QStringLiteral("UPDATE SUBSCRIBERS SET EMAIL = 'dee@example.com' WHERE SUBSID = 10"));
    // Non-ASCII and long, so the subject has to be encoded and folded, yet it must read back
    // unchanged.
    const QString subject = QStringLiteral("Ihr Konto \u2013 bitte pr\u00fcfen, ") + QString(60, QLatin1Char('z'));
    setTemplate(MailKind::Account, subject, QStringLiteral("Dear member,"), QStringLiteral("Thanks"));
    const Selection sel{MailKind::Account, 1, 1};
    const QList<Member> lines = withAddress(selectMembers(store.db(), sel, store.session().today()));
    MailServer server = serverFor(smtp);
    // Trusts the certificate made for the test. On loopback, TLS is only tried, but the server
    // offers STARTTLS, so it is used.
    server.caFile = smtp.certificate();
    const MailRunResult r =
        sendMails(server, QStringLiteral("store@example.com"), composeMails(store.session(), sel, lines, {true, true}), {});
    EXPECT_EQ(r.sent, 2) << runSummary(r).toStdString();
    const QList<QJsonObject> got = smtp.messages();
    ASSERT_EQ(recipients(got), QStringList({"ann@example.com", "dee@example.com"}));
    EXPECT_EQ(got[0].value("body").toString(), "\nDear member,\nYour Account Balance is -12.50\nThanks\n");
    EXPECT_EQ(got[1].value("body").toString(), "\nDear member,\nYour Account Balance is -0.40\nThanks\n");
    EXPECT_EQ(got[0].value("subject").toString(), subject);
    EXPECT_TRUE(got[0].value("tls").toBool());

    // Without trusting the test's certificate the connection is refused.
    const MailRunResult untrusted =
        sendMails(serverFor(smtp), QStringLiteral("store@example.com"), composeMails(store.session(), sel, lines, {true, true}), {});
    EXPECT_TRUE(untrusted.logOnFailed);
    // Still the two earlier messages; nothing new arrived.
    EXPECT_EQ(smtp.messages().size(), 2);
}

TEST_F(MailSending, TlsFromTheStart)
{
    LoopbackSmtp smtp;
    ASSERT_TRUE(smtp.start(LoopbackSmtp::Mode::Tls)) << smtp.error().toStdString();
    MailServer server = serverFor(smtp);
    server.implicitTls = true; // as on port 465, here on a free port
    server.caFile = smtp.certificate();
    // The host name is checked against the certificate, since VERIFYHOST is 2.
    server.host = QStringLiteral("localhost");
    const Selection sel{MailKind::Custom, 1, 1};
    // Only the first member, Ann.
    const QList<Member> lines = {selectMembers(store.db(), sel, store.session().today()).first()};
    const MailRunResult r =
        sendMails(server, QStringLiteral("store@example.com"), composeMails(store.session(), sel, lines, {true}), {});
    EXPECT_EQ(r.sent, 1) << r.logOnReason.toStdString();
    ASSERT_EQ(smtp.messages().size(), 1);
    EXPECT_TRUE(smtp.messages()[0].value("tls").toBool());
}

TEST_F(MailSending, AWrongPasswordOrNoServerSendsNothing)
{
    LoopbackSmtp smtp;
    ASSERT_TRUE(smtp.start(LoopbackSmtp::Mode::Plain)) << smtp.error().toStdString();
    const Selection sel{MailKind::Custom, 1, 1};
    const QList<Member> lines = withAddress(selectMembers(store.db(), sel, store.session().today()));
    const QList<OutgoingMail> mails = composeMails(store.session(), sel, lines, {true, true, true, true});
    QList<int> progress;
    // The wrong password is refused at log-on, before any message, so no progress is reported.
    const MailRunResult wrong = sendMails(serverFor(smtp, QStringLiteral("guess")), QStringLiteral("store@example.com"),
                                          mails, [&](int n) { progress << n; });
    EXPECT_TRUE(wrong.logOnFailed);
    EXPECT_TRUE(wrong.logOnReason.startsWith("535")) << wrong.logOnReason.toStdString();
    // Only incoming lines are kept, so the reason never echoes what was typed.
    EXPECT_FALSE(wrong.logOnReason.contains("guess"));
    EXPECT_EQ(wrong.sent, 0);
    EXPECT_TRUE(progress.isEmpty());

    MailServer none = serverFor(smtp);
    none.port = 1; // nothing listens there
    EXPECT_TRUE(sendMails(none, QStringLiteral("store@example.com"), mails, {}).logOnFailed);
    MailServer odd = serverFor(smtp);
    // A path and a query in the host are refused by the name check before libcurl is used.
    odd.host = QStringLiteral("127.0.0.1/x?y");
    const MailRunResult refused = sendMails(odd, QStringLiteral("store@example.com"), mails, {});
    EXPECT_TRUE(refused.logOnFailed);
    EXPECT_TRUE(refused.logOnReason.startsWith("The mail server's name is not valid"));
    // None of the three attempts delivered anything.
    EXPECT_TRUE(smtp.messages().isEmpty());
}

TEST(MailTransport, APasswordCrossesTheNetworkOnlyEncrypted)
{
    struct Case { const char* host; int port; const char* user; bool tls; };
    const Case cases[] = {
        {"smtp.example.com", 587, "clerk", true},  {"192.0.2.7", 25, "clerk", true},
        {"smtp.example.com", 25, "", false},       {"smtp.example.com", 465, "", true},
        {"127.0.0.1", 2525, "clerk", false},       {"localhost", 25, "clerk", false},
        {"::1", 25, "clerk", false},
    };
    for (const Case& c : cases) {
        MailServer s;
        s.host = QString::fromLatin1(c.host);
        s.port = c.port;
        s.user = QString::fromLatin1(c.user);
        EXPECT_EQ(requiresTls(s), c.tls) << c.host << ":" << c.port << " " << c.user;
    }
    // TLS from the start on port 465 only, unless set either way.
    MailServer s;
    for (const int port : {25, 587, 2525})
        EXPECT_FALSE(usesImplicitTls((s.port = port, s))) << port;
    s.port = 465;
    EXPECT_TRUE(usesImplicitTls(s));
    s.implicitTls = false;
    EXPECT_FALSE(usesImplicitTls(s));
    // With TLS off on 465 and no user name, nothing demands encryption.
    EXPECT_FALSE(requiresTls(s));
    s.port = 2525;
    s.implicitTls = true;
    EXPECT_TRUE(usesImplicitTls(s));
    EXPECT_TRUE(requiresTls(s));
}

TEST(MailMime, HeaderValuesStayOnOneLine)
{
    MailMessage m;
    // A CR or LF in a header value must not begin a header line of its own.
    m.fromName = QStringLiteral("Store\r\nBcc: victim@example.com");
    m.fromAddress = QStringLiteral("store@example.com");
    m.to = QStringLiteral("ann@example.com");
    m.subject = QStringLiteral("Hello\nBcc: victim@example.com");
    m.body = QStringLiteral("x");
    const QByteArray text = mimeMessage(m, QDateTime(QDate(2026, 1, 5), QTime(12, 0), Qt::UTC));
    // The headers end at the first blank line. Splitting on '\n' checks every line, whatever came
    // before it.
    const QByteArray headers = text.left(text.indexOf("\r\n\r\n"));
    for (const QByteArray& line : headers.split('\n'))
        EXPECT_FALSE(line.startsWith("Bcc")) << line.toStdString();
    // An RFC-style date, with +0000 for UTC.
    EXPECT_TRUE(headers.contains("Date: Mon, 05 Jan 2026 12:00:00 +0000"));
    // A closing bracket with CR/LF inside an envelope address is refused, and so is an address
    // with no '@'.
    EXPECT_FALSE(isEnvelopeAddress(QStringLiteral("a@b.c>\r\nRCPT TO:<x@y.z")));
    EXPECT_FALSE(isEnvelopeAddress(QStringLiteral("no-at-sign")));
    EXPECT_TRUE(isEnvelopeAddress(QStringLiteral("ann@example.com")));
}

using MailPassword = MailStore;

// The password typed in the options is sealed in PDATA; neither the store
// file nor the settings file holds it in clear; the key file is the user's
// alone; leaving the box empty keeps it.
TEST_F(MailPassword, IsSealedAndNeverStoredInClear)
{
    const QString secret = QStringLiteral("Zq9-very-own-secret");
    options::OptionsEditor editor(store.session());
    options::OptionsForm f = editor.load({});
    f.devices.serverName = QStringLiteral("smtp.example.com");
    f.devices.port = 587;
    f.devices.userName = QStringLiteral("clerk");
    f.mailPassword = secret;
    ScriptedPrompter prompter;
    ASSERT_TRUE(editor.accept(f, prompter)) << prompter.texts().join('|').toStdString();

    const QString stored = store.scalar(QStringLiteral("SELECT PASS FROM PDATA")).toString();
    // The sealed form carries its prefix and never contains the clear text.
    EXPECT_TRUE(stored.startsWith("sb1:"));
    EXPECT_FALSE(stored.contains(secret));
    // Opened again with this test's key file.
    MailServer s = loadMailServer(store.db(), keyFile());
    EXPECT_EQ(s.password, secret);
    EXPECT_EQ(s.host, "smtp.example.com");
    EXPECT_EQ(s.port, 587);

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyFile()).constData(), &st), 0);
    // Only the owner can read and write the key file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Saved again with the box empty: the same password stays.
    options::OptionsForm again = editor.load({});
    // The form says a password is saved but does not give it back; accepting with the box empty
    // keeps the stored one.
    EXPECT_TRUE(again.mailPasswordSaved);
    EXPECT_TRUE(again.mailPassword.isEmpty());
    ASSERT_TRUE(editor.accept(again, prompter));
    EXPECT_EQ(loadMailServer(store.db(), keyFile()).password, secret);

    // Another installation's key opens nothing.
    EXPECT_FALSE(openSecret(stored, store.dir() + QStringLiteral("/other/mail.key")).has_value());

    // Neither file holds the clear text.
    store.close();
    for (const QString& path : {store.path(), store.session().settingsFile}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(secret.toUtf8())) << path.toStdString();
    }
    store.reopen();
}

TEST_F(MailPassword, AClearPasswordOfAnOlderStoreIsSealedOnFirstUse)
{
    store.exec(QStringLiteral("UPDATE PDATA SET SERVERNAME = 'mail.example.com', USERNAME = 'clerk', PASS = 'old-clear'"));
    // A clear PASS still loads, and that first load rewrites it sealed; the second load then opens
    // the sealed value to the same text.
    EXPECT_EQ(loadMailServer(store.db(), keyFile()).password, "old-clear");
    const QString stored = store.scalar(QStringLiteral("SELECT PASS FROM PDATA")).toString();
    EXPECT_TRUE(stored.startsWith("sb1:"));
    EXPECT_EQ(loadMailServer(store.db(), keyFile()).password, "old-clear");
}

} // namespace rk::test
