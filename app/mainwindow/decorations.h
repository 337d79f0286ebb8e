#pragma once
// The main window's decoration: gradient bands, the side bar and a clock.

#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace rk::app {

// The two colours of the window's gradient bands (0x00BBGGRR values
// 15980402 and 9729292 of the old colour scheme).
QColor gradientTop();
QColor gradientBottom();

// A band painted with the vertical gradient and a caption. A band that
// opens something (setClickable) takes the keyboard with Tab, shows it with
// a dotted frame and answers Space and Enter as a click.
class GradientBand : public QWidget {
    Q_OBJECT
public:
    explicit GradientBand(const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    void setClickable(bool on);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QString m_text;
    int m_pointSize = 10;
    friend class SideBar;
    friend class MainWindow;
};

// Headers that open their group of buttons when clicked.
class SideBar : public QWidget {
    Q_OBJECT
public:
    explicit SideBar(QWidget* parent = nullptr);
    // Adds a group; returns the layout to put its buttons into.
    QVBoxLayout* addGroup(const QString& header);
    void openGroup(int index);
    // The header of group `index` (tests).
    GradientBand* header(int index) const { return m_headers.value(index); }

private:
    QVBoxLayout* m_layout;
    QList<GradientBand*> m_headers;
    QList<QWidget*> m_groups;
};

class AnalogClock : public QWidget {
    Q_OBJECT
public:
    explicit AnalogClock(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {180, 180}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace rk::app
