#pragma once
#include "app/startup/startup.h"

#include <QDialog>

class QRadioButton;

namespace rk::app {

// Asks at every start which store to open. Closing it any way but "&OK"
// with the demonstration store checked opens the store's own database.
class StoreChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit StoreChoiceDialog(QWidget* parent = nullptr);
    StoreChoice choice() const;
    QRadioButton* demoButton() const { return m_demo; }

private:
    QRadioButton* m_data;
    QRadioButton* m_demo;
};

} // namespace rk::app
