#include "app/mainwindow/helpwindow.h"
#include "app/startup/paths.h"
#include "common/prompter.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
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
    if (page.isEmpty() || !QFileInfo::exists(page)) {
        prompter.message(kCaptionError,
                         QStringLiteral("The help pages were not found beside the program (%1/help).")
                             .arg(QCoreApplication::applicationDirPath()),
                         rk::Icon::Warning);
        return;
    }
    HelpWindow window(page, parent);
    window.exec();
}

} // namespace rk::app
