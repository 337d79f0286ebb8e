#pragma once
#include "app/startup/storelocation.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace rk::app {

// Asks at every start which store to open. Closing it any way but "&OK"
// with the demonstration store checked opens the store's own database.
// The third choice is a store kept by a Firebird server: host, port, path
// or alias, user name and password (remembered sealed when asked to).
class StoreChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit StoreChoiceDialog(QWidget* parent = nullptr, const StoreLocation& last = {},
                               bool passwordRemembered = false, const QString& notice = {});
    StoreChoice choice() const;
    QRadioButton* demoButton() const { return m_demo; }
    QRadioButton* serverButton() const { return m_server; }
    // The location as chosen (the sealed password is left to the caller).
    StoreLocation location() const;
    // The password typed; empty: the remembered one, if any.
    QString typedPassword() const;
    bool rememberPassword() const;

    QLineEdit* hostBox() const { return m_host; }
    QLineEdit* pathBox() const { return m_path; }
    QLineEdit* userBox() const { return m_user; }
    QLineEdit* passwordBox() const { return m_password; }

    void accept() override;

private:
    QRadioButton* m_data;
    QRadioButton* m_demo;
    QRadioButton* m_server;
    QWidget* m_serverBox;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_path;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_remember;
};

} // namespace rk::app
