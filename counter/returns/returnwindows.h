#pragma once
// "Return Item" takes copies back one at a time by reference; "Bulk
// returns" lists a member's open rentals with their late fees and returns
// the checked ones at once.

#include "counter/returns/returns.h"
#include "session/session.h"
#include "widgets/widgetprompter.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace rk::returns {

class ReturnWindow : public QDialog {
    Q_OBJECT
public:
    ReturnWindow(Session& session, QWidget* parent = nullptr, Prompter* prompter = nullptr);

    QLineEdit* referenceBox() const { return m_ref; }
    QTreeWidget* returnList() const { return m_list; }
    QPushButton* returnButton() const { return m_return; }

    // "Return": the copy in the box.
    void returnItem();

private:
    Session& m_session;
    OwnOrGivenPrompter m_prompter;
    QLineEdit* m_ref = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_return = nullptr;
};

class BulkReturnWindow : public QDialog {
    Q_OBJECT
public:
    BulkReturnWindow(Session& session, int subsId, QWidget* parent = nullptr, Prompter* prompter = nullptr);

    QTreeWidget* rentalList() const { return m_list; }
    QCheckBox* allBox() const { return m_all; }
    QPushButton* returnButton() const { return m_return; }
    int rowCount() const { return int(m_rows.size()); }
    void setChecked(int row, bool checked);

    // "&Return": the confirmation, then the checked lines.
    void returnChecked();

private:
    void load();

    Session& m_session;
    int m_subsId;
    OwnOrGivenPrompter m_prompter;
    std::vector<OpenRental> m_rows;
    QTreeWidget* m_list = nullptr;
    QCheckBox* m_all = nullptr;
    QPushButton* m_return = nullptr;
};

// Opens "Bulk returns" for the member; true when something was returned.
bool bulkReturn(Session& session, int subsId, QWidget* parent);

} // namespace rk::returns
