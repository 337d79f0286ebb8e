/*
 * Draws a list of GraphBar as a bar chart in a modal dialog, then specialises it for revenue and
 * rentals. BarGraphWindow owns one chart with a stacked bar series, a category axis of periods and
 * a value axis whose ticks are rebuilt on every showBars call. placeLabels moves the text items
 * above the bars whenever the plot area changes. The revenue window reloads its data each time a
 * grouping radio button turns on; the rentals window picks its grouping from the range once and
 * fills the chart in its constructor. Printing and PNG saving both let pending layout events run
 * first.
 */
#include "reports/graphs/graphwindows.h"

#include "money/format.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadialGradient>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

namespace rk::reports {

namespace {

QFont boldFont(const QFont& base, double points)
{
    QFont f = base;
    f.setBold(true);
    if (points > 0)
        f.setPointSizeF(points);
    return f;
}

// A step of 1, 2 or 5 times a power of ten giving about eight intervals.
double niceStep(double span)
{
    // An empty or zero span, as when every bar is 0, falls back to a step of 1.
    if (span <= 0)
        return 1;
    const double raw = span / 8;
    // Worked: a span of 950 gives raw 118.75 and power 100; 1 × 100 is too small, so the step is 2
    // × 100 = 200.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}

// Each bar its own colour.
QColor barColour(int i)
{
    static const QColor colours[] = {QColor(220, 40, 40),  QColor(40, 90, 200),  QColor(250, 200, 30),
                                     QColor(40, 160, 70),  QColor(240, 130, 20), QColor(140, 60, 180),
                                     QColor(30, 170, 190), QColor(200, 60, 140), QColor(120, 120, 120),
                                     QColor(150, 110, 40), QColor(90, 200, 120), QColor(60, 60, 150)};
    // Colours repeat after twelve bars; the modulo keeps any non-negative index inside the table.
    return colours[i % int(std::size(colours))];
}

} // namespace

QString revenueValueText(double value)
{
    // The magnitude is formatted and the sign is shown by parentheses; comparing with the text of
    // zero keeps a negative value written as zero from appearing as "(0.00)".
    const QString shown = money::formatFloat(std::fabs(value), QStringLiteral("#,##0.00"));
    return value < 0 && shown != money::formatFloat(0, QStringLiteral("#,##0.00")) ? QLatin1Char('(') + shown + QLatin1Char(')')
                                                                                   : shown;
}

// ---- The window both graphs share ----------------------------------------

BarGraphWindow::BarGraphWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kChartCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setTitleFont(boldFont(m_chart->titleFont(), 14));
    m_chart->setBackgroundRoundness(0);
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_view, 1);
    m_controls = new QHBoxLayout;
    layout->addLayout(m_controls);
    m_controls->addStretch(1);
    m_print = new QPushButton(tr("&Print"), this);
    m_save = new QPushButton(tr("&Save as PNG..."), this);
    m_close = new QPushButton(tr("&Close"), this);
    m_controls->addWidget(m_print);
    m_controls->addWidget(m_save);
    m_controls->addWidget(m_close);
    connect(m_print, &QPushButton::clicked, this, &BarGraphWindow::printToDefault);
    connect(m_save, &QPushButton::clicked, this, &BarGraphWindow::saveAs);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // The labels sit at scene positions, so they have to move whenever resizing changes the plot
    // area.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeLabels(); });

