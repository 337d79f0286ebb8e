#pragma once
// The login dialog ("Log In"): worker ID and masked password.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rk::staff {

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    QString workerId() const;
    QString password() const;
    void setWorkerId(const QString& id);
    // Empties both edits.
    void clear();

    QLineEdit* idEdit() const { return m_id; }
    QLineEdit* passwordEdit() const { return m_password; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QLineEdit* m_id;
    QLineEdit* m_password;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace rk::staff
