// The options: checks in order, what OK writes, what Cancel leaves alone,
// and the settings store.

#include "app/options/optionsdialog.h"
#include "db/query.h"
#include "pos/tests/serialpty.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using rk::test::ScriptedPrompter;
using rk::test::TestStore;

namespace {

struct OptionsFixture : ::testing::Test {
    TestStore store;
    QTemporaryDir configDir;
    ScriptedPrompter prompter;

    // Each test gets its own empty settings-file path, so a test can check that the file is never
    // written (Cancel, a refused or failed OK) or that it appears only after a good OK.
    void SetUp() override { store.session().settingsFile = configDir.path() + QStringLiteral("/quorreel.ini"); }

    // A fresh editor loads the form from the store each time it is called, so every case starts
    // from the stored values and not from an earlier case's edits.
    rk::options::OptionsForm form() { return rk::options::OptionsEditor(store.session()).load({QStringLiteral("POS-80")}); }
    // Accept runs the checks and writes through the scripted prompter, which records each message
    // instead of showing it; a false result means a check refused the form.
    bool accept(rk::options::OptionsForm& f) { return rk::options::OptionsEditor(store.session()).accept(f, prompter); }
    // Reads the integer column of one SETUP row by its SID; the tests use SIDs 1, 2, 5 and 6 for
    // the tax parts and 4 for the feed lines.
    QVariant setupInt(int sid)
    {
        return store.scalar(QStringLiteral("SELECT INTT FROM SETUP WHERE SID = %1").arg(sid));
    }
    QString closdays()
    {
        // All CLOSDAYS columns are joined into one string, so a single comparison before and after
        // shows whether any of them changed.
        return store.scalar(QStringLiteral(
            "SELECT SUN||MON||TUE||WED||THUR||FRI||SAT||\"START\"||ENDD||TAX1||TAX2||ALWAYSDEFAULT||RETSUN||RETMON||RETSAT FROM CLOSDAYS")).toString();
    }
    QString pdata()
    {
        // The same single-string snapshot for the PDATA columns the tests touch: pole and drawer
        // settings, TNAME and EMAIL.
        return store.scalar(QStringLiteral(
            "SELECT POLPORTTYPE||POLBAUD||POLPARITY||POLCONNECTED||DRWPORTTYPE||DRWCONTSTR||DRWCHECKS||POLDEFAULT1||TNAME||EMAIL FROM PDATA")).toString();
    }
};

} // namespace

// Both rates must be numbers from 0 to 100 inclusive: 100 and 0 pass, 100.01, -1 and -0.5 fail,
// and so do empty text and the nan and inf spellings.
TEST_F(OptionsFixture, TaxRateChecks)
{
    struct Case { const char* tax1; const char* tax2; bool ok; };
    const Case cases[] = {
        {"100", "0", true}, {"0", "100", true}, {"100.01", "0", false}, {"-1", "0", false},
        {"0", "-0.5", false}, {"abc", "0", false}, {"", "0", false}, {"7.5", "1.25", true},
        // Not numbers at all, though the locale reads them as such.
        {"nan", "0", false}, {"0", "NaN", false}, {"inf", "0", false}, {"-inf", "0", false},
    };
    // The prompter is cleared before each case, so a refusal must show exactly one message, with
    // the caption and text checked below, and an accepted pair must show none.
    for (const Case& c : cases) {
        prompter.clear();
        rk::options::OptionsForm f = form();
        f.tax1Text = QString::fromLatin1(c.tax1);
        f.tax2Text = QString::fromLatin1(c.tax2);
        EXPECT_EQ(accept(f), c.ok) << c.tax1 << " / " << c.tax2;
        if (!c.ok) {
            ASSERT_EQ(prompter.prompts().size(), 1);
            EXPECT_EQ(prompter.last().caption, QStringLiteral("Quorvane"));
            EXPECT_EQ(prompter.last().text, QStringLiteral("Invalid tax rate!"));
        } else {
            EXPECT_TRUE(prompter.prompts().isEmpty());
        }
    }
}

