/*
 * Builds the "Add/Edit Film" dialog as a view over an ItemEditor. showItem copies the editor's
 * record into the boxes, and storeControls copies them back only when every date and money box
 * parses. The state, format and category combos write to the record as they change; m_filling is
 * set while the code itself fills them, so those writes are skipped. "Ok" stores, runs the
 * editor's checks and accepts only when they pass. "Save and add copy..." stores, lets the editor
 * save and become a copy, then shows that copy. Database errors from the editor are reported
 * through m_prompter and leave the dialog open.
 */
#include "catalogue/items/itemdialog.h"

#include "catalogue/categories/categorieswindow.h"
#include "catalogue/items/fieldtext.h"
#include "db/error.h"
#include "money/format.h"
#include "widgets/editboxes.h"
#include "widgets/widgetprompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rk::catalogue {

using rk::editableList;
using rk::lineEdit;

namespace {

// One hook for the whole program, held in a function-local static, so every dialog reads the same
// one.
ItemHistoryHook& historyHook()
{
    static ItemHistoryHook hook;
    return hook;
}

} // namespace

// Replaces the shared hook. A dialog already open keeps its button state, which is decided once in
// its constructor, but its click reads the new hook.
void setItemHistoryHook(ItemHistoryHook hook) { historyHook() = std::move(hook); }

