#pragma once
// "Add/Edit Rental Category": the name, the late fee, the prices for one to
// seven days and the weekend, and the default number of days. "&OK"
// checks the texts (readCategoryForm) and closes only when they pass.

#include "catalogue/categories/rentalcategory.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;

namespace rk::catalogue {

class CategoryDialog : public QDialog {
    Q_OBJECT
public:
    CategoryDialog(const RentalCategory& category, rk::Prompter& prompter, QWidget* parent = nullptr);

    // The category with the accepted texts written in.
    const RentalCategory& category() const { return m_category; }

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* lateFeeEdit() const { return m_lateFee; }
    QLineEdit* dayEdit(int days) const { return m_day[std::size_t(days - 1)]; }
    QLineEdit* weekendEdit() const { return m_weekend; }
    QLineEdit* defaultDaysEdit() const { return m_defaultDays; }
    QPushButton* okButton() const { return m_ok; }

private:
    void okClicked();

    RentalCategory m_category;
    rk::Prompter& m_prompter;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_lateFee = nullptr;
    std::array<QLineEdit*, 7> m_day{};
    QLineEdit* m_weekend = nullptr;
    QLineEdit* m_defaultDays = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace rk::catalogue
