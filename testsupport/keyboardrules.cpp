/*
 * Finds keyboard faults in a window as it stands. controls() picks the shown widgets that are
 * controls of their own. keyboardFaults gathers the Alt keys of buttons, buddied labels, group
 * boxes and tabs, then checks that each enabled button or box is reached by Tab, an Alt key or the
 * arrows, then, optionally, where the focus stands. menuFaults walks a menu bar and its submenus
 * the same way. tabStops follows the focus chain once round, and describe() names controls in each
 * fault line.
 */
#include "testsupport/keyboardrules.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>

namespace rk::test {

namespace {

// Controls made of inner widgets (a combo box's edit, a list's scroll bars):
// the inner ones are not controls of their own.
bool compound(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QCalendarWidget*>(w);
}

// The control `w` belongs to (itself, or the compound control holding it).
QWidget* control(QWidget* w, const QWidget* window)
{
    QWidget* outer = w;
    // Walks up to, but not including, the window and keeps the outermost compound ancestor. A line
    // edit in a combo box inside an item view therefore resolves to the view. A null widget
    // returns null.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p && p != window; p = p->parentWidget())
        if (compound(p))
            outer = p;
    return outer;
}

// A widget is inner when any compound ancestor below the window holds it.
bool isInner(QWidget* w, const QWidget* window) { return control(w, window) != w; }

// A box the clerk types or chooses in.
bool typingBox(const QWidget* w)
{
    // Read-only edits and spin boxes are not typing boxes; any combo box counts, editable or not.
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QTextEdit*>(w))
        return !e->isReadOnly();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return !s->isReadOnly();
    return qobject_cast<const QComboBox*>(w) != nullptr;
}

bool list(const QWidget* w) { return qobject_cast<const QAbstractItemView*>(w) != nullptr; }

// An exclusive radio button is reached with the arrows from the checked one
// of its group, which alone takes Tab.
bool reachedByArrows(const QWidget* w)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    // Only checkable, auto-exclusive buttons with a parent qualify. The result is true when any
    // auto-exclusive sibling takes Tab, the button itself included, since the arrows lead on from
    // that one.
    if (!b || !b->isCheckable() || !b->autoExclusive() || !b->parentWidget())
        return false;
    for (const QAbstractButton* other : b->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (other->autoExclusive() && (other->focusPolicy() & Qt::TabFocus))
            return true;
    return false;
}

// Excludes widgets of nested top-level windows. isVisibleTo judges visibility relative to the
// window, so this works before the window is shown.
bool shown(const QWidget* w, const QWidget* window) { return w->window() == window && w->isVisibleTo(window); }

bool usable(const QWidget* w, const QWidget* window) { return shown(w, window) && w->isEnabled(); }

// The controls shown in the window, enabled or not (a disabled button
// keeps its Alt key for when it is enabled).
QList<QWidget*> controls(QWidget* window)
{
    // Enabled state is not checked here; disabled controls still count for shared keys.
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (shown(w, window) && !isInner(w, window))
            out.append(w);
    return out;
}

} // namespace

QString describe(const QWidget* w)
{
    // Null stands for no focused widget in the focus fault message.
    if (!w)
        return QStringLiteral("(nothing)");
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (const auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    // Widgets without text fall back to their object name, for example "QLineEdit 'searchBox'".
    if (text.isEmpty())
        text = w->objectName();
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(w->metaObject()->className()), text);
}

QList<QWidget*> tabStops(QWidget* window)
{
    QList<QWidget*> stops;
    QWidget* start = window->focusWidget() ? window->focusWidget() : window;
    QWidget* w = start;
    // The guard ends the walk after 2000 steps if the chain never comes back to the start.
    for (int guard = 0; guard < 2000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == start)
            break;
        // A widget with a focus proxy is skipped because the proxy takes the focus instead.
        if (usable(w, window) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            stops.append(w);
    }
    // The focus widget goes first, without the usable and Tab checks applied to the others.
    if (start != window)
        stops.prepend(start);
    return stops;
}

