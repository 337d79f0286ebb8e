/*
 * Builds the small edit boxes of the record windows, each capped at a maximum length. Read-only
 * boxes are shaded like the window. A multi-line box is trimmed after each change, since it has no
 * length cap of its own.
 */
#include "widgets/editboxes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace rk {

QLineEdit* lineEdit(QWidget* parent, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    return e;
}

QComboBox* editableList(QWidget* parent, const QStringList& entries, int maxLength)
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    // NoInsert keeps what is typed out of the list entries.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(entries);
    c->lineEdit()->setMaxLength(maxLength);
    return c;
}

QLineEdit* shownOnlyBox(QWidget* parent, const QString& text)
{
    auto* e = new QLineEdit(text, parent);
    makeShownOnly(e);
    return e;
}

void makeShownOnly(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette p = box->palette();
    // The box's base is painted in the window colour, so it does not look editable.
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    box->setPalette(p);
}

void limitLength(QPlainTextEdit* edit, int maxLength)
{
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxLength] {
        const QString text = edit->toPlainText();
        if (text.size() > maxLength) {
            // Setting the text fires textChanged again, but the text is now within maxLength, so
            // the handler stops there.
            edit->setPlainText(text.left(maxLength));
            edit->moveCursor(QTextCursor::End);
        }
    });
}

} // namespace rk
