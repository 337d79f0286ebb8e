#pragma once
// What a clerk working by keyboard alone meets in a window, checked on the
// window as it stands (its visible widgets):
// - two controls that answer to the same Alt key (buttons, check boxes,
//   labels with a buddy, tabs; a disabled button counts, it keeps its key
//   for when it is enabled);
// - a button or box that neither Tab nor an Alt key can reach;
// - the cursor somewhere other than a box or list while the window has one.
// Each fault is one line of text naming the controls.

#include <QList>
#include <QStringList>

class QWidget;

namespace rk::test {

// `focusRule` false: the place of the cursor is not checked (a window
// whose page was switched under it).
QStringList keyboardFaults(QWidget* window, bool focusRule = true);

// The same for a menu bar: in the bar and in each of its menus, no two
// visible entries answer to one letter.
QStringList menuKeyFaults(QWidget* menuBar);

// The widgets Tab visits from the window's focus widget, in order, once
// round.
QList<QWidget*> tabStops(QWidget* window);

// A short name of a control for messages: its class and text or name.
QString describe(const QWidget* w);

} // namespace rk::test