// A rate is kept whole as a double in the session and in the INI key dtax1, and also split into
// SETUP rows: 8.25 gives SID 1 = 8 and SID 5 = 2500 (0.25 × 10000), and 0.5 gives SID 2 = 0 and
// SID 6 = 5000.
TEST_F(OptionsFixture, TaxRateKeptAsFloatAndSplitInSetup)
{
    rk::options::OptionsForm f = form();
    f.tax1Text = QStringLiteral("8.25");
    f.tax2Text = QStringLiteral("0.5");
    f.storeName = QStringLiteral("Corner Video");
    ASSERT_TRUE(accept(f));
    EXPECT_DOUBLE_EQ(store.session().settings.taxRate1, 8.25);
    QSettings ini(store.session().settingsFile, QSettings::IniFormat);
    EXPECT_DOUBLE_EQ(ini.value(QStringLiteral("dtax1")).toDouble(), 8.25);
    EXPECT_EQ(setupInt(1).toInt(), 8);
    EXPECT_EQ(setupInt(5).toInt(), 2500);
    EXPECT_EQ(setupInt(2).toInt(), 0);
    EXPECT_EQ(setupInt(6).toInt(), 5000);
    // The store name goes to the text column of SETUP row 1.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT STR FROM SETUP WHERE SID = 1")).toString(), QStringLiteral("Corner Video"));
}

// The same refused form is reused: once a bad tax rate is added, only the tax message shows, so
// the checks stop at the first failure and the feed lines are never reached.
TEST_F(OptionsFixture, FeedLines)
{
    rk::options::OptionsForm bad = form();
    bad.feedLinesText = QStringLiteral("lots");
    EXPECT_FALSE(accept(bad));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Invalid value in the bottom feed lines field!")});

    // Tax is checked before the feed lines.
    prompter.clear();
    bad.tax1Text = QStringLiteral("x");
    EXPECT_FALSE(accept(bad));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Invalid tax rate!")});

    // A count outside 0..20 is refused with the range, not stored as 0.
    struct Case { const char* text; int stored; };
    // A stored value of -1 marks a case that must be refused; " 0 " passes, so spaces around the
    // number are allowed, while "3x", -1 and anything above 20 are refused.
    for (const Case& c : {Case{"21", -1}, Case{"25", -1}, Case{"-1", -1}, Case{"3x", -1}, Case{"20", 20},
                          Case{" 0 ", 0}, Case{"7", 7}}) {
        prompter.clear();
        rk::options::OptionsForm f = form();
        f.feedLinesText = QString::fromLatin1(c.text);
        if (c.stored < 0) {
            EXPECT_FALSE(accept(f)) << c.text;
            ASSERT_EQ(prompter.prompts().size(), 1) << c.text;
            // The refusal's detail line gives the allowed range instead of silently storing 0.
            EXPECT_EQ(prompter.last().detail, QStringLiteral("Type a whole number from 0 to 20.")) << c.text;
            continue;
        }
        ASSERT_TRUE(accept(f));
        EXPECT_TRUE(prompter.prompts().isEmpty());
        // An accepted count is stored as the integer of SETUP row 4.
        EXPECT_EQ(setupInt(4).toInt(), c.stored) << c.text;
    }
}

