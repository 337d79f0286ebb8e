/*
 * A four-page modal dialog that gathers a file, its separator, field count, date format, data type
 * and rental category, stages the file in IMPTEMP for a preview grid, and then lets the person map
 * each file field to a table column before Finish passes an ImportPlan to importRecords. The pages
 * sit in a QStackedWidget, and showPage keeps Back, Next and Finish in step with the current
 * index. next runs each page's checks before moving on. Leaving Details fills m_records and
 * m_fields, which finish reads later. The mapping grid is rebuilt only when the type or field
 * count changed, so choices survive going Back and then Next again.
 */
#include "exchange/importwizard.h"

#include "catalogue/categories/categorieswindow.h"
#include "db/query.h"
#include "widgets/widgetprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rk::exchange {

namespace {

// Caps only the rows read back by loadPreview's FIRST clause; stagePreview still stages every
// record.
constexpr int kPreviewRows = 200; // the grid shows the first rows of the staged file

QLabel* heading(const QString& text)
{
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    l->setFont(f);
    return l;
}

// Word-wrapped so long instructions break at the page width instead of widening the dialog.
QLabel* paragraph(const QString& text)
{
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

// A modal progress window whose Cancel ends the work it follows.
class Progressing {
public:
    // The window appears only if the work lasts over 300 ms. With auto close and auto reset off,
    // reaching the total neither hides nor resets the dialog, so wasCanceled stays readable until
    // this object is destroyed.
    Progressing(QWidget* parent, const QString& text, int total)
        : m_dialog(text, QObject::tr("&Cancel"), 0, total, parent)
    {
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(300);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }
    // The lambda captures this, so it must not outlive the Progressing object; both callers scope
    // it to one block around a single call. With a total of 120 the bar moves at 0, 50, 100 and
    // 120, and processEvents lets a click on Cancel register between records.
    Progress callback()
    {
        return [this](int done, int total) {
            if (done % 50 == 0 || done == total) {
                m_dialog.setValue(done);
                QApplication::processEvents();
            }
            return !m_dialog.wasCanceled();
        };
    }

private:
    // Held by value, so the window closes when the Progressing object leaves its block.
    QProgressDialog m_dialog;
};

} // namespace

// The pages are added in Page enum order, so each enum value is also that page's stack index,
// which showPage, back and next step through by one.
ImportWizard::ImportWizard(Session& session, QWidget* parent, Prompter* prompter)
    : QDialog(parent), m_session(session), m_prompter(std::make_unique<OwnOrGivenPrompter>(this, prompter))
{
    setWindowTitle(tr("Import Data Wizard"));
    setObjectName(QStringLiteral("ImportWizard"));
    resize(720, 520);

    // Returns an empty string when the dialog is cancelled, which browse ignores.
    m_chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, tr("Import Data"), {}, tr("csv file (*.csv);;all files (*.*)"));
    };
    // An empty result leaves the current category unchanged (see selectCategory).
    m_chooseCategory = [this] { return catalogue::showCategoriesWindow(m_session, this); };

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(instructionsPage());
    m_pages->addWidget(fileNamePage());
    m_pages->addWidget(detailsPage());
    m_pages->addWidget(tablePage());

    m_back = new QPushButton(tr("&Back"));
    m_next = new QPushButton(tr("&Next"));
    m_finish = new QPushButton(tr("&Finish"));
    m_cancel = new QPushButton(tr("&Cancel"));
    // Return advances the wizard; showPage later moves the default to Finish on the last page.
    m_next->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_back, m_next, m_finish, m_cancel})
        buttons->addWidget(b);
    connect(m_back, &QPushButton::clicked, this, &ImportWizard::back);
    connect(m_next, &QPushButton::clicked, this, &ImportWizard::next);
    connect(m_finish, &QPushButton::clicked, this, &ImportWizard::finish);
    // Rejecting imports nothing, but IMPTEMP keeps whatever was last staged.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    // Sets the initial button states, since Back must be disabled on the first page.
    showPage(Instructions);
}

ImportWizard::~ImportWizard() = default;

QWidget* ImportWizard::instructionsPage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading(tr("Instructions")));
    v->addWidget(paragraph(tr("This wizard loads customers, rental items or products from a text file into the "
                              "store. Each record should be on one row and have the same number of fields, "
                              "separated by a separator, usually a comma.")));
    v->addWidget(paragraph(tr("Such files can be produced by a spreadsheet's CSV export (\"Save As\" \"CSV\"). "
                              "A field that holds the separator, a double quote or a line break is enclosed "
                              "in double quotes, as spreadsheets write it.")));
    auto* note = paragraph(tr("Note: Backup your data before importing. If you are importing rental items you "
                              "would have to assign rental categories to them. Rental categories define the "
                              "rental price and duration of an item."));
    note->setStyleSheet(QStringLiteral("color: red"));
    v->addWidget(note);
    v->addStretch();
    return page;
}

