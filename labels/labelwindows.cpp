/*
 * Builds the three label dialogs and the path a sheet of labels takes on its way out.
 * printItemLabels turns references into checked labels and hands them, with the stored design, to
 * a LabelOutput; the default output, outputLabels, asks where they go and then previews, prints or
 * writes a PDF. LabelItemsWindow collects references into a sorted list, and LabelSetupWindow
 * edits a LabelDesign through text fields and boxes, rebuilding its LabelPreview on each change
 * and writing to the database only when OK passes readDesign. ConsecutiveLabelsWindow expands a
 * start and end reference into a run and sends those labels to its own output callback, staying
 * open afterwards.
 */
#include "labels/labelwindows.h"

#include "catalogue/items/itemsearchdialog.h"
#include "labels/code39.h"
#include "reports/reportwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace rk::labels {

namespace {

// Caption of every warning that the item window and the setup window show.
const QString kCaption = kCaptionSmallV;

// Pixels of the preview from inches, as the design window counts them.
int previewPixels(double inches, int most)
{
    // Truncates toward zero and caps the result at `most`, so a large design value cannot push a
    // piece past that row; a negative inch value gives a negative result, which every caller
    // raises to zero with std::max.
    return std::min(int(inches * kPixelsPerInch), most);
}

int previewPanelWidth()
{
    // Fixed width of the preview panel: one label width in preview pixels. It is also the span
    // used for centred and right alignment.
    return int(kLabelWidth * kPixelsPerInch);
}

QComboBox* choiceBox(const QStringList& items, QWidget* parent)
{
    // Items keep their list order, so a combo index is the same index that showDesign sets and
    // texts() reads back.
    auto* box = new QComboBox(parent);
    box->addItems(items);
    return box;
}

// A list line, in reference order ignoring letter case.
class RefLine : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int c = text(0).compare(other.text(0), Qt::CaseInsensitive);
        // Compares ignoring case first; when two references differ only in case, the plain
        // comparison breaks the tie so the order stays strict. For example "ab" and "AB" tie
        // ignoring case, and "AB" sorts first because capital letters have lower code values.
        return c != 0 ? c < 0 : text(0) < other.text(0);
    }
};

} // namespace

// ---- Output ----------------------------------------------------------------

void outputLabels(const QList<LabelText>& labels, const LabelDesign& design, QWidget* parent)
{
    // One printer object is shared by the options dialog, the preview and the print path, so
    // choices made in the dialog reach both outputs.
    QPrinter printer(QPrinter::HighResolution);
    reports::OutputOptionsDialog dialog(printer, parent);
    // Labels are pages of bars: a PDF keeps them, a web page would not.
    QComboBox* formats = dialog.formatBox();
    // Keeps only the first entry of the format box, whatever number of entries the report dialog
    // filled it with.
    while (formats->count() > 1)
        formats->removeItem(formats->count() - 1);
    // A cancelled options dialog returns before anything is painted or written.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const reports::OutputChoice choice = dialog.choice();
    if (choice.destination == reports::Destination::Preview) {
        QPrintPreviewDialog preview(&printer, parent);
        preview.setWindowTitle(QObject::tr("Report Preview"));
        // The lambda captures labels and design by reference. This holds because preview.exec()
        // blocks until the dialog closes, before this function returns.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&](QPrinter* p) { paintLabels(labels, design, *p); });
        // When no preview widget is found the preview keeps its own zoom; when one is found, zoom
        // is fixed at 100%.
        if (auto* view = preview.findChild<QPrintPreviewWidget*>()) {
            view->setZoomMode(QPrintPreviewWidget::CustomZoom);
            view->setZoomFactor(1.0);
        }
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
        preview.exec();
        // Preview returns here, so the copy count and the status window apply only to printing and
        // to file output.
        return;
    }
    const bool toFile = choice.destination == reports::Destination::File;
    // The status window lives on the stack for the whole job and shows each page as the progress
    // callback reports it.
    reports::ReportStatusWindow status(toFile ? reports::kGeneratingPage : reports::kPrintingPage, parent);
    status.show();
    const LabelProgress progress = [&status](int page) { status.showPage(page); };
    if (toFile) {
        writeLabelsPdf(labels, design, choice.file, progress);
    } else {
        // Sets native output so the shared printer goes to the device rather than to a file; a
        // copy count below 1 is raised to 1.
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setCopyCount(std::max(1, choice.copies));
        paintLabels(labels, design, printer, progress);
    }
}