// Index 0 of the closing-day and return-time arrays is Sunday and index 1 is Monday, as the inline
// comments show.
TEST_F(OptionsFixture, OkPostsClosingDaysAndDevices)
{
    rk::options::OptionsForm f = form();
    f.closing.closed[0] = true; // Sunday
    f.closing.start = QStringLiteral("Sat");
    f.closing.endd = QStringLiteral("Sun");
    f.closing.tax1Label = QStringLiteral("GST");
    f.closing.returnTime[1] = QTime(18, 0); // Monday
    f.polParallel = true;
    f.devices.drwContStr = QStringLiteral("27+112+0+25+250");
    f.devices.tname = QStringLiteral("Corner Video");
    ASSERT_TRUE(accept(f));
    // The rows are read back through the same loaders the program uses, not through raw SQL, so
    // this checks the round trip.
    const rk::options::ClosingDays c = rk::options::ClosingDays::load(store.db());
    EXPECT_TRUE(c.closed[0]);
    EXPECT_FALSE(c.closed[1]);
    EXPECT_EQ(c.start, QStringLiteral("Sat"));
    EXPECT_EQ(c.endd, QStringLiteral("Sun"));
    EXPECT_EQ(c.tax1Label, QStringLiteral("GST"));
    EXPECT_EQ(c.returnTime[1], QTime(18, 0));
    // Tuesday was not edited, so it keeps the 23:00 return time the form loaded.
    EXPECT_EQ(c.returnTime[2], QTime(23, 0));
    const rk::pos::DeviceSettings d = rk::pos::loadDeviceSettings(store.db());
    // Ticking polParallel is stored as pole port type 1; the drawer's type 2 was not edited here.
    EXPECT_EQ(d.polPortType, 1);
    EXPECT_EQ(d.drwPortType, 2);
    EXPECT_EQ(d.drwContStr, QStringLiteral("27+112+0+25+250"));
    EXPECT_EQ(d.tname, QStringLiteral("Corner Video"));
}

