#pragma once
#include "widgets/widgetprompter.h"
// "Add/Edit Film": the rental-item dialog, a view over an ItemEditor.
// "Ok" closes only when the editor's checks pass; the command posts.

#include "catalogue/items/itemeditor.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rk::catalogue {

// "Rental History": the copy's rental history, provided by a higher layer
// (the counter). The button stays disabled while none is set or the item
// is new.
using ItemHistoryHook = std::function<void(rk::Session&, int filmId, QWidget* parent)>;
void setItemHistoryHook(ItemHistoryHook hook);

class ItemDialog : public QDialog {
    Q_OBJECT
public:
    // `prompter` (optional) replaces the dialog's message boxes.
    ItemDialog(ItemEditor& editor, QWidget* parent = nullptr, rk::Prompter* prompter = nullptr);
    ~ItemDialog() override;

    // Opens the rental categories window and returns the CATID chosen
    // there. Replaceable so the dialog can be driven without it.
    using CategoriesWindow = std::function<std::optional<int>(rk::Session&, QWidget*)>;
    void setCategoriesWindow(CategoriesWindow fn) { m_categoriesWindow = std::move(fn); }

    // Controls, for the tests that drive the dialog.
    QLineEdit* titleEdit() const { return m_title; }
    QLineEdit* referenceEdit() const { return m_ref; }
    QComboBox* genreBox() const { return m_genre; }
    QComboBox* ratingBox() const { return m_rating; }
    QComboBox* stateBox() const { return m_state; }
    QComboBox* formatBox() const { return m_format; }
    QComboBox* categoryBox() const { return m_category; }
    QComboBox* groupBox() const { return m_group; }
    QLineEdit* sellPriceEdit() const { return m_sellPrice; }
    QLineEdit* defaultPriceEdit() const { return m_defaultPrice; }
    QLineEdit* rentalDaysEdit() const { return m_rentalDays; }
    QLabel* copyCountLabel() const { return m_copyCount; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* rentCategoriesButton() const { return m_rentCategories; }
    QPushButton* historyButton() const { return m_history; }

private:
    void showItem();
    void fillCategories();
    void showPricing();
    bool storeControls();
    void okClicked();
    void copyClicked();
    void rentCategoriesClicked();

    ItemEditor& m_editor;
    rk::OwnOrGivenPrompter m_prompter;
    CategoriesWindow m_categoriesWindow;
    bool m_filling = false;

    QLabel* m_copyCount = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_ref = nullptr;
    QComboBox* m_genre = nullptr;
    QComboBox* m_rating = nullptr;
    QLineEdit* m_lastRented = nullptr;
    QComboBox* m_state = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_category = nullptr;
    QPushButton* m_rentCategories = nullptr;
    QLineEdit* m_defaultPrice = nullptr;
    QLineEdit* m_rentalDays = nullptr;
    QLineEdit* m_director = nullptr;
    QLineEdit* m_releaseDate = nullptr;
    QLineEdit* m_costPrice = nullptr;
    QLineEdit* m_purchaseDate = nullptr;
    QLineEdit* m_dat[3] = {};
    QLineEdit* m_location = nullptr;
    QLineEdit* m_sellPrice = nullptr;
    QComboBox* m_group = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_actors = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QPushButton* m_history = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_copy = nullptr;
};

} // namespace rk::catalogue
