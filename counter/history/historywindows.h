/*
 * Declares the two history dialogs, one built for a member's SUBSID and one for a copy's FILMID.
 * Each exposes its QTreeWidget, so callers and tests can read the header texts and the rows it
 * shows.
 */
#pragma once
// The two "Rental History" windows: a member's rentals and a copy's
// renters.

#include "session/session.h"

#include <QDialog>

class QTreeWidget;

namespace rk::history {

class MemberHistoryWindow : public QDialog {
    Q_OBJECT
public:
    MemberHistoryWindow(Session& session, int subsId, QWidget* parent = nullptr);
    QTreeWidget* grid() const { return m_grid; }

private:
    QTreeWidget* m_grid = nullptr;
};

class ItemHistoryWindow : public QDialog {
    Q_OBJECT
public:
    ItemHistoryWindow(Session& session, int filmId, QWidget* parent = nullptr);
    QTreeWidget* grid() const { return m_grid; }

private:
    QTreeWidget* m_grid = nullptr;
};

void showMemberHistory(Session& session, int subsId, QWidget* parent);
void showItemHistory(Session& session, int filmId, QWidget* parent);

} // namespace rk::history