QStringList keyboardFaults(QWidget* window, bool focusRule)
{
    QStringList faults;
    const QList<QWidget*> all = controls(window);

    // One Alt key, one control.
    QMap<QKeySequence, QStringList> byKey;
    QList<QWidget*> reachedByKey;
    for (QWidget* w : all) {
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            // mnemonic() turns the '&' letter of the text into an Alt key, or gives an empty
            // sequence when there is none.
            const QKeySequence k = QKeySequence::mnemonic(b->text());
            if (!k.isEmpty()) {
                byKey[k].append(describe(w));
                reachedByKey.append(w);
            }
        } else if (const auto* l = qobject_cast<const QLabel*>(w); l && l->buddy()) {
            const QKeySequence k = QKeySequence::mnemonic(l->text());
            if (!k.isEmpty()) {
                byKey[k].append(describe(w));
                reachedByKey.append(l->buddy());
            }
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            const QKeySequence k = QKeySequence::mnemonic(g->title());
            if (!k.isEmpty())
                byKey[k].append(describe(w));
        } else if (const auto* bar = qobject_cast<const QTabBar*>(w)) {
            // Hidden tabs are skipped; each visible tab is named by its own text.
            for (int i = 0; i < bar->count(); ++i) {
                const QKeySequence k = QKeySequence::mnemonic(bar->tabText(i));
                if (bar->isTabVisible(i) && !k.isEmpty())
                    byKey[k].append(QStringLiteral("tab '%1'").arg(bar->tabText(i)));
            }
        }
    }
    // Any key held by two or more entries becomes one fault, for example "Alt+S is shared by
    // QPushButton 'Save', QLabel 'Search'".
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1)
            faults.append(QStringLiteral("%1 is shared by %2").arg(it.key().toString(), it.value().join(QStringLiteral(", "))));

    // Every button and box can be reached: by Tab or by its Alt key.
    for (QWidget* w : all) {
        // Disabled controls skip the reach check, though they still count for shared keys.
        if (!w->isEnabled())
            continue;
        const bool button = qobject_cast<QAbstractButton*>(w) != nullptr;
        if (!button && !typingBox(w))
            continue;
        // A control is a fault only when it fails all three ways in: Tab, an Alt key and the
        // arrows.
        if (!(w->focusPolicy() & Qt::TabFocus) && !reachedByKey.contains(w) && !reachedByArrows(w))
            faults.append(QStringLiteral("%1 is reached neither by Tab nor by an Alt key").arg(describe(w)));
    }

    // The cursor stands where the work is: in a box or a list, when there is one.
    if (!focusRule)
        return faults;
    // Only an enabled box or list that takes Tab makes the focus rule apply.
    bool hasBox = false;
    for (QWidget* w : all)
        if ((typingBox(w) || list(w)) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            hasBox = true;
    // In the active window the application's focus widget is the real cursor; otherwise the
    // window's focus widget is the one that gets focus on activation.
    QWidget* focus = window->isActiveWindow() ? QApplication::focusWidget() : window->focusWidget();
    // Focus in another window counts as no focus here.
    if (focus && focus->window() != window)
        focus = nullptr;
    // Maps an inner widget, such as a combo box's edit, to its control before testing its kind.
    QWidget* focused = focus ? control(focus, window) : nullptr;
    // With no focused widget, the message names "(nothing)".
    if (hasBox && !(focused && (typingBox(focused) || list(focused))))
        faults.append(QStringLiteral("the window opens with the focus on %1, not in a box").arg(describe(focused)));
    return faults;
}

namespace {

void menuFaults(const QString& where, const QList<QAction*>& actions, QStringList& faults)
{
    QMap<QKeySequence, QStringList> byKey;
    for (QAction* a : actions) {
        // Invisible actions and separators are skipped, and their submenus are not walked either.
        if (!a->isVisible() || a->isSeparator())
            continue;
        const QKeySequence k = QKeySequence::mnemonic(a->text());
        if (!k.isEmpty())
            byKey[k].append(a->text());
        // Each submenu is checked on its own, with a path such as "menu bar > &File"; letters are
        // compared only within one level.
        if (QMenu* sub = a->menu())
            menuFaults(where + QStringLiteral(" > ") + a->text(), sub->actions(), faults);
    }
    // Removing "Alt+" leaves only the letter in the message.
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1)
            faults.append(QStringLiteral("%1: the letter %2 is shared by '%3'")
                              .arg(where, it.key().toString().remove(QStringLiteral("Alt+")),
                                   it.value().join(QStringLiteral("', '"))));
}

} // namespace

QStringList menuKeyFaults(QWidget* menuBar)
{
    QStringList faults;
    // A widget that is not a menu bar yields no faults.
    if (auto* bar = qobject_cast<QMenuBar*>(menuBar))
        menuFaults(QStringLiteral("menu bar"), bar->actions(), faults);
    return faults;
}

} // namespace rk::test
