#pragma once
// One "&Send" of the mailing list: the messages composed from the ticked
// lines (on the caller's thread, which reads the store), then sent over
// one SMTP connection on a thread of their own, with progress per line.

#include "mail/mailserver.h"
#include "mail/mailtemplates.h"
#include "session/session.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>

namespace rk::mail {

// One line of the list as it is sent; an unticked line carries no message.
struct OutgoingMail {
    bool ticked = false;
    QString name, address;
    QByteArray message;
};

struct MailFailure {
    QString name, address, reason;
};

struct MailRunResult {
    bool logOnFailed = false; // nothing was sent: "Error sending mail!"
    QString logOnReason;
    int sent = 0;
    QList<MailFailure> failed;
    bool stopped = false; // stopped before the end of the list
};

// The messages of the lines, in order: template of the kind, the store's
// sender, each ticked member's part and body.
QList<OutgoingMail> composeMails(const Session& session, const Selection& selection, const QList<Member>& lines,
                                 const QList<bool>& ticked);

// Sends the lines in order on the calling thread (the sending thread's
// body): log on, then each ticked line; `progress(n)` after line n
// (1-based); `stop` ends the run before the next line.
MailRunResult sendMails(const MailServer& server, const QString& fromAddress, const QList<OutgoingMail>& mails,
                        const std::function<void(int)>& progress, const std::atomic_bool* stop = nullptr);

// The message shown at the end of a run that logged on: how many were sent,
// then each failure with the server's reason.
QString runSummary(const MailRunResult& r);

// sendMails on a thread; the signals arrive on the thread that made it.
class MailRun : public QObject {
    Q_OBJECT
public:
    MailRun(MailServer server, QString fromAddress, QList<OutgoingMail> mails, QObject* parent = nullptr);
    ~MailRun() override;
    void start();
    void stop() { m_stop = true; }
    bool isRunning() const { return m_thread && m_thread->isRunning(); }
    // Waits for the thread to end (the finished signal may still be queued).
    void wait();

signals:
    void progressed(int linesDone);
    void finished(const rk::mail::MailRunResult& result);

private:
    MailServer m_server;
    QString m_from;
    QList<OutgoingMail> m_mails;
    std::atomic_bool m_stop{false};
    QThread* m_thread = nullptr;
};

} // namespace rk::mail

Q_DECLARE_METATYPE(rk::mail::MailRunResult)
