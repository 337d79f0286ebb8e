#include "widgets/application.h"
#include "db/error.h"
#include "widgets/widgetprompter.h"

#include <exception>

namespace rk {

namespace {

Application::ErrorSink& sink()
{
    static Application::ErrorSink s;
    return s;
}

bool g_showing = false;

} // namespace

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
