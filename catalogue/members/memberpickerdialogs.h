#pragma once
// The two member pickers every part of the program uses:
//  * MemberNumberDialog: "Enter customer number:"; "Ok" looks the number up
//    (letter case ignored), F2 or "Search (F2)..." opens the search window.
//  * MemberSearchDialog ("Select Customer"): members listed by a field and
//    narrowed as the person types.

#include "catalogue/members/memberlookup.h"
#include "common/prompter.h"
#include "session/session.h"
#include "widgets/searchwindow.h"

#include <QDialog>

namespace rk::catalogue {

class MemberSearchDialog : public QDialog {
    Q_OBJECT
public:
    MemberSearchDialog(rk::Session& session, rk::Prompter& prompter, QWidget* parent = nullptr);

    // The chosen member after "Ok": ID and SUBSID (-1 when none).
    QString selectedId() const { return m_selectedId; }
    int selectedSubsid() const { return m_selectedSubsid; }

    // Reads the members again and lists all of them ordered by the field
    // ("Refresh" and on opening); typing narrows that list in memory.
    void refresh();

    QComboBox* fieldBox() const { return m_frame.field; }
    QLineEdit* searchEdit() const { return m_frame.search; }
    QTableView* grid() const { return m_frame.grid; }
    db::SearchTableModel* model() const { return m_model; }
    QPushButton* okButton() const { return m_frame.ok; }
    QPushButton* refreshButton() const { return m_frame.refresh; }

private:
    void search();
    void showRows(std::vector<int> rows);
    void okClicked();
    MemberSearchField field() const;

    rk::Session& m_session;
    rk::Prompter& m_prompter;
    const db::SearchIndex* m_rows = nullptr; // every member, kept for the session
    db::SearchTableModel* m_model = nullptr;
    rk::SearchWindowFrame m_frame;
    QString m_selectedId;
    int m_selectedSubsid = -1;
};

class MemberNumberDialog : public QDialog {
    Q_OBJECT
public:
    MemberNumberDialog(rk::Session& session, rk::Prompter& prompter, QWidget* parent = nullptr);

    // SUBSID of the member found by "Ok"; -1 otherwise.
    int subsid() const { return m_subsid; }

    // Opens the search window; its chosen member's ID goes into the edit.
    void openSearch();

    QLineEdit* numberEdit() const { return m_number; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* searchButton() const { return m_searchButton; }

private:
    void okClicked();

    rk::Session& m_session;
    rk::Prompter& m_prompter;
    QLineEdit* m_number = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_searchButton = nullptr;
    int m_subsid = -1;
};

} // namespace rk::catalogue
