#pragma once
// The worker entry form ("Workers Form"): ID, names, password and its
// repetition, and the nine privilege boxes. "&Ok" runs the form's checks
// and closes only when they pass; the caller writes the row.

#include "app/staff/workerservice.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rk::staff {

class WorkerDialog : public QDialog {
    Q_OBJECT
public:
    // `openedWithId` is the ID of the worker being edited ("" for a new
    // one); `administrator` disables the "Manager Users" box.
    WorkerDialog(WorkerService& service, rk::Prompter& prompter, const WorkerEntry& entry,
                 const QString& openedWithId, bool administrator, QWidget* parent = nullptr);

    WorkerEntry entry() const;

    QLineEdit* idEdit() const { return m_id; }
    QLineEdit* firstNameEdit() const { return m_firstName; }
    QLineEdit* lastNameEdit() const { return m_lastName; }
    QLineEdit* passwordEdit() const { return m_password; }
    QCheckBox* noPasswordBox() const { return m_noPassword; }
    QLineEdit* repeatEdit() const { return m_repeat; }
    QCheckBox* box(Privilege p) const { return m_boxes[static_cast<int>(p)]; }
    QPushButton* okButton() const { return m_ok; }

private:
    void onOk();

    WorkerService& m_service;
    rk::Prompter& m_prompter;
    QString m_openedWithId;
    QLineEdit* m_id;
    QLineEdit* m_firstName;
    QLineEdit* m_lastName;
    QLineEdit* m_password;
    QCheckBox* m_noPassword = nullptr;
    QLineEdit* m_repeat;
    std::array<QCheckBox*, kPrivilegeCount> m_boxes{};
    QPushButton* m_ok;
};

} // namespace rk::staff
