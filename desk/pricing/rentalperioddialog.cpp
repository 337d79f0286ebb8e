/*
 * Builds and runs the modal "Days" window: seven fixed day counts, plus "Weekend" only when the
 * offer allows it, the always-default check box and a default "&OK" button. choose() runs the
 * window with exec() and packs the list index and the check box into a PeriodAnswer. Each time it
 * is shown, the window is centred on its parent.
 */
#include "desk/pricing/rentalperioddialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rk::pricing {

RentalPeriodDialog::RentalPeriodDialog(const PeriodOffer& offer, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Days"));
    setModal(true);

    m_period = new QComboBox(this);
    m_period->setEditable(false);
    m_period->addItem(QStringLiteral("1 day"));
    for (int n = 2; n <= 7; ++n)
        m_period->addItem(QStringLiteral("%1 days").arg(n));
    if (offer.weekendOffered)
        m_period->addItem(QStringLiteral("Weekend"));
    // qBound keeps the preselection inside the list: a preselected 7 with no weekend entry (seven
    // items) lands on index 6.
    m_period->setCurrentIndex(qBound(0, offer.preselected, m_period->count() - 1));

    m_always = new QCheckBox(QStringLiteral("Do not show this window again always use default!"), this);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    // As the default button, "&OK" is pressed by Enter.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Period:"), this);
    label->setBuddy(m_period);
    row->addWidget(label);
    row->addWidget(m_period, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_always);
    layout->addLayout(buttons);
}

int RentalPeriodDialog::entry() const
{
    return m_period->currentIndex();
}

bool RentalPeriodDialog::alwaysDefault() const
{
    return m_always->isChecked();
}

void RentalPeriodDialog::showEvent(QShowEvent* event)
{
    // The base class handles the event first; then the window is moved so that the centre of its
    // frame matches the parent's.
    QDialog::showEvent(event);
    if (QWidget* p = parentWidget()) {
        QRect r = frameGeometry();
        r.moveCenter(p->frameGeometry().center());
        move(r.topLeft());
    }
}

PeriodAnswer RentalPeriodDialog::choose(const PeriodOffer& offer, QWidget* parent)
{
    RentalPeriodDialog dialog(offer, parent);
    // Escape (or closing the window) cancels: the item is not added.
    if (dialog.exec() != QDialog::Accepted)
        return PeriodAnswer{dialog.entry(), false, true};
    // Only an accepted window passes the check box on; a cancelled answer carries alwaysDefault
    // false even when it was ticked.
    return PeriodAnswer{dialog.entry(), dialog.alwaysDefault()};
}

} // namespace rk::pricing