// The categories window defaults to the real one; setCategoriesWindow can replace it after
// construction.
ItemDialog::ItemDialog(ItemEditor& editor, QWidget* parent, rk::Prompter* prompter)
    : QDialog(parent), m_editor(editor), m_prompter(this, prompter), m_categoriesWindow(&rk::catalogue::showCategoriesWindow)
{
    setWindowTitle(QStringLiteral("Add/Edit Film"));

    m_copyCount = new QLabel(this);
    QFont big = m_copyCount->font();
    big.setBold(true);
    // The copy count stands out at one and a half times the label's normal point size.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    m_copyCount->setFont(big);

    m_title = lineEdit(this, itemsize::kTitle);
    m_ref = lineEdit(this, itemsize::kRef);
    m_genre = editableList(this, itemGenres(), itemsize::kGenre);
    m_rating = editableList(this, itemRatings(), itemsize::kRating);
    m_lastRented = rk::shownOnlyBox(this);
    m_state = new QComboBox(this);
    m_state->addItems(itemStateNames());
    m_format = new QComboBox(this);
    m_format->addItems(itemFormatNames());
    m_category = new QComboBox(this);
    m_rentCategories = new QPushButton(QStringLiteral("&Rent Categories..."), this);
    m_rentCategories->setAutoDefault(false);
    m_defaultPrice = rk::shownOnlyBox(this);
    m_rentalDays = rk::shownOnlyBox(this);
    m_director = lineEdit(this, itemsize::kDirector);
    m_releaseDate = lineEdit(this, 30);
    m_costPrice = lineEdit(this, 30);
    m_purchaseDate = lineEdit(this, 30);
    for (auto& d : m_dat)
        d = lineEdit(this, itemsize::kDat);
    m_location = lineEdit(this, itemsize::kLocation);
    m_sellPrice = lineEdit(this, 30);
    m_group = new QComboBox(this);
    m_group->addItems(itemGroups());
    m_status = new QLabel(this);
    m_actors = lineEdit(this, itemsize::kActors);
    m_comment = new QPlainTextEdit(this);
    m_comment->setTabChangesFocus(true);
    m_comment->setMaximumHeight(90);
    m_history = new QPushButton(QStringLiteral("Rental &History"), this);
    // Disabled for an item that has not been stored yet, and when no hook is set.
    m_history->setEnabled(bool(historyHook()) && !m_editor.item().isNew());
    connect(m_history, &QPushButton::clicked, this, [this] {
        // Checked again at click time because the hook can be replaced with an empty one after the
        // button was enabled.
        if (historyHook())
            historyHook()(m_editor.session(), m_editor.item().filmId, this);
    });
    m_history->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_copy = new QPushButton(QStringLiteral("Save and add copy..."), this);
    // Only Ok is a default button, so Enter in a line edit presses Ok and none of the others.
    m_ok->setDefault(true);
    m_cancel->setAutoDefault(false);
    m_copy->setAutoDefault(false);
    for (QLineEdit* e : {m_releaseDate, m_purchaseDate})
        e->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Item Title"), m_title);
    left->addRow(QStringLiteral("Reference #"), m_ref);
    left->addRow(QStringLiteral("Genre"), m_genre);
    left->addRow(QStringLiteral("Rating"), m_rating);
    left->addRow(QStringLiteral("Director"), m_director);
    left->addRow(QStringLiteral("Release Date"), m_releaseDate);
    left->addRow(QStringLiteral("Your Data 1"), m_dat[0]);
    left->addRow(QStringLiteral("Your Data 2"), m_dat[1]);
    left->addRow(QStringLiteral("Your Data 3"), m_dat[2]);

    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(m_category, 1);
    categoryRow->addWidget(m_rentCategories);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("State:"), m_state);
    right->addRow(QStringLiteral("Format"), m_format);
    right->addRow(QStringLiteral("Group"), m_group);
    right->addRow(QStringLiteral("Rental Category"), categoryRow);
    right->addRow(QStringLiteral("Default Price"), m_defaultPrice);
    right->addRow(QStringLiteral("Rental Days"), m_rentalDays);
    right->addRow(QStringLiteral("Cost Price:"), m_costPrice);
    right->addRow(QStringLiteral("Selling Price"), m_sellPrice);
    right->addRow(QStringLiteral("Purchase Date:"), m_purchaseDate);
    right->addRow(QStringLiteral("Location:"), m_location);
    right->addRow(QStringLiteral("Last rented:"), m_lastRented);
    right->addRow(QStringLiteral("Status:"), m_status);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_history);
    buttons->addStretch(1);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    // The long captions stand above their boxes, which take the full width,
    // so that the left column keeps room for the title.
    auto* actorsLabel = new QLabel(QStringLiteral("Actors [Separate names with comma]"), this);
    actorsLabel->setBuddy(m_actors);
    auto* commentLabel = new QLabel(QStringLiteral("Additional Information/Synopsis"), this);
    commentLabel->setBuddy(m_comment);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_copyCount);
    layout->addLayout(columns);
    layout->addWidget(actorsLabel);
    layout->addWidget(m_actors);
    layout->addWidget(commentLabel);
    layout->addWidget(m_comment);
    layout->addLayout(buttons);
    setMinimumWidth(760);

    // Tab walks the boxes as they are shown: down the left column, down the
    // right one, then the actors, the synopsis and the buttons.
    QWidget* order[] = {m_title,     m_ref,       m_genre,     m_rating,       m_director, m_releaseDate,
                        m_dat[0],    m_dat[1],    m_dat[2],    m_state,        m_format,   m_group,
                        m_category,  m_rentCategories, m_costPrice, m_sellPrice, m_purchaseDate, m_location,
                        m_actors,    m_comment,   m_history,   m_copy,         m_ok,       m_cancel};
    // Each step links one entry to the next in the array, so the array's order is the tab order.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_state, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Skipped while the code fills the box and for index -1 (empty box), so only a pick by the
        // worker changes the state.
        if (!m_filling && i >= 0)
            m_editor.item().state = i;
    });
    connect(m_format, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Also requires formatEditable, so in the movie search the record's format never changes
        // from here.
        if (!m_filling && i >= 0 && m_editor.formatEditable())
            m_editor.item().format = i;
    });
    // activated fires only on a choice made by the worker, not when showItem sets the index. So a
    // new item showing the first group leaves its group untouched until one is chosen, and no
    // m_filling check is needed.
    connect(m_group, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            m_editor.item().group = m_group->itemText(i);
    });
    connect(m_category, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Without this guard, the first addItem in fillCategories makes index 0 current in the
        // empty box and would overwrite the item's CATID with the first category's.
        if (m_filling)
            return;
        if (i >= 0)
            m_editor.item().catId = m_category->itemData(i).toInt();
        // Runs also for index -1, with the CATID kept, so the price boxes follow every change of
        // the box.
        showPricing();
    });
    rk::limitLength(m_comment, itemsize::kComment);
    connect(m_rentCategories, &QPushButton::clicked, this, &ItemDialog::rentCategoriesClicked);
    connect(m_ok, &QPushButton::clicked, this, &ItemDialog::okClicked);
    connect(m_copy, &QPushButton::clicked, this, &ItemDialog::copyClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_copyCount->setText(m_editor.copyCountText());
    // Hidden when the editor has no count text, as for a new item or the movie search.
    m_copyCount->setVisible(!m_editor.copyCountText().isEmpty());
    // In the movie search the Format box is shown but disabled.
    m_format->setEnabled(m_editor.formatEditable());
    showItem();
    m_title->setFocus();
}

