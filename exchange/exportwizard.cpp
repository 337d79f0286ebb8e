/*
 * Builds the export wizard as three pages on a stacked widget: the file name, the delimiter,
 * separator and data type, and the fields to write. Back and Next change the page index through
 * showPage, which also decides which buttons are enabled and which one is the default. Next checks
 * the file name on the first page. On the details page it refills the field lists when the chosen
 * type differs from the one already listed. Finish turns the export list, the details and the
 * chosen type into an ExportPlan, runs exportToFile under a modal progress window, and closes the
 * dialog only when the export succeeded and was not cancelled.
 */
#include "exchange/exportwizard.h"

#include "widgets/widgetprompter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace rk::exchange {

namespace {

// A page title: a label in bold, at 1.3 times the default point size, with no parent until a
// layout takes it.
QLabel* heading(const QString& text)
{
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    l->setFont(f);
    return l;
}

} // namespace

ExportWizard::ExportWizard(Session& session, QWidget* parent, Prompter* prompter)
    : QDialog(parent), m_session(session), m_prompter(std::make_unique<OwnOrGivenPrompter>(this, prompter))
{
    setWindowTitle(tr("Table Export Wizard"));
    setObjectName(QStringLiteral("ExportWizard"));
    resize(640, 460);

    // The default chooser is a save window for ".csv" files; it returns an empty string when the
    // window is cancelled or nothing is selected. setFileChooser can replace it.
    m_chooseFile = [this] {
        QFileDialog dialog(this, tr("Export File"), {}, tr("csv file (*.csv);;all files (*.*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The save window adds ".csv" to a name without a suffix and asks before replacing an
        // existing file. This is why a browsed name skips the check in takeTypedFileName.
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                      : QString();
    };

    // "File Name"
    auto* filePage = new QWidget;
    {
        auto* v = new QVBoxLayout(filePage);
        v->addWidget(heading(tr("File Name")));
        m_fileName = new QLineEdit; // typed, or filled by Browse...
        m_browse = new QPushButton(tr("B&rowse..."));
        m_browse->setAutoDefault(false); // Return in the name goes on with "&Next"
        connect(m_browse, &QPushButton::clicked, this, &ExportWizard::browse);
        auto* row = new QHBoxLayout;
        auto* fileLabel = new QLabel(tr("File Name:"));
        fileLabel->setBuddy(m_fileName);
        row->addWidget(fileLabel);
        row->addWidget(m_fileName, 1);
        row->addWidget(m_browse);
        v->addLayout(row);
        v->addStretch();
    }
    // "Export Details"
    auto* detailsPage = new QWidget;
    {
        auto* v = new QVBoxLayout(detailsPage);
        v->addWidget(heading(tr("Export Details")));
        auto* form = new QFormLayout;
        m_delimiter = new QLineEdit(QStringLiteral("\""));
        m_separator = new QLineEdit(QStringLiteral(","));
        form->addRow(tr("Delimiter"), m_delimiter);
        form->addRow(tr("Separator"), m_separator);
        v->addLayout(form);
        auto* types = new QGroupBox(tr("Data To Export"));
        auto* tv = new QVBoxLayout(types);
        const QStringList captions = dataTypeCaptions();
        // Button i stands for DataType(i); typeButton and dataType index the same way. This needs
        // at least three captions.
        for (int i = 0; i < 3; ++i) {
            m_types[i] = new QRadioButton(captions.at(i));
            tv->addWidget(m_types[i]);
        }
        // The buttons in one group box exclude each other, so checking the first leaves exactly
        // one checked for dataType to find.
        m_types[0]->setChecked(true);
        v->addWidget(types);
        v->addStretch();
    }
    // "Table Information"
    auto* tablePage = new QWidget;
    {
        auto* v = new QVBoxLayout(tablePage);
        v->addWidget(heading(tr("Table Information")));
        m_available = new QListWidget;
        m_export = new QListWidget;
        // Several fields can be selected with Shift or Ctrl, and move transfers every selected one
        // at once.
        for (QListWidget* l : {m_available, m_export})
            l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_add = new QPushButton(QStringLiteral(">"));
        m_remove = new QPushButton(QStringLiteral("<"));
        m_addAll = new QPushButton(QStringLiteral(">>"));
        m_removeAll = new QPushButton(QStringLiteral("<<"));
        // ">" and "<" move only the selected fields; ">>" and "<<" move every field in the list.
        connect(m_add, &QPushButton::clicked, this, [this] { move(m_available, m_export, false); });
        connect(m_remove, &QPushButton::clicked, this, [this] { move(m_export, m_available, false); });
        connect(m_addAll, &QPushButton::clicked, this, [this] { move(m_available, m_export, true); });
        connect(m_removeAll, &QPushButton::clicked, this, [this] { move(m_export, m_available, true); });
        auto* left = new QVBoxLayout;
        left->addWidget(new QLabel(tr("Available Fields")));
        left->addWidget(m_available);
        auto* middle = new QVBoxLayout;
        middle->addStretch();
        for (QPushButton* b : {m_add, m_remove, m_addAll, m_removeAll})
            middle->addWidget(b);
        middle->addStretch();
        auto* right = new QVBoxLayout;
        right->addWidget(new QLabel(tr("Export")));
        right->addWidget(m_export);
        auto* row = new QHBoxLayout;
        row->addLayout(left, 1);
        row->addLayout(middle);
        row->addLayout(right, 1);
        v->addLayout(row);
    }

    // The pages are added in the order of the Page enum, because showPage, back and next use its
    // values as stack indices.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(filePage);
    m_pages->addWidget(detailsPage);
    m_pages->addWidget(tablePage);

    m_back = new QPushButton(tr("&Back"));
    m_next = new QPushButton(tr("&Next"));
    m_finish = new QPushButton(tr("&Finish"));
    m_cancel = new QPushButton(tr("&Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_back, m_next, m_finish, m_cancel})
        buttons->addWidget(b);
    connect(m_back, &QPushButton::clicked, this, &ExportWizard::back);
    connect(m_next, &QPushButton::clicked, this, &ExportWizard::next);
    connect(m_finish, &QPushButton::clicked, this, &ExportWizard::finish);
    // Cancel closes the dialog without writing anything.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    // Tab goes from the field list through the four move buttons to the export list.
    setTabOrder(m_available, m_add);
    setTabOrder(m_add, m_remove);
    setTabOrder(m_remove, m_addAll);
    setTabOrder(m_addAll, m_removeAll);
    setTabOrder(m_removeAll, m_export);
    setTabOrder(m_export, m_back);
    // Starts on the first page: Back and Finish are disabled, and Next is the default button.
    showPage(FileName);
}

ExportWizard::~ExportWizard() = default;

QRadioButton* ExportWizard::typeButton(DataType type) const
{
    // Valid only for the types 0 to 2 that the constructor created buttons for.
    return m_types[int(type)];
}

DataType ExportWizard::dataType() const
{
    // The first checked button gives the type. If none is checked, the result is Customers.
    for (int i = 0; i < 3; ++i)
        if (m_types[i]->isChecked())
            return DataType(i);
    return DataType::Customers;
}

int ExportWizard::page() const
{
    return m_pages->currentIndex();
}

void ExportWizard::showPage(int p)
{
    // Back is enabled everywhere except the first page, Next everywhere except the last, and
    // Finish only on the last. Return presses Finish on the last page and Next on the others.
    m_pages->setCurrentIndex(p);
    m_back->setEnabled(p > FileName);
    m_next->setEnabled(p < TableInformation);
    m_finish->setEnabled(p == TableInformation);
    (p == TableInformation ? m_finish : m_next)->setDefault(true);
    // The keyboard starts on the page's first control.
    if (p == FileName) {
        m_fileName->setFocus();
    } else if (p == Details) {
        m_delimiter->setFocus();
    } else {
        m_available->setFocus();
        // After the list is refilled for a new type, the first field is made current so the arrow
        // keys and ">" act at once.
        if (m_available->count() > 0 && !m_available->currentItem())
            m_available->setCurrentRow(0);
    }
}

void ExportWizard::back()
{
    // On the first page this does nothing.
    if (page() > FileName)
        showPage(page() - 1);
}

void ExportWizard::browse()
{
    const QString path = m_chooseFile ? m_chooseFile() : QString();
    // An empty path means the chooser was cancelled, so the typed name stays as it was.
    if (!path.isEmpty()) {
        m_fileName->setText(path);
        // Remembering the chosen path lets takeTypedFileName accept it without resolving it or
        // asking again.
        m_browsed = path;
        m_next->setFocus(); // Return goes on, not back to Browse...
    }
}

void ExportWizard::next()
{
    // A blank name stays on the page with a warning.
    if (page() == FileName && m_fileName->text().trimmed().isEmpty()) {
        m_prompter->message(kCaptionSmallV, tr("No file has been selected"), Icon::Warning);
        return;
    }
    // Resolving a typed name can refuse a folder, or ask about replacing a file; a refusal or "No"
    // keeps the wizard on this page.
    if (page() == FileName && !takeTypedFileName())
        return;
    // The lists are refilled only when the type differs from the listed one. Going Back and Next
    // again with the same type keeps the chosen fields and their order. A new type clears the
    // export list.
    if (page() == Details && m_listedType != dataType()) {
        m_available->clear();
        m_export->clear();
        m_available->addItems(tableSpec(dataType()).columnNames());
        m_listedType = dataType();
    }
    showPage(page() + 1);
}

bool ExportWizard::takeTypedFileName()
{
    // A typed name is read as the save window would: relative to the home
    // folder, ".csv" added when it has no suffix, an existing file replaced
    // only when the worker agrees. A name chosen by Browse... is kept.
    if (m_fileName->text() == m_browsed)
        return true;
    // A relative name is placed under the home folder ("sales" becomes "<home>/sales").
    // absoluteFilePath leaves an absolute name unchanged.
    QString name = QDir::home().absoluteFilePath(m_fileName->text().trimmed());
    // Only a name with no suffix gets ".csv": "report" becomes "report.csv", while "report.txt"
    // stays as typed.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".csv");
    if (QFileInfo(name).isDir()) {
        m_prompter->message(kCaptionSmallV, tr("No file has been selected"), Icon::Warning);
        return false;
    }
    // Answering "No" keeps the wizard on this page.
    if (QFileInfo::exists(name) &&
        !m_prompter->confirmYesNo(tr("Export File"),
                                  tr("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(name)),
                                  Icon::Warning))
        return false;
    // The field now shows the full resolved name, and exportToFile writes to that name.
    m_fileName->setText(name);
    m_browsed = name;
    return true;
}

void ExportWizard::move(QListWidget* from, QListWidget* to, bool all)
{
    // i moves on only when the item stays, because takeItem shifts the following items down one
    // place.
    for (int i = 0; i < from->count();) {
        if (all || from->item(i)->isSelected())
            to->addItem(from->takeItem(i)->text());
        else
            ++i;
    }
}

void ExportWizard::finish()
{
    // Trimmed text is written back into the boxes, so they show exactly what exportFormat
    // receives.
    m_delimiter->setText(m_delimiter->text().trimmed());
    m_separator->setText(m_separator->text().trimmed());
    if (m_export->count() == 0) {
        m_prompter->message(kCaptionSmallV, tr("No field has been selected"), Icon::Warning);
        return;
    }
    ExportPlan plan;
    plan.type = dataType();
    // Columns are written in the order the export list shows, top to bottom.
    for (int i = 0; i < m_export->count(); ++i)
        plan.columns << m_export->item(i)->text();
    plan.format = exportFormat(m_delimiter->text(), m_separator->text());
    plan.dateFormat = defaultShortDateFormat();

    QString error;
    bool cancelled = false;
    {
        // A range of 0 to 0 shows a busy bar until the first callback sets the maximum. The window
        // appears only after 300 ms. With auto close and auto reset off, reaching the maximum
        // neither hides nor resets it. The block destroys it before any error is shown.
        QProgressDialog progress(tr("Exporting..."), tr("&Cancel"), 0, 0, this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(300);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        error = exportToFile(
            m_session.db, plan, m_fileName->text(),
            [&progress](int done, int total) {
                // Updates every 50 records and at the end. With 120 records it updates at 50, 100
                // and 120. processEvents lets a click on Cancel be seen.
                if (done % 50 == 0 || done == total) {
                    progress.setMaximum(total);
                    progress.setValue(done);
                    QApplication::processEvents();
                }
                // Returning false asks the export to stop.
                return !progress.wasCanceled();
            },
            &cancelled);
    }
    if (!error.isEmpty()) {
        reportError(*m_prompter, error);
        return;
    }
    // After a cancel the dialog stays open, so the user can change the plan and try again.
    if (!cancelled)
        accept();
}

} // namespace rk::exchange
