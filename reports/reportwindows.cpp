/*
 * Takes a report from the Reports tab to its output: the tab's list runs an entry, the output
 * dialog picks a destination, and delivery paints to a preview, a printer or a file.
 * ReportsTab::run checks the index, the date order and the user's rights, copies the pickers into
 * its ReportModule, then either opens a graph window or builds the report through entryReport and
 * passes it to m_output. outputReport creates one QPrinter shared by OutputOptionsDialog and
 * deliverReport, so printer choices made in the dialog reach the print. LateRangeDialog supplies
 * the lateness for the overdue report, and ReportStatusWindow shows page progress while a file or
 * print job runs synchronously.
 */
#include "reports/reportwindows.h"

#include "reports/graphs/graphwindows.h"
#include "widgets/application.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rk::reports {

// ---- Output Options ------------------------------------------------------

OutputOptionsDialog::OutputOptionsDialog(QPrinter& printer, QWidget* parent) : QDialog(parent), m_printer(printer)
{
    setWindowTitle(tr("Output Options"));
    auto* layout = new QVBoxLayout(this);
    auto* dest = new QGroupBox(tr("Destination"), this);
    auto* destLayout = new QVBoxLayout(dest);
    // Each destination's radio button is kept in m_destinations under its enum value; choice() and
    // updateEnabled read the buttons back through that map.
    const std::pair<Destination, QString> names[] = {
        {Destination::Printer, tr("P&rinter")}, {Destination::Preview, tr("Pre&view")}, {Destination::File, tr("&File")}};
    for (const auto& [d, name] : names) {
        auto* b = new QRadioButton(name, dest);
        m_destinations[d] = b;
        destLayout->addWidget(b);
    }
    m_destinations[Destination::Preview]->setChecked(true);
    layout->addWidget(dest);

    auto* form = new QFormLayout;
    auto* printerRow = new QHBoxLayout;
    m_printerName = new QComboBox(this);
    m_printerName->addItems(QPrinterInfo::availablePrinterNames());
    // On a non-editable combo box this selects the default printer only if it is in the list;
    // otherwise the first printer stays selected.
    m_printerName->setCurrentText(QPrinterInfo::defaultPrinterName());
    auto* setup = new QPushButton(tr("&Setup..."), this);
    // The combo's name is pushed into the shared QPrinter first so the setup dialog opens on that
    // printer, and after acceptance the dialog's printer is copied back into the combo.
    connect(setup, &QPushButton::clicked, this, [this] {
        if (!m_printerName->currentText().isEmpty())
            m_printer.setPrinterName(m_printerName->currentText());
        QPrintDialog dialog(&m_printer, this);
        dialog.setWindowTitle(tr("Printer Setup"));
        if (dialog.exec() == QDialog::Accepted && !m_printer.printerName().isEmpty())
            m_printerName->setCurrentText(m_printer.printerName());
    });
    printerRow->addWidget(m_printerName, 1);
    printerRow->addWidget(setup);
    form->addRow(tr("Printer &name:"), printerRow);
    // The printer row is a layout, so its label is found through the form and given the combo box
    // as buddy; that makes the label's mnemonic focus the combo.
    qobject_cast<QLabel*>(form->labelForField(printerRow))->setBuddy(m_printerName);
    m_copies = new QSpinBox(this);
    m_copies->setRange(1, 999);
    form->addRow(tr("&Copies:"), m_copies);
    m_format = new QComboBox(this);
    // Items are added in fileFormats() order, and choice() and browse() map the combo index back
    // through that same list, so the two orders must stay aligned.
    for (const FileFormatInfo& f : fileFormats())
        m_format->addItem(f.name);
    form->addRow(tr("F&ormat:"), m_format);
    auto* fileRow = new QHBoxLayout;
    m_file = new QLineEdit(this);
    auto* browseButton = new QPushButton(tr("..."), this);
    connect(browseButton, &QPushButton::clicked, this, &OutputOptionsDialog::browse);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browseButton);
    form->addRow(tr("File na&me:"), fileRow);
    qobject_cast<QLabel*>(form->labelForField(fileRow))->setBuddy(m_file);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &OutputOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &OutputOptionsDialog::reject);
    layout->addWidget(buttons);
    for (const auto& [d, b] : m_destinations)
        connect(b, &QRadioButton::toggled, this, &OutputOptionsDialog::updateEnabled);
    // Called once after the signals are connected so the initial Preview choice disables the
    // printer and file fields from the start.
    updateEnabled();
}