ItemDialog::~ItemDialog() = default;

void ItemDialog::fillCategories()
{
    // Restores the earlier flag instead of clearing it, so a call made while another fill holds
    // the guard does not end that guard early.
    const bool was = m_filling;
    m_filling = true;
    m_category->clear();
    try {
        for (const CategoryEntry& c : m_editor.categories())
            m_category->addItem(c.name, c.catId);
    } catch (const db::Error& e) {
        // A failed listing is reported, and the box keeps whatever categories were added before
        // the error.
        db::report(*m_prompter, e);
    }
    const auto& catId = m_editor.item().catId;
    // findData gives -1 for a CATID not in the list, so an unset or unknown category shows an
    // empty box rather than a wrong one.
    m_category->setCurrentIndex(catId ? m_category->findData(*catId) : -1);
    m_filling = was;
}

void ItemDialog::showPricing()
{
    ItemPricing p;
    // On a database error p stays default-constructed, so both boxes show empty after the report.
    try {
        p = m_editor.pricing();
    } catch (const db::Error& e) {
        db::report(*m_prompter, e);
    }
    // The price pattern shows nothing before the point for an amount below
    // one; a price of nothing reads "0.00".
    m_defaultPrice->setText(!p.rent             ? QString()
                            : p.rent->isZero() ? QStringLiteral("0.00")
                                               : money::formatMoney(*p.rent, money::pattern::kRentPrice));
    // No rental days for the category leaves the box empty.
    m_rentalDays->setText(p.days ? QString::number(*p.days) : QString());
}

void ItemDialog::showItem()
{
    // The guard stops the state, format and category handlers from writing the record back while
    // it is being shown.
    m_filling = true;
    const ItemRecord& it = m_editor.item();
    m_title->setText(it.title);
    m_ref->setText(it.ref);
    m_genre->setCurrentText(it.genre);
    m_rating->setCurrentText(it.rating);
    m_lastRented->setText(dateBoxText(it.lastRented));
    // An index outside the list, such as a negative stored state, shows an empty box; the record
    // keeps its value.
    m_state->setCurrentIndex(it.state >= 0 && it.state < m_state->count() ? it.state : -1);
    m_format->setCurrentIndex(it.format >= 0 && it.format < m_format->count() ? it.format : -1);
    // A new item shows the first group; the column is written only when
    // the worker picks one.
    const int group = m_group->findText(it.group);
    // For an existing item whose group is not in the list, the box shows empty.
    m_group->setCurrentIndex(group >= 0 ? group : (it.isNew() ? 0 : -1));
    m_director->setText(it.director);
    m_releaseDate->setText(dateBoxText(it.relYear));
    m_costPrice->setText(moneyBoxText(it.costPrice));
    m_purchaseDate->setText(dateBoxText(it.purchaseDate));
    m_dat[0]->setText(it.dat1);
    m_dat[1]->setText(it.dat2);
    m_dat[2]->setText(it.dat3);
    m_location->setText(it.location);
    m_sellPrice->setText(moneyBoxText(it.sellPrice));
    m_status->setText(it.avail);
    m_actors->setText(it.actors);
    m_comment->setPlainText(it.comment);
    // The guard is lifted before fillCategories, which sets and restores its own guard, and before
    // showPricing, which reads the record's CATID.
    m_filling = false;
    fillCategories();
    showPricing();
}

