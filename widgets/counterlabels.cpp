#include "widgets/counterlabels.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>

namespace rk {

QLabel* valueLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLabel* figureLabel(QWidget* parent, int pointScale, bool bold, int minWidth)
{
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * pointScale / 100.0);
    f.setBold(bold);
    l->setFont(f);
    l->setMinimumWidth(minWidth);
    return l;
}

QPushButton* plainButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

QString shortDateText(const QDate& d)
{
    return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString();
}

bool showPicture(QLabel* label, const QString& file)
{
    QPixmap picture;
    if (file.isEmpty() || !picture.load(file)) {
        label->setPixmap(QPixmap());
        label->setText(QStringLiteral("(No picture)"));
        return false;
    }
    label->setPixmap(picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

} // namespace rk
