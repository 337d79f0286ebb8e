#pragma once
// The "Days" window: the rental period of one item.

#include "desk/pricing/rentalperiod.h"
#include "widgets/widgetprompter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace rk::pricing {

class RentalPeriodDialog : public QDialog {
    Q_OBJECT
public:
    explicit RentalPeriodDialog(const PeriodOffer& offer, QWidget* parent = nullptr);

    int entry() const;            // 0 .. 6 days, 7 weekend
    bool alwaysDefault() const;   // the check box
    QComboBox* periodBox() const { return m_period; }
    QCheckBox* alwaysDefaultBox() const { return m_always; }
    QPushButton* okButton() const { return m_ok; }

    // Shows the window modally; closed without "&OK" the answer is cancelled.
    static PeriodAnswer choose(const PeriodOffer& offer, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_period = nullptr;
    QCheckBox* m_always = nullptr;
    QPushButton* m_ok = nullptr;
};

// The PeriodPrompter of windows: message boxes and the "Days" window.
class WidgetPeriodPrompter : public Forwarding<PeriodPrompter> {
public:
    explicit WidgetPeriodPrompter(QWidget* parent)
        : Forwarding<PeriodPrompter>(m_boxes), m_parent(parent), m_boxes(parent)
    {
    }
    PeriodAnswer choosePeriod(const PeriodOffer& offer) override
    {
        return RentalPeriodDialog::choose(offer, m_parent);
    }

private:
    QWidget* m_parent;
    WidgetPrompter m_boxes;
};

} // namespace rk::pricing