bool ItemDialog::storeControls()
{
    ItemRecord& it = m_editor.item();
    QDate relYear, purchaseDate;
    // Filled from the item: a box left as it was keeps the stored amount.
    std::optional<money::Currency> cost = it.costPrice, sell = it.sellPrice;
    // The cursor goes to the box refused, its text selected.
    auto refused = [](QLineEdit* box) {
        box->setFocus();
        box->selectAll();
        return false;
    };
    // The four parsed boxes are read first, in this order, and no field is written until all four
    // pass. A refusal therefore leaves the record as it was, and the first bad box gets the
    // cursor.
    if (!readDateBox(m_releaseDate->text(), relYear, *m_prompter, m_editor.session().today()))
        return refused(m_releaseDate);
    if (!readMoneyBox(m_costPrice->text(), cost, *m_prompter, QStringLiteral("Cost Price")))
        return refused(m_costPrice);
    if (!readMoneyBox(m_sellPrice->text(), sell, *m_prompter, QStringLiteral("Selling Price")))
        return refused(m_sellPrice);
    if (!readDateBox(m_purchaseDate->text(), purchaseDate, *m_prompter, m_editor.session().today()))
        return refused(m_purchaseDate);
    it.title = m_title->text();
    it.ref = m_ref->text();
    it.genre = m_genre->currentText();
    it.rating = m_rating->currentText();
    it.director = m_director->text();
    it.relYear = relYear;
    it.costPrice = cost;
    it.purchaseDate = purchaseDate;
    it.dat1 = m_dat[0]->text();
    it.dat2 = m_dat[1]->text();
    it.dat3 = m_dat[2]->text();
    it.location = m_location->text();
    it.sellPrice = sell;
    it.actors = m_actors->text();
    it.comment = m_comment->toPlainText();
    // An empty combo keeps the stored state or format. Group and category are not read here,
    // because their handlers already wrote them.
    if (m_state->currentIndex() >= 0)
        it.state = m_state->currentIndex();
    if (m_editor.formatEditable() && m_format->currentIndex() >= 0)
        it.format = m_format->currentIndex();
    return true;
}

void ItemDialog::okClicked()
{
    // The box that failed to parse has already shown its message, so the dialog just stays open.
    if (!storeControls())
        return;
    bool ok = false;
    try {
        // A database error leaves ok false, so the dialog stays open after the report.
        ok = m_editor.validate(*m_prompter);
    } catch (const db::Error& e) {
        db::report(*m_prompter, e);
    }
    // checkReference trims the reference and writes it back, so the box shows the trimmed text
    // whether the checks passed or not.
    m_ref->setText(m_editor.item().ref);
    // Accepting only closes the dialog; posting the item is left to the command.
    if (ok)
        accept();
}

void ItemDialog::copyClicked()
{
    if (!storeControls())
        return;
    try {
        // A refusal may come from the reference, a field length or the save itself; in each case
        // the reference box shows the trimmed text and gets the cursor.
        if (!m_editor.saveAndAddCopy(*m_prompter)) {
            m_ref->setText(m_editor.item().ref);
            m_ref->setFocus();
            return;
        }
    } catch (const db::Error& e) {
        // The boxes keep what the worker typed.
        db::report(*m_prompter, e);
        return;
    }
    // The editor now holds the new copy, and its count text was recounted if a count is shown.
    m_copyCount->setText(m_editor.copyCountText());
    showItem();
    // The copy keeps the saved item's reference, which validate would refuse as taken, so it is
    // selected ready to be typed over.
    m_ref->setFocus();
    m_ref->selectAll();
}

void ItemDialog::rentCategoriesClicked()
{
    // Without the right, the editor has shown its message and the window is not opened.
    if (!m_editor.mayOpenCategories(*m_prompter))
        return;
    std::optional<int> chosen;
    try {
        // Stays nullopt when nothing is chosen or the window fails; categoriesClosed then keeps
        // the item's CATID.
        chosen = m_categoriesWindow(m_editor.session(), this);
    } catch (const db::Error& e) {
        db::report(*m_prompter, e);
    }
    m_editor.categoriesClosed(chosen);
    // Both are read again after the window closes, so the box lists the categories as stored now
    // and is set to the item's possibly new CATID.
    fillCategories();
    showPricing();
}

} // namespace rk::catalogue
