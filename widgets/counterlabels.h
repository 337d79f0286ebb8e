#pragma once
// Labels and buttons the counter windows (rental, renewal, sale) build alike.

#include "money/currency.h"

#include <QGroupBox>
#include <QString>

class QDate;
class QLabel;
class QPushButton;
class QWidget;

namespace rk {

// A value shown as text the clerk can select and copy.
QLabel* valueLabel(QWidget* parent);

// A right-aligned figure (amounts, counts), its font scaled by `pointScale`
// percent, at least `minWidth` pixels wide.
QLabel* figureLabel(QWidget* parent, int pointScale = 100, bool bold = false, int minWidth = 90);

// A push button that Enter in the window's boxes does not press.
QPushButton* plainButton(const QString& text, QWidget* parent);

// A date in the short form of the locale; empty for no date.
QString shortDateText(const QDate& d);

// Shows the picture file scaled into the label, or "(No picture)" when the
// file is missing or unreadable; true when the picture is shown.
bool showPicture(QLabel* label, const QString& file);

// The totals of a counter window: "Sub Total:", the two taxes under the
// store's labels, and "Total:" large and bold.
class TotalsBox : public QGroupBox {
public:
    TotalsBox(const QString& tax1Label, const QString& tax2Label, QWidget* parent, int figureScale = 110);

    void setFigures(money::Currency subtotal, money::Currency tax1, money::Currency tax2, money::Currency total);
    QLabel* subtotalLabel() const { return m_subtotal; }
    QLabel* totalLabel() const { return m_total; }

private:
    QLabel* m_subtotal = nullptr;
    QLabel* m_tax1 = nullptr;
    QLabel* m_tax2 = nullptr;
    QLabel* m_total = nullptr;
};

} // namespace rk
