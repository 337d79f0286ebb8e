/*
 * Builds the login dialog's widgets and exposes their text through small accessors. Ok accepts and
 * Cancel rejects, so the caller reads workerId() and password() only after exec() returns
 * Accepted. Object names on the dialog and its edits let tests and style sheets find them.
 */
#include "app/staff/logindialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rk::staff {

namespace {
// Caps both edits, so neither the ID nor the password can exceed 200 characters.
constexpr int kMaxLength = 200;
}

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Log In"));
    setObjectName(QStringLiteral("LoginDialog"));

    auto* note = new QLabel(
        QStringLiteral("If running for first time enter 'Admin' in the worker id field and leave password field blank."),
        this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    QPalette navy = note->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    note->setPalette(navy);

    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("workerId"));
    m_id->setMaxLength(kMaxLength);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setMaxLength(kMaxLength);
    // Hides the typed characters; the style sheet on the next line picks the character shown in
    // their place.
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Worker ID:"), m_id);
    form->addRow(QStringLiteral("Password:"), m_password);

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    // As the default button, Ok is triggered by Enter, so typing the password and pressing Enter
    // accepts.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

QString LoginDialog::workerId() const { return m_id->text(); }
QString LoginDialog::password() const { return m_password->text(); }
void LoginDialog::setWorkerId(const QString& id) { m_id->setText(id); }

// Nothing else empties the edits, and the login loop calls this only once at its start, so text
// from a refused attempt stays for the next round.
void LoginDialog::clear()
{
    m_id->clear();
    m_password->clear();
}

} // namespace rk::staff
