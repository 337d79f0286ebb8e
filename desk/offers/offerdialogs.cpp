/*
 * Builds the configuration windows of the six offers on one base class. OfferDialog loads
 * OfferSettings once, when it is constructed, and supplies helpers for count boxes, weekday check
 * boxes, a category list and the button row. Each subclass lays out its widgets from m_settings
 * and implements collect to copy their values back. accept has collect fill a copy of the
 * settings, adds the category ticks, and saves through saveOfferWindow. The held settings change
 * and the window closes only after the save succeeds.
 */
#include "desk/offers/offerdialogs.h"

#include "session/session.h"
#include "db/error.h"
#include "money/format.h"
#include "money/reader.h"
#include "widgets/widgetprompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rk::offers {

namespace {

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(false);
    return l;
}

} // namespace

// ---- OfferDialog ---------------------------------------------------------

OfferDialog::OfferDialog(int offer, Session& session, Prompter* prompter, QWidget* parent)
    : QDialog(parent),
      m_session(session),
      m_prompter(this, prompter),
      m_settings(OfferSettings::load(session.db)),
      m_offer(offer)
{
    // The window is modal, so the main window cannot be used while an offer is being configured.
    setModal(true);
}

QSpinBox* OfferDialog::countBox(int value, int maximum)
{
    auto* box = new QSpinBox(this);
    box->setRange(0, maximum);
    // A stored value outside 0..maximum is shown at the nearest limit, so a stored 9 in a box
    // capped at 7 shows 7, and saving then writes 7.
    box->setValue(qBound(0, value, maximum));
    box->setAlignment(Qt::AlignRight);
    // Wide enough for five digits plus a fixed margin.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 36);
    return box;
}

QWidget* OfferDialog::weekdayBoxes(const WeekdayFlags& flags)
{
    // Shown Monday first; held Sunday first.
    static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int shown = 0; shown < 7; ++shown) {
        // The boxes are shown starting from Monday but stored starting from Sunday: shown 0 maps
        // to index 1 (Monday), and shown 6 wraps to index 0 (Sunday).
        const int index = (shown + 1) % 7;
        auto* box = new QCheckBox(QLatin1String(names[index]), panel);
        box->setChecked(flags[size_t(index)]);
        // The boxes are kept in stored order, so collectWeekdays can copy index i straight back to
        // flags[i].
        m_weekdays[size_t(index)] = box;
        // Four rows per column: Monday to Thursday fill the first column, and Friday to Sunday the
        // second.
        grid->addWidget(box, shown % 4, shown / 4);
    }
    return panel;
}

void OfferDialog::collectWeekdays(WeekdayFlags& flags) const
{
    // Expects weekdayBoxes to have run first, because it reads all seven boxes; only the windows
    // that build weekday boxes call it.
    for (int i = 0; i < 7; ++i)
        flags[size_t(i)] = m_weekdays[size_t(i)]->isChecked();
}

QListWidget* OfferDialog::categoryBox(CategoryFlagColumn column)
{
    // The flags loaded here are kept in m_flags in the same order as the list rows, so accept can
    // match row i to flag i.
    m_flags = loadCategoryFlags(m_session.db, column);
    m_categories = new QListWidget(this);
    for (const CategoryFlag& f : m_flags) {
        auto* item = new QListWidgetItem(f.name, m_categories);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(f.on ? Qt::Checked : Qt::Unchecked);
    }
    // Five rows visible.
    m_categories->setSpacing(2);
    const int row = m_categories->fontMetrics().height() + 10;
    // The height is fixed at five estimated rows plus the top and bottom frame, and longer lists
    // scroll.
    m_categories->setFixedHeight(row * 5 + 2 * m_categories->frameWidth());
    return m_categories;
}

QWidget* OfferDialog::buttons(const QString& okText, bool withCancel)
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    m_ok = new QPushButton(okText, panel);
    m_ok->setDefault(true);
    // OK goes through the accept override that saves; Cancel goes straight to QDialog::reject and
    // saves nothing.
    connect(m_ok, &QPushButton::clicked, this, &OfferDialog::accept);
    row->addWidget(m_ok);
    if (withCancel) {
        m_cancel = new QPushButton(QStringLiteral("&Cancel"), panel);
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        row->addWidget(m_cancel);
    }
    return panel;
}

