#pragma once
// The workers window ("Workers"): the grid of workers and the buttons that
// delete, insert and edit them. Closing it tells the store that WORKERS
// changed.

#include "app/staff/workerservice.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace rk::staff {

class WorkersWindow : public QDialog {
    Q_OBJECT
public:
    // Messages go to `prompter`, or to message boxes on this window when
    // none is given.
    explicit WorkersWindow(rk::Session& session, QWidget* parent = nullptr, rk::Prompter* prompter = nullptr);
    ~WorkersWindow() override;

    // Reloads the grid, keeping worker `selectWid` selected when present.
    void reload(int selectWid = 0);
    // The selected worker's WID, 0 when none.
    int selectedWid() const;

    void deleteSelected();
    void insertWorker();
    void editSelected();

    QTableView* grid() const { return m_grid; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* insertButton() const { return m_insert; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* closeButton() const { return m_close; }

    void done(int result) override;

private:

    rk::Session& m_session;
    std::unique_ptr<rk::Prompter> m_ownPrompter;
    rk::Prompter& m_prompter;
    WorkerService m_service;
    QStandardItemModel* m_model;
    QTableView* m_grid;
    QPushButton* m_delete;
    QPushButton* m_insert;
    QPushButton* m_edit;
    QPushButton* m_close;
};

} // namespace rk::staff
