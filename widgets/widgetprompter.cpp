/*
 * Shows the Prompter's messages and questions as modal QMessageBoxes and maps the program's Icon
 * and Answer values onto Qt's. The boxes are parented on the window in `m_parent`. Because it is a
 * QPointer, a window that has been destroyed reads as null, and the box then opens without a
 * parent.
 */
#include "widgets/widgetprompter.h"

#include <QMessageBox>

namespace rk {

namespace {

// A plain message, without a caption of its own, carries the program's
// title (Qt would show its technical name "reelkeeper").
QString boxCaption(const QString& caption)
{
    return caption.isEmpty() ? kProgramTitle : caption;
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::None: break;
    }
    // Icon::None, and any value outside the cases above, show no icon.
    return QMessageBox::NoIcon;
}

} // namespace

void WidgetPrompter::message(const QString& caption, const QString& text, Icon icon)
{
    QMessageBox box(boxIcon(icon), boxCaption(caption), text, QMessageBox::Ok, m_parent);
    box.exec();
}

void WidgetPrompter::detailedMessage(const QString& caption, const QString& text, const QString& detail, Icon icon)
{
    QMessageBox box(boxIcon(icon), boxCaption(caption), text, QMessageBox::Ok, m_parent);
    box.setInformativeText(detail);
    box.exec();
}

Answer WidgetPrompter::ask(const QString& caption, const QString& text, Icon icon, Answers buttons)
{
    // This starts empty. Only the four button flags add buttons; NoByDefault only changes the
    // default.
    QMessageBox::StandardButtons std;
    if (buttons.testFlag(Answer::Ok)) std |= QMessageBox::Ok;
    if (buttons.testFlag(Answer::Cancel)) std |= QMessageBox::Cancel;
    if (buttons.testFlag(Answer::Yes)) std |= QMessageBox::Yes;
    if (buttons.testFlag(Answer::No)) std |= QMessageBox::No;
    QMessageBox box(boxIcon(icon), boxCaption(caption), text, std, m_parent);
    // No becomes the default only when it is offered. Otherwise Qt picks the default button.
    if (buttons.testFlag(Answer::NoByDefault) && buttons.testFlag(Answer::No))
        box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any other result, Cancel included, gives Cancel when that button was offered, and otherwise
    // No.
    default: return buttons.testFlag(Answer::Cancel) ? Answer::Cancel : Answer::No;
    }
}

} // namespace rk