// The checked radio decides the destination; QList::value returns a default FileFormatInfo when no
// format index is valid, and the file name is trimmed of spaces.
OutputChoice OutputOptionsDialog::choice() const
{
    OutputChoice c;
    for (const auto& [d, b] : m_destinations)
        if (b->isChecked())
            c.destination = d;
    c.copies = m_copies->value();
    c.format = fileFormats().value(m_format->currentIndex()).format;
    c.file = m_file->text().trimmed();
    return c;
}

// Format and file fields are live only for File, printer name and copies only for Printer; with
// Preview all four are disabled.
void OutputOptionsDialog::updateEnabled()
{
    const bool toFile = m_destinations[Destination::File]->isChecked();
    const bool toPrinter = m_destinations[Destination::Printer]->isChecked();
    m_format->setEnabled(toFile);
    m_file->setEnabled(toFile);
    m_printerName->setEnabled(toPrinter);
    m_copies->setEnabled(toPrinter);
}

void OutputOptionsDialog::browse()
{
    const FileFormatInfo f = fileFormats().value(m_format->currentIndex());
    // The format's patterns are separated by ';' and become space-separated inside the filter's
    // parentheses, so patterns "*.a;*.b" for format "Name" give the filter "Name (*.a *.b)".
    QString patterns = f.patterns;
    const QString name = QFileDialog::getSaveFileName(this, tr("Save Report"), m_file->text(),
                                                      f.name + QStringLiteral(" (")
                                                          + patterns.replace(QLatin1Char(';'), QLatin1Char(' '))
                                                          + QLatin1Char(')'));
    // A cancelled save dialog returns an empty name, which leaves the typed file name in place.
    if (!name.isEmpty())
        m_file->setText(name);
}

// A file destination without a name opens the save dialog first; if the name is still empty the
// dialog stays open instead of accepting. The printer name is stored in the shared QPrinter only
// on acceptance with Printer chosen.
void OutputOptionsDialog::accept()
{
    const OutputChoice c = choice();
    if (c.destination == Destination::File && c.file.isEmpty()) {
        browse();
        if (m_file->text().trimmed().isEmpty())
            return;
    }
    if (c.destination == Destination::Printer && !m_printerName->currentText().isEmpty())
        m_printer.setPrinterName(m_printerName->currentText());
    QDialog::accept();
}

// ---- Report Status -------------------------------------------------------

ReportStatusWindow::ReportStatusWindow(const QString& pattern, QWidget* parent)
    : QDialog(parent), m_pattern(pattern)
{
    setWindowTitle(tr("Report Status"));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setMinimumWidth(240);
    layout->addWidget(m_label);
}

