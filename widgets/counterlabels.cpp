/*
 * Builds the labels, buttons and totals box that the counter windows share, each handed to a
 * parent that owns it. TotalsBox lays four figure labels beside their captions in a grid, and
 * setFigures fills them with amounts in one money pattern.
 */
#include "widgets/counterlabels.h"

#include "money/format.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>

namespace rk {

QLabel* valueLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Selection by mouse only: the label can be copied from but takes no keyboard focus for it.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLabel* figureLabel(QWidget* parent, int pointScale, bool bold, int minWidth)
{
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    // The scale is a percentage: 110 gives 1.1 times the label's font size, 170 gives 1.7.
    f.setPointSizeF(f.pointSizeF() * pointScale / 100.0);
    f.setBold(bold);
    l->setFont(f);
    l->setMinimumWidth(minWidth);
    return l;
}

QPushButton* plainButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // With auto-default off, Enter pressed in an edit box of the window does not press this
    // button.
    b->setAutoDefault(false);
    return b;
}

QString shortDateText(const QDate& d)
{
    // A null or invalid date gives an empty string.
    return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString();
}

bool showPicture(QLabel* label, const QString& file)
{
    QPixmap picture;
    // An earlier picture is cleared before the text is shown, so a failed load never leaves the
    // previous record's picture.
    if (file.isEmpty() || !picture.load(file)) {
        label->setPixmap(QPixmap());
        label->setText(QStringLiteral("(No picture)"));
        return false;
    }
    // Scaled once to the label's size at this moment; a later resize of the label does not rescale
    // it.
    label->setPixmap(picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

TotalsBox::TotalsBox(const QString& tax1Label, const QString& tax2Label, QWidget* parent, int figureScale)
    : QGroupBox(parent)
{
    m_subtotal = figureLabel(this, figureScale);
    m_tax1 = figureLabel(this, figureScale);
    m_tax2 = figureLabel(this, figureScale);
    // The total is larger (170 percent) and bold, beside a caption at 1.3 times its font size.
    m_total = figureLabel(this, 170, true);
    auto* totalCaption = new QLabel(QStringLiteral("Total:"), this);
    QFont tf = totalCaption->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    tf.setBold(true);
    totalCaption->setFont(tf);
    auto* totals = new QGridLayout(this);
    totals->addWidget(new QLabel(QStringLiteral("Sub Total:"), this), 0, 0);
    totals->addWidget(m_subtotal, 0, 1);
    totals->addWidget(new QLabel(tax1Label, this), 1, 0);
    totals->addWidget(m_tax1, 1, 1);
    totals->addWidget(new QLabel(tax2Label, this), 2, 0);
    totals->addWidget(m_tax2, 2, 1);
    totals->addWidget(totalCaption, 3, 0);
    totals->addWidget(m_total, 3, 1);
}

void TotalsBox::setFigures(money::Currency subtotal, money::Currency tax1, money::Currency tax2, money::Currency total)
{
    const auto amount = [](money::Currency c) { return money::formatMoney(c, money::pattern::kAmount); };
    m_subtotal->setText(amount(subtotal));
    m_tax1->setText(amount(tax1));
    m_tax2->setText(amount(tax2));
    m_total->setText(amount(total));
}

} // namespace rk
