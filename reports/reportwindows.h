#pragma once
// The report windows: the "Output Options" dialog (printer, preview or
// file), the "Report Status" window shown while pages are produced, the
// "Late Rentals Report" lateness dialog and the main window's Reports tab.

#include "common/prompter.h"
#include "reports/reportlist.h"
#include "reports/writers.h"
#include "session/commands.h"
#include "session/session.h"

#include <QDialog>
#include <functional>
#include <map>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QRadioButton;
class QSpinBox;

namespace rk::reports {

enum class Destination { Printer, Preview, File };

struct OutputChoice {
    Destination destination = Destination::Preview;
    int copies = 1;
    FileFormat format = FileFormat::Pdf;
    QString file;
};

class OutputOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `printer` is the one the report will print on; "Setup..." changes it.
    OutputOptionsDialog(QPrinter& printer, QWidget* parent = nullptr);

    OutputChoice choice() const;

    QRadioButton* destinationButton(Destination d) const { return m_destinations.at(d); }
    QSpinBox* copiesBox() const { return m_copies; }
    QComboBox* formatBox() const { return m_format; }
    QLineEdit* fileEdit() const { return m_file; }

    void accept() override;

private:
    void browse();
    void updateEnabled();

    QPrinter& m_printer;
    std::map<Destination, QRadioButton*> m_destinations;
    QComboBox* m_printerName = nullptr;
    QSpinBox* m_copies = nullptr;
    QComboBox* m_format = nullptr;
    QLineEdit* m_file = nullptr;
};

// "Generating page %p" while a file is produced, "Printing page %p" while
// printing (%p the page number).
class ReportStatusWindow : public QDialog {
    Q_OBJECT
public:
    ReportStatusWindow(const QString& pattern, QWidget* parent = nullptr);
    void showPage(int page);
    QString text() const;

private:
    QString m_pattern;
    QLabel* m_label = nullptr;
};

inline const QString kGeneratingPage = QStringLiteral("Generating page %p");
inline const QString kPrintingPage = QStringLiteral("Printing page %p");

// Sends a filled report where the choice says: to `printer` (copies), to
// the maximised "Report Preview" at 100 %, or to a file, with the status
// window while pages are produced. Throws std::runtime_error when the
// printer or the file fails.
void deliverReport(const Report& report, const OutputChoice& choice, QPrinter& printer, QWidget* parent);

// Asks with the "Output Options" dialog, then delivers. A cancelled dialog
// outputs nothing.
void outputReport(const Report& report, QWidget* parent);

// "Late Rentals Report": how late an overdue rental must be to be listed.
class LateRangeDialog : public QDialog {
    Q_OBJECT
public:
    LateRangeDialog(Prompter& prompter, QWidget* parent = nullptr);

    // The days of the chosen button; the typed number for "A Number of
    // Days" (std::invalid_argument when it is not one); 0 for "View all "
    // and after Cancel.
    int lateDays() const;

    QRadioButton* oneWeek() const { return m_week; }
    QRadioButton* thirtyDays() const { return m_thirty; }
    QRadioButton* numberOfDays() const { return m_number; }
    QRadioButton* viewAll() const { return m_all; }
    QLineEdit* daysEdit() const { return m_days; }

    void accept() override;

private:
    void updateEdit();

    Prompter& m_prompter;
    QRadioButton* m_week = nullptr;
    QRadioButton* m_thirty = nullptr;
    QRadioButton* m_number = nullptr;
    QRadioButton* m_all = nullptr;
    QLineEdit* m_days = nullptr;
};

inline const QString kLateRangeCaption = QStringLiteral("Late Rentals Report");
inline const QString kProvideValidNumber = QStringLiteral("Please provide a valid number!");
inline const QString kIncorrectRange = QStringLiteral("Incorrect range");
inline const QString kNoReportRights = QStringLiteral("You do not have rights to view reports!");

// The Reports tab: "Date Range" buttons with the two pickers, and the list
// of reports run by Enter or a double-click.
class ReportsTab : public QWidget {
    Q_OBJECT
public:
    ReportsTab(Session& session, std::function<Prompter&()> prompter, QWidget* parent = nullptr);

    // Where a filled report goes (by default the output dialog).
    using Output = std::function<void(const Report&)>;
    void setOutput(Output output) { m_output = std::move(output); }
    // How the overdue report learns its lateness (by default the dialog).
    using LatenessAsk = std::function<int()>;
    void setLatenessAsk(LatenessAsk ask) { m_askLateness = std::move(ask); }
    // Where a graph entry goes (by default its window, modal).
    using GraphOpen = std::function<void(Entry, const ReportRange&)>;
    void setGraphOpen(GraphOpen open) { m_openGraph = std::move(open); }

    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QListWidget* list() const { return m_list; }
    QRadioButton* rangeButton(RangeButton b) const { return m_buttons.at(b); }

    // Runs the entry at `index` (-1 or an entry without a report: nothing).
    void run(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& m_session;
    std::function<Prompter&()> m_prompter;
    ReportModule m_module;
    Output m_output;
    LatenessAsk m_askLateness;
    GraphOpen m_openGraph;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QListWidget* m_list = nullptr;
    std::map<RangeButton, QRadioButton*> m_buttons;
    int m_pressed = -1; // the entry under the last mouse press
};

// "Print Today's Reservations..." of the Reservations menu: the list of
// entry 9, with the same right.
void registerReportCommands(CommandRegistry& registry);

} // namespace rk::reports
