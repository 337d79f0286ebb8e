/*
 * Builds the worker entry form: text boxes sized to the WORKERS columns, a password pair with a No
 * password switch, a grid of privilege boxes, and Ok and Cancel. The constructor fills the widgets
 * from a WorkerEntry and entry() reads them back into a new one. Ok passes that entry to
 * WorkerService::validate together with the ID the form was opened with, and it accepts only when
 * validation passes. A failed check leaves the dialog open, and a db::Error raised during
 * validation is reported through the prompter without closing it.
 */
#include "app/staff/workerdialog.h"

#include "db/error.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rk::staff {

namespace {

// Each edit is parented to the dialog, and its object name lets tests and other code find it with
// findChild.
QLineEdit* makeEdit(QWidget* parent, const char* name, int maxLength, bool masked = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    if (masked) {
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'
    }
    return e;
}

} // namespace

// An empty openedWithId means a new worker. Otherwise it is the ID shown at opening, which
// validate uses so a worker can keep its own ID.
WorkerDialog::WorkerDialog(WorkerService& service, rk::Prompter& prompter, const WorkerEntry& entry,
                           const QString& openedWithId, bool administrator, QWidget* parent)
    : QDialog(parent), m_service(service), m_prompter(prompter), m_openedWithId(openedWithId)
{
    setWindowTitle(QStringLiteral("Workers Form"));
    setObjectName(QStringLiteral("WorkerDialog"));

    // Lengths of the WORKERS columns.
    m_id = makeEdit(this, "id", 200);
    m_firstName = makeEdit(this, "firstName", 100);
    m_lastName = makeEdit(this, "lastName", 100);
    m_password = makeEdit(this, "password", 200, true);
    m_repeat = makeEdit(this, "passwordRepeat", 200, true);

    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("ID"), m_id);
    names->addRow(QStringLiteral("First Name"), m_firstName);
    names->addRow(QStringLiteral("Last Name"), m_lastName);

    auto* passwordGroup = new QGroupBox(QStringLiteral("Password"), this);
    auto* passwordLayout = new QVBoxLayout(passwordGroup);
    passwordLayout->addWidget(m_password);
    passwordLayout->addWidget(m_repeat);
    // Ticking No password disables both boxes, but entry() still returns whatever text they hold;
    // noPassword is passed along beside it.
    m_noPassword = new QCheckBox(QStringLiteral("&No password"), passwordGroup);
    m_noPassword->setObjectName(QStringLiteral("noPassword"));
    passwordLayout->addWidget(m_noPassword);
    connect(m_noPassword, &QCheckBox::toggled, this, [this](bool on) {
        m_password->setEnabled(!on);
        m_repeat->setEnabled(!on);
    });
    if (!openedWithId.isEmpty()) {
        // A stored password is never shown; empty boxes keep it.
        const QString keep = QStringLiteral("(unchanged)");
        // Placeholders show only while a box is empty, which on an edit is its starting state.
        m_password->setPlaceholderText(keep);
        m_repeat->setPlaceholderText(keep);
    }

    auto* privilegeGroup = new QGroupBox(QStringLiteral("Privileges"), this);
    auto* grid = new QGridLayout(privilegeGroup);
    // The boxes fill a grid five rows high, column by column. For example, i = 7 goes to row 2,
    // column 1, so nine privileges take two columns.
    for (int i = 0; i < kPrivilegeCount; ++i) {
        const auto p = static_cast<Privilege>(i);
        auto* b = new QCheckBox(privilegeCaption(p), privilegeGroup);
        b->setChecked(entry.has(p));
        m_boxes[i] = b;
        grid->addWidget(b, i % 5, i / 5);
    }
    // When the form is opened as the administrator, the Manager Users box keeps its stored state
    // and cannot be changed.
    box(Privilege::ModUsers)->setEnabled(!administrator);

    m_id->setText(entry.id);
    m_firstName->setText(entry.firstName);
    m_lastName->setText(entry.lastName);
    // A loaded entry brings an empty password, so on an edit both boxes start empty.
    m_password->setText(entry.password);
    m_repeat->setText(entry.passwordRepeat);

    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    // As the default button, Ok is also triggered by Enter and runs the same checks.
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(m_ok, &QPushButton::clicked, this, &WorkerDialog::onOk);
    // Cancel rejects at once, without running any check.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(passwordGroup);
    layout->addWidget(privilegeGroup);
    layout->addLayout(buttons);
}

// Builds a fresh entry from the widgets only; privileges[i] follows the same enum index as
// m_boxes[i].
WorkerEntry WorkerDialog::entry() const
{
    WorkerEntry e;
    e.id = m_id->text();
    e.firstName = m_firstName->text();
    e.lastName = m_lastName->text();
    e.password = m_password->text();
    e.passwordRepeat = m_repeat->text();
    e.noPassword = m_noPassword->isChecked();
    for (int i = 0; i < kPrivilegeCount; ++i)
        e.privileges[i] = m_boxes[i]->isChecked();
    return e;
}

// validate shows its own message when a check fails; the dialog is accepted only when it returns
// true.
void WorkerDialog::onOk()
{
    try {
        if (m_service.validate(entry(), m_openedWithId))
            accept();
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
    }
}

} // namespace rk::staff
