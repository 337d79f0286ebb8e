#pragma once
// The help pages in a window of the program's own (no desktop browser is
// needed): a text browser over the shipped HTML pages.

#include <QDialog>

class QTextBrowser;

namespace rk {
class Prompter;
}

namespace rk::app {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // Opens `page` (an HTML file); links between the pages stay in the window.
    explicit HelpWindow(const QString& page, QWidget* parent = nullptr);
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

// F1 / Help > Contents: the contents page, or a message saying where the
// pages were looked for when they are missing.
void showHelp(QWidget* parent, rk::Prompter& prompter);

} // namespace rk::app
