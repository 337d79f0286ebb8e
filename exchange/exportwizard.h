/*
 * Declares the export wizard dialog with its pages, buttons and lists. Its accessors expose the
 * widgets and the current page, and setFileChooser replaces the save window that Browse... opens.
 * Between steps it keeps the listed data type and the last accepted file name. next uses them to
 * avoid refilling the lists and to avoid asking again.
 */
#pragma once
// "Table Export Wizard": the file, the export details, the fields to write
// and their order, then Finish.

#include "exchange/exporter.h"
#include "session/session.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace rk {
class Prompter;
class OwnOrGivenPrompter;
}

namespace rk::exchange {

class ExportWizard : public QDialog {
    Q_OBJECT
public:
    // The values are also the indices of the pages in the stacked widget.
    enum Page { FileName, Details, TableInformation };

    ExportWizard(Session& session, QWidget* parent = nullptr, Prompter* prompter = nullptr);
    ~ExportWizard() override;

    // The function returns the chosen path, or an empty string when nothing was chosen.
    void setFileChooser(std::function<QString()> f) { m_chooseFile = std::move(f); }

    int page() const;
    QPushButton* backButton() const { return m_back; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* finishButton() const { return m_finish; }
    QPushButton* browseButton() const { return m_browse; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* addAllButton() const { return m_addAll; }
    QPushButton* removeAllButton() const { return m_removeAll; }
    QLineEdit* fileNameEdit() const { return m_fileName; }
    QLineEdit* delimiterEdit() const { return m_delimiter; }
    QLineEdit* separatorEdit() const { return m_separator; }
    // Indexes the radio buttons by the type's numeric value.
    QRadioButton* typeButton(DataType type) const;
    QListWidget* availableList() const { return m_available; }
    QListWidget* exportList() const { return m_export; }

private:
    void showPage(int page);
    void back();
    void next();
    void finish();
    void browse();
    bool takeTypedFileName();
    DataType dataType() const;
    void move(QListWidget* from, QListWidget* to, bool all);

    Session& m_session;
    // Every warning and question goes through this prompter.
    std::unique_ptr<OwnOrGivenPrompter> m_prompter;
    // Called by browse; when empty, browse changes nothing.
    std::function<QString()> m_chooseFile;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_addAll = nullptr;
    QPushButton* m_removeAll = nullptr;
    QLineEdit* m_fileName = nullptr;
    QString m_browsed; // the name Browse... chose (its window asked about replacing)
    QLineEdit* m_delimiter = nullptr;
    QLineEdit* m_separator = nullptr;
    // Indexed by DataType value: button i stands for DataType(i).
    QRadioButton* m_types[3] = {};
    QListWidget* m_available = nullptr;
    QListWidget* m_export = nullptr;
    // The type whose columns fill the lists. It is empty until the first Next from the details
    // page, which forces the first fill.
    std::optional<DataType> m_listedType;
};

} // namespace rk::exchange
