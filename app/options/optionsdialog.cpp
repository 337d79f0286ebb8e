/*
 * Builds the tabbed Options dialog: store information, closing days, general, receipt printer,
 * pole display, cash drawer, e-mail and return times. The constructor loads an OptionsForm through
 * OptionsEditor into m_form, and fill() copies it into the controls. collect() copies the controls
 * back into a copy of m_form. accept() hands that copy to OptionsEditor::accept and, when it is
 * refused, moves the cursor to the box at fault. The test buttons also work on collected copies,
 * so m_form changes only on a successful OK. m_serialPorts holds per-port-number device paths
 * shared by the pole and drawer pages, and showDevicePath and takeDevicePath keep it and both
 * device boxes in step.
 */
#include "app/options/optionsdialog.h"
#include "pos/devicetests.h"
#include "pos/serialline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace rk::app {

namespace {

// Makes a combo holding the given items. An editable combo also accepts typed text that is not in
// the list.
QComboBox* combo(QWidget* parent, const QStringList& items, bool editable = false)
{
    auto* c = new QComboBox(parent);
    c->addItems(items);
    c->setEditable(editable);
    return c;
}

// A stored text is kept even when the list lacks it. An exact match selects that item. Otherwise
// an editable combo shows the text as typed, and a fixed combo gets it appended and selected. An
// empty text that does not match leaves a fixed combo on its current item.
void setComboText(QComboBox* c, const QString& text)
{
    const int i = c->findText(text);
    if (i >= 0)
        c->setCurrentIndex(i);
    else if (c->isEditable())
        c->setEditText(text);
    else if (!text.isEmpty()) {
        c->addItem(text);
        c->setCurrentIndex(c->count() - 1);
    }
}

// A list whose entries stand for stored values; a stored value the list
// does not know is added as it is.
void addCodedItems(QComboBox* c, const QList<QPair<QString, QVariant>>& items)
{
    for (const auto& [text, value] : items)
        c->addItem(text, value);
}

// Selects the item whose data equals the value. An unknown value is appended under unknownText
// with that same data, so collect() reads it back unchanged.
void setComboData(QComboBox* c, const QVariant& value, const QString& unknownText)
{
    int i = c->findData(value);
    if (i < 0) {
        c->addItem(unknownText, value);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

// Short values (rates, counts, times) get boxes sized to them rather than
// stretching across the page.
template <typename W>
W* narrow(W* w, int chars = 12)
{
    // Width is the width of a '0' times chars, plus 40 pixels. Example: with a 7-pixel '0' and the
    // default 12 characters, the box is at most 124 pixels wide.
    w->setMaximumWidth(w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 40);
    return w;
}

// The baud and data-bit combos are not editable. A stored rate outside these lists is appended by
// setComboText and read back with toInt().
const QStringList kBauds = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
const QStringList kDataBits = {"5", "6", "7", "8"};
// Stored stop bits: 1 one, 2 two, anything else one and a half (kept as 0).
const QList<QPair<QString, QVariant>> kStopBits = {{"1", 1}, {"1.5", 0}, {"2", 2}};
// Stored parity: "N" none, anything else even.
const QList<QPair<QString, QVariant>> kParities = {{"None", "N"}, {"Even", "E"}};

} // namespace

OptionsDialog::OptionsDialog(rk::Session& session, rk::Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_session(session), m_prompter(prompter)
{
    setWindowTitle(tr("Options"));
    auto* layout = new QVBoxLayout(this);
    // Without scroll buttons, every tab title stays in view.
    m_tabs = new QTabWidget(this);
    // Every tab's title stays in view: the window widens to show them all.
    m_tabs->setUsesScrollButtons(false);
    layout->addWidget(m_tabs);

    // Store information.
    auto* store = new QWidget(m_tabs);
    auto* storeForm = new QFormLayout(store);
    m_storeName = new QLineEdit(store);
    m_address1 = new QLineEdit(store);
    m_address2 = new QLineEdit(store);
    m_cityState = new QLineEdit(store);
    m_zip = new QLineEdit(store);
    m_tel = new QLineEdit(store);
    // Each store information box holds at most 100 characters.
    for (QLineEdit* e : {m_storeName, m_address1, m_address2, m_cityState, m_zip, m_tel})
        e->setMaxLength(100);
    storeForm->addRow(tr("Store Name"), m_storeName);
    storeForm->addRow(tr("Address line 1"), m_address1);
    storeForm->addRow(tr("Address Line 2"), m_address2);
    storeForm->addRow(tr("City, State"), m_cityState);
    storeForm->addRow(tr("Zip"), narrow(m_zip, 16));
    storeForm->addRow(tr("Tel:"), narrow(m_tel, 24));
    m_tabs->addTab(store, tr("&Store Information"));

    // Closing days.
    auto* closing = new QWidget(m_tabs);
    auto* closingLayout = new QVBoxLayout(closing);
    closingLayout->addWidget(new QLabel(tr("Indicate the days on which your store is closed  if any."), closing));
    auto* days = new QGridLayout();
    // Names are indexed by weekday - 1 with Sunday as 1, the same indexing as m_closed,
    // m_returnBefore and ClosingDays.
    const char* const names[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const int order[7] = {2, 3, 4, 5, 6, 7, 1}; // Monday first, as a week reads
    // Boxes fill a grid of four rows per column: i % 4 gives the row and i / 4 the column. Monday
    // to Thursday go in column 0, and Friday to Sunday in rows 0 to 2 of column 1. Example: i = 6
    // is Sunday, placed at row 2, column 1, but still stored in m_closed[0].
    for (int i = 0; i < 7; ++i) {
        const int weekday = order[i];
        m_closed[weekday - 1] = new QCheckBox(tr(names[weekday - 1]), closing);
        days->addWidget(m_closed[weekday - 1], i % 4, i / 4);
    }
    days->setColumnStretch(2, 1); // the two columns of days stay side by side
    days->setHorizontalSpacing(32);
    closingLayout->addLayout(days);
    auto* weekend = new QGroupBox(tr("Weekend Rental Rates"), closing);
    auto* weekendForm = new QFormLayout(weekend);
    m_startOn = combo(weekend, {"Fri", "Sat"});
    m_returnBy = combo(weekend, {"Sat", "Sun", "Mon"});
    weekendForm->addRow(tr("Start on:"), narrow(m_startOn));
    weekendForm->addRow(tr("Return By "), narrow(m_returnBy));
    closingLayout->addWidget(weekend);
    closingLayout->addStretch(1);
    m_tabs->addTab(closing, tr("&Closing Days"));

    // General.
    auto* general = new QWidget(m_tabs);
    auto* generalForm = new QFormLayout(general);
    // The "0.00" texts are only starting values; fill() replaces them with the loaded tax texts.
    m_tax1 = new QLineEdit(QStringLiteral("0.00"), general);
    m_tax2 = new QLineEdit(QStringLiteral("0.00"), general);
    m_tax1Label = new QLineEdit(general);
    m_tax2Label = new QLineEdit(general);
    m_tax1Label->setMaxLength(10);
    m_tax2Label->setMaxLength(10);
    m_tax1->setAlignment(Qt::AlignRight);
    m_tax2->setAlignment(Qt::AlignRight);
    generalForm->addRow(tr("Tax 1(%)"), narrow(m_tax1));
    generalForm->addRow(tr("Tax 2 (%)"), narrow(m_tax2));
    generalForm->addRow(tr("Tax 1 Label"), narrow(m_tax1Label, 16));
    generalForm->addRow(tr("Tax 2 Label"), narrow(m_tax2Label, 16));
    m_alwaysDefault = new QCheckBox(tr("When renting  always use the default number of days without showing days form"), general);
    generalForm->addRow(m_alwaysDefault);
    m_tabs->addTab(general, tr("&General"));

    // Receipt printer.
    auto* receipt = new QWidget(m_tabs);
    auto* receiptForm = new QFormLayout(receipt);
    m_tillPaper = new QRadioButton(tr("Use Till Paper With POS Printer"), receipt);
    m_otherPaper = new QRadioButton(tr("Use other paper types with default printer"), receipt);
    m_printReceipts = new QCheckBox(tr("Print receipts"), receipt);
    m_copies = new QSpinBox(receipt);
    // Copies range from 1 to 5. QSpinBox clamps a loaded value outside that range to the nearer
    // end.
    m_copies->setRange(1, 5);
    m_printer = new QComboBox(receipt);
    m_footer = new QLineEdit(receipt);
    m_footer->setMaxLength(100);
    receiptForm->addRow(m_tillPaper);
    receiptForm->addRow(m_otherPaper);
    receiptForm->addRow(m_printReceipts);
    receiptForm->addRow(tr("Copies"), narrow(m_copies, 4));
    receiptForm->addRow(tr("Pri&nter"), m_printer); // Alt+P is the "&Pole Display" page
    receiptForm->addRow(tr("Footer Text"), m_footer);
    auto* testRow = new QHBoxLayout();
    m_testReceipt = new QPushButton(tr("&Test Pos Printer..."), receipt);
    testRow->addWidget(m_testReceipt);
    testRow->addStretch(1);
    receiptForm->addRow(testRow);
    m_tabs->addTab(receipt, tr("&Receipt Printer"));

    // Serial port controls shared by the pole display and the drawer.
    auto serialGroup = [&](QWidget* page, QComboBox*& baud, QComboBox*& dataBits, QComboBox*& stop, QComboBox*& parity) {
        auto* g = new QGroupBox(tr("Serial Port Parameters"), page);
        auto* f = new QFormLayout(g);
        baud = combo(g, kBauds);
        dataBits = combo(g, kDataBits);
        stop = new QComboBox(g);
        addCodedItems(stop, kStopBits);
        parity = new QComboBox(g);
        addCodedItems(parity, kParities);
        f->addRow(tr("Baud Rate"), narrow(baud));
        f->addRow(tr("Data Bits"), narrow(dataBits));
        f->addRow(tr("Stop Bits"), narrow(stop));
        f->addRow(tr("Parity"), narrow(parity));
        return g;
    };
    // The serial devices present, offered for the port number's path.
    QStringList devices;
    // The detected serial devices are read once, when the dialog opens. A device added later can
    // still be typed, because the device combos are editable.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices << info.systemLocation();
    // Port numbers run from 1 to 32. The device combo is editable and offers the detected paths;
    // its text is tied to the port number by showDevicePath and takeDevicePath.
    auto portRow = [&](QWidget* page, QRadioButton*& parallel, QRadioButton*& serial, QSpinBox*& number,
                       QComboBox*& device) {
        auto* g = new QGroupBox(tr("Port"), page);
        auto* v = new QVBoxLayout(g);
        auto* h = new QHBoxLayout();
        parallel = new QRadioButton(tr("Parallel Port"), g);
        serial = new QRadioButton(tr("Serial Port"), g);
        number = new QSpinBox(g);
        number->setRange(1, 32);
        h->addWidget(parallel);
        h->addWidget(serial);
        h->addWidget(new QLabel(tr("Port Number"), g));
        h->addWidget(narrow(number, 4));
        h->addStretch(1);
        v->addLayout(h);
        auto* d = new QHBoxLayout();
        device = combo(g, devices, true);
        device->setMinimumContentsLength(18);
        auto* deviceLabel = new QLabel(tr("De&vice"), g);
        deviceLabel->setBuddy(device);
        d->addWidget(deviceLabel);
        d->addWidget(device, 1);
        v->addLayout(d);
        return g;
    };

    // Pole display.
    auto* pole = new QWidget(m_tabs);
    auto* poleLayout = new QVBoxLayout(pole);
    poleLayout->addWidget(portRow(pole, m_polParallel, m_polSerial, m_polPort, m_polDevice));
    poleLayout->addWidget(serialGroup(pole, m_polBaud, m_polData, m_polStop, m_polParity));
    m_polConnected = new QCheckBox(tr("Pole Display Connected"), pole);
    poleLayout->addWidget(m_polConnected);
    auto* type = new QGroupBox(tr("Display Type"), pole);
    auto* typeRow = new QHBoxLayout(type);
    m_polDefaultType = new QRadioButton(tr("Default"), type);
    m_pol2x20 = new QRadioButton(tr("2 X 20 chars"), type);
    typeRow->addWidget(m_polDefaultType);
    typeRow->addWidget(m_pol2x20);
    typeRow->addStretch(1);
    poleLayout->addWidget(type);
    auto* texts = new QFormLayout();
    m_welcome1 = new QLineEdit(pole);
    m_welcome2 = new QLineEdit(pole);
    m_idle1 = new QLineEdit(pole);
    m_idle2 = new QLineEdit(pole);
    for (QLineEdit* e : {m_welcome1, m_welcome2, m_idle1, m_idle2})
        e->setMaxLength(20);
    // The test message is not part of the form; only the Test Pole Display button uses it.
    m_testMessage = new QLineEdit(tr("This is a test message!"), pole);
    // The display shows 20 characters a line.
    texts->addRow(tr("Welcome note line 1"), narrow(m_welcome1, 26));
    texts->addRow(tr("Welcome note line 2"), narrow(m_welcome2, 26));
    texts->addRow(tr("Idle text line 1"), narrow(m_idle1, 26));
    texts->addRow(tr("Idle text line 2"), narrow(m_idle2, 26));
    texts->addRow(tr("Test Message"), narrow(m_testMessage, 26));
    poleLayout->addLayout(texts);
    m_testPole = new QPushButton(tr("&Test Pole Display"), pole);
    poleLayout->addWidget(m_testPole, 0, Qt::AlignLeft);
    m_tabs->addTab(pole, tr("&Pole Display"));

    // Cash drawer.
    auto* drawer = new QWidget(m_tabs);
    auto* drawerLayout = new QVBoxLayout(drawer);
    drawerLayout->addWidget(portRow(drawer, m_drwParallel, m_drwSerial, m_drwPort, m_drwDevice));
    drawerLayout->addWidget(serialGroup(drawer, m_drwBaud, m_drwData, m_drwStop, m_drwParity));
    auto* openFor = new QGroupBox(tr("Open Cash Drawer For"), drawer);
    auto* openRow = new QHBoxLayout(openFor);
    m_drwChecks = new QCheckBox(tr("Checks"), openFor);
    m_drwCard = new QCheckBox(tr("Credit Card"), openFor);
    openRow->addWidget(m_drwChecks);
    openRow->addWidget(m_drwCard);
    openRow->addStretch(1);
    drawerLayout->addWidget(openFor);
    auto* control = new QFormLayout();
    // The control string is editable with two presets. Any other stored string shows as typed text
    // and is saved as shown.
    m_controlString = combo(drawer, {"07", "27+112+0+25+250"}, true);
    control->addRow(tr("Control String"), narrow(m_controlString, 20));
    drawerLayout->addLayout(control);
    m_drwConnected = new QCheckBox(tr("Drawer Connected"), drawer);
    drawerLayout->addWidget(m_drwConnected);
    m_testDrawer = new QPushButton(tr("&Test Cash Drawer"), drawer);
    drawerLayout->addWidget(m_testDrawer, 0, Qt::AlignLeft);
    drawerLayout->addStretch(1);
    m_tabs->addTab(drawer, tr("Cash&drawer"));

    // E-mail.
    auto* mail = new QWidget(m_tabs);
    auto* mailLayout = new QVBoxLayout(mail);
    auto* local = new QGroupBox(tr("&Local Info"), mail);
    auto* localForm = new QFormLayout(local);
    m_mailStoreName = new QLineEdit(local);
    m_mailAddress = new QLineEdit(local);
    m_mailStoreName->setMaxLength(100);
    m_mailAddress->setMaxLength(100);
    localForm->addRow(tr("Store Name:"), m_mailStoreName);
    localForm->addRow(tr("E-Mail Address"), m_mailAddress);
    mailLayout->addWidget(local);
    // The mail server the notices to members are sent through.
    auto* connection = new QGroupBox(tr("C&onnection"), mail);
    auto* connectionForm = new QFormLayout(connection);
    m_mailServer = new QLineEdit(connection);
    m_mailServer->setMaxLength(100);
    // The mail port has no zero value. fill() replaces an out-of-range stored port with 25.
    m_mailPort = new QSpinBox(connection);
    m_mailPort->setRange(1, 65535);
    m_mailUser = new QLineEdit(connection);
    m_mailUser->setMaxLength(50);
    m_mailPassword = new QLineEdit(connection);
    m_mailPassword->setMaxLength(100);
    m_mailPassword->setEchoMode(QLineEdit::Password);
    connectionForm->addRow(tr("Server:"), m_mailServer);
    connectionForm->addRow(tr("Port:"), m_mailPort);
    connectionForm->addRow(tr("User Name:"), m_mailUser);
    connectionForm->addRow(tr("Password:"), m_mailPassword);
    mailLayout->addWidget(connection);
    mailLayout->addStretch(1);
    m_tabs->addTab(mail, tr("&Email Setup"));

    // Return times, Sunday to Saturday.
    auto* times = new QWidget(m_tabs);
    auto* timesLayout = new QVBoxLayout(times);
    auto* before = new QGroupBox(tr("Return Before"), times);
    auto* beforeForm = new QFormLayout(before);
    // This page lists the days Sunday to Saturday, following the index, while the closing-days
    // grid starts on Monday.
    for (int w = 1; w <= 7; ++w) {
        m_returnBefore[w - 1] = new QTimeEdit(before);
        m_returnBefore[w - 1]->setDisplayFormat(QStringLiteral("h:mm AP"));
        beforeForm->addRow(tr(names[w - 1]), narrow(m_returnBefore[w - 1]));
    }
    timesLayout->addWidget(before);
    timesLayout->addStretch(1);
    m_tabs->addTab(times, tr("Return Times"));

    // Bottom feed lines have no visible control.
    m_feedLines = new QLineEdit(this);
    m_feedLines->setVisible(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // Texts of our own: some desktops' "&Cancel" would take Alt+C from the
    // "&Closing Days" page. Enter and Esc are the buttons' keys.
    m_ok->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // OK goes to this dialog's accept(), which validates before closing. Cancel closes the dialog
    // without saving anything.
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The printers installed now are listed. fill() runs before any of the signal connections
    // below, so loading the form does not run the handlers.
    QStringList printers = QPrinterInfo::availablePrinterNames();
    m_form = OptionsEditor(m_session).load(printers);
    fill(m_form);

    connect(m_testReceipt, &QPushButton::clicked, this, &OptionsDialog::testReceipt);
    connect(m_testPole, &QPushButton::clicked, this, &OptionsDialog::testPole);
    connect(m_testDrawer, &QPushButton::clicked, this, &OptionsDialog::testDrawer);
    // For both the pole and the drawer page, a new port number shows its device path, and a path
    // edited in the device box is recorded for that number.
    for (auto [number, box] : {std::pair{m_polPort, m_polDevice}, std::pair{m_drwPort, m_drwDevice}}) {
        connect(number, &QSpinBox::valueChanged, this, [this, number, box] { showDevicePath(number, box); });
        connect(box, &QComboBox::currentTextChanged, this, [this, number, box] { takeDevicePath(number, box); });
    }
    // The cursor starts in the first box of the first page, not on the tabs.
    m_storeName->setFocus();
}

// Box signals are blocked while its text is set, so showing a path does not run takeDevicePath and
// record the shown path as an entry of its own. The path comes from serialDevicePath with the
// current m_serialPorts.
void OptionsDialog::showDevicePath(QSpinBox* number, QComboBox* box)
{
    const QSignalBlocker block(box);
    box->setEditText(rk::pos::serialDevicePath(number->value(), m_serialPorts));
}

void OptionsDialog::takeDevicePath(QSpinBox* number, QComboBox* box)
{
    // An empty path, or one equal to what serialDevicePath gives the number with no entries, drops
    // the number's entry. Example: typing a custom path with port 3 stores it under 3. If the
    // other page is also on port 3, its box is refreshed to show that path.
    const int n = number->value();
    const QString path = box->currentText().trimmed();
    // The usual device of a number needs no entry of its own.
    if (path.isEmpty() || path == rk::pos::serialDevicePath(n, {}))
        m_serialPorts.remove(n);
    else
        m_serialPorts.insert(n, path);
    // The other page may show the same port.
    for (auto [otherNumber, otherBox] : {std::pair{m_polPort, m_polDevice}, std::pair{m_drwPort, m_drwDevice}})
        if (otherBox != box && otherNumber->value() == n)
            showDevicePath(otherNumber, otherBox);
}

void OptionsDialog::testReceipt()
{
    // The page is built from the current controls and the hidden feed-lines box. The control
    // strings come from m_form because they have no controls.
    rk::pos::ReceiptPage page;
    page.tillPaper = m_tillPaper->isChecked();
    page.printer = m_printer->currentText();
    page.feedLinesText = m_feedLines->text();
    page.controlBefore = m_form.controlBefore;
    page.controlAfter = m_form.controlAfter;
    rk::pos::TillReceiptPrinter printer(m_session.settings, *m_session.clock, m_prompter);
    rk::pos::testReceiptPrinter(page, m_session.settings, printer, m_prompter);
    // Whatever feed-lines text the test leaves in page is put back into the hidden box, so OK
    // saves it with the rest.
    m_feedLines->setText(page.feedLinesText);
}

void OptionsDialog::testPole()
{
    // The test works on a collected copy, so unsaved settings are tried without touching m_form.
    // The parallel choice is passed next to the device settings.
    OptionsForm f = m_form;
    collect(f);
    rk::pos::testPoleDisplay(f.devices, m_polParallel->isChecked(), f.serialPorts, m_testMessage->text(), m_prompter);
}

void OptionsDialog::testDrawer()
{
    OptionsForm f = m_form;
    collect(f);
    // The drawer test also takes the session's current receipt printer setting, not the printer
    // chosen on the Receipt Printer page.
    rk::pos::testCashDrawer(f.devices, m_drwParallel->isChecked(), f.serialPorts, m_session.settings.receiptPrinter,
                            m_prompter);
}

void OptionsDialog::fill(const OptionsForm& f)
{
    // A new store's seed texts are shown as hints, not as values to erase.
    const std::pair<QLineEdit*, const QString*> storeBoxes[] = {
        {m_storeName, &f.storeName}, {m_address1, &f.address1}, {m_address2, &f.address2},
        {m_cityState, &f.cityState}, {m_zip, &f.zip},           {m_tel, &f.telephone}};
    for (const auto& [box, value] : storeBoxes) {
        // A seed text shows as the box's hint with the box left empty. collect() reads the hint
        // back when the box stays empty, so the seed value is saved unchanged.
        const bool seed = rk::options::isSeedText(*value);
        box->setText(seed ? QString() : *value);
        box->setPlaceholderText(seed ? *value : QString());
    }
    for (int i = 0; i < 7; ++i) {
        m_closed[i]->setChecked(f.closing.closed[i]);
        // A day whose return time is invalid shows 11:00 PM.
        m_returnBefore[i]->setTime(f.closing.returnTime[i].isValid() ? f.closing.returnTime[i] : QTime(23, 0));
    }
    setComboText(m_startOn, f.closing.start);
    setComboText(m_returnBy, f.closing.endd);
    m_tax1->setText(f.tax1Text);
    m_tax2->setText(f.tax2Text);
    m_tax1Label->setText(f.closing.tax1Label);
    m_tax2Label->setText(f.closing.tax2Label);
    m_alwaysDefault->setChecked(f.closing.alwaysDefault);
    m_tillPaper->setChecked(f.tillPaper);
    m_otherPaper->setChecked(!f.tillPaper);
    m_printReceipts->setChecked(f.printReceipts);
    m_copies->setValue(f.copies);
    // The printer list is rebuilt from the installed printers. A saved printer that is no longer
    // installed is appended and selected, because the combo is not editable.
    m_printer->clear();
    m_printer->addItems(f.installedPrinters);
    setComboText(m_printer, f.printer);
    m_footer->setText(f.footer);

    const rk::pos::DeviceSettings& d = f.devices;
    // The per-port entries must be in place before showDevicePath below reads them.
    m_serialPorts = f.serialPorts;
    // Stored 1 or 2 selects that entry. Any other value selects the data-0 entry, "1.5". Example:
    // stored 3 shows "1.5" and is saved back as 0.
    auto setStop = [](QComboBox* c, int stored) {
        c->setCurrentIndex(c->findData(stored == 1 || stored == 2 ? stored : 0));
    };
    // A lowercase "n" is read as "N", and "E" selects Even. Any other code, such as "O", gets an
    // appended entry "O (even)" whose data stays "O", so collect() writes it back unchanged.
    auto setParity = [](QComboBox* c, const QString& stored) {
        setComboData(c, stored == QLatin1String("n") ? QStringLiteral("N") : stored, stored + tr(" (even)"));
    };
    m_polParallel->setChecked(f.polParallel);
    m_polSerial->setChecked(!f.polParallel);
    {
        // The number is set with its signals blocked, and the path is then shown once by the
        // explicit showDevicePath call.
        const QSignalBlocker block(m_polPort);
        m_polPort->setValue(d.polPortNum);
    }
    showDevicePath(m_polPort, m_polDevice);
    setComboText(m_polBaud, QString::number(d.polBaud));
    setComboText(m_polData, QString::number(d.polData));
    setStop(m_polStop, d.polStop);
    setParity(m_polParity, d.polParity);
    m_polConnected->setChecked(d.polConnected);
    // Only type 2 selects "2 X 20 chars"; any other value shows Default. collect() writes Default
    // back as 1, so for example a stored 3 becomes 1 after OK.
    m_polDefaultType->setChecked(d.polDispType != 2);
    m_pol2x20->setChecked(d.polDispType == 2);
    m_welcome1->setText(d.polTransStart1);
    m_welcome2->setText(d.polTransStart2);
    m_idle1->setText(d.polDefault1);
    m_idle2->setText(d.polDefault2);
    m_drwParallel->setChecked(f.drwParallel);
    m_drwSerial->setChecked(!f.drwParallel);
    {
        const QSignalBlocker block(m_drwPort);
        m_drwPort->setValue(d.drwPortNum);
    }
    showDevicePath(m_drwPort, m_drwDevice);
    setComboText(m_drwBaud, QString::number(d.drwBaud));
    setComboText(m_drwData, QString::number(d.drwData));
    setStop(m_drwStop, d.drwStop);
    setParity(m_drwParity, d.drwParity);
    setComboText(m_controlString, d.drwContStr);
    m_drwChecks->setChecked(d.drwChecks);
    m_drwCard->setChecked(d.drwCcard);
    m_drwConnected->setChecked(d.drwConnected);
    m_mailStoreName->setText(d.tname);
    m_mailAddress->setText(d.email);
    m_mailServer->setText(d.serverName);
    // A stored mail port outside 1 to 65535, for example 0, shows as 25.
    m_mailPort->setValue(d.port > 0 && d.port <= 65535 ? d.port : 25);
    m_mailUser->setText(d.userName);
    // The saved password is never put back into the box.
    m_mailPassword->clear();
    // The hint only tells that a password is saved. collect() reads just the typed text, so an
    // empty box gives an empty f.mailPassword.
    m_mailPassword->setPlaceholderText(f.mailPasswordSaved ? tr("(saved; type a new one to replace it)") : QString());
    m_feedLines->setText(f.feedLinesText);
}

// Only values that have controls are written into f. Fields such as installedPrinters and the
// control strings keep whatever the passed form holds, which is why every caller passes a copy of
// m_form.
void OptionsDialog::collect(OptionsForm& f) const
{
    // A box left empty over its seed hint keeps the seed row as it is.
    auto value = [](const QLineEdit* box) { return box->text().isEmpty() ? box->placeholderText() : box->text(); };
    f.storeName = value(m_storeName);
    f.address1 = value(m_address1);
    f.address2 = value(m_address2);
    f.cityState = value(m_cityState);
    f.zip = value(m_zip);
    f.telephone = value(m_tel);
    for (int i = 0; i < 7; ++i) {
        f.closing.closed[i] = m_closed[i]->isChecked();
        f.closing.returnTime[i] = m_returnBefore[i]->time();
    }
    f.closing.start = m_startOn->currentText();
    f.closing.endd = m_returnBy->currentText();
    f.tax1Text = m_tax1->text();
    f.tax2Text = m_tax2->text();
    f.closing.tax1Label = m_tax1Label->text();
    f.closing.tax2Label = m_tax2Label->text();
    f.closing.alwaysDefault = m_alwaysDefault->isChecked();
    f.tillPaper = m_tillPaper->isChecked();
    f.printReceipts = m_printReceipts->isChecked();
    f.copies = m_copies->value();
    f.printer = m_printer->currentText();
    f.footer = m_footer->text();

    rk::pos::DeviceSettings& d = f.devices;
    f.serialPorts = m_serialPorts;
    f.polParallel = m_polParallel->isChecked();
    d.polPortNum = m_polPort->value();
    // Baud and data bits are parsed from the shown text. Stop bits and parity come from item data,
    // so "1.5" is saved as 0 and parity as its code.
    d.polBaud = m_polBaud->currentText().toInt();
    d.polData = m_polData->currentText().toInt();
    d.polStop = m_polStop->currentData().toInt();
    d.polParity = m_polParity->currentData().toString();
    d.polConnected = m_polConnected->isChecked();
    // Display type is saved as 2 for the 2 X 20 display and as 1 otherwise.
    d.polDispType = m_pol2x20->isChecked() ? 2 : 1;
    d.polTransStart1 = m_welcome1->text();
    d.polTransStart2 = m_welcome2->text();
    d.polDefault1 = m_idle1->text();
    d.polDefault2 = m_idle2->text();
    f.drwParallel = m_drwParallel->isChecked();
    d.drwPortNum = m_drwPort->value();
    d.drwBaud = m_drwBaud->currentText().toInt();
    d.drwData = m_drwData->currentText().toInt();
    d.drwStop = m_drwStop->currentData().toInt();
    d.drwParity = m_drwParity->currentData().toString();
    d.drwContStr = m_controlString->currentText();
    d.drwChecks = m_drwChecks->isChecked();
    d.drwCcard = m_drwCard->isChecked();
    d.drwConnected = m_drwConnected->isChecked();
    d.tname = m_mailStoreName->text();
    d.email = m_mailAddress->text();
    d.serverName = m_mailServer->text();
    d.port = m_mailPort->value();
    d.userName = m_mailUser->text();
    f.mailPassword = m_mailPassword->text();
    f.feedLinesText = m_feedLines->text();
}

void OptionsDialog::accept()
{
    // Validation runs on a copy, so a refused OK leaves m_form and the saved settings as they
    // were. The editor reports through box which control failed.
    OptionsForm f = m_form;
    collect(f);
    OptionsEditor::Box box = OptionsEditor::Box::None;
    if (OptionsEditor(m_session).accept(f, m_prompter, &box)) {
        m_form = f;
        QDialog::accept();
        return;
    }
    // The cursor goes to the box refused, on its page, its text selected.
    QLineEdit* refused = box == OptionsEditor::Box::Tax1   ? m_tax1
                         : box == OptionsEditor::Box::Tax2 ? m_tax2
                         : box == OptionsEditor::Box::FeedLines ? m_feedLines
                                                                : nullptr;
    if (!refused)
        return;
    // Parents are walked upward until one is a tab page, and that page is shown. A box outside the
    // tabs, such as the hidden feed-lines box, leaves the current page as it is.
    for (QWidget* page = refused->parentWidget(); page; page = page->parentWidget()) {
        if (const int index = m_tabs->indexOf(page); index >= 0) {
            m_tabs->setCurrentIndex(index);
            break;
        }
    }
    // The refused text is selected, so the next keystroke replaces it.
    refused->setFocus();
    refused->selectAll();
}

void registerOptionsCommand(rk::CommandRegistry& registry)
{
    // Each Options command opens a new modal dialog over the context's session, prompter and
    // parent window. Saving happens inside the dialog's OK.
    registry.add(rk::Command::Options, [](rk::CommandContext& ctx) {
        OptionsDialog dialog(ctx.session, ctx.prompter, ctx.parent);
        dialog.exec();
    });
}

} // namespace rk::app
