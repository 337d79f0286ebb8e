/*
 * Defines two small Qt widgets. The first is a modal About dialog that stacks the program name,
 * the version and a one-line description above an OK button. The second is a fixed 400 by 300
 * frameless splash window that paints the shared gradient, a reel drawing, the name and the
 * version. Both take the version from the REELKEEPER_VERSION build macro, and the splash uses
 * gradientTop and gradientBottom so it matches the main window's bands.
 */
#include "app/mainwindow/aboutdialog.h"
#include "app/mainwindow/decorations.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace rk::app {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(tr("Reel Keeper"), this);
    QFont f = name->font();
    f.setPointSize(18);
    f.setBold(true);
    name->setFont(f);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(tr("Version %1").arg(QStringLiteral(REELKEEPER_VERSION)), this), 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(tr("Counter software for video and game rental stores."), this), 0, Qt::AlignHCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK is the only button and it accepts; closing through the frame or Escape rejects instead.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(400, 300);
    // Centred by moving the widget's own centre onto the centre of the screen's full geometry, not
    // the available area; skipped when no screen is known.
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, gradientTop());
    g.setColorAt(1, gradientBottom());
    p.fillRect(rect(), g);
    // A film reel.
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    const QPointF c(width() / 2.0, 120);
    p.drawEllipse(c, 60, 60);
    p.setBrush(Qt::white);
    // Six holes at 60-degree steps (i·π/3), each 34 px from the hub inside the 60 px rim; i = 1
    // puts one at (17, 29.4) from the centre.
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3;
        p.drawEllipse(c + QPointF(34 * std::cos(a), 34 * std::sin(a)), 12, 12);
    }
    QFont f(QStringLiteral("Liberation Sans"), 26, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, 195, width(), 50), Qt::AlignCenter, tr("Reel Keeper"));
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    p.drawText(QRect(0, 245, width(), 30), Qt::AlignCenter, tr("Version %1").arg(QStringLiteral(REELKEEPER_VERSION)));
}

} // namespace rk::app
