#include "app/mainwindow/storechoicedialog.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rk::app {

StoreChoiceDialog::StoreChoiceDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString(QChar(u' '))); // no caption of its own
    auto* layout = new QVBoxLayout(this);
    m_data = new QRadioButton(tr("Load the database for your new store."), this);
    m_demo = new QRadioButton(tr("Load Demonstration Store Database"), this);
    m_data->setChecked(true);
    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(m_data);
    layout->addWidget(m_demo);
    layout->addSpacing(8);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

StoreChoice StoreChoiceDialog::choice() const
{
    return result() == QDialog::Accepted && m_demo->isChecked() ? StoreChoice::Demo : StoreChoice::Data;
}

} // namespace rk::app