// The first dialog is scoped so that it is destroyed before the checks, which shows that neither
// reject nor the dialog's destruction writes anything, including the settings file.
TEST_F(OptionsFixture, DialogCancelLeavesEverythingAsItWas)
{
    const QString closBefore = closdays();
    const QString pdataBefore = pdata();
    const rk::Settings settingsBefore = store.session().settings;
    {
        rk::app::OptionsDialog dialog(store.session(), prompter);
        dialog.closedBox(2)->setChecked(true);
        dialog.tax1Edit()->setText(QStringLiteral("9"));
        dialog.reject();
    }
    EXPECT_EQ(closdays(), closBefore);
    EXPECT_EQ(pdata(), pdataBefore);
    EXPECT_EQ(store.session().settings.taxRate1, settingsBefore.taxRate1);
    EXPECT_FALSE(QFile::exists(store.session().settingsFile));

    // The same edits with OK do reach the store.
    rk::app::OptionsDialog dialog(store.session(), prompter);
    dialog.closedBox(2)->setChecked(true);
    dialog.tax1Edit()->setText(QStringLiteral("9"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_NE(closdays(), closBefore);
    EXPECT_EQ(store.session().settings.taxRate1, 9.0);

    // A refused OK keeps the dialog open.
    rk::app::OptionsDialog again(store.session(), prompter);
    again.tax1Edit()->setText(QStringLiteral("101"));
    again.accept();
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Invalid tax rate!"));
}

// Port number N shows the device /dev/ttySN-1 (port 2 gives /dev/ttyS1, port 3 gives /dev/ttyS2)
// unless a path has been typed for that number, and pole and drawer share one path per number.
TEST_F(OptionsFixture, SerialDevicePathsPerPortNumberAndCodedParity)
{
    rk::app::OptionsDialog dialog(store.session(), prompter);
    // A fresh store: port 1, no parity, one stop bit.
    EXPECT_EQ(dialog.polDeviceBox()->currentText(), QStringLiteral("/dev/ttyS0"));
    dialog.polPortBox()->setValue(2);
    EXPECT_EQ(dialog.polDeviceBox()->currentText(), QStringLiteral("/dev/ttyS1"));
    dialog.polDeviceBox()->setEditText(QStringLiteral("/dev/ttyUSB0"));
    // The drawer on the same port number shows the same device.
    dialog.drwPortBox()->setValue(2);
    EXPECT_EQ(dialog.drwDeviceBox()->currentText(), QStringLiteral("/dev/ttyUSB0"));
    dialog.drwPortBox()->setValue(3);
    EXPECT_EQ(dialog.drwDeviceBox()->currentText(), QStringLiteral("/dev/ttyS2"));

    QComboBox* polParity = dialog.polParityBox();
    QComboBox* polStop = dialog.polStopBox();
    // The parity box shows words, and PDATA keeps a one-letter code: "Even" is stored as "E", and
    // the untouched drawer parity stays "N". The stop bits "1.5" are stored as 0.
    EXPECT_EQ(polParity->currentText(), QStringLiteral("None"));
    polParity->setCurrentText(QStringLiteral("Even"));
    polStop->setCurrentText(QStringLiteral("1.5"));
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);

    // The number stays in PDATA, the path goes to the settings store.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT POLPORTNUM FROM PDATA")).toInt(), 2);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT POLPARITY FROM PDATA")).toString(), QStringLiteral("E"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT POLSTOP FROM PDATA")).toInt(), 0);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT DRWPARITY FROM PDATA")).toString(), QStringLiteral("N"));
    // Only a path that differs from the usual one for its number is kept, in serialPorts, both in
    // the session and in the settings file; the port number itself stays in PDATA.
    EXPECT_EQ(store.session().settings.serialPorts, (QMap<int, QString>{{2, QStringLiteral("/dev/ttyUSB0")}}));
    // A new Settings filled from the file proves that the map reached the disk and not only the
    // session.
    rk::Settings back;
    rk::readSettingsStore(back, store.session().settingsFile);
    EXPECT_EQ(back.serialPorts, (QMap<int, QString>{{2, QStringLiteral("/dev/ttyUSB0")}}));

    // Back to the usual device: the entry goes.
    rk::app::OptionsDialog again(store.session(), prompter);
    EXPECT_EQ(again.polDeviceBox()->currentText(), QStringLiteral("/dev/ttyUSB0"));
    again.polDeviceBox()->setEditText(QStringLiteral("/dev/ttyS1"));
    again.accept();
    rk::readSettingsStore(back, store.session().settingsFile);
    EXPECT_TRUE(back.serialPorts.isEmpty());
}

// The pseudo-terminal pair lets the pole and drawer tests write to a real device path that the
// test can read from.
TEST_F(OptionsFixture, DeviceTestButtonsUseThePagesAsEdited)
{
    rk::test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    rk::app::OptionsDialog dialog(store.session(), prompter);
    // The three test buttons are enabled from the start; the connected boxes are checked only when
    // a button is clicked.
    ASSERT_TRUE(dialog.testReceiptButton()->isEnabled());
    ASSERT_TRUE(dialog.testPoleButton()->isEnabled());
    ASSERT_TRUE(dialog.testDrawerButton()->isEnabled());

    // Not yet ticked as connected.
    dialog.testPoleButton()->click();
    dialog.testDrawerButton()->click();
    EXPECT_EQ(prompter.texts(), (QStringList{QStringLiteral("Pole connected check box is unchecked"),
                                            QStringLiteral("Drawer connected check box is unchecked")}));

    // Ticked and pointed at the pseudo-terminal, not saved: the test sends.
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("Pole Display Connected") || box->text() == QStringLiteral("Drawer Connected"))
            box->setChecked(true);
    // Port 4 is pointed at the pseudo-terminal only on the page, and nothing is saved.
    dialog.polPortBox()->setValue(4);
    dialog.polDeviceBox()->setEditText(pty.devicePath());
    prompter.clear();
    dialog.testPoleButton()->click();
    // The pole test sends a carriage return, 40 spaces, a carriage return, the message and a final
    // carriage return.
    EXPECT_EQ(pty.read(), QByteArray("\r") + QByteArray(40, ' ') + QByteArray("\rThis is a test message!\r"));
    dialog.drwPortBox()->setValue(4);
    dialog.testDrawerButton()->click();
    // The drawer test sends the single byte 7 to the same device through port 4.
    EXPECT_EQ(pty.read(), QByteArray(1, 7));
    EXPECT_TRUE(prompter.prompts().isEmpty());
    // Nothing of it was saved.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT POLCONNECTED FROM PDATA")).toInt(), 0);

    // Choosing the other paper types leaves no till printer selected, so the receipt test refuses
    // with a message and does not print.
    for (QRadioButton* r : dialog.findChildren<QRadioButton*>())
        if (r->text() == QStringLiteral("Use other paper types with default printer"))
            r->setChecked(true);
    dialog.testReceiptButton()->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Till paper receipt printer has not been selected!"));
}