void OfferDialog::accept()
{
    // Works on a copy, so a refused collect or a failed save leaves m_settings as it was.
    OfferSettings s = m_settings;
    if (!collect(s))
        return;
    std::vector<CategoryFlag> flags = m_flags;
    // A window without a category list saves the flags exactly as they were loaded.
    if (m_categories)
        for (size_t i = 0; i < flags.size(); ++i)
            flags[i].on = m_categories->item(int(i))->checkState() == Qt::Checked;
    try {
        saveOfferWindow(m_session, m_offer, s, flags);
    } catch (const db::Error& e) {
        // On a database error the message is shown and the window stays open with the user's
        // entries.
        db::report(m_prompter, e);
        return;
    }
    m_settings = s;
    m_flags = flags;
    QDialog::accept();
}

// ---- Offer 1 -------------------------------------------------------------

FreeRentalOfferDialog::FreeRentalOfferDialog(Session& session, Prompter* prompter, QWidget* parent)
    : OfferDialog(1, session, prompter, parent)
{
    setWindowTitle(QStringLiteral("After x rentals get 1 free"));
    m_days = countBox(m_settings.offer1Days);
    m_same = new QCheckBox(QStringLiteral("Items have to be in the same rental category?"), this);
    m_same->setChecked(m_settings.offer1SameCat);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(label(QStringLiteral("Customer gets 1 free after renting and returning how many rentals?"), this));
    row->addWidget(m_days);
    layout->addLayout(row);
    layout->addWidget(label(QStringLiteral("(To disable offer enter 0)"), this));
    layout->addWidget(m_same);
    layout->addWidget(label(QStringLiteral("Apply to the following rental categories"), this));
    layout->addWidget(categoryBox(CategoryFlagColumn::Offer1));
    layout->addWidget(buttons(QStringLiteral("&OK"), true));
}

bool FreeRentalOfferDialog::collect(OfferSettings& s)
{
    s.offer1Days = m_days->value();
    s.offer1SameCat = m_same->isChecked();
    return true;
}

// ---- Offer 2 -------------------------------------------------------------

BundleOfferDialog::BundleOfferDialog(Session& session, Prompter* prompter, QWidget* parent)
    : OfferDialog(2, session, prompter, parent)
{
    setWindowTitle(QStringLiteral("Rent x for y amount"));
    m_items = countBox(m_settings.offer2Items);
    // The day count of offer 2 is capped at 7.
    m_days = countBox(m_settings.offer2Days, 7);
    // The amount is shown in the edit pattern, so it can be read back as the user changes it.
    m_amount = new QLineEdit(money::formatMoney(m_settings.offer2Amount, money::pattern::kEditAmount), this);
    m_amount->setAlignment(Qt::AlignRight);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(label(QStringLiteral("Rent "), this));
    row->addWidget(m_items);
    row->addWidget(label(QStringLiteral("videos for "), this));
    row->addWidget(m_days);
    row->addWidget(label(QStringLiteral("Day(s)"), this));
    row->addStretch(1);
    layout->addLayout(row);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(label(QStringLiteral("for the Amount"), this));
    amountRow->addWidget(m_amount);
    amountRow->addStretch(1);
    layout->addLayout(amountRow);
    layout->addWidget(label(QStringLiteral("This offer is available on "), this));
    layout->addWidget(weekdayBoxes(m_settings.offer2On));
    layout->addWidget(buttons(QStringLiteral("&OK"), true));
}

bool BundleOfferDialog::collect(OfferSettings& s)
{
    const std::optional<money::Currency> amount =
        money::readAmountBox(m_amount->text(), m_settings.offer2Amount, m_prompter);
    // An empty result means the text was refused, and the window stays open.
    if (!amount)
        return false;
    const money::Currency value = *amount;
    // A negative amount is refused with a warning; zero is allowed.
    if (value < money::Currency()) {
        m_prompter.message(kCaptionSmallV, QStringLiteral("The amount cannot be negative!"), Icon::Warning);
        return false;
    }
    // The counts and days are copied into the settings only after the amount has passed both
    // checks.
    s.offer2Items = m_items->value();
    s.offer2Days = m_days->value();
    s.offer2Amount = value;
    collectWeekdays(s.offer2On);
    return true;
}

// ---- Offer 3 -------------------------------------------------------------