// The path field is read-only, so a path can only come from Browse, which checks that the file
// exists.
QWidget* ImportWizard::fileNamePage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading(tr("File Name")));
    m_fileName = new QLineEdit;
    m_fileName->setReadOnly(true);
    m_browse = new QPushButton(tr("B&rowse..."));
    connect(m_browse, &QPushButton::clicked, this, &ImportWizard::browse);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("File Name:")));
    row->addWidget(m_fileName, 1);
    row->addWidget(m_browse);
    v->addLayout(row);
    v->addStretch();
    return page;
}

// The separator defaults to a comma. The field count starts empty and must be typed. The date
// format comes from the system locale with a four-digit year.
QWidget* ImportWizard::detailsPage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading(tr("Import Details")));
    auto* form = new QFormLayout;
    m_separator = new QLineEdit(QStringLiteral(","));
    m_fieldCount = new QLineEdit;
    m_secondRow = new QCheckBox(tr("Start from second row"));
    m_dateFormat = new QLineEdit(defaultShortDateFormat());
    form->addRow(tr("Separator (Delimiter)"), m_separator);
    form->addRow(tr("Number of fields per record"), m_fieldCount);
    form->addRow(QString(), m_secondRow);
    form->addRow(tr("Short Date Format"), m_dateFormat);
    v->addLayout(form);

    auto* types = new QGroupBox(tr("Type of Data"));
    auto* tv = new QVBoxLayout(types);
    const QStringList captions = dataTypeCaptions();
    // Button i stands for DataType(i), and typeButton and dataType rely on that. The toggled
    // lambda runs for both the button being unchecked and the one being checked, and both compute
    // the same visibility.
    for (int i = 0; i < 3; ++i) {
        m_types[i] = new QRadioButton(captions.at(i));
        tv->addWidget(m_types[i]);
        connect(m_types[i], &QRadioButton::toggled, this,
                [this] { m_categoryPanel->setVisible(dataType() == DataType::RentalItems); });
    }
    v->addWidget(types);

    m_categoryPanel = new QWidget;
    auto* cv = new QVBoxLayout(m_categoryPanel);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->addWidget(paragraph(tr("The rental price and duration of a rental item is determined by the rental "
                               "category. Select the rental category you want to assign to your rental items.")));
    m_categoryName = new QLineEdit;
    m_categoryName->setReadOnly(true);
    m_selectCategory = new QPushButton(tr("&Select..."));
    connect(m_selectCategory, &QPushButton::clicked, this, &ImportWizard::selectCategory);
    auto* row = new QHBoxLayout;
    row->addWidget(m_categoryName, 1);
    row->addWidget(m_selectCategory);
    cv->addLayout(row);
    v->addWidget(m_categoryPanel);
    v->addStretch();
    // This must come after m_categoryPanel is created: checking the button fires toggled, and the
    // lambda dereferences the panel.
    m_types[0]->setChecked(true);
    m_categoryPanel->setVisible(false);
    return page;
}

// The mapping grid has two columns: a fixed label per file field and a pick list of table columns,
// filled by rebuildMapping.
QWidget* ImportWizard::tablePage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading(tr("Table Information")));
    v->addWidget(new QLabel(tr("Preview")));
    m_preview = new QTableWidget;
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(m_preview, 2);
    v->addWidget(new QLabel(tr("Field Mapping")));
    m_mapping = new QTableWidget(0, 2);
    m_mapping->setHorizontalHeaderLabels({tr("File Field"), tr("Table Field")});
    m_mapping->horizontalHeader()->setStretchLastSection(true);
    m_mapping->verticalHeader()->setVisible(false);
    m_mapping->setTabKeyNavigation(false); // Tab goes from one pick list to the next
    v->addWidget(m_mapping, 2);
    m_generateIds = new QCheckBox(
        tr("Automatically generate ID fields for Customers and Products and ref field for Rental Items"));
    m_generateIds->setChecked(true);
    v->addWidget(m_generateIds);
    m_updateExisting = new QCheckBox(
        tr("Update the record with the same ID (ref for Rental Items) instead of refusing the line"));
    v->addWidget(m_updateExisting);
    // Generating IDs is the default only while the file gives none: a field
    // mapped to the ID (ref) column unticks it, unless the person set it.
    connect(m_generateIds, &QCheckBox::clicked, this, [this] { m_generateIdsTouched = true; });
    // Unlike clicked, toggled also fires for the setChecked in mappingChanged, so the update box
    // follows the ID box either way, while only a click by the person marks it as touched.
    connect(m_generateIds, &QCheckBox::toggled, this, [this](bool on) { m_updateExisting->setEnabled(!on); });
    // Needed because the initial setChecked(true) ran before toggled was connected.
    m_updateExisting->setEnabled(false);
    return page;
}