// Reading a missing file resets each field to its default, which overwrites the 5 and 4 set just
// before.
TEST(SettingsStore, MissingFileGivesDefaultsAndWritingKeepsTheOrder)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/quorreel.ini");
    rk::Settings s;
    s.taxRate1 = 5;
    s.receiptCopies = 4;
    rk::readSettingsStore(s, path);
    EXPECT_EQ(s.taxRate1, 0.0);
    EXPECT_EQ(s.taxRate2, 0.0);
    EXPECT_TRUE(s.printReceipts);
    EXPECT_EQ(s.receiptCopies, 1);
    EXPECT_EQ(s.defaultDurationIndex, 1);
    EXPECT_EQ(s.captureDriver, -1);
    EXPECT_FALSE(s.ld);

    s.taxRate1 = 8.25;
    s.currencySymbol = QStringLiteral("$");
    s.captureDriver = 2;
    // Writing puts every key in a fixed order, including keys never set here, such as MaxDays,
    // which is written as its default 7.
    rk::writeSettingsStore(s, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList keys;
    // Only lines with an equals sign are keys; the key is the text before the first equals sign,
    // taken in file order.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.contains('='))
            keys << QString::fromUtf8(line.left(line.indexOf('=')));
    EXPECT_EQ(keys, (QStringList{"PasswordChecking", "MaxDays", "PrintTimes", "Currency", "PR", "DefaultDays", "LD",
                                 "dtax1", "dtax2", "capdriver", "ReceiptPrinter"}));

    rk::Settings back;
    rk::readSettingsStore(back, path);
    EXPECT_DOUBLE_EQ(back.taxRate1, 8.25);
    EXPECT_EQ(back.captureDriver, 2); // "capdriver" read back as "CapDriver"
    QSettings ini(path, QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("MaxDays")).toInt(), 7);
    EXPECT_EQ(ini.value(QStringLiteral("Currency")).toString(), QStringLiteral("$"));
}

namespace {

// OK writes the closing days, the device row and the SETUP rows together:
// a failure in the last of them leaves the store and the settings file as
// they were.
TEST_F(OptionsFixture, OkIsAllOrNothing)
{
    // The snapshots are taken before the trigger exists, so they hold the untouched rows.
    const QString closedBefore = closdays();
    const QString devicesBefore = pdata();
    rk::options::OptionsForm f = form();
    f.closing.closed[0] = true;
    f.devices.polDefault1 = QStringLiteral("Closed Sundays");
    f.storeName = QStringLiteral("Corner Video");
    // The trigger raises on the update of SETUP row 10, after the closing days, the device row and
    // the earlier SETUP rows have been written in the same save.
    store.exec(QStringLiteral("CREATE EXCEPTION RK_SETUP_FAILS 'injected failure'"));
    store.exec(QStringLiteral("CREATE TRIGGER RK_SETUP_FAILS FOR SETUP ACTIVE BEFORE UPDATE AS BEGIN "
                              "IF (NEW.SID = 10) THEN EXCEPTION RK_SETUP_FAILS; END"));
    // The failure reaches the caller as a db::Error thrown, not as a false result, and the
    // session's store name and the settings file are left as they were.
    EXPECT_THROW(accept(f), db::Error);
    EXPECT_EQ(closdays(), closedBefore);
    EXPECT_EQ(pdata(), devicesBefore);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT STR FROM SETUP WHERE SID = 1")).toString(),
              QStringLiteral("Store name not set"));
    EXPECT_NE(store.session().settings.storeName, QStringLiteral("Corner Video"));
    EXPECT_FALSE(QFile::exists(store.session().settingsFile));

    // With the trigger gone, the same form saves every part, and the settings file is written only
    // now.
    store.exec(QStringLiteral("DROP TRIGGER RK_SETUP_FAILS"));
    ASSERT_TRUE(accept(f));
    EXPECT_NE(closdays(), closedBefore);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT STR FROM SETUP WHERE SID = 1")).toString(),
              QStringLiteral("Corner Video"));
    EXPECT_TRUE(QFile::exists(store.session().settingsFile));
}

} // namespace

