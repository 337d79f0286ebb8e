#pragma once
// The six configuration windows of the special offers. Each edits a copy of
// the OFFERS row (and of the categories' flag it shows); "&OK" posts it in
// one transaction, anything else discards it.

#include "widgets/widgetprompter.h"
#include "common/prompter.h"
#include "desk/offers/offersettings.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace rk {
struct Session;
}

namespace rk::offers {

class OfferDialog : public QDialog {
    Q_OBJECT
    // Declared first: m_prompter may refer to it.

public:
    int offer() const { return m_offer; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; } // null where the window has none
    QListWidget* categoryList() const { return m_categories; }
    // Weekday box by weekday number - 1 (Sunday first); null without them.
    QCheckBox* weekdayBox(int weekdayIndex) const { return m_weekdays[size_t(weekdayIndex)]; }

    void accept() override;

protected:
    // `prompter` null: message boxes on this window.
    OfferDialog(int offer, Session& session, Prompter* prompter, QWidget* parent);

    // Copies the controls into `s`; false (after a message) when a box
    // holds something that cannot be taken.
    virtual bool collect(OfferSettings& s) = 0;

    // Builders for the subclasses.
    QSpinBox* countBox(int value, int maximum = 9999);
    QWidget* weekdayBoxes(const WeekdayFlags& flags);
    void collectWeekdays(WeekdayFlags& flags) const;
    QListWidget* categoryBox(CategoryFlagColumn column);
    QWidget* buttons(const QString& okText, bool withCancel);

    Session& m_session;
    OwnOrGivenPrompter m_prompter;
    OfferSettings m_settings;

private:
    int m_offer;
    std::vector<CategoryFlag> m_flags;
    QListWidget* m_categories = nullptr;
    std::array<QCheckBox*, 7> m_weekdays{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Offer 1: "After x rentals get 1 free".
class FreeRentalOfferDialog : public OfferDialog {
    Q_OBJECT
public:
    FreeRentalOfferDialog(Session& session, Prompter* prompter = nullptr, QWidget* parent = nullptr);
    QSpinBox* rentalsBox() const { return m_days; }
    QCheckBox* sameCategoryBox() const { return m_same; }

protected:
    bool collect(OfferSettings& s) override;

private:
    QSpinBox* m_days;
    QCheckBox* m_same;
};

// Offer 2: "Rent x for y amount".
class BundleOfferDialog : public OfferDialog {
    Q_OBJECT
public:
    BundleOfferDialog(Session& session, Prompter* prompter = nullptr, QWidget* parent = nullptr);
    QSpinBox* itemsBox() const { return m_items; }
    QSpinBox* daysBox() const { return m_days; }
    QLineEdit* amountBox() const { return m_amount; }

protected:
    bool collect(OfferSettings& s) override;

private:
    QSpinBox* m_items;
    QSpinBox* m_days;
    QLineEdit* m_amount;
};

// Offer 3: "Rent x, get y free".
class RentXGetYFreeOfferDialog : public OfferDialog {
    Q_OBJECT
public:
    RentXGetYFreeOfferDialog(Session& session, Prompter* prompter = nullptr, QWidget* parent = nullptr);
    QSpinBox* xBox() const { return m_x; }
    QSpinBox* yBox() const { return m_y; }

protected:
    bool collect(OfferSettings& s) override;

private:
    QSpinBox* m_x;
    QSpinBox* m_y;
};

// Offer 4: "Rent 1 next half price".
class HalfPriceNextOfferDialog : public OfferDialog {
    Q_OBJECT
public:
    HalfPriceNextOfferDialog(Session& session, Prompter* prompter = nullptr, QWidget* parent = nullptr);
    QCheckBox* activeBox() const { return m_active; }

protected:
    bool collect(OfferSettings& s) override;

private:
    QCheckBox* m_active;
};

// Offer 5: "Rent x for the price of 1" (stored only).
class XForOneOfferDialog : public OfferDialog {
    Q_OBJECT
public:
    XForOneOfferDialog(Session& session, Prompter* prompter = nullptr, QWidget* parent = nullptr);
    QSpinBox* xBox() const { return m_x; }

protected:
    bool collect(OfferSettings& s) override;

private:
    QSpinBox* m_x;
};

// Offer 6: "Half rental rates".
class HalfPriceDaysOfferDialog : public OfferDialog {
    Q_OBJECT
public:
    HalfPriceDaysOfferDialog(Session& session, Prompter* prompter = nullptr, QWidget* parent = nullptr);

protected:
    bool collect(OfferSettings& s) override;
};

// The window of offer 1 .. 6.
std::unique_ptr<OfferDialog> makeOfferDialog(int offer, Session& session, Prompter* prompter, QWidget* parent);

} // namespace rk::offers
