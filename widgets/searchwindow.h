#pragma once
// The frame every search window shares: a "Field" box and a "Search" edit
// with "Refresh" and "Filter" beside them, the grid of rows below, then
// "Ok" and "Cancel". The windows keep their own model, columns and size.
// The arrow and page keys in the search box move through the grid's rows,
// and Enter chooses the row ("Ok" is the default button).

#include <QStringList>
#include <functional>

class QAbstractItemModel;
class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QString;
class QTableView;

namespace rk {

struct SearchWindowFrame {
    QComboBox* field = nullptr;
    QLineEdit* search = nullptr;
    QPushButton* refresh = nullptr;
    QPushButton* filter = nullptr;
    QTableView* grid = nullptr;
    QPushButton* ok = nullptr; // the default button
    QPushButton* cancel = nullptr;

    // Creates the parts on `dialog` and lays them out. The field box lists
    // `fields` with `currentField` chosen; the edit takes up to `maxLength`
    // characters; the grid shows `model` by whole rows, one at a time, read
    // only, without row numbers.
    static SearchWindowFrame build(QDialog* dialog, const QStringList& fields, int currentField, int maxLength,
                                   QAbstractItemModel* model);

    // Typing and choosing another field call `search` with the edit's text,
    // "Refresh" calls `refresh`, "Ok" and a double click on the grid call
    // `choose`, "Cancel" rejects `dialog`.
    void wire(QDialog* dialog, std::function<void(const QString&)> search, std::function<void()> refresh,
              std::function<void()> choose) const;

    // Selects the grid's first row when it has one.
    void selectFirstRow() const;
    // The grid's current row, or its first when none is current; -1 when
    // the grid is empty.
    int currentRow() const;
};

} // namespace rk