    m_series = new QStackedBarSeries;
    m_series->setBarWidth(0.7);
    m_chart->addSeries(m_series);
    m_periods = new QBarCategoryAxis;
    m_periods->setTitleText(tr("Time Period"));
    m_periods->setTitleFont(boldFont(m_periods->titleFont(), 0));
    m_chart->addAxis(m_periods, Qt::AlignBottom);
    m_series->attachAxis(m_periods);
    m_values = new QCategoryAxis;
    // Each tick's text is drawn at its value rather than centred between two ticks.
    m_values->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_values->setTitleFont(boldFont(m_values->titleFont(), 0));
    m_chart->addAxis(m_values, Qt::AlignLeft);
    m_series->attachAxis(m_values);
    resize(1000, 650);
    // The window is maximised after the resize, so 1000 × 650 is the size it returns to when
    // restored.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void BarGraphWindow::showBars(const QList<GraphBar>& bars, const QString& title, const QString& valueTitle,
                              std::function<QString(double)> format, double minStep)
{
    m_bars = bars;
    // The previous value labels are deleted before new ones are made, so m_labels keeps matching
    // the current bars index for index.
    for (QGraphicsSimpleTextItem* l : m_labels)
        delete l;
    m_labels.clear();
    m_chart->setTitle(title);

    // One set per bar, stacked so that each stands centred on its period.
    // The series and the axes stay; their contents are replaced.
    m_series->clear();
    QStringList categories;
    // Both bounds start at 0, so the value axis always includes zero even when every bar is
    // positive.
    double low = 0, high = 0;
    for (int i = 0; i < bars.size(); ++i) {
        categories << bars[i].label;
        auto* set = new QBarSet(bars[i].label);
        // Bar i's set holds its value only in category i and 0 elsewhere: with three bars, set 1
        // is {0, v1, 0}.
        for (int j = 0; j < bars.size(); ++j)
            *set << (i == j ? bars[i].value : 0.0);
        const QColor c = barColour(i);
        QRadialGradient g(0.5, 0.5, 0.75);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, c.lighter(170));
        g.setColorAt(1, c);
        set->setBrush(g);
        set->setPen(QPen(c.darker(140)));
        m_series->append(set);
        low = std::min(low, bars[i].value);
        high = std::max(high, bars[i].value);
    }
    m_periods->clear();
    m_periods->append(categories);
    // Many periods: their labels stand upright so that each is read whole.
    m_periods->setLabelsAngle(bars.size() > 12 ? -90 : 0);

    // The left axis: ticks at round values, written in the graph's format.
    const double step = std::max(minStep, niceStep(high - low));
    const double bottom = std::floor(low / step) * step;
    double top = std::ceil(high / step) * step;
    // With no bars, or all bars zero, bottom and top are both 0; one step is added so that the
    // axis has a height.
    if (top <= bottom)
        top = bottom + step;
    top += high > 0 && top - high < step * 0.15 ? step : 0; // room for the labels
    // The old ticks are removed by label so that none from a previous grouping remain.
    for (const QString& label : m_values->categoriesLabels())
        m_values->remove(label);
    m_values->setStartValue(bottom);
    m_values->setRange(bottom, top);
    // The half-step tolerance keeps the top tick despite the error that adding step again and
    // again builds up.
    for (double v = bottom; v <= top + step / 2; v += step)
        m_values->append(format(std::fabs(v) < step / 1e6 ? 0 : v), v);
    m_values->setTitleText(valueTitle);

    // The value of each bar above it (below a negative one).
    const bool labelled = bars.size() <= 40;
    for (const GraphBar& b : bars) {
        auto* item = new QGraphicsSimpleTextItem(format(b.value), m_chart);
        item->setFont(boldFont(m_chart->font(), 0));
        item->setVisible(labelled);
        m_labels << item;
    }
    placeLabels();
}

void BarGraphWindow::placeLabels()
{
    for (int i = 0; i < m_labels.size() && i < m_bars.size(); ++i) {
        const double v = m_bars[i].value;
        // On the stacked series the point (i, v) is the end of bar i: its top, or its bottom for a
        // negative value. The label is centred on it, 2 pixels above or below.
        const QPointF at = m_chart->mapToPosition(QPointF(i, v), m_series);
        const QRectF box = m_labels[i]->boundingRect();
        m_labels[i]->setPos(at.x() - box.width() / 2, v < 0 ? at.y() + 2 : at.y() - box.height() - 2);
    }
}

QStringList BarGraphWindow::valueLabels() const
{
    QStringList out;
    // Hidden labels are included too.
    for (const QGraphicsSimpleTextItem* l : m_labels)
        out << l->text();
    return out;
}

