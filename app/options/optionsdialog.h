#pragma once
// The options dialog: a thin view over OptionsForm; OK hands the form to
// OptionsEditor, which checks and saves it.

#include "options/options.h"
#include "session/commands.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;

namespace rk::app {

using rk::options::OptionsEditor;
using rk::options::OptionsForm;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(rk::Session& session, rk::Prompter& prompter, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    // Named controls, for tests and for the device features that add
    // their test buttons' behaviour.
    QLineEdit* tax1Edit() const { return m_tax1; }
    QLineEdit* storeNameEdit() const { return m_storeName; }
    QLineEdit* address1Edit() const { return m_address1; }
    QLineEdit* tax2Edit() const { return m_tax2; }
    QLineEdit* feedLinesEdit() const { return m_feedLines; }
    QCheckBox* closedBox(int weekday) const { return m_closed[weekday - 1]; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* testReceiptButton() const { return m_testReceipt; }
    QPushButton* testPoleButton() const { return m_testPole; }
    QPushButton* testDrawerButton() const { return m_testDrawer; }
    // The device path boxes of the pole and drawer pages.
    QComboBox* polDeviceBox() const { return m_polDevice; }
    QComboBox* drwDeviceBox() const { return m_drwDevice; }
    QSpinBox* polPortBox() const { return m_polPort; }
    QSpinBox* drwPortBox() const { return m_drwPort; }
    QComboBox* polParityBox() const { return m_polParity; }
    QComboBox* polStopBox() const { return m_polStop; }
    // The mail server of the "&Email Setup" page.
    QLineEdit* mailServerEdit() const { return m_mailServer; }
    QSpinBox* mailPortBox() const { return m_mailPort; }
    QLineEdit* mailUserEdit() const { return m_mailUser; }
    QLineEdit* mailPasswordEdit() const { return m_mailPassword; }

    void accept() override;

private:
    void fill(const OptionsForm& f);
    void collect(OptionsForm& f) const;
    void testReceipt();
    void testPole();
    void testDrawer();
    // Shows the device path of the port number in `box`; remembers a path
    // typed for it.
    void showDevicePath(QSpinBox* number, QComboBox* box);
    void takeDevicePath(QSpinBox* number, QComboBox* box);

    rk::Session& m_session;
    rk::Prompter& m_prompter;
    OptionsForm m_form;
    QTabWidget* m_tabs;
    QPushButton* m_ok;
    // Store information.
    QLineEdit *m_storeName, *m_address1, *m_address2, *m_cityState, *m_zip, *m_tel;
    // Closing days (indexed by weekday - 1).
    std::array<QCheckBox*, 7> m_closed{};
    QComboBox *m_startOn, *m_returnBy;
    // General.
    QLineEdit *m_tax1, *m_tax2, *m_tax1Label, *m_tax2Label;
    QCheckBox* m_alwaysDefault;
    // Receipt printer.
    QRadioButton *m_tillPaper, *m_otherPaper;
    QCheckBox* m_printReceipts;
    QSpinBox* m_copies;
    QComboBox* m_printer;
    QLineEdit* m_footer;
    QPushButton* m_testReceipt;
    // Pole display.
    QRadioButton *m_polParallel, *m_polSerial, *m_polDefaultType, *m_pol2x20;
    QSpinBox* m_polPort;
    QComboBox *m_polBaud, *m_polData, *m_polStop, *m_polParity;
    QCheckBox* m_polConnected;
    QLineEdit *m_welcome1, *m_welcome2, *m_idle1, *m_idle2, *m_testMessage;
    QComboBox* m_polDevice;
    QPushButton* m_testPole;
    // Cash drawer.
    QRadioButton *m_drwParallel, *m_drwSerial;
    QSpinBox* m_drwPort;
    QComboBox *m_drwBaud, *m_drwData, *m_drwStop, *m_drwParity, *m_controlString;
    QCheckBox *m_drwChecks, *m_drwCard, *m_drwConnected;
    QComboBox* m_drwDevice;
    QPushButton* m_testDrawer;
    // Device paths by serial port number, as edited (both pages share it).
    QMap<int, QString> m_serialPorts;
    // E-mail.
    QLineEdit *m_mailStoreName, *m_mailAddress;
    QLineEdit *m_mailServer, *m_mailUser, *m_mailPassword;
    QSpinBox* m_mailPort;
    // Return times (indexed by weekday - 1).
    std::array<QTimeEdit*, 7> m_returnBefore{};
    // Values without a visible control.
    QLineEdit* m_feedLines;
};

// File "&Options...".
void registerOptionsCommand(rk::CommandRegistry& registry);

} // namespace rk::app
