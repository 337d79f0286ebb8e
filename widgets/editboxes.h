#pragma once
// Small edit boxes the record windows share, each kept within the length of
// the column it fills.

#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace rk {

// A line edit taking up to `maxLength` characters.
QLineEdit* lineEdit(QWidget* parent, int maxLength);

// An editable list offering `entries`; what is typed (up to `maxLength`
// characters) is not added to the list.
QComboBox* editableList(QWidget* parent, const QStringList& entries, int maxLength);

// Keeps a multi-line box within `maxLength` characters: what is typed or
// pasted beyond it is cut off.
void limitLength(QPlainTextEdit* edit, int maxLength);

} // namespace rk