void ReportStatusWindow::showPage(int page)
{
    // The pattern is copied before replacing %p so it keeps its placeholder for the next page.
    // Processing events without user input lets the label repaint during a long synchronous job
    // while clicks and keys wait.
    m_label->setText(QString(m_pattern).replace(QStringLiteral("%p"), QString::number(page)));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString ReportStatusWindow::text() const
{
    return m_label->text();
}

// ---- Delivery ------------------------------------------------------------

void deliverReport(const Report& report, const OutputChoice& choice, QPrinter& printer, QWidget* parent)
{
    // The preview dialog calls paintRequested whenever it needs pages; the lambda holds the report
    // by reference, which is valid because exec blocks inside this function.
    if (choice.destination == Destination::Preview) {
        QPrintPreviewDialog preview(&printer, parent);
        preview.setWindowTitle(QObject::tr("Report Preview"));
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&report](QPrinter* p) { paintReport(report, *p); });
        // Zoom is set to 1.0 on the preview's inner widget if one is found; without it the preview
        // keeps its own zoom.
        if (auto* view = preview.findChild<QPrintPreviewWidget*>()) {
            view->setZoomMode(QPrintPreviewWidget::CustomZoom);
            view->setZoomFactor(1.0);
        }
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
        preview.exec();
        return;
    }
    const bool toFile = choice.destination == Destination::File;
    // The status pattern differs for file and printer output, and the progress callback updates
    // the window once per page.
    ReportStatusWindow status(toFile ? kGeneratingPage : kPrintingPage, parent);
    status.show();
    const PageProgress progress = [&status](int page) { status.showPage(page); };
    if (toFile) {
        writeReportFile(report, choice.format, choice.file, progress);
    } else {
        // The output format is set back to the native printer before printing, and copies are
        // never fewer than one.
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setCopyCount(qMax(1, choice.copies));
        paintReport(report, printer, progress);
    }
}

void outputReport(const Report& report, QWidget* parent)
{
    // One high-resolution printer is shared by the dialog and the delivery, so the name and setup
    // chosen in the dialog apply to the job.
    QPrinter printer(QPrinter::HighResolution);
    OutputOptionsDialog dialog(printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    deliverReport(report, dialog.choice(), printer, parent);
}

// ---- Late Rentals Report -------------------------------------------------

LateRangeDialog::LateRangeDialog(Prompter& prompter, QWidget* parent) : QDialog(parent), m_prompter(prompter)
{
    setWindowTitle(kLateRangeCaption);
    auto* layout = new QVBoxLayout(this);
    // The dialog opens with "View all" chosen and 3 typed as the number of days.
    auto* group = new QGroupBox(tr("Rentals that are late by at least"), this);
    auto* g = new QVBoxLayout(group);
    m_week = new QRadioButton(tr("One Week"), group);
    m_thirty = new QRadioButton(tr("30 days"), group);
    m_number = new QRadioButton(tr("A Number of Days"), group);
    m_days = new QLineEdit(QStringLiteral("3"), group);
    m_all = new QRadioButton(tr("View all "), group);
    g->addWidget(m_week);
    g->addWidget(m_thirty);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(m_number);
    numberRow->addWidget(m_days);
    g->addLayout(numberRow);
    g->addWidget(m_all);
    m_all->setChecked(true);
    layout->addWidget(group);
    for (QRadioButton* b : {m_week, m_thirty, m_number, m_all})
        connect(b, &QRadioButton::toggled, this, &LateRangeDialog::updateEdit);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &LateRangeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LateRangeDialog::reject);
    layout->addWidget(buttons);
    updateEdit();
}