// The chart lays its axes and bars out when the event loop runs: let it
// finish before the picture is taken.
static void settle()
{
    // Posted events are delivered first, then the remaining ones are processed without user input,
    // so a click cannot act on the window while it is being captured.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BarGraphWindow::printChart(QPrinter& printer) const
{
    settle();
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(m_chart->title());
    QPainter p;
    // The exception leaves before any drawing when the painter cannot start on the printer.
    if (!p.begin(&printer))
        throw std::runtime_error("the printer could not start the chart");
    const QRectF page = p.viewport();
    const QSizeF shown = m_view->size();
    // The view's shape is kept: the picture is scaled to the largest size that fits the page,
    // centred across it and placed at the top.
    QSizeF target = shown.scaled(page.size(), Qt::KeepAspectRatio);
    const QRectF where(page.left() + (page.width() - target.width()) / 2, page.top(), target.width(), target.height());
    m_view->render(&p, where, m_view->rect());
    // A failed end, or a printer left in its error state after drawing, also throws.
    if (!p.end() || printer.printerState() == QPrinter::Error)
        throw std::runtime_error("the chart could not be printed");
}

void BarGraphWindow::savePng(const QString& file) const
{
    settle();
    // grab renders the view widget as it stands, so the image has the view's size.
    if (!m_view->grab().save(file, "PNG"))
        throw std::runtime_error(("cannot write " + file).toStdString());
}

void BarGraphWindow::printToDefault()
{
    // A QPrinter made this way uses the system's default printer, and no print dialog is shown.
    QPrinter printer(QPrinter::HighResolution);
    printChart(printer);
}

void BarGraphWindow::saveAs()
{
    QString file = QFileDialog::getSaveFileName(this, tr("Save Chart"), QStringLiteral("chart.png"),
                                                tr("PNG image (*.png)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    // The suffix check ignores case, so "Chart.PNG" is kept as it is.
    if (!file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        file += QStringLiteral(".png");
    savePng(file);
}

// ---- Revenue ---------------------------------------------------------------

RevenueGraphWindow::RevenueGraphWindow(const Session& session, const ReportRange& range, QWidget* parent)
    : BarGraphWindow(parent), m_session(session), m_range(range)
{
    setObjectName(QStringLiteral("RevenueGraphWindow"));
    auto* box = new QGroupBox(tr("Group By"), this);
    auto* row = new QHBoxLayout(box);
    const std::pair<Grouping, QString> names[] = {
        {Grouping::Month, tr("&Month")}, {Grouping::Year, tr("&Year")}, {Grouping::Quarter, tr("&Quarter")}};
    for (const auto& [g, name] : names) {
        auto* b = new QRadioButton(name, box);
        m_group[g] = b;
        row->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                reload();
        });
    }
    // Index 0 puts the group box before the stretch and the buttons that the base constructor
    // added.
    controls()->insertWidget(0, box);
    // Checking Month fires toggled, and its reload fills the chart for the first time; this has to
    // come after the connections above.
    m_group[Grouping::Month]->setChecked(true);
    m_group[Grouping::Month]->setFocus();
}

Grouping RevenueGraphWindow::grouping() const
{
    // Falls back to Month when no button is checked.
    for (const auto& [g, b] : m_group)
        if (b->isChecked())
            return g;
    return Grouping::Month;
}

void RevenueGraphWindow::reload()
{
    // A minimum step of 0.01 keeps the axis ticks at least one cent apart.
    showBars(revenueBars(m_session.db, m_range, grouping()), revenueGraphTitle(m_range), tr("Total"),
             revenueValueText, 0.01);
}

// ---- Rentals ---------------------------------------------------------------

RentalsGraphWindow::RentalsGraphWindow(const Session& session, const ReportRange& range, QWidget* parent)
    : BarGraphWindow(parent), m_grouping(rentalsGrouping(range))
{
    setObjectName(QStringLiteral("RentalsGraphWindow"));
    // The grouping is fixed for the window's whole life, so this caption never changes.
    const QString per = m_grouping == Grouping::Day ? tr("Rentals per day")
                        : m_grouping == Grouping::Week ? tr("Rentals per week") : tr("Rentals per month");
    auto* label = new QLabel(per, this);
    controls()->insertWidget(0, label);
    // Counts are written as rounded whole numbers, and the ticks stay at least 1 apart.
    showBars(rentalBars(session.db, range, m_grouping), rentalsGraphTitle(range), tr("Number of Rentals"),
             [](double v) { return QString::number(qRound64(v)); }, 1);
    printButton()->setFocus();
}

void openGraph(const Session& session, bool rentals, const ReportRange& range, QWidget* parent)
{
    // Each window lives on the stack: exec blocks until the window closes, and the window is
    // destroyed on return.
    if (rentals) {
        RentalsGraphWindow w(session, range, parent);
        w.exec();
    } else {
        RevenueGraphWindow w(session, range, parent);
        w.exec();
    }
}

} // namespace rk::reports
