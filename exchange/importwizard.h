/*
 * Declares the import wizard dialog. Public accessors expose its buttons, edits and grids,
 * replaceable choosers stand in for the file dialog and the categories window, and mapField sets a
 * mapping choice, so the wizard can be driven and inspected without clicks, while page building
 * and navigation stay private. The widget pointers stay null until the constructor builds the
 * pages, and the Qt parent tree owns them after that.
 */
#pragma once
// "Import Data Wizard": instructions, the file, the import details with the
// rental-category panel, the preview with the field mapping, then Finish.

#include "exchange/importer.h"
#include "session/session.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QWidget;

namespace rk {
class Prompter;
class OwnOrGivenPrompter;
}

namespace rk::exchange {

class ImportWizard : public QDialog {
    Q_OBJECT
public:
    // The order must match the order of the stacked pages, because back and next move by one
    // index.
    enum Page { Instructions, FileName, Details, TableInformation };

    // The prompter may be null.
    ImportWizard(Session& session, QWidget* parent = nullptr, Prompter* prompter = nullptr);
    // Defined in the source file because the unique_ptr member's class is only forward-declared
    // here.
    ~ImportWizard() override;

    // The file and category choosers (a file dialog, the categories
    // window), replaceable so the wizard can be driven without them.
    void setFileChooser(std::function<QString()> f) { m_chooseFile = std::move(f); }
    void setCategoryChooser(std::function<std::optional<int>()> f) { m_chooseCategory = std::move(f); }

    // The index of the current stacked page, comparable to Page.
    int page() const;
    QPushButton* backButton() const { return m_back; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* finishButton() const { return m_finish; }
    QPushButton* browseButton() const { return m_browse; }
    QPushButton* selectCategoryButton() const { return m_selectCategory; }
    QLineEdit* fileNameEdit() const { return m_fileName; }
    QLineEdit* separatorEdit() const { return m_separator; }
    QLineEdit* fieldCountEdit() const { return m_fieldCount; }
    QLineEdit* dateFormatEdit() const { return m_dateFormat; }
    QLineEdit* categoryEdit() const { return m_categoryName; }
    QCheckBox* secondRowBox() const { return m_secondRow; }
    QCheckBox* generateIdsBox() const { return m_generateIds; }
    QCheckBox* updateExistingBox() const { return m_updateExisting; }
    QRadioButton* typeButton(DataType type) const;
    QWidget* categoryPanel() const { return m_categoryPanel; }
    QTableWidget* previewGrid() const { return m_preview; }
    QTableWidget* mappingGrid() const { return m_mapping; }
    // Chooses the table column of file field `field` (from 0) in the mapping.
    void mapField(int field, const QString& column);

private:
    QWidget* instructionsPage();
    QWidget* fileNamePage();
    QWidget* detailsPage();
    QWidget* tablePage();
    void showPage(int page);
    void back();
    void next();
    void finish();
    void browse();
    void selectCategory();
    DataType dataType() const;
    bool loadPreview();
    void rebuildMapping();
    void mappingChanged();

    Session& m_session;
    std::unique_ptr<OwnOrGivenPrompter> m_prompter;
    std::function<QString()> m_chooseFile;
    std::function<std::optional<int>()> m_chooseCategory;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_selectCategory = nullptr;
    QLineEdit* m_fileName = nullptr;
    QLineEdit* m_separator = nullptr;
    QLineEdit* m_fieldCount = nullptr;
    QLineEdit* m_dateFormat = nullptr;
    QLineEdit* m_categoryName = nullptr;
    QCheckBox* m_secondRow = nullptr;
    QCheckBox* m_generateIds = nullptr;
    QCheckBox* m_updateExisting = nullptr;
    // Set only by a click on the ID box, and it stops mappingChanged from changing that box.
    bool m_generateIdsTouched = false;
    // Indexed by DataType value.
    QRadioButton* m_types[3] = {};
    QWidget* m_categoryPanel = nullptr;
    QTableWidget* m_preview = nullptr;
    QTableWidget* m_mapping = nullptr;
    // Empty until selectCategory finds the chosen category's row.
    std::optional<int> m_categoryId;
    // Every record read when leaving Details, which finish imports.
    QList<CsvRecord> m_records;
    // Filled in by checkImportDetails and used as the expected number of fields per record.
    int m_fields = 0;
    // Empty until the first rebuild, so the first pass through Details always builds the mapping
    // grid.
    std::optional<DataType> m_mappedType;
    int m_mappedFields = 0;
};

} // namespace rk::exchange