// Besides being disabled, the days field gets the window's button colour as background when off
// and its base colour when on.
void LateRangeDialog::updateEdit()
{
    // Enabled with the window colour only while its button is chosen.
    const bool on = m_number->isChecked();
    m_days->setEnabled(on);
    QPalette p = m_days->palette();
    p.setColor(QPalette::Base, on ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    m_days->setPalette(p);
}

// Only an empty days field is refused with a warning; any other text is accepted and later read by
// lateDaysFromText, which throws std::invalid_argument for a non-integer.
void LateRangeDialog::accept()
{
    if (m_number->isChecked() && m_days->text().trimmed().isEmpty()) {
        m_prompter.message(kCaptionSmallV, kProvideValidNumber, Icon::Warning);
        return;
    }
    QDialog::accept();
}

// Returns 0 when the dialog was cancelled or "View all" is chosen, 7 or 30 for the fixed choices,
// and the typed integer otherwise.
int LateRangeDialog::lateDays() const
{
    if (result() != QDialog::Accepted || m_all->isChecked())
        return 0;
    if (m_week->isChecked())
        return 7;
    if (m_thirty->isChecked())
        return 30;
    return lateDaysFromText(m_days->text());
}

// ---- Reports tab ---------------------------------------------------------

namespace {

// The list's two icons: a page of lines, and bars.
QIcon entryIcon(bool graph)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Three bars with heights 22, 36 and 28 at x 8, 20 and 32 rise from a baseline at y 44.
    if (graph) {
        const QColor colours[] = {QColor(0, 64, 128), QColor(200, 60, 40), QColor(40, 150, 70)};
        const int heights[] = {22, 36, 28};
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRect(8 + i * 12, 44 - heights[i], 10, heights[i]), colours[i]);
        p.setPen(Qt::black);
        p.drawLine(5, 44, 44, 44);
    } else {
        // A white page with a blue heading band and text lines every 5 pixels from y 16 to y 41.
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(QRect(9, 3, 30, 42));
        p.fillRect(QRect(12, 7, 24, 5), QColor(0, 64, 128));
        for (int y = 16; y < 42; y += 5)
            p.drawLine(13, y, 35, y);
    }
    return QIcon(pm);
}

} // namespace

ReportsTab::ReportsTab(Session& session, std::function<Prompter&()> prompter, QWidget* parent)
    : QWidget(parent), m_session(session), m_prompter(std::move(prompter)), m_module(session)
{
    // The three actions are stored as std::function members, and run() calls them instead of
    // calling the dialogs and windows directly.
    m_output = [this](const Report& r) { outputReport(r, this); };
    m_askLateness = [this] {
        LateRangeDialog dialog(m_prompter(), this);
        dialog.exec();
        return dialog.lateDays();
    };
    m_openGraph = [this](Entry entry, const ReportRange& range) {
        openGraph(m_session, entry == Entry::RentalsGraph, range, this);
    };
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* range = new QGroupBox(tr("Date Range"), this);
    auto* buttons = new QGridLayout(range);
    const std::pair<RangeButton, QString> names[] = {
        {RangeButton::YearToDate, tr("Year To Date")}, {RangeButton::Today, tr("Today")},
        {RangeButton::MonthToDate, tr("Month To Date")}, {RangeButton::Last4Weeks, tr("Last 4 weeks")},
        {RangeButton::ThisWeek, tr("This Week")}, {RangeButton::Custom, tr("Custom")}};
    int i = 0;
    for (const auto& [b, name] : names) {
        auto* radio = new QRadioButton(name, range);
        m_buttons[b] = radio;
        // Two buttons per row: index i goes to row i/2 and column i%2, so Year To Date and Today
        // share the first row.
        buttons->addWidget(radio, i / 2, i % 2);
        ++i;
    }
    // Today is checked before the toggled handlers are connected below, so this does not set the
    // range; the pickers already start at today.
    m_buttons[RangeButton::Today]->setChecked(true);
    top->addWidget(range);
    auto* pickers = new QFormLayout;
    m_from = new QDateEdit(m_session.today(), this);
    m_to = new QDateEdit(m_session.today(), this);
    m_from->setCalendarPopup(true);
    m_to->setCalendarPopup(true);
    pickers->addRow(tr("From:"), m_from);
    pickers->addRow(tr("To:"), m_to);
    // Checked by the mouse or by the arrow keys, a button sets the range.
    for (const auto& [b, radio] : m_buttons) {
        // The button's enum is copied in by init-capture. Only the newly checked button acts, and
        // Custom's nullopt leaves the pickers as they are.
        connect(radio, &QRadioButton::toggled, this, [this, b = b](bool on) {
            if (!on)
                return;
            if (const auto r = buttonRange(b, m_session.today())) {
                m_from->setDate(r->from);
                m_to->setDate(r->to);
            }
        });
    }
    top->addLayout(pickers);
    top->addStretch(1);
    layout->addLayout(top);

    m_list = new QListWidget(this);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(48, 48));
    m_list->setGridSize(QSize(150, 90));
    m_list->setWordWrap(true);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Items are created in reportEntries() order, so a list row is the entry index that run()
    // looks up; entries that are not available are disabled and cannot be selected.
    for (const EntryInfo& e : reportEntries()) {
        auto* item = new QListWidgetItem(entryIcon(e.graph), e.caption, m_list);
        if (!e.available)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    // The list itself is filtered for focus and keys, its viewport for mouse presses and double
    // clicks.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);
    setFocusProxy(m_list); // the tab opens with the cursor in the list
    auto* panel = new QWidget(this);
    panel->setMinimumHeight(24);
    layout->addWidget(panel);
}

