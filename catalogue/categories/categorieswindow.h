#pragma once
// "Rental Categories": the list of rental categories with their late fees,
// and the buttons that add, edit, delete and assign them.

#include "catalogue/categories/rentalcategory.h"
#include "session/commands.h"

#include <QDialog>
#include <functional>
#include <optional>

class QPushButton;
class QTableWidget;

namespace rk::catalogue {

class CategoriesWindow : public QDialog {
    Q_OBJECT
public:
    CategoriesWindow(rk::Session& session, rk::Prompter& prompter, QWidget* parent = nullptr);

    // The CATID of the selected category, if any.
    std::optional<int> selectedCategory() const;
    void selectCategory(int catId);

    // Opens the add/edit dialog on a category; true when it closed with OK.
    // Replaceable so the window can be driven without a modal dialog.
    using Editor = std::function<bool(RentalCategory&)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    QTableWidget* grid() const { return m_grid; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* assignButton() const { return m_assign; }

    void reload();

private:
    void addClicked();
    void editClicked();
    void deleteClicked();
    void assignClicked();
    bool runEditor(RentalCategory& c);

    rk::Session& m_session;
    rk::Prompter& m_prompter;
    RentalCategoryStore m_store;
    Editor m_editor;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_assign = nullptr;
};

// Opens the categories window modally (no right check: the caller checks
// MODUSERS). Returns the CATID of the category selected when the window
// closed, nullopt when none was.
std::optional<int> showCategoriesWindow(rk::Session& session, QWidget* parent);


} // namespace rk::catalogue
