#pragma once
// The e-mail windows: a kind's template, the overdue-days and birth-month
// questions asked before sending, and the mailing list that sends.

#include "common/prompter.h"
#include "mail/mailrun.h"
#include "mail/mailtemplates.h"
#include "session/session.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace rk {
class OwnOrGivenPrompter;
}

namespace rk::mail {

// Edits the MAIL row of one kind; "Preview" shows the body with sample lines.
class MailTemplateWindow : public QDialog {
    Q_OBJECT
public:
    MailTemplateWindow(Session& session, MailKind kind, Prompter* prompter = nullptr, QWidget* parent = nullptr);
    ~MailTemplateWindow() override;

    QLineEdit* subjectEdit() const { return m_subject; }
    QPlainTextEdit* introductionEdit() const { return m_intro; }
    QPlainTextEdit* signoffEdit() const { return m_signoff; }
    QPlainTextEdit* previewBox() const { return m_preview; }
    QPushButton* previewButton() const { return m_previewButton; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* saveAndExitButton() const { return m_saveExit; }

private:
    MailTemplate edited() const;
    void showPreview();
    void save();

    Session& m_session;
    MailKind m_kind;
    std::unique_ptr<OwnOrGivenPrompter> m_prompter;
    QLineEdit* m_subject;
    QPlainTextEdit *m_intro, *m_signoff, *m_preview;
    QPushButton *m_previewButton, *m_save, *m_saveExit;
};

// "Send mail for rental s that are overdue by:" N "day(s)." (1 to 365).
class OverdueDaysDialog : public QDialog {
    Q_OBJECT
public:
    explicit OverdueDaysDialog(int days, Prompter* prompter = nullptr, QWidget* parent = nullptr);
    ~OverdueDaysDialog() override;
    int days() const { return m_days; }
    QSpinBox* daysBox() const { return m_box; }
    void accept() override;

private:
    std::unique_ptr<OwnOrGivenPrompter> m_prompter;
    QSpinBox* m_box;
    int m_days;
};

// The birth month; whatever closes the dialog, the month shown is used.
class BirthMonthDialog : public QDialog {
    Q_OBJECT
public:
    explicit BirthMonthDialog(int month, QWidget* parent = nullptr);
    int month() const; // 1 to 12
    QComboBox* monthBox() const { return m_months; }

private:
    QComboBox* m_months;
};

// The members to send to, each ticked; "&Send" sends on a thread of its own
// while the progress bar moves, then reports and closes.
class MailingListWindow : public QDialog {
    Q_OBJECT
public:
    MailingListWindow(Session& session, const Selection& selection, const QList<Member>& members,
                      Prompter* prompter = nullptr, QWidget* parent = nullptr);
    ~MailingListWindow() override;

    QTreeWidget* list() const { return m_list; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* cancelButton() const { return m_cancel; }
    QProgressBar* progressBar() const { return m_progress; }
    // The certificates to trust besides the system's (tests' own server).
    void setTrustedCertificates(const QString& caFile) { m_caFile = caFile; }

    void send();
    void reject() override;

private:
    void runFinished(const MailRunResult& r);

    Session& m_session;
    Selection m_selection;
    QList<Member> m_members;
    std::unique_ptr<OwnOrGivenPrompter> m_prompter;
    QTreeWidget* m_list;
    QProgressBar* m_progress;
    QPushButton *m_send, *m_cancel;
    QString m_caFile;
    MailRun* m_run = nullptr;
};

} // namespace rk::mail
