#pragma once
// "Scheduled Overdue Notices": the option that sends the overdue notices by
// themselves once a day, its days setting, and the notices sent (date,
// member, address, result). The start of a counter's day: the scheduled run
// on a thread of its own, and the failures of an earlier run shown once.

#include "mail/noticeschedule.h"
#include "session/commands.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QWidget;

namespace rk::mail {

class NoticeScheduleWindow : public QDialog {
    Q_OBJECT
public:
    NoticeScheduleWindow(Session& session, QWidget* parent = nullptr);
    QCheckBox* enabledBox() const { return m_enabled; }
    QSpinBox* daysBox() const { return m_days; }
    QTreeWidget* sentList() const { return m_sent; }
    QPushButton* saveButton() const { return m_save; }
    void reload();

private:
    void save();

    Session& m_session;
    QCheckBox* m_enabled = nullptr;
    QSpinBox* m_days = nullptr;
    QTreeWidget* m_sent = nullptr;
    QPushButton* m_save = nullptr;
};

// After a worker logs on: the failures not yet shown, once; at the first
// log-on of the program, the days still to send are claimed and their
// notices sent on a thread owned by `owner` (results written when done).
void startCounterDay(Session& session, Prompter& prompter, QObject* owner, bool firstLogOn);

// E-mail > "&Scheduled Notices...".
void registerNoticeCommands(CommandRegistry& registry);

} // namespace rk::mail
