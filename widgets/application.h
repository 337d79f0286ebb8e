#pragma once
// The application object, with the one default error handling: an error
// that escapes a window's event handler (a database failure in a button's
// slot, say) is shown in the application's error box and the window stays
// usable. Qt cannot carry an exception through its event loop, so it is
// caught here, in QApplication::notify, for every event.
//
// Every dialog also opens at least as wide as its caption needs: a small
// dialog with a long caption would otherwise show it cut short in its
// title bar.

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

    // The width a window needs to show `caption` whole in its title bar
    // (the caption in bold and room for the title bar's icon and buttons).
    static int captionWidth(const QWidget* window, const QString& caption);
};

// The busy cursor while an object of this lives: for work of the GUI
// thread that may take more than half a second (building or opening a
// store, reading a report). No question may be asked while it lives.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace rk
