/*
 * Asks which store to open (the store's own database, the demonstration store, or a store on a
 * server) and, for a server, collects host, port, path or alias, user name and password. The
 * server fields sit in one box that is enabled only while the server choice is checked. accept()
 * keeps the dialog open until the server fields it needs are filled. After exec(), callers read
 * choice(), location(), typedPassword() and rememberPassword(), and choice() falls back to the own
 * database for any close other than OK.
 */
#include "app/mainwindow/storechoicedialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rk::app {

StoreChoiceDialog::StoreChoiceDialog(QWidget* parent, const StoreLocation& last, bool passwordRemembered,
                                     const QString& notice)
    : QDialog(parent)
{
    setWindowTitle(QString(QChar(u' '))); // no caption of its own
    auto* layout = new QVBoxLayout(this);
    // The notice appears only when one is given, in bold dark red above the choices; an empty
    // notice adds nothing to the layout.
    if (!notice.isEmpty()) {
        auto* text = new QLabel(notice, this);
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));
        layout->addWidget(text);
    }
    m_data = new QRadioButton(tr("Load the database for your new store."), this);
    m_demo = new QRadioButton(tr("Load Demonstration Store Database"), this);
    m_server = new QRadioButton(tr("Open the store on a &server (several counters)"), this);
    layout->addWidget(m_data);
    layout->addWidget(m_demo);
    layout->addWidget(m_server);

    m_serverBox = new QWidget(this);
    auto* form = new QFormLayout(m_serverBox);
    form->setContentsMargins(24, 0, 0, 0);
    m_host = new QLineEdit(last.host, m_serverBox);
    m_host->setPlaceholderText(tr("name or address of the back-office PC"));
    m_port = new QSpinBox(m_serverBox);
    // Port 0 is the spin box's minimum, so it shows the special text "3050 (default)" instead of a
    // number; any saved port from 1 to 65535 shows as itself.
    m_port->setRange(0, 65535);
    m_port->setSpecialValueText(tr("3050 (default)"));
    m_port->setValue(last.port);
    m_path = new QLineEdit(last.path, m_serverBox);
    m_path->setPlaceholderText(tr("alias or path on the server, e.g. reelkeeper"));
    m_user = new QLineEdit(last.user, m_serverBox);
    // The password box is never filled from the saved location. When a password is remembered, the
    // "(remembered)" hint shows that leaving it empty is enough.
    m_password = new QLineEdit(m_serverBox);
    m_password->setEchoMode(QLineEdit::Password);
    if (passwordRemembered)
        m_password->setPlaceholderText(tr("(remembered)"));
    m_remember = new QCheckBox(tr("Re&member the password on this computer"), m_serverBox);
    m_remember->setChecked(passwordRemembered);
    form->addRow(tr("Ser&ver:"), m_host);
    form->addRow(tr("Po&rt:"), m_port);
    form->addRow(tr("Store pat&h or alias:"), m_path);
    form->addRow(tr("&User name:"), m_user);
    form->addRow(tr("Pass&word:"), m_password);
    form->addRow(QString(), m_remember);
    layout->addWidget(m_serverBox);

    // The store's own database is checked at each start, unless this
    // installation works with a store on a server.
    (last.choice == StoreChoice::Server ? m_server : m_data)->setChecked(true);
    // The box's state is set here by hand because the toggled connection below is made after the
    // radio button was checked, so it never saw that first change.
    m_serverBox->setEnabled(m_server->isChecked());
    connect(m_server, &QRadioButton::toggled, m_serverBox, &QWidget::setEnabled);

    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addSpacing(8);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The dialog takes the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Focus goes to the password only when no password is remembered and a user name is already
    // known. Example: user "clerk" and no remembered password focus the password box; a remembered
    // password or an empty user name focuses the host.
    if (m_server->isChecked())
        (m_password->placeholderText().isEmpty() && !m_user->text().isEmpty() ? m_password : m_host)->setFocus();
}

void StoreChoiceDialog::accept()
{
    if (m_server->isChecked()) {
        // This picks the first blank field in the order host, path, user. A field holding only
        // spaces counts as blank because of trimmed(). The port is never checked, since 0 means
        // the default.
        QLineEdit* missing = m_host->text().trimmed().isEmpty()   ? m_host
                             : m_path->text().trimmed().isEmpty() ? m_path
                             : m_user->text().trimmed().isEmpty() ? m_user
                                                                  : nullptr;
        if (missing) {
            QMessageBox::information(this, tr("Reel Keeper"),
                                     tr("Give the server, the store's path or alias and the user name."));
            missing->setFocus();
            // Returning without calling QDialog::accept leaves the dialog open, with the cursor in
            // the missing field.
            return;
        }
    }
    QDialog::accept();
}

StoreChoice StoreChoiceDialog::choice() const
{
    // Closing the window, pressing Esc or rejecting the dialog in any other way gives Data,
    // whatever radio button is checked.
    if (result() != QDialog::Accepted)
        return StoreChoice::Data;
    if (m_server->isChecked())
        return StoreChoice::Server;
    return m_demo->isChecked() ? StoreChoice::Demo : StoreChoice::Data;
}

StoreLocation StoreChoiceDialog::location() const
{
    // The choice comes through choice(), so a rejected dialog yields Data even with server fields
    // filled. Text fields are trimmed, and the password is not part of the location.
    StoreLocation l;
    l.choice = choice();
    l.host = m_host->text().trimmed();
    l.port = m_port->value();
    l.path = m_path->text().trimmed();
    l.user = m_user->text().trimmed();
    return l;
}

// Unlike the other fields, the password is returned untrimmed, so spaces typed in it are kept.
QString StoreChoiceDialog::typedPassword() const { return m_password->text(); }

bool StoreChoiceDialog::rememberPassword() const { return m_remember->isChecked(); }

} // namespace rk::app
