#pragma once
// The label windows: "Print Item Barcodes" (the items to label), "Setup
// Barcode" (the label design with its live preview) and "Print Consecutive
// Barcode" (labels for a run of references), and the way a sheet of labels
// goes out (the report engine's "Output Options": printer, preview or PDF).

#include "labels/labelsheet.h"
#include "session/session.h"
#include "widgets/widgetprompter.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace rk::labels {

// Where a sheet of labels goes; by default outputLabels.
using LabelOutput = std::function<void(const QList<LabelText>&, const LabelDesign&)>;

// Asks with the "Output Options" dialog (PDF is the one file format), then
// prints, previews or writes the file. A cancelled dialog outputs nothing.
void outputLabels(const QList<LabelText>& labels, const LabelDesign& design, QWidget* parent);

// The labels of the items with these references, in title order, sent to
// `output` with the stored design; "No item found in database" when none
// of them is in the store any more. True when labels went out.
bool printItemLabels(Session& session, const QStringList& refs, Prompter& prompter, const LabelOutput& output);

class LabelItemsWindow : public QDialog {
    Q_OBJECT
public:
    LabelItemsWindow(Session& session, QWidget* parent = nullptr, Prompter* prompter = nullptr);

    // The references listed, in list order (sorted).
    QStringList references() const;

    // "&Add": the item of the typed reference joins the list.
    void addTyped();
    // How "&Search..." finds an item's reference (by default the item
    // search window); an empty answer adds nothing.
    void setItemChooser(std::function<QString()> chooser) { m_chooser = std::move(chooser); }

    QLineEdit* refEdit() const { return m_ref; }
    QTreeWidget* list() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* okButton() const { return m_ok; }

    void accept() override;

private:
    void addReference(const QString& text);
    void search();
    void deleteSelected();

    Session& m_session;
    OwnOrGivenPrompter m_prompter;
    std::function<QString()> m_chooser;
    QLineEdit* m_ref = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
};

// The design window's white panel: four text lines and the barcode picture
// at the design's pixel positions; a click on a line opens its page.
class LabelPreview : public QWidget {
    Q_OBJECT
public:
    LabelPreview(const QString& storeName, QWidget* parent = nullptr);

    void setDesign(const LabelDesign& design);
    const LabelDesign& design() const { return m_design; }

    // Where the pieces are drawn (widget pixels).
    QRect lineRect(int line) const;
    QRect barcodeRect() const;
    QString lineText(int line) const;
    int panelHeight() const;

    QSize sizeHint() const override;

signals:
    void pageClicked(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFont lineFont(int line) const;

    QString m_storeName;
    LabelDesign m_design;
};

class LabelSetupWindow : public QDialog {
    Q_OBJECT
public:
    LabelSetupWindow(Session& session, QWidget* parent = nullptr, Prompter* prompter = nullptr);

    struct InfoControls {
        QComboBox* align = nullptr;
        QLineEdit* fontSize = nullptr;
        QLineEdit* top = nullptr;
        QComboBox* show = nullptr;
        QCheckBox* visible = nullptr;
        QCheckBox* bold = nullptr;
    };

    QTabWidget* pages() const { return m_pages; }
    QComboBox* barAlignBox() const { return m_barAlign; }
    QLineEdit* barHeightEdit() const { return m_barHeight; }
    QLineEdit* barTopEdit() const { return m_barTop; }
    QLineEdit* labelHeightEdit() const { return m_labelHeight; }
    const InfoControls& info(int line) const { return m_info.at(line); }
    LabelPreview* preview() const { return m_preview; }
    QPushButton* okButton() const { return m_ok; }

    // "&OK": every field checked first; a field that is not a number is
    // named, its page opened and nothing is written.
    void accept() override;

private:
    DesignTexts texts() const;
    void showDesign(const LabelDesign& design);
    void updatePreview();
    QLineEdit* fieldEdit(const DesignField& field) const;

    Session& m_session;
    OwnOrGivenPrompter m_prompter;
    QTabWidget* m_pages = nullptr;
    QComboBox* m_barAlign = nullptr;
    QLineEdit* m_barHeight = nullptr;
    QLineEdit* m_barTop = nullptr;
    QLineEdit* m_labelHeight = nullptr;
    std::array<InfoControls, 4> m_info;
    LabelPreview* m_preview = nullptr;
    QPushButton* m_ok = nullptr;
};

// "Print Consecutive Barcode": labels from "Start" to "End:".
class ConsecutiveLabelsWindow : public QDialog {
    Q_OBJECT
public:
    ConsecutiveLabelsWindow(Session& session, QWidget* parent = nullptr, Prompter* prompter = nullptr);

    void setOutput(LabelOutput output) { m_output = std::move(output); }

    QLineEdit* startEdit() const { return m_start; }
    QLineEdit* endEdit() const { return m_end; }
    QCheckBox* onlyInStoreBox() const { return m_onlyInStore; }
    QPushButton* printButton() const { return m_print; }

    // "&Print...": the labels of the run go out; the window stays open.
    void print();

private:
    Session& m_session;
    OwnOrGivenPrompter m_prompter;
    LabelOutput m_output;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QCheckBox* m_onlyInStore = nullptr;
    QPushButton* m_print = nullptr;
};

inline const QString kItemNotInInventory = QStringLiteral("Item not in inventory!");
inline const QString kItemAlreadyAdded = QStringLiteral("Item has already been added");
inline const QString kNoItemsAdded = QStringLiteral("No rental items have been added!");

} // namespace rk::labels
