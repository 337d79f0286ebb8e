#pragma once
// Small edit boxes the record windows share, each kept within the length of
// the column it fills.

#include <QString>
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

// A box that only shows a value: read only, passed over by Tab, and shaded
// like the window, so that it does not look like a box to type in.
QLineEdit* shownOnlyBox(QWidget* parent, const QString& text = QString());
void makeShownOnly(QLineEdit* box);

// Keeps a multi-line box within `maxLength` characters: what is typed or
// pasted beyond it is cut off.
void limitLength(QPlainTextEdit* edit, int maxLength);

} // namespace rk