RentXGetYFreeOfferDialog::RentXGetYFreeOfferDialog(Session& session, Prompter* prompter, QWidget* parent)
    : OfferDialog(3, session, prompter, parent)
{
    setWindowTitle(QStringLiteral("Rent x, get y free"));
    m_x = countBox(m_settings.offer3X);
    m_y = countBox(m_settings.offer3Y);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("To  disable enter 0 number of rental items"), this));
    auto* row = new QHBoxLayout;
    row->addWidget(label(QStringLiteral("Rent "), this));
    row->addWidget(m_x);
    row->addWidget(label(QStringLiteral("get   "), this));
    row->addWidget(m_y);
    row->addWidget(label(QStringLiteral("Free."), this));
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(weekdayBoxes(m_settings.offer3On));
    layout->addWidget(categoryBox(CategoryFlagColumn::Offer3));
    layout->addWidget(buttons(QStringLiteral("&OK"), true));
}

bool RentXGetYFreeOfferDialog::collect(OfferSettings& s)
{
    s.offer3X = m_x->value();
    s.offer3Y = m_y->value();
    collectWeekdays(s.offer3On);
    return true;
}

// ---- Offer 4 -------------------------------------------------------------

HalfPriceNextOfferDialog::HalfPriceNextOfferDialog(Session& session, Prompter* prompter, QWidget* parent)
    : OfferDialog(4, session, prompter, parent)
{
    setWindowTitle(QStringLiteral("Rent 1 next half price"));
    m_active = new QCheckBox(QStringLiteral("Make this offer active?"), this);
    m_active->setChecked(m_settings.offer4Active);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_active);
    layout->addWidget(buttons(QStringLiteral("&Ok"), false));
}

bool HalfPriceNextOfferDialog::collect(OfferSettings& s)
{
    s.offer4Active = m_active->isChecked();
    return true;
}

// ---- Offer 5 -------------------------------------------------------------

XForOneOfferDialog::XForOneOfferDialog(Session& session, Prompter* prompter, QWidget* parent)
    : OfferDialog(5, session, prompter, parent)
{
    setWindowTitle(QStringLiteral("Rent x for the price of 1"));
    m_x = countBox(m_settings.offer5X);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("To disable enter 0 for number of rental items"), this));
    auto* row = new QHBoxLayout;
    row->addWidget(label(QStringLiteral("Customer gets "), this));
    row->addWidget(m_x);
    row->addWidget(label(QStringLiteral("rental items for the price of 1."), this));
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(categoryBox(CategoryFlagColumn::Offer5));
    layout->addWidget(buttons(QStringLiteral("&OK"), true));
}

bool XForOneOfferDialog::collect(OfferSettings& s)
{
    s.offer5X = m_x->value();
    return true;
}

// ---- Offer 6 -------------------------------------------------------------

HalfPriceDaysOfferDialog::HalfPriceDaysOfferDialog(Session& session, Prompter* prompter, QWidget* parent)
    : OfferDialog(6, session, prompter, parent)
{
    setWindowTitle(QStringLiteral("Half rental rates"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("Half rental rates is available on"), this));
    layout->addWidget(weekdayBoxes(m_settings.offer6On));
    layout->addWidget(buttons(QStringLiteral("&OK"), true));
}

bool HalfPriceDaysOfferDialog::collect(OfferSettings& s)
{
    collectWeekdays(s.offer6On);
    return true;
}

std::unique_ptr<OfferDialog> makeOfferDialog(int offer, Session& session, Prompter* prompter, QWidget* parent)
{
    // Any number outside 1 to 6 returns nullptr, which the caller must check.
    switch (offer) {
    case 1: return std::make_unique<FreeRentalOfferDialog>(session, prompter, parent);
    case 2: return std::make_unique<BundleOfferDialog>(session, prompter, parent);
    case 3: return std::make_unique<RentXGetYFreeOfferDialog>(session, prompter, parent);
    case 4: return std::make_unique<HalfPriceNextOfferDialog>(session, prompter, parent);
    case 5: return std::make_unique<XForOneOfferDialog>(session, prompter, parent);
    case 6: return std::make_unique<HalfPriceDaysOfferDialog>(session, prompter, parent);
    default: return nullptr;
    }
}

} // namespace rk::offers
