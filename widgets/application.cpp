#include "widgets/application.h"
#include "db/error.h"
#include "widgets/widgetprompter.h"

#include <QDialog>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <exception>

namespace rk {

namespace {

Application::ErrorSink& sink()
{
    static Application::ErrorSink s;
    return s;
}

bool g_showing = false;

// A dialog about to show is widened to its caption when it is narrower.
void fitCaption(QObject* receiver)
{
    auto* dialog = qobject_cast<QDialog*>(receiver);
    if (!dialog || !dialog->isWindow())
        return;
    const int needed = Application::captionWidth(dialog, dialog->windowTitle());
    if (dialog->width() < needed && dialog->maximumWidth() >= needed)
        dialog->resize(needed, dialog->height());
}

// The window that should have the keyboard once `closed` is gone: the
// modal window on top, else the window it came from, else the main window.
QWidget* windowAfter(const QPointer<QWidget>& cameFrom)
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (cameFrom && cameFrom->isVisible())
        return cameFrom;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

// A window manager does not always give the keyboard back when a window
// closes: the next key or scan would go nowhere until a click. Once the
// closing has settled (and again a little later, after the window
// manager had its say), a program without an active window activates the
// window it should return to.
void handKeyboardBack(QObject* receiver)
{
    auto* closed = qobject_cast<QWidget*>(receiver);
    if (!closed || !closed->isWindow() || closed->windowType() == Qt::Popup ||
        closed->windowType() == Qt::ToolTip || closed->windowType() == Qt::SplashScreen ||
        closed->testAttribute(Qt::WA_DontShowOnScreen))
        return;
    QPointer<QWidget> cameFrom = closed->parentWidget() ? closed->parentWidget()->window() : nullptr;
    auto settle = [cameFrom] {
        const QWidget* active = QApplication::activeWindow();
        if (active && active->isVisible())
            return;
        if (QWidget* target = windowAfter(cameFrom)) {
            target->raise();
            target->activateWindow();
        }
    };
    QTimer::singleShot(0, qApp, settle);
    QTimer::singleShot(250, qApp, settle);
}

} // namespace

int Application::captionWidth(const QWidget* window, const QString& caption)
{
    QFont bold = window->font();
    bold.setBold(true);
    const QFontMetrics m(bold);
    // The window icon and three title-bar buttons, a little more than a
    // line's height each, and the bar's margins.
    return m.horizontalAdvance(caption.trimmed()) + 4 * (m.height() + 10) + 24;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

void Application::setErrorSink(ErrorSink s) { sink() = std::move(s); }

void Application::showError(const QString& text, const QString& detail)
{
    qWarning("Error: %s%s%s", qPrintable(text), detail.isEmpty() ? "" : " - ", qPrintable(detail));
    if (sink()) {
        sink()(text, detail);
        return;
    }
    if (g_showing) // an error while its box is up: logged only
        return;
    g_showing = true;
    WidgetPrompter prompter(QApplication::activeWindow());
    reportError(prompter, text, detail);
    g_showing = false;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::Show)
        fitCaption(receiver);
    else if (event->type() == QEvent::Hide && !event->spontaneous()) // closed, not minimised
        handKeyboardBack(receiver);
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::Error& e) {
        showError(e.message(), e.detail());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    return false;
}

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Shown now: the work that follows keeps the event loop from drawing it.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace rk