namespace {

// A new store's seed texts are hints in the boxes, not values to erase; left
// empty they stay as stored, typed over they are replaced.
TEST_F(OptionsFixture, SeedTextsAreHints)
{
    // A fresh store's seed text is shown as placeholder text in an empty box; saving with the box
    // still empty leaves the stored seed in place, while a typed address replaces its own.
    rk::app::OptionsDialog dialog(store.session(), prompter);
    EXPECT_TRUE(dialog.storeNameEdit()->text().isEmpty());
    EXPECT_EQ(dialog.storeNameEdit()->placeholderText(), QStringLiteral("Store name not set"));
    EXPECT_EQ(dialog.address1Edit()->placeholderText(), QStringLiteral("add1"));
    dialog.address1Edit()->setText(QStringLiteral("1 Mill Lane"));
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT STR FROM SETUP WHERE SID = 1")).toString(),
              QStringLiteral("Store name not set"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT STR FROM SETUP WHERE SID = 2")).toString(),
              QStringLiteral("1 Mill Lane"));

    // Once a real value is stored, it loads as the box's text, and the placeholder is empty.
    rk::app::OptionsDialog again(store.session(), prompter);
    EXPECT_EQ(again.address1Edit()->text(), QStringLiteral("1 Mill Lane"));
    EXPECT_TRUE(again.address1Edit()->placeholderText().isEmpty());
}

} // namespace

namespace {

// A refused OK puts the cursor in the refused box, on its page.
TEST_F(OptionsFixture, RefusedOkGoesToTheBox)
{
    // After the refusal, the tax box has the focus and its whole text is selected, so typing
    // replaces "nan".
    rk::app::OptionsDialog dialog(store.session(), prompter);
    dialog.tax1Edit()->setText(QStringLiteral("nan"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Invalid tax rate!"));
    EXPECT_EQ(dialog.focusWidget(), static_cast<QWidget*>(dialog.tax1Edit()));
    EXPECT_EQ(dialog.tax1Edit()->selectedText(), QStringLiteral("nan"));
}

} // namespace

// The mail server on "&Email Setup": written on OK; the saved password never
// comes back into its box, and an empty box keeps it.
TEST_F(OptionsFixture, MailConnectionIsSavedAndThePasswordNeverShown)
{
    {
        // The password box starts with no placeholder and shows typed text masked.
        rk::app::OptionsDialog dialog(store.session(), prompter);
        EXPECT_TRUE(dialog.mailPasswordEdit()->placeholderText().isEmpty());
        EXPECT_EQ(dialog.mailPasswordEdit()->echoMode(), QLineEdit::Password);
        dialog.mailServerEdit()->setText(QStringLiteral("smtp.example.com"));
        dialog.mailPortBox()->setValue(587);
        dialog.mailUserEdit()->setText(QStringLiteral("clerk"));
        dialog.mailPasswordEdit()->setText(QStringLiteral("Typed-Secret-1"));
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << prompter.texts().join('|').toStdString();
    }
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT SERVERNAME || ':' || PORT || ':' || USERNAME FROM PDATA")).toString(),
              QStringLiteral("smtp.example.com:587:clerk"));
    // The password is stored in PASS in a sealed form that starts with "sb1:".
    const QString sealed = store.scalar(QStringLiteral("SELECT PASS FROM PDATA")).toString();
    EXPECT_TRUE(sealed.startsWith(QStringLiteral("sb1:")));

    // The saved password is never loaded into the box; a placeholder stands in for it, and an OK
    // with the box empty keeps the stored value unchanged.
    rk::app::OptionsDialog again(store.session(), prompter);
    EXPECT_EQ(again.mailServerEdit()->text(), QStringLiteral("smtp.example.com"));
    EXPECT_EQ(again.mailPortBox()->value(), 587);
    EXPECT_TRUE(again.mailPasswordEdit()->text().isEmpty());
    EXPECT_FALSE(again.mailPasswordEdit()->placeholderText().isEmpty());
    again.accept();
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT PASS FROM PDATA")).toString(), sealed);

    // No user name: no password is kept.
    rk::app::OptionsDialog third(store.session(), prompter);
    third.mailUserEdit()->clear();
    third.accept();
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT PASS FROM PDATA")).toString(), QString());
}
