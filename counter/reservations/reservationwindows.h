#pragma once
// The reservation entry window ("Days") and the list window
// ("View/Modify Reservations").

#include "counter/reservations/reservations.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace rk::reservations {

class ReservationDialog : public QDialog {
    Q_OBJECT
public:
    // The searches behind "&Search..." and "S&earch...": SUBSID / FILMID of
    // the choice, or -1. By default the member search and the item search
    // windows.
    using Search = std::function<int(Session&, QWidget*)>;

    // `prompter` null: message boxes on this window. The date required
    // starts at `dateRequired`.
    ReservationDialog(Session& session, const QDate& dateRequired, QWidget* parent = nullptr,
                      Prompter* prompter = nullptr);
    ~ReservationDialog() override;

    void setMemberSearch(Search s) { m_memberSearch = std::move(s); }
    void setItemSearch(Search s) { m_itemSearch = std::move(s); }

    // RESID of the reservation posted by "&OK".
    int resId() const { return m_resId; }
    const ReservationDraft& draft() const { return m_draft; }

    QLineEdit* memberBox() const { return m_memberId; }
    QLineEdit* firstNameBox() const { return m_firstName; }
    QLineEdit* lastNameBox() const { return m_lastName; }
    QLineEdit* refBox() const { return m_ref; }
    QLineEdit* titleBox() const { return m_title; }
    QDateEdit* dateBox() const { return m_date; }
    QComboBox* daysBox() const { return m_days; }
    QPushButton* memberSearchButton() const { return m_memberSearchButton; }
    QPushButton* itemSearchButton() const { return m_itemSearchButton; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    void accept() override;

protected:
    // Enter in "Member ID" and "Film Ref" looks up and moves on; it does
    // not also press "&OK".
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memberEntered();
    void itemEntered();
    void showMember();
    void showItem();
    void dateChanged(const QDate& date);
    void lengthChosen(int index);

    Session& m_session;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter& m_prompter;
    ReservationEntry m_entry;
    pricing::ClosingDays m_closing;
    ReservationDraft m_draft;
    Search m_memberSearch;
    Search m_itemSearch;
    int m_resId = 0;

    QLineEdit* m_memberId = nullptr;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_lastName = nullptr;
    QLineEdit* m_ref = nullptr;
    QLineEdit* m_title = nullptr;
    QDateEdit* m_date = nullptr;
    QComboBox* m_days = nullptr;
    QPushButton* m_memberSearchButton = nullptr;
    QPushButton* m_itemSearchButton = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

class ReservationListWindow : public QDialog {
    Q_OBJECT
public:
    ReservationListWindow(Session& session, QWidget* parent = nullptr, Prompter* prompter = nullptr);
    ~ReservationListWindow() override;

    // How "New..." runs the entry window; by default a ReservationDialog
    // on today, true when a reservation was posted.
    using NewEntry = std::function<bool(Session&, QWidget*)>;
    void setNewEntry(NewEntry f) { m_newEntry = std::move(f); }

    const ReservationList& list() const { return m_list; }
    QDateEdit* fromBox() const { return m_from; }
    QDateEdit* toBox() const { return m_to; }
    QTableWidget* grid() const { return m_grid; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* closeButton() const { return m_close; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyRange();
    void fillGrid();
    void newClicked();
    void deleteClicked();

    Session& m_session;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter& m_prompter;
    ReservationList m_list;
    NewEntry m_newEntry;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace rk::reservations
