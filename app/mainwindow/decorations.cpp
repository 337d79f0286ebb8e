/*
 * Draws the window's shared decoration. GradientBand paints a gradient strip with a caption and
 * can act as a mouse- and keyboard-clickable header. SideBar stacks such headers above groups of
 * buttons and shows one group at a time, and AnalogClock repaints itself each second. All three
 * take their colours from gradientTop and gradientBottom, which convert stored blue-green-red
 * integers to QColor. SideBar connects each header it creates to openGroup. MainWindow, a friend
 * of GradientBand, sets a band's point size directly, which also changes the band's size hint.
 */
#include "app/mainwindow/decorations.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace rk::app {

namespace {
// The stored colours are 0x00BBGGRR.
QColor fromBgr(int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
} // namespace

// Both values go through fromBgr, so the low byte is red and the third byte is blue; for example,
// 0x00332211 gives red 0x11, green 0x22 and blue 0x33.
QColor gradientTop() { return fromBgr(15980402); }
QColor gradientBottom() { return fromBgr(9729292); }

GradientBand::GradientBand(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setMinimumHeight(24);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GradientBand::setText(const QString& text)
{
    m_text = text;
    update();
}

void GradientBand::setClickable(bool on)
{
    // Clickable bands take focus with Tab only, never from a mouse click; keyPressEvent uses this
    // focus policy as its test for clickability.
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize GradientBand::sizeHint() const
{
    // Only two heights are possible: any point size above 10 asks for 40 px, anything else 28 px;
    // the date band at 14 points gets 40.
    return {200, m_pointSize > 10 ? 40 : 28};
}

void GradientBand::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, gradientTop());
    g.setColorAt(1, gradientBottom());
    p.fillRect(rect(), g);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(m_pointSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, m_text);
    // The dotted frame is the only focus cue; the 2 and -3 insets keep the 1 px pen inside the
    // widget on all four sides.
    if (hasFocus()) {
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void GradientBand::mousePressEvent(QMouseEvent* e)
{
    // A left press emits at once; there is no wait for the release.
    if (e->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

void GradientBand::keyPressEvent(QKeyEvent* e)
{
    // The keypad modifier is masked out so keypad Enter still counts. Any other modifier, such as
    // Ctrl+Space, falls through to QWidget, and a band that is not clickable never emits from the
    // keyboard.
    if (focusPolicy() != Qt::NoFocus && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(e);
}

SideBar::SideBar(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    // This trailing stretch keeps every group packed at the top; addGroup always inserts above it.
    m_layout->addStretch(1);
    setMinimumWidth(190);
    setMaximumWidth(230);
}

QVBoxLayout* SideBar::addGroup(const QString& header)
{
    auto* band = new GradientBand(header, this);
    band->setClickable(true); // Tab reaches it, Space opens its group
    auto* group = new QWidget(this);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 6, 6, 6);
    // Read before appending, so the captured index is the new group's position in both lists.
    const int index = int(m_headers.size());
    // count() - 1 is the stretch's slot, so the band and then its group land just above the
    // stretch, in that order.
    m_layout->insertWidget(m_layout->count() - 1, band);
    m_layout->insertWidget(m_layout->count() - 1, group);
    m_headers.append(band);
    m_groups.append(group);
    connect(band, &GradientBand::clicked, this, [this, index] { openGroup(index); });
    // Only the first group added starts open; later groups stay hidden until their header is
    // clicked.
    group->setVisible(m_groups.size() == 1);
    return layout;
}

void SideBar::openGroup(int index)
{
    // Exactly one group is shown; an index outside the list hides them all.
    for (int i = 0; i < m_groups.size(); ++i)
        m_groups[i]->setVisible(i == index);
}

AnalogClock::AnalogClock(QWidget* parent) : QWidget(parent)
{
    auto* timer = new QTimer(this);
    // qOverload selects the argument-free update(), so each timeout schedules one repaint.
    connect(timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    timer->start(1000);
    setMinimumSize(120, 120);
}

void AnalogClock::paintEvent(QPaintEvent*)
{
    const QTime now = QTime::currentTime();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    // Drawing happens in a 200 by 200 unit square centred on the widget and scaled to its shorter
    // side; a 300 by 200 widget scales by 1.0.
    p.scale(side / 200.0, side / 200.0);
    p.setPen(QPen(gradientBottom(), 3));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 95, 95);
    for (int i = 0; i < 12; ++i) {
        p.drawLine(0, -88, 0, -78);
        p.rotate(30.0);
    }
    auto hand = [&](double angle, int length, int widthPx, const QColor& c) {
        p.save();
        p.rotate(angle);
        p.setPen(QPen(c, widthPx, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(0, 8, 0, -length);
        p.restore();
    };
    // The hour hand turns 30° per hour plus the fraction of elapsed minutes; at 3:30 it sits at 30
    // × 3.5 = 105°. Angles run clockwise from 12 because the hands are drawn toward negative y and
    // Qt's y axis points down.
    hand(30.0 * (now.hour() % 12 + now.minute() / 60.0), 50, 6, gradientBottom());
    hand(6.0 * (now.minute() + now.second() / 60.0), 75, 4, gradientBottom());
    hand(6.0 * now.second(), 80, 1, Qt::red);
}

} // namespace rk::app
