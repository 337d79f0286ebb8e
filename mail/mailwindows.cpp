/*
 * Four dialogs serve the mail commands. MailTemplateWindow edits a kind's template, with a preview
 * built from the unsaved fields. OverdueDaysDialog and BirthMonthDialog ask for the value a send
 * selects by. MailingListWindow lists the selected members with tick boxes; Send composes the
 * messages, hands them to a MailRun, shows progress and closes with a summary once the run
 * finishes. The dialogs that show messages send them through m_prompter.
 */
#include "mail/mailwindows.h"

#include "db/error.h"
#include "mail/mailserver.h"
#include "widgets/widgetprompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rk::mail {

// ---- MailTemplateWindow ---------------------------------------------------

MailTemplateWindow::MailTemplateWindow(Session& session, MailKind kind, Prompter* prompter, QWidget* parent)
    : QDialog(parent), m_session(session), m_kind(kind),
      m_prompter(std::make_unique<OwnOrGivenPrompter>(this, prompter))
{
    setWindowTitle(templateCaption(kind));
    auto* grid = new QGridLayout(this);

    auto* left = new QVBoxLayout;
    m_subject = new QLineEdit(this);
    // Matches the 255-character cut in saveTemplate, so a typed subject is never shortened on
    // save.
    m_subject->setMaxLength(255);
    m_intro = new QPlainTextEdit(this);
    m_signoff = new QPlainTextEdit(this);
    auto* subjectLabel = new QLabel(tr("Email Subject"), this);
    auto* introLabel = new QLabel(tr("Introduction"), this);
    auto* signoffLabel = new QLabel(tr("Sign off"), this);
    subjectLabel->setBuddy(m_subject);
    introLabel->setBuddy(m_intro);
    signoffLabel->setBuddy(m_signoff);
    left->addWidget(subjectLabel);
    left->addWidget(m_subject);
    left->addWidget(introLabel);
    left->addWidget(m_intro, 1);
    left->addWidget(signoffLabel);
    left->addWidget(m_signoff, 1);

    auto* right = new QVBoxLayout;
    m_preview = new QPlainTextEdit(this);
    m_preview->setReadOnly(true);
    auto* previewLabel = new QLabel(tr("Example Preview"), this);
    previewLabel->setBuddy(m_preview);
    right->addWidget(previewLabel);
    right->addWidget(m_preview, 1);

    // Tab moves the focus instead of typing a tab into these fields.
    for (QPlainTextEdit* e : {m_intro, m_signoff, m_preview})
        e->setTabChangesFocus(true);

    auto* buttons = new QHBoxLayout;
    m_previewButton = new QPushButton(tr("Preview"), this);
    m_save = new QPushButton(tr("&Save..."), this);
    m_saveExit = new QPushButton(tr("Save and E&xit..."), this);
    // As the default button, Enter in the subject line refreshes the preview rather than saving.
    m_previewButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_previewButton);
    buttons->addWidget(m_save);
    buttons->addWidget(m_saveExit);

    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    const MailTemplate t = loadTemplate(session.db, kind);
    m_subject->setText(t.subject);
    m_intro->setPlainText(t.introduction);
    m_signoff->setPlainText(t.signoff);
    // Shows the stored texts at once, before any edit.
    showPreview();

    connect(m_previewButton, &QPushButton::clicked, this, &MailTemplateWindow::showPreview);
    connect(m_save, &QPushButton::clicked, this, &MailTemplateWindow::save);
    // If saveTemplate throws, accept is never reached and the window stays open.
    connect(m_saveExit, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
    resize(760, 460);
    m_subject->setFocus();
}

MailTemplateWindow::~MailTemplateWindow() = default;

MailTemplate MailTemplateWindow::edited() const
{
    return {m_subject->text(), m_intro->toPlainText(), m_signoff->toPlainText()};
}

void MailTemplateWindow::showPreview()
{
    // Built from the current fields, so unsaved edits show in the preview.
    m_preview->setPlainText(previewText(m_kind, edited(), m_session.today()));
}

void MailTemplateWindow::save()
{
    saveTemplate(m_session.db, m_kind, edited());
}

// ---- OverdueDaysDialog ----------------------------------------------------

OverdueDaysDialog::OverdueDaysDialog(int days, Prompter* prompter, QWidget* parent)
    : QDialog(parent), m_prompter(std::make_unique<OwnOrGivenPrompter>(this, prompter)), m_days(days)
{
    setWindowTitle(tr("Overdue emails"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Send mail for rental s that are overdue by:"), this);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    m_box = new QSpinBox(this);
    m_box->setRange(1, 365);
    // A remembered value out of range is clamped: 0 shows 1, 400 shows 365.
    m_box->setValue(qBound(1, days, 365));
    label->setBuddy(m_box);
    row->addWidget(m_box);
    row->addWidget(new QLabel(tr("day(s)."), this));
    row->addStretch(1);
    layout->addLayout(row);
    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &OverdueDaysDialog::accept);
    m_box->setFocus();
    m_box->selectAll();
}

OverdueDaysDialog::~OverdueDaysDialog() = default;

void OverdueDaysDialog::accept()
{
    bool ok = false;
    // Checks the text as typed rather than value(), so an entry the spin box has not taken over
    // still gets the warning below.
    const int n = m_box->cleanText().trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 365) {
        (*m_prompter)->message(QString(), QStringLiteral("Invalid value entered"), Icon::Warning);
        m_box->setFocus();
        m_box->selectAll();
        return;
    }
    // Kept only after the check passes, just before the dialog closes as accepted.
    m_days = n;
    QDialog::accept();
}