// Indexes the array by the enum value, which matches the order in which detailsPage creates the
// buttons.
QRadioButton* ImportWizard::typeButton(DataType type) const
{
    return m_types[int(type)];
}

// The null check covers calls made before detailsPage fills the array. With nothing checked, the
// result is Customers.
DataType ImportWizard::dataType() const
{
    for (int i = 0; i < 3; ++i)
        if (m_types[i] && m_types[i]->isChecked())
            return DataType(i);
    return DataType::Customers;
}

int ImportWizard::page() const
{
    return m_pages->currentIndex();
}

// Finish is enabled and default only on the last page. The first mapping cell is read only when
// rows exist, and it holds the combo box that rebuildMapping put there.
void ImportWizard::showPage(int p)
{
    m_pages->setCurrentIndex(p);
    m_back->setEnabled(p > Instructions);
    m_next->setEnabled(p < TableInformation);
    m_finish->setEnabled(p == TableInformation);
    (p == TableInformation ? m_finish : m_next)->setDefault(true);
    // The keyboard starts on the page's first control.
    if (p == FileName)
        m_browse->setFocus();
    else if (p == Details)
        m_separator->setFocus();
    else if (p == TableInformation && m_mapping->rowCount() > 0)
        m_mapping->cellWidget(0, 1)->setFocus();
}

// Goes back without any checks, so values already entered are kept.
void ImportWizard::back()
{
    if (page() > Instructions)
        showPage(page() - 1);
}

// A missing chooser, a cancelled dialog or a path that no longer exists leaves the previous file
// name in place.
void ImportWizard::browse()
{
    const QString path = m_chooseFile ? m_chooseFile() : QString();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        m_fileName->setText(path);
        m_next->setFocus(); // Return goes on, not back to Browse...
    }
}

// The category is stored only if its CATID has a MEDIACATEGORY row, so the id and the shown name
// always change together.
void ImportWizard::selectCategory()
{
    const std::optional<int> catId = m_chooseCategory ? m_chooseCategory() : std::nullopt;
    if (!catId)
        return;
    db::Query q(m_session.db, QStringLiteral("SELECT NAME FROM MEDIACATEGORY WHERE CATID = :c"));
    q.bind(QStringLiteral("c"), *catId).exec();
    if (!q.next())
        return;
    m_categoryId = catId;
    m_categoryName->setText(q.text(QStringLiteral("NAME")));
}

// FileName only checks that a path is present, because browse already checked that it exists. On
// Details the file is read and staged again on every Next, so changes made to the file on disk are
// picked up. Any refusal keeps the wizard on the current page.
void ImportWizard::next()
{
    switch (page()) {
    case FileName:
        if (m_fileName->text().isEmpty()) {
            m_prompter->message(kCaptionSmallV, tr("No file has been selected"), Icon::Warning);
            return;
        }
        break;
    case Details: {
        const QString refusal = checkImportDetails(m_fieldCount->text(), dataType(), m_categoryId.has_value(),
                                                   m_dateFormat->text(), &m_fields);
        if (!refusal.isEmpty()) {
            m_prompter->message(kCaptionSmallV, refusal, Icon::Warning);
            return;
        }
        if (!loadPreview())
            return;
        if (m_mappedType != dataType() || m_mappedFields != m_fields)
            rebuildMapping();
        break;
    }
    default:
        break;
    }
    // Reached only after the current page's checks have passed.
    showPage(page() + 1);
}

// Only the separator's first character is used: "; " splits on ';', and an empty field falls back
// to a comma. A read error or a cancelled staging returns false and leaves m_records as it was.
bool ImportWizard::loadPreview()
{
    const QString sep = m_separator->text();
    const QChar separator = sep.isEmpty() ? QLatin1Char(',') : sep.at(0);
    CsvFile file = readImportFile(m_fileName->text(), separator, m_fields);
    if (!file.error.isEmpty()) {
        m_prompter->message(kCaptionSmallV, file.error, Icon::Warning);
        return false;
    }
    {
        // The block closes the progress window before the grid is filled.
        Progressing progress(this, tr("Generating Preview..."), int(file.records.size()));
        if (!stagePreview(m_session.db, file.records, m_fields, progress.callback()))
            return false;
    }
    m_records = std::move(file.records);

    // Staging columns are named by number, so each one is quoted: "1" through "35".
    // kPreviewColumns are read whatever the field count.
    QStringList cols, headers;
    for (int k = 1; k <= kPreviewColumns; ++k) {
        cols << QStringLiteral("\"%1\"").arg(k);
        headers << QString::number(k);
    }
    db::Query q(m_session.db, QStringLiteral("SELECT FIRST %1 %2 FROM IMPTEMP").arg(kPreviewRows).arg(cols.join(QLatin1Char(','))));
    q.exec();
    // clear drops both the items and the header labels, so the labels are set again right after.
    m_preview->clear();
    m_preview->setColumnCount(kPreviewColumns);
    m_preview->setHorizontalHeaderLabels(headers);
    m_preview->setRowCount(0);
    while (q.next()) {
        const int row = m_preview->rowCount();
        m_preview->insertRow(row);
        // q.text(c) reads by position, which matches the order of the column list in the SELECT.
        for (int c = 0; c < kPreviewColumns; ++c)
            m_preview->setItem(row, c, new QTableWidgetItem(q.text(c)));
    }
    return true;
}