bool printItemLabels(Session& session, const QStringList& refs, Prompter& prompter, const LabelOutput& output)
{
    // When none of the refs is in the database any more, checkedLabels warns through the prompter
    // and returns an empty list; nothing is output in that case and the call returns false.
    const QList<LabelText> labels =
        checkedLabels(itemLabels(session.db, session.settings.storeName, refs), prompter);
    if (labels.isEmpty())
        return false;
    // The design is read from the database on each call, so the latest saved setup is always used.
    output(labels, loadLabelDesign(session.db));
    return true;
}

// ---- Print Item Barcodes ---------------------------------------------------

LabelItemsWindow::LabelItemsWindow(Session& session, QWidget* parent, Prompter* prompter)
    : QDialog(parent), m_session(session), m_prompter(this, prompter)
{
    setWindowTitle(tr("Print Item Barcodes"));
    // Default chooser, which setItemChooser can replace. A cancelled search yields an empty
    // string, and search() ignores it.
    m_chooser = [this]() -> QString {
        const std::optional<catalogue::ItemChoice> c = catalogue::chooseItem(m_session, this);
        return c ? c->ref : QString();
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Add the items for which you want to generate the Barcodes."), this));

    auto* entry = new QHBoxLayout;
    auto* refLabel = new QLabel(tr("Item &Ref#"), this);
    m_ref = new QLineEdit(this);
    m_ref->setMaxLength(60);
    refLabel->setBuddy(m_ref);
    m_add = new QPushButton(tr("&Add"), this);
    // Add is the default button, so Enter in the reference field adds the item. Every other button
    // turns auto-default off so Enter never reaches it.
    m_add->setDefault(true);
    m_add->setAutoDefault(true);
    m_search = new QPushButton(tr("&Search..."), this);
    m_search->setAutoDefault(false);
    m_delete = new QPushButton(tr("&Delete..."), this);
    m_delete->setAutoDefault(false);
    entry->addWidget(refLabel);
    entry->addWidget(m_ref, 1);
    entry->addWidget(m_add);
    entry->addWidget(m_search);
    entry->addWidget(m_delete);
    layout->addLayout(entry);

    m_list = new QTreeWidget(this);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({tr("Ref #"), tr("Title")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sorting on column 0 goes through RefLine::operator<, so each new line lands in
    // case-insensitive reference order. The header is not clickable, so the user cannot change
    // that order.
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    m_list->header()->setSortIndicatorShown(false);
    m_list->header()->setSectionsClickable(false);
    m_list->setColumnWidth(0, 140);
    m_list->setMinimumSize(480, 260);
    layout->addWidget(m_list, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
    m_ok->setAutoDefault(false);
    QPushButton* cancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setAutoDefault(false);
    layout->addWidget(buttons);

    connect(m_add, &QPushButton::clicked, this, &LabelItemsWindow::addTyped);
    connect(m_search, &QPushButton::clicked, this, &LabelItemsWindow::search);
    connect(m_delete, &QPushButton::clicked, this, &LabelItemsWindow::deleteSelected);
    connect(buttons, &QDialogButtonBox::accepted, this, &LabelItemsWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LabelItemsWindow::reject);
    m_ref->setFocus();
}

QStringList LabelItemsWindow::references() const
{
    QStringList refs;
    // Reads the lines in display order, which is the sorted order.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        refs.append(m_list->topLevelItem(i)->text(0));
    return refs;
}

void LabelItemsWindow::addTyped()
{
    const QString text = m_ref->text();
    // The field is cleared before the lookup, so even a rejected reference leaves it empty for the
    // next entry.
    m_ref->clear();
    addReference(text);
    m_ref->setFocus();
}

void LabelItemsWindow::addReference(const QString& text)
{
    // Blank or whitespace-only input is ignored without a message.
    const QString ref = text.trimmed();
    if (ref.isEmpty())
        return;
    // The lookup can match text that differs from the stored reference, such as another letter
    // case or a trailing check character. For that reason item->ref, not the typed text, is what
    // gets compared and listed.
    const std::optional<LabelItem> item = findLabelItem(m_session.db, ref);
    if (!item) {
        m_prompter.message(kCaption, kItemNotInInventory, Icon::Warning);
        return;
    }
    // References are one item in any letter case.
    for (const QString& listed : references())
        if (listed.compare(item->ref, Qt::CaseInsensitive) == 0) {
            m_prompter.message(kCaption, kItemAlreadyAdded, Icon::Warning);
            return;
        }
    // The line shows the stored reference and title; the tree takes ownership of the new item.
    auto* line = new RefLine(QStringList{item->ref, item->title});
    m_list->addTopLevelItem(line);
    // Makes the new line the only selection and the current item.
    m_list->setCurrentItem(line, 0, QItemSelectionModel::ClearAndSelect);
}

void LabelItemsWindow::search()
{
    // A missing chooser behaves like an empty answer, and nothing is added.
    const QString ref = m_chooser ? m_chooser() : QString();
    if (!ref.isEmpty())
        addReference(ref);
    m_ref->setFocus();
}

void LabelItemsWindow::deleteSelected()
{
    // Deleting a QTreeWidgetItem removes it from its tree, so this drops every selected line; with
    // nothing selected, nothing happens.
    qDeleteAll(m_list->selectedItems());
}

void LabelItemsWindow::accept()
{
    // OK with an empty list warns and keeps the dialog open.
    if (m_list->topLevelItemCount() == 0) {
        m_prompter.message(kCaption, kNoItemsAdded, Icon::Warning);
        return;
    }
    QDialog::accept();
}

// ---- Preview ---------------------------------------------------------------

LabelPreview::LabelPreview(const QString& storeName, QWidget* parent)
    : QWidget(parent), m_storeName(storeName)
{
    // paintEvent fills its own white background, so auto-fill is turned off.
    setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Click a line to open its page"));
}

void LabelPreview::setDesign(const LabelDesign& design)
{
    m_design = design;
    // The width is fixed, while the height follows the design's label height, capped at 211
    // pixels. This means a new design can resize the widget.
    setFixedSize(previewPanelWidth(), panelHeight());
    update();
}

int LabelPreview::panelHeight() const
{
    return std::max(0, previewPixels(m_design.barcode.labelHeight, 211));
}

QSize LabelPreview::sizeHint() const
{
    return {previewPanelWidth(), panelHeight()};
}

QString LabelPreview::lineText(int line) const
{
    // The store name comes from the constructor, and the other three kinds draw fixed strings. A
    // show value outside the four cases falls through to an empty string.
    switch (m_design.info.at(line).show) {
    case InfoShow::StoreName:
        return m_storeName;
    case InfoShow::Location:
        return QStringLiteral("Shelf 4");
    case InfoShow::Id:
        return QStringLiteral("12345");
    case InfoShow::Title:
        return QStringLiteral("The Sample Title");
    }
    return {};
}

QFont LabelPreview::lineFont(int line) const
{
    const InfoDesign& d = m_design.info.at(line);
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    // Size is clamped to 1 to 30 points, so a size of 0 or below becomes 1 and any size above 30
    // becomes 30.
    f.setPointSize(std::clamp(d.fontSize, 1, 30));
    f.setBold(d.bold);
    return f;
}

QRect LabelPreview::lineRect(int line) const
{
    const InfoDesign& d = m_design.info.at(line);
    const QFontMetrics fm(lineFont(line));
    const int w = fm.horizontalAdvance(lineText(line));
    const int width = previewPanelWidth();
    // Places the text by its advance width. For example, on a panel 200 wide with text 60 wide,
    // left is 70 when centred and 140 when right-aligned. Text wider than the panel gets a
    // negative left.
    const int left = d.align == Align::Left ? 0 : d.align == Align::Right ? width - w : (width - w) / 2;
    // The height comes from the font metrics, so this rect is both where the text is drawn and the
    // area a click must hit in mousePressEvent.
    return {left, std::max(0, previewPixels(d.top, 200)), w, fm.height()};
}

QRect LabelPreview::barcodeRect() const
{
    // The width is the symbol's module count at one module per preview pixel, for the same fixed
    // text that paintEvent draws.
    const Code39 symbol = code39(QStringLiteral("12345"));
    const int w = symbol.modules;
    const int width = previewPanelWidth();
    const Align a = m_design.barcode.align;
    const int left = a == Align::Left ? 0 : a == Align::Right ? width - w : (width - w) / 2;
    // A negative height in the design becomes 0, which draws no bars.
    return {left, std::max(0, previewPixels(m_design.barcode.top, 200)), w, std::max(0, m_design.barcode.heightPixels)};
}

void LabelPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect bars = barcodeRect();
    const Code39 symbol = code39(QStringLiteral("12345"));
    // Each bar's x is an offset in modules from the symbol's left edge, drawn one module per pixel
    // inside barcodeRect.
    for (const Bar& b : symbol.bars)
        p.fillRect(QRectF(bars.left() + b.x, bars.top(), b.width, bars.height()), Qt::black);
    p.setPen(Qt::black);
    // Lines are painted in order 0 to 3, so a later line covers an earlier one where they overlap;
    // hidden lines are skipped.
    for (int i = 0; i < 4; ++i) {
        if (!m_design.info.at(i).visible)
            continue;
        p.setFont(lineFont(i));
        p.drawText(lineRect(i), Qt::AlignLeft | Qt::AlignTop, lineText(i));
    }
    p.setPen(Qt::gray);
    // The rect is shrunk by one so that the right and bottom edges of the border fall inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void LabelPreview::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Searches from the last line down, the reverse of the paint order, so where lines overlap the
    // line drawn on top wins. Lines map to pages 1 to 4 and the barcode to page 0, which are the
    // tab indexes of the setup window.
    for (int i = 3; i >= 0; --i)
        if (m_design.info.at(i).visible && lineRect(i).contains(at)) {
            emit pageClicked(i + 1);
            return;
        }
    // The barcode is tested only after every visible line misses; a click on empty panel emits
    // nothing.
    if (barcodeRect().contains(at))
        emit pageClicked(0);
}

// ---- Setup Barcode ---------------------------------------------------------

LabelSetupWindow::LabelSetupWindow(Session& session, QWidget* parent, Prompter* prompter)
    : QDialog(parent), m_session(session), m_prompter(this, prompter)
{
    setWindowTitle(tr("Setup Barcode"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_pages = new QTabWidget(this);
    m_pages->setUsesScrollButtons(false);
    left->addWidget(m_pages);

    auto* barPage = new QWidget(m_pages);
    auto* barForm = new QFormLayout(barPage);
    m_barAlign = choiceBox(alignNames(), barPage);
    m_barHeight = new QLineEdit(barPage);
    m_barTop = new QLineEdit(barPage);
    m_labelHeight = new QLineEdit(barPage);
    barForm->addRow(tr("&Alignment"), m_barAlign);
    barForm->addRow(tr("Barcode &Height (pixels)"), m_barHeight);
    barForm->addRow(tr("&Top"), m_barTop);
    barForm->addRow(tr("&Label Height"), m_labelHeight);
    // Each page opens by its Alt key: Alt+R the barcode, Alt+1 to Alt+4 the lines.
    m_pages->addTab(barPage, tr("Ba&rcode"));

    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget(m_pages);
        auto* form = new QFormLayout(page);
        // Each of the four info tabs fills the InfoControls entry with the same index as its line
        // in the design's info.
        InfoControls& c = m_info[i];
        c.align = choiceBox(alignNames(), page);
        c.fontSize = new QLineEdit(page);
        c.top = new QLineEdit(page);
        c.show = choiceBox(infoShowNames(), page);
        c.visible = new QCheckBox(tr("&Visible"), page);
        c.bold = new QCheckBox(tr("&Bold"), page);
        form->addRow(tr("&Alignment"), c.align);
        form->addRow(tr("&Font Size"), c.fontSize);
        form->addRow(tr("&Y Position"), c.top);
        form->addRow(tr("&Info to Show"), c.show);
        form->addRow(QString(), c.visible);
        form->addRow(QString(), c.bold);
        // Tab index i + 1, so tab indexes match the page numbers that LabelPreview emits.
        m_pages->addTab(page, tr("Info &%1").arg(i + 1));
    }

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    left->addWidget(buttons);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(tr("Preview"), this));
    m_preview = new LabelPreview(session.settings.storeName, this);
    right->addWidget(m_preview);
    right->addStretch(1);
    layout->addLayout(right);

    connect(buttons, &QDialogButtonBox::accepted, this, &LabelSetupWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LabelSetupWindow::reject);
    // A click in the preview switches to the tab of what was clicked, because pageClicked already
    // carries the tab index.
    connect(m_preview, &LabelPreview::pageClicked, m_pages, &QTabWidget::setCurrentIndex);

    // The preview gets the stored design first, and the change signals are connected only after
    // showDesign. Filling the fields therefore does not run updatePreview once for every control.
    const LabelDesign stored = loadLabelDesign(session.db);
    m_preview->setDesign(stored);
    showDesign(stored);

    auto changed = [this] { updatePreview(); };
    for (QComboBox* box : {m_barAlign})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    for (QLineEdit* edit : {m_barHeight, m_barTop, m_labelHeight})
        connect(edit, &QLineEdit::textChanged, this, changed);
    for (const InfoControls& c : m_info) {
        connect(c.align, &QComboBox::currentIndexChanged, this, changed);
        connect(c.show, &QComboBox::currentIndexChanged, this, changed);
        connect(c.fontSize, &QLineEdit::textChanged, this, changed);
        connect(c.top, &QLineEdit::textChanged, this, changed);
        connect(c.visible, &QCheckBox::toggled, this, changed);
        connect(c.bold, &QCheckBox::toggled, this, changed);
    }
    m_barAlign->setFocus();
}

void LabelSetupWindow::showDesign(const LabelDesign& design)
{
    // texts() gathers the same DesignTexts back from the controls, so indexes and strings make a
    // round trip through them.
    const DesignTexts t = designTexts(design);
    m_barAlign->setCurrentIndex(t.barAlign);
    m_barHeight->setText(t.barHeight);
    m_barTop->setText(t.barTop);
    m_labelHeight->setText(t.labelHeight);
    for (int i = 0; i < 4; ++i) {
        const InfoControls& c = m_info[i];
        c.align->setCurrentIndex(t.info[i].align);
        c.fontSize->setText(t.info[i].fontSize);
        c.top->setText(t.info[i].top);
        c.show->setCurrentIndex(t.info[i].show);
        c.visible->setChecked(t.info[i].visible);
        c.bold->setChecked(t.info[i].bold);
    }
}

DesignTexts LabelSetupWindow::texts() const
{
    DesignTexts t;
    t.barAlign = m_barAlign->currentIndex();
    t.barHeight = m_barHeight->text();
    t.barTop = m_barTop->text();
    t.labelHeight = m_labelHeight->text();
    for (int i = 0; i < 4; ++i) {
        const InfoControls& c = m_info[i];
        t.info[i] = {c.align->currentIndex(), c.fontSize->text(), c.top->text(), c.show->currentIndex(),
                     c.visible->isChecked(), c.bold->isChecked()};
    }
    return t;
}

// Each field that reads as a number changes the preview at once; a blank or
// half-typed one leaves its part as it was.
void LabelSetupWindow::updatePreview()
{
    const DesignTexts t = texts();
    // Starts from the preview's current design, so a field that fails to parse keeps the value it
    // last had rather than resetting.
    LabelDesign d = m_preview->design();
    // Calls the setter only for non-empty text that parses as a number of zero or more. For
    // example "12" applies 12, while "", "abc" or "-3" leave the part unchanged.
    auto apply = [](const QString& text, auto setter) {
        const QString s = text.trimmed();
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!s.isEmpty() && ok && v >= 0)
            setter(v);
    };
    // Combo indexes are clamped to the enum ranges, so -1 (no selection) becomes 0.
    d.barcode.align = Align(std::clamp(t.barAlign, 0, 2));
    // Rounded half up: 38.5 becomes 39 pixels.
    apply(t.barHeight, [&](double v) { d.barcode.heightPixels = int(v + 0.5); });
    apply(t.barTop, [&](double v) { d.barcode.top = v; });
    apply(t.labelHeight, [&](double v) { d.barcode.labelHeight = v; });
    for (int i = 0; i < 4; ++i) {
        InfoDesign& in = d.info[i];
        in.align = Align(std::clamp(t.info[i].align, 0, 2));
        in.show = InfoShow(std::clamp(t.info[i].show, 0, 3));
        in.visible = t.info[i].visible;
        in.bold = t.info[i].bold;
        // The font size must also be a whole number of at least 1: "12" applies, while "12.5" and
        // "0" keep the previous size.
        apply(t.info[i].fontSize, [&](double v) {
            if (v >= 1 && v == int(v))
                in.fontSize = int(v);
        });
        apply(t.info[i].top, [&](double v) { in.top = v; });
    }
    m_preview->setDesign(d);
}

QLineEdit* LabelSetupWindow::fieldEdit(const DesignField& f) const
{
    // Maps a problem's page and field name to its edit. On page 0, any name other than Top and
    // Label Height falls to the barcode height field; on pages 1 to 4, anything other than Font
    // Size falls to the Y position field.
    if (f.page == 0)
        return f.name == QStringLiteral("Top")            ? m_barTop
               : f.name == QStringLiteral("Label Height") ? m_labelHeight
                                                          : m_barHeight;
    // Pages 1 to 4 map to m_info[0] to m_info[3].
    const InfoControls& c = m_info.at(f.page - 1);
    return f.name == QStringLiteral("Font Size") ? c.fontSize : c.top;
}

void LabelSetupWindow::accept()
{
    // Loads the stored design so that readDesign can fill it from the texts; nothing is written
    // unless every field passes.
    LabelDesign design = loadLabelDesign(m_session.db);
    if (const std::optional<DesignProblem> problem = readDesign(texts(), design)) {
        m_prompter.message(kCaption, problem->message, Icon::Warning);
        // Opens the tab of the bad field, then focuses it and selects its text so the user can
        // retype it.
        m_pages->setCurrentIndex(problem->field.page);
        QLineEdit* edit = fieldEdit(problem->field);
        edit->setFocus();
        edit->selectAll();
        return;
    }
    saveLabelDesign(m_session.db, design);
    // The session hears of the Barcode table change only after the save.
    m_session.changed(Table::Barcode);
    QDialog::accept();
}

// ---- Print Consecutive Barcode ----------------------------------------------

ConsecutiveLabelsWindow::ConsecutiveLabelsWindow(Session& session, QWidget* parent, Prompter* prompter)
    : QDialog(parent), m_session(session), m_prompter(this, prompter)
{
    setWindowTitle(tr("Print Consecutive Barcode"));
    // Default output; setOutput replaces it.
    m_output = [this](const QList<LabelText>& labels, const LabelDesign& design) {
        outputLabels(labels, design, this);
    };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Labels for the references from the first to the last, "
                                    "for example V000120 to V000150."),
                                 this));
    auto* form = new QFormLayout;
    m_start = new QLineEdit(this);
    m_end = new QLineEdit(this);
    m_start->setMaxLength(60);
    m_end->setMaxLength(60);
    form->addRow(tr("&Start"), m_start);
    form->addRow(tr("&End:"), m_end);
    layout->addLayout(form);
    m_onlyInStore = new QCheckBox(tr("Print &only items in database"), this);
    layout->addWidget(m_onlyInStore);
    auto* buttons = new QDialogButtonBox(this);
    m_print = buttons->addButton(tr("&Print..."), QDialogButtonBox::ActionRole);
    m_print->setDefault(true);
    QPushButton* close = buttons->addButton(tr("&Close"), QDialogButtonBox::RejectRole);
    close->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(m_print, &QPushButton::clicked, this, &ConsecutiveLabelsWindow::print);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConsecutiveLabelsWindow::reject);
    m_start->setFocus();
}

void ConsecutiveLabelsWindow::print()
{
    // On failure, consecutiveReferences warns through the prompter and returns nothing. For
    // example, V000120 to V000150 gives 31 references that keep the six-digit width.
    const std::optional<QStringList> refs = consecutiveReferences(m_start->text(), m_end->text(), m_prompter);
    if (!refs)
        return;
    // With the box checked, only references found in the database get labels; unchecked, every
    // reference in the run gets one.
    const QList<LabelText> labels = checkedLabels(
        consecutiveLabels(m_session.db, m_session.settings.storeName, *refs, m_onlyInStore->isChecked()), m_prompter);
    if (labels.isEmpty())
        return;
    // The window is not closed, so another run can be printed straight away.
    m_output(labels, loadLabelDesign(m_session.db));
}

} // namespace rk::labels
