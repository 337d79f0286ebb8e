#include "widgets/application.h"
#include "db/error.h"
#include "widgets/widgetprompter.h"

#include <QDialog>
#include <QFontMetrics>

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
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::Error& e) {
        showError(e.message(), e.detail());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace rk
