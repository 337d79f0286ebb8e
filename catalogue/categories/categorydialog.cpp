/*
 * Builds the add/edit form for one rental category from the texts categoryForm gives and, on OK,
 * passes the typed texts to readCategoryForm. The dialog works on its own copy of the category,
 * m_category, which callers read back through category(). It accepts only when every text passes.
 * Otherwise it stays open with the refused box focused. The seven day boxes sit in m_day: index 0
 * is one day and index 6 is seven days, the same indexing as CategoryForm::day and
 * CategoryFault::day.
 */
#include "catalogue/categories/categorydialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rk::catalogue {

CategoryDialog::CategoryDialog(const RentalCategory& category, rk::Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_category(category), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Add/Edit Rental Category"));
    const CategoryForm form = categoryForm(category);

    // Each box is parented to the dialog and capped in length: 50 characters for the name, 11 for
    // the day count and 24 for each amount.
    auto edit = [this](const QString& text, int maxLength) {
        auto* e = new QLineEdit(text, this);
        e->setMaxLength(maxLength);
        return e;
    };
    m_name = edit(form.name, 50);
    m_lateFee = edit(form.lateFee, 24);
    for (std::size_t i = 0; i < m_day.size(); ++i)
        m_day[i] = edit(form.day[i], 24);
    m_weekend = edit(form.weekend, 24);
    m_defaultDays = edit(form.defaultDays, 11);
    // Amounts and day counts read right-aligned in boxes sized to them.
    const int amountWidth = m_lateFee->fontMetrics().horizontalAdvance(QStringLiteral("0000000.00")) + 24;
    // The same width and alignment are applied to the day boxes in the next loop, so every amount
    // box lines up under the late fee.
    for (QLineEdit* e : {m_lateFee, m_weekend, m_defaultDays}) {
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(amountWidth);
    }
    for (QLineEdit* e : m_day) {
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(amountWidth);
    }
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 18);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Category Name"), m_name);
    top->addRow(QStringLiteral("Late Fee per Day"), m_lateFee);

    auto* group = new QGroupBox(QStringLiteral("Pricing scheme 2"), this);
    auto* prices = new QFormLayout(group);
    prices->addRow(QStringLiteral("1 Day"), m_day[0]);
    // Index 0 already has the singular label, so the loop starts at 1: i = 1 gives "2 Days" and i
    // = 6 gives "7 Days".
    for (std::size_t i = 1; i < m_day.size(); ++i)
        prices->addRow(QStringLiteral("%1 Days").arg(i + 1), m_day[i]);
    prices->addRow(QStringLiteral("Weekend"), m_weekend);
    prices->addRow(QStringLiteral("Default Days"), m_defaultDays);

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(m_ok, &QPushButton::clicked, this, &CategoryDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

void CategoryDialog::okClicked()
{
    // Every box is read back, including unchanged ones, because readCategoryForm compares each
    // amount text against the stored value.
    CategoryForm form;
    form.name = m_name->text();
    form.lateFee = m_lateFee->text();
    for (std::size_t i = 0; i < m_day.size(); ++i)
        form.day[i] = m_day[i]->text();
    form.weekend = m_weekend->text();
    form.defaultDays = m_defaultDays->text();
    CategoryFault fault;
    // readCategoryForm writes into m_category only when all texts pass, so after a refusal
    // m_category still holds what it held before and the dialog stays open.
    if (readCategoryForm(form, m_category, m_prompter, &fault)) {
        accept();
        return;
    }
    // The cursor goes to the box refused, its text selected.
    QLineEdit* box = fault.box == CategoryBox::Name          ? m_name
                     : fault.box == CategoryBox::DefaultDays ? m_defaultDays
                     : fault.box == CategoryBox::LateFee     ? m_lateFee
                     : fault.box == CategoryBox::Day         ? m_day[std::size_t(fault.day)]
                                                             : m_weekend;
    // A fault matching none of the tests above is the weekend box. For CategoryBox::Day, fault.day
    // (0 to 6) picks the box, so day 2 is the "3 Days" box.
    box->setFocus();
    box->selectAll();
}

} // namespace rk::catalogue
