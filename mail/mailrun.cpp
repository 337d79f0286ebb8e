/*
 * Builds a mailing list's messages on the caller's thread and sends them on a worker thread.
 * composeMails reads the template, the sender and each ticked member's part from the store and
 * builds MIME text. sendMails logs on once and sends each ticked line, counting successes and
 * collecting failures with their reasons. MailRun runs sendMails on a QThread and passes progress
 * and the result on through signals; its destructor stops the run and joins the thread. runSummary
 * turns the result into the closing message.
 */
#include "mail/mailrun.h"

#include "mail/mime.h"
#include "mail/smtp.h"

#include <QDebug>
#include <QTimeZone>

namespace rk::mail {

QList<OutgoingMail> composeMails(const Session& session, const Selection& selection, const QList<Member>& lines,
                                 const QList<bool>& ticked)
{
    const MailTemplate t = loadTemplate(session.db, selection.kind);
    const MailIdentity id = loadMailIdentity(session.db);
    const QDate today = session.today();
    // The store's wall time with this computer's offset from UTC.
    const QDateTime now = session.now();
    // Keeps the session's date and time fields but labels them with the system zone, so the
    // message date carries this computer's offset.
    const QDateTime date(now.date(), now.time(), QTimeZone::systemTimeZone());
    QList<OutgoingMail> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Member& m = lines[i];
        OutgoingMail mail;
        // A ticked list shorter than the lines leaves the extra lines unticked, and an unticked
        // line gets no message.
        mail.ticked = i < ticked.size() && ticked[i];
        mail.name = m.name;
        mail.address = m.email.trimmed();
        if (mail.ticked) {
            MailMessage msg;
            msg.fromName = id.name;
            msg.fromAddress = id.address;
            msg.to = mail.address;
            msg.subject = subjectOf(t);
            msg.body = composeBody(t, memberPart(session.db, selection, m, today));
            mail.message = mimeMessage(msg, date);
        }
        out.append(mail);
    }
    return out;
}

MailRunResult sendMails(const MailServer& server, const QString& fromAddress, const QList<OutgoingMail>& mails,
                        const std::function<void(int)>& progress, const std::atomic_bool* stop)
{
    MailRunResult r;
    SmtpConnection smtp(server);
    const SmtpResult logOn = smtp.logOn();
    if (!logOn.ok) {
        r.logOnFailed = true;
        r.logOnReason = logOn.reason;
        qWarning().noquote() << "Mail: no connection to" << server.host << "port" << server.port << ":" << logOn.reason;
        return r;
    }
    for (qsizetype i = 0; i < mails.size(); ++i) {
        if (stop && *stop) {
            r.stopped = true;
            break;
        }
        const OutgoingMail& m = mails[i];
        if (m.ticked) {
            SmtpResult sent;
            // A bad address counts as a failure without contacting the server, and the run goes
            // on.
            if (!isEnvelopeAddress(m.address))
                sent = {false, QStringLiteral("Not a valid e-mail address")};
            else
                sent = smtp.send(fromAddress, m.address, m.message);
            if (sent.ok) {
                ++r.sent;
            } else {
                r.failed.append({m.name, m.address, sent.reason});
                qWarning().noquote() << "Mail to" << m.address << "not sent:" << sent.reason;
            }
        }
        // Counts every line, ticked or not: with 3 lines and only the second ticked, progress
        // still reports 1, 2 and 3, matching a bar whose range is the line count.
        if (progress)
            progress(int(i + 1));
    }
    return r;
}

QString runSummary(const MailRunResult& r)
{
    QString text = r.sent == 1 ? QStringLiteral("1 message sent.") : QStringLiteral("%1 messages sent.").arg(r.sent);
    if (r.stopped)
        text += QStringLiteral("\nSending was stopped before the end of the list.");
    if (!r.failed.isEmpty()) {
        text += QStringLiteral("\n\nNot sent (%1):").arg(r.failed.size());
        for (const MailFailure& f : r.failed)
            text += QStringLiteral("\n%1 <%2>: %3").arg(f.name, f.address, f.reason);
    }
    return text;
}

MailRun::MailRun(MailServer server, QString fromAddress, QList<OutgoingMail> mails, QObject* parent)
    : QObject(parent), m_server(std::move(server)), m_from(std::move(fromAddress)), m_mails(std::move(mails))
{
    // Lets finished carry the result through a queued connection to another thread.
    qRegisterMetaType<rk::mail::MailRunResult>();
}

MailRun::~MailRun()
{
    // Stopping before the wait makes the worker leave before its next line instead of sending the
    // rest.
    m_stop = true;
    wait();
}

void MailRun::start()
{
    m_thread = QThread::create([this] {
        const MailRunResult r = sendMails(
            m_server, m_from, m_mails, [this](int n) { emit progressed(n); }, &m_stop);
        emit finished(r);
    });
    // Parented so the QThread object is deleted along with this MailRun.
    m_thread->setParent(this);
    m_thread->start();
}

void MailRun::wait()
{
    if (m_thread)
        m_thread->wait();
}

} // namespace rk::mail
