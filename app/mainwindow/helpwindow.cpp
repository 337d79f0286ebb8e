/*
 * Shows the shipped HTML help pages in a modal dialog built around a QTextBrowser. showHelp first
 * checks that the contents page exists; when it does not, it logs a warning and tells the user the
 * folder where the pages were looked for.
 */
#include "app/mainwindow/helpwindow.h"
#include "app/startup/paths.h"
#include "common/prompter.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace rk::app {

HelpWindow::HelpWindow(const QString& page, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Reel Keeper Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    // Searching the page's own folder lets relative links and images between the pages resolve
    // there; external links go to the desktop instead.
    m_browser->setSearchPaths({QFileInfo(page).absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(page));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addWidget(buttons);
    resize(760, 560);
    m_browser->setFocus();
}

void showHelp(QWidget* parent, rk::Prompter& prompter)
{
    const QString page = helpContentsPath();
    // An unset path and a missing file get the same log line and the same message.
    if (page.isEmpty() || !QFileInfo::exists(page)) {
        qWarning("Help pages missing: %s", qPrintable(page));
        prompter.message(kCaptionError,
                         QStringLiteral("The help pages were not found where the program keeps them (%1).")
                             .arg(QDir::toNativeSeparators(QFileInfo(page).absolutePath())),
                         rk::Icon::Warning);
        return;
    }
    qInfo("Help opened: %s", qPrintable(page));
    HelpWindow window(page, parent);
    window.exec();
}

} // namespace rk::app