bool ReportsTab::eventFilter(QObject* watched, QEvent* event)
{
    // A press records the row under the cursor, or -1 on empty space; the double click then runs
    // that recorded row and is consumed, so the list's own double-click handling never sees it.
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QModelIndex at = m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            m_pressed = at.isValid() ? at.row() : -1;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            run(m_pressed);
            return true;
        }
    } else if (watched == m_list && event->type() == QEvent::FocusIn) {
        // Reached by Ctrl+Tab or Tab, the highlighted entry is the chosen
        // one: Enter runs it without an arrow key first.
        if (m_list->selectedItems().isEmpty() && m_list->count() > 0)
            m_list->setCurrentRow(std::max(m_list->currentRow(), 0), QItemSelectionModel::ClearAndSelect);
    } else if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter and Return are always consumed, but only run the current entry when it is also
        // selected.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QListWidgetItem* current = m_list->currentItem();
            if (current && current->isSelected()) {
                m_pressed = m_list->row(current);
                run(m_pressed);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Checks run in order: the index must name an available entry, From must not be after To, and the
// user needs report rights; only then is the range copied into the module.
void ReportsTab::run(int index)
{
    if (index < 0 || index >= reportEntries().size() || !reportEntries()[index].available)
        return;
    if (m_from->date() > m_to->date()) {
        m_prompter().message(kCaptionSmallV, kIncorrectRange, Icon::Warning);
        return;
    }
    if (!m_session.allowed(Right::Reports)) {
        m_prompter().message(kCaptionSmallV, kNoReportRights, Icon::Information);
        return;
    }
    m_module.setRange({m_from->date(), m_to->date()});
    const Entry entry = reportEntries()[index].entry;
    // Graph entries only open their windows with the range; no report is built or output for them.
    if (entry == Entry::RevenueGraph || entry == Entry::RentalsGraph) {
        m_openGraph(entry, m_module.range());
        return;
    }
    // Only the overdue entry asks for a lateness, and the dialog is shown before the busy cursor
    // starts.
    const int lateDays = entry == Entry::Overdue ? m_askLateness() : 0;
    std::optional<Report> report;
    {
        // The busy cursor lives only while the report is built and is gone before the output
        // dialog opens.
        BusyCursor busy; // a year of a large store's rows
        report = entryReport(m_module, entry, lateDays);
    }
    if (report)
        m_output(*report);
}

// Lets the today's reservations command run outside the tab: it checks report rights, builds the
// report from a fresh module with no range set, and sends it through the output dialog.
void registerReportCommands(CommandRegistry& registry)
{
    registry.add(Command::PrintTodaysReservations, [](CommandContext& ctx) {
        if (!ctx.session.allowed(Right::Reports)) {
            ctx.prompter.message(kCaptionSmallV, kNoReportRights, Icon::Information);
            return;
        }
        outputReport(ReportModule(ctx.session).todaysReservations(), ctx.parent);
    });
}

} // namespace rk::reports