// The list of choices starts with an empty entry that means "ignore this field". Rebuilding
// discards every earlier choice. Recording the type and count lets next skip the rebuild when
// neither has changed.
void ImportWizard::rebuildMapping()
{
    const QStringList choices = QStringList{QString()} + tableSpec(dataType()).columnNames();
    m_mapping->setRowCount(0);
    for (int k = 0; k < m_fields; ++k) {
        m_mapping->insertRow(k);
        // Numbered from 1 to match the preview's column headers and the staging column names.
        auto* key = new QTableWidgetItem(tr("Field %1").arg(k + 1));
        // Enabled but neither selectable nor editable, so the label cannot be changed.
        key->setFlags(Qt::ItemIsEnabled);
        m_mapping->setItem(k, 0, key);
        auto* combo = new QComboBox;
        combo->addItems(choices);
        m_mapping->setCellWidget(k, 1, combo);
        connect(combo, &QComboBox::currentTextChanged, this, &ImportWizard::mappingChanged);
    }
    m_mappedType = dataType();
    m_mappedFields = m_fields;
}

// Once the person has clicked the ID box it is never changed here again. Otherwise, mapping any
// field to "ID" (or "Ref" for rental items) unticks it, and clearing that mapping ticks it again.
void ImportWizard::mappingChanged()
{
    if (m_generateIdsTouched)
        return;
    const QString idName = dataType() == DataType::RentalItems ? QStringLiteral("Ref") : QStringLiteral("ID");
    bool idMapped = false;
    for (int k = 0; k < m_mapping->rowCount(); ++k)
        if (auto* combo = qobject_cast<QComboBox*>(m_mapping->cellWidget(k, 1)))
            idMapped = idMapped || combo->currentText() == idName;
    m_generateIds->setChecked(!idMapped);
}

// If the column is not among the choices, findText gives -1 and the combo box is left with no
// current item, which finish reads as an empty, ignored mapping. A field with no row gives a null
// widget, and nothing happens.
void ImportWizard::mapField(int field, const QString& column)
{
    if (auto* combo = qobject_cast<QComboBox*>(m_mapping->cellWidget(field, 1)))
        combo->setCurrentIndex(combo->findText(column));
}

// The mapping has one trimmed entry per grid row, in file field order. Update is forced off while
// IDs are generated, even if its box was ticked earlier. A category id of -1 means none was
// chosen.
void ImportWizard::finish()
{
    ImportPlan plan;
    plan.type = dataType();
    for (int k = 0; k < m_mapping->rowCount(); ++k) {
        auto* combo = qobject_cast<QComboBox*>(m_mapping->cellWidget(k, 1));
        plan.mapping << (combo ? combo->currentText().trimmed() : QString());
    }
    plan.generateIds = m_generateIds->isChecked();
    plan.updateExisting = !plan.generateIds && m_updateExisting->isChecked();
    plan.skipFirstRow = m_secondRow->isChecked();
    plan.dateFormat = m_dateFormat->text().trimmed();
    plan.categoryId = m_categoryId.value_or(-1);

    ImportResult result;
    {
        Progressing progress(this, tr("Importing..."), int(m_records.size()));
        result = importRecords(m_session, m_records, plan, progress.callback());
    }
    switch (result.status) {
    case ImportResult::Imported:
        m_prompter->message(kCaptionSmallV, result.summary(tableSpec(plan.type).caption), Icon::Information);
        // The wizard closes only on success. A refusal keeps it open so the mapping or details can
        // be changed, and a cancel returns without a message.
        accept();
        return;
    case ImportResult::Refused:
        m_prompter->message(kCaptionSmallV, kImportFailed + QStringLiteral("\n\n") + result.reason, Icon::Warning);
        return;
    case ImportResult::Cancelled:
        return;
    }
}

} // namespace rk::exchange
