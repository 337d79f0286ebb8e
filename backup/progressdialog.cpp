/*
 * Shows an application-modal progress window for backup and restore, with a percent label, a bar
 * and a Cancel button. start resets the window and shows it. step updates the label and bar and
 * processes pending events, so the window repaints and a Cancel click is handled inside the
 * caller's long loop. step's return value tells the caller whether to go on. Cancel routes to
 * reject, which sets the flag that step then reports.
 */
#include "backup/progressdialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace rk::backup {

ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    m_percent = new QLabel(QStringLiteral("0"), this);
    m_percent->setObjectName(QStringLiteral("percent"));
    auto* completed = new QLabel(tr("% completed"), this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(320);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressDialog::reject);

    auto* line = new QHBoxLayout;
    line->setSpacing(1);
    line->addStretch();
    line->addWidget(m_percent);
    line->addWidget(completed);
    line->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    // Application-modal, so the rest of the program takes no input while the work runs.
    setWindowModality(Qt::ApplicationModal);
}

void ProgressDialog::start(const QString& caption)
{
    m_cancelled = false;
    m_bar->setValue(0);
    m_percent->setText(QStringLiteral("0"));
    setWindowTitle(caption);
    show();
    m_cancel->setFocus();
    // Lets the window appear before the caller's work starts blocking the event loop.
    QApplication::processEvents();
}

bool ProgressDialog::step(int percent)
{
    m_bar->setValue(percent);
    m_percent->setText(QString::number(percent));
    QApplication::processEvents();
    // At 100% the window hides itself; after a cancel, reject has already closed it.
    if (percent >= 100 && !m_cancelled)
        hide();
    return !m_cancelled;
}

// Both the Cancel button and Esc arrive here, so either one stops the work at the next step.
void ProgressDialog::reject()
{
    // "Cancel" stops the work; the window closes with it.
    m_cancelled = true;
    QDialog::reject();
}

} // namespace rk::backup
