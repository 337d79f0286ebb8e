#pragma once
#include "widgets/widgetprompter.h"
// "Select Item": finds a rental item by reference, title, rating, actors
// or genre as the worker types. Used by the movie search, the reference
// picker (F2), the rental window, reservations and labels.

#include "catalogue/items/itemsearch.h"
#include "session/session.h"
#include "widgets/searchwindow.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace rk::catalogue {

// Opens the window modally. FILMID of the chosen item, or -1 when cancelled.
int searchItem(rk::Session& session, QWidget* parent, const ItemSearchOptions& options = {});
// The same, with the item's reference (the rental window adds by reference).
std::optional<ItemChoice> chooseItem(rk::Session& session, QWidget* parent, const ItemSearchOptions& options = {});

class ItemSearchDialog : public QDialog {
    Q_OBJECT
public:
    // `prompter` (optional) replaces the window's message boxes.
    ItemSearchDialog(rk::Session& session, const ItemSearchOptions& options, QWidget* parent = nullptr,
                     rk::Prompter* prompter = nullptr);
    ~ItemSearchDialog() override;

    // Set once the window closed with OK.
    const std::optional<ItemChoice>& choice() const { return m_choice; }

    QComboBox* fieldBox() const { return m_frame.field; }
    QLineEdit* searchEdit() const { return m_frame.search; }
    QTableView* grid() const { return m_frame.grid; }
    QPushButton* okButton() const { return m_frame.ok; }
    QPushButton* refreshButton() const { return m_frame.refresh; }
    int rowCount() const;

    // Reads the items again and lists all of them ("Refresh" and on opening).
    void reload();

private:
    void runSearch(const QString& text);
    void showRows(std::vector<int> rows);
    void okClicked();

    rk::Session& m_session;
    ItemSearchOptions m_options;
    rk::OwnOrGivenPrompter m_prompter;
    std::optional<ItemChoice> m_choice;
    const db::SearchIndex* m_rows = nullptr; // the items of the scope, kept for the session
    db::SearchTableModel* m_model = nullptr;
    rk::SearchWindowFrame m_frame;
};

} // namespace rk::catalogue
