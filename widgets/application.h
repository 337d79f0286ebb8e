#pragma once
// The application object, with the one default error handling: an error
// that escapes a window's event handler (a database failure in a button's
// slot, say) is shown in the application's error box and the window stays
// usable. Qt cannot carry an exception through its event loop, so it is
// caught here, in QApplication::notify, for every event.

#include <QApplication>
#include <functional>

namespace rk {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Where escaped errors go: (text, detail). Default: the error box over
    // the active window. Tests record them instead.
    using ErrorSink = std::function<void(const QString& text, const QString& detail)>;
    static void setErrorSink(ErrorSink sink);
    // Shows an error the way notify() does (for code outside an event).
    static void showError(const QString& text, const QString& detail = {});
};

} // namespace rk
