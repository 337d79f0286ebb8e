#pragma once
// The two graph windows of the Reports tab: revenue per month, quarter or
// year (RevenueGraphWindow) and rentals per day, week or month
// (RentalsGraphWindow). Both draw one bar per period in its own colour
// with its value above it, and print the chart or save it as a PNG image.

#include "reports/graphs/graphdata.h"
#include "session/session.h"

#include <QDialog>
#include <functional>
#include <map>

class QBarCategoryAxis;
class QCategoryAxis;
class QChart;
class QStackedBarSeries;
class QChartView;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QHBoxLayout;
class QGraphicsSimpleTextItem;

namespace rk::reports {

inline const QString kChartCaption = QStringLiteral("Quorvane Chart Report");

class BarGraphWindow : public QDialog {
    Q_OBJECT
public:
    explicit BarGraphWindow(QWidget* parent = nullptr);

    QChart* chart() const { return m_chart; }
    QChartView* view() const { return m_view; }
    const QList<GraphBar>& bars() const { return m_bars; }
    // The texts drawn above the bars, in bar order.
    QStringList valueLabels() const;

    // Draws the chart on `printer`'s page, as large as it fits. Throws
    // std::runtime_error when the printer cannot start.
    void printChart(QPrinter& printer) const;
    // The chart as the window shows it, saved as a PNG file. Throws
    // std::runtime_error when the file cannot be written.
    void savePng(const QString& file) const;

    QPushButton* printButton() const { return m_print; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }

protected:
    // Replaces the bars, the chart's title and the left axis's title;
    // `format` writes a value for the axis and the bar labels; the axis's
    // ticks are at least `minStep` apart (whole numbers for counts).
    void showBars(const QList<GraphBar>& bars, const QString& title, const QString& valueTitle,
                  std::function<QString(double)> format, double minStep);
    QHBoxLayout* controls() const { return m_controls; }

private:
    void placeLabels();
    void printToDefault();
    void saveAs();

    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    QStackedBarSeries* m_series = nullptr;
    QBarCategoryAxis* m_periods = nullptr;
    QCategoryAxis* m_values = nullptr;
    QHBoxLayout* m_controls = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    QList<GraphBar> m_bars;
    QList<QGraphicsSimpleTextItem*> m_labels;
};

// "Revenue over time": Σ TRANS.SUBTOTAL per month (at start), year or
// quarter, values as "#,##0.00;(#,##0.00)".
class RevenueGraphWindow : public BarGraphWindow {
    Q_OBJECT
public:
    RevenueGraphWindow(const Session& session, const ReportRange& range, QWidget* parent = nullptr);

    QRadioButton* groupButton(Grouping g) const { return m_group.at(g); }
    Grouping grouping() const;

private:
    void reload();

    const Session& m_session;
    ReportRange m_range;
    std::map<Grouping, QRadioButton*> m_group;
};

// "Rentals over time": rental lines per day, week or month, by the
// range's length.
class RentalsGraphWindow : public BarGraphWindow {
    Q_OBJECT
public:
    RentalsGraphWindow(const Session& session, const ReportRange& range, QWidget* parent = nullptr);
    Grouping grouping() const { return m_grouping; }

private:
    Grouping m_grouping;
};

// "#,##0.00;(#,##0.00)": a negative amount in parentheses.
QString revenueValueText(double value);

// Opens the window of a graph entry modally over `parent`.
void openGraph(const Session& session, bool rentals, const ReportRange& range, QWidget* parent);

} // namespace rk::reports