// ---- BirthMonthDialog -----------------------------------------------------

BirthMonthDialog::BirthMonthDialog(int month, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Birthday email"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Send this to all customers whose birthday falls within"), this);
    layout->addWidget(label);
    m_months = new QComboBox(this);
    for (int m = 1; m <= 12; ++m)
        m_months->addItem(QLocale::c().standaloneMonthName(m, QLocale::LongFormat));
    // The index is zero-based: month 5 selects index 4, and values outside 1 to 12 are clamped.
    m_months->setCurrentIndex(qBound(1, month, 12) - 1);
    label->setBuddy(m_months);
    layout->addWidget(m_months);
    auto* ok = new QPushButton(tr("Ok"), this);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &BirthMonthDialog::accept);
    m_months->setFocus();
}

int BirthMonthDialog::month() const
{
    return m_months->currentIndex() + 1;
}

// ---- MailingListWindow ----------------------------------------------------

MailingListWindow::MailingListWindow(Session& session, const Selection& selection, const QList<Member>& members,
                                     Prompter* prompter, QWidget* parent)
    : QDialog(parent), m_session(session), m_selection(selection), m_members(members),
      m_prompter(std::make_unique<OwnOrGivenPrompter>(this, prompter))
{
    setWindowTitle(tr("Mailing list"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({tr("Ref"), tr("Name"), tr("E-Mail Address")});
    m_list->setUniformRowHeights(true);
    for (const Member& m : m_members) {
        auto* item = new QTreeWidgetItem(m_list, {m.id, m.name, m.email});
        // Every member starts ticked.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    layout->addWidget(m_list, 1);

    m_progress = new QProgressBar(this);
    // The range is the total line count, because the run reports progress for unticked lines too.
    m_progress->setRange(0, int(m_members.size()));
    m_progress->setValue(0);
    m_progress->setFormat(QStringLiteral("%v / %m"));
    layout->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    m_send = new QPushButton(tr("&Send"), this);
    m_cancel = new QPushButton(tr("&Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(m_send);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_send, &QPushButton::clicked, this, &MailingListWindow::send);
    connect(m_cancel, &QPushButton::clicked, this, &MailingListWindow::reject);
    resize(620, 420);
    m_list->setFocus();
}

MailingListWindow::~MailingListWindow() = default;

void MailingListWindow::send()
{
    // A second Send while a run exists does nothing.
    if (m_run)
        return;
    QList<bool> ticked;
    // Read in list order, which is m_members order, so ticked[i] belongs to m_members[i] in
    // composeMails.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        ticked.append(m_list->topLevelItem(i)->checkState(0) == Qt::Checked);

    MailServer server;
    QList<OutgoingMail> mails;
    QString from;
    try {
        server = loadMailServer(m_session.db, keyFileFor(m_session.settingsFile));
        server.caFile = m_caFile;
        mails = composeMails(m_session, m_selection, m_members, ticked);
        from = loadMailIdentity(m_session.db).address;
    } catch (const db::Error&) {
        throw; // the one error box
    } catch (const std::exception& e) {
        qWarning().noquote() << "Mail:" << e.what();
        (*m_prompter)->message(kCaptionSmallV, QStringLiteral("Error sending mail!"), Icon::Warning);
        QDialog::reject();
        return;
    }

    // Freezing the list keeps the ticks fixed during the run, and focus moves to Cancel so Esc or
    // Enter can stop it.
    m_send->setEnabled(false);
    m_list->setEnabled(false);
    m_cancel->setFocus();
    m_progress->setValue(0);
    // A child of this window, so if the window is destroyed mid-run the MailRun's destructor stops
    // the run and waits for it.
    m_run = new MailRun(server, from, mails, this);
    // Progress comes from the worker thread, so setValue runs on this window's thread through a
    // queued connection.
    connect(m_run, &MailRun::progressed, m_progress, &QProgressBar::setValue);
    connect(m_run, &MailRun::finished, this, &MailingListWindow::runFinished);
    m_run->start();
}

void MailingListWindow::runFinished(const MailRunResult& r)
{
    // finished is the worker's last step, so this wait only lets the thread end before the message
    // box appears.
    m_run->wait();
    if (r.logOnFailed)
        (*m_prompter)->detailedMessage(kCaptionSmallV, QStringLiteral("Error sending mail!"), r.logOnReason,
                                       Icon::Warning);
    else
        (*m_prompter)->message(kCaptionSmallV, runSummary(r),
                               r.failed.isEmpty() && !r.stopped ? Icon::Information : Icon::Warning);
    // The window closes as accepted even after failures or a stop.
    QDialog::accept();
}

void MailingListWindow::reject()
{
    // While sending, "&Cancel" (or Esc) stops after the message on its way.
    if (m_run) {
        // The run ends before its next line and the window stays open until finished arrives;
        // Cancel is disabled so further presses do nothing.
        m_run->stop();
        m_cancel->setEnabled(false);
        return;
    }
    QDialog::reject();
}

} // namespace rk::mail
