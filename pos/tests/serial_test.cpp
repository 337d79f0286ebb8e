// The pole display and the serial cash drawer, read back byte for byte at
// the far end of a socat pseudo-terminal pair.

#include "common/settings.h"
#include "pos/devicetests.h"
#include "pos/drawer.h"
#include "pos/pole.h"
#include "pos/tests/serialpty.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <gtest/gtest.h>

using rk::test::PtyPair;
using rk::test::ScriptedPrompter;
using rk::test::TestStore;

namespace {

// Each integer becomes one char, so a control sequence can be written as the same numbers that
// DRWCONTSTR holds.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Each test gets its own store, a prompter that records messages rather than showing them, and its
// own socat pair.
struct SerialFixture : ::testing::Test {
    TestStore store;
    ScriptedPrompter prompter;
    PtyPair pty;

    void SetUp() override
    {
        // Stops before the test body runs if socat is missing, so the tests don't each wait out
        // every read timeout.
        ASSERT_TRUE(pty.ok()) << "socat did not make a pseudo-terminal pair";
        // Port 3 is the pseudo-terminal for both devices.
        store.session().settings.serialPorts.insert(3, pty.devicePath());
        // Both devices are set to 9600 baud, no parity, 8 data bits and one stop bit on port 3.
        // The later drawer tests expect DRWPORTTYPE 2 for the serial drawer.
        store.exec(QStringLiteral("UPDATE PDATA SET POLPORTNUM = 3, POLCONNECTED = 1, POLBAUD = 9600, POLPARITY = 'N', "
                                  "POLSTOP = 1, POLDATA = 8, DRWPORTTYPE = 2, DRWPORTNUM = 3, DRWCONNECTED = 1, "
                                  "DRWBAUD = 9600, DRWPARITY = 'N', DRWSTOP = 1, DRWDATA = 8"));
    }
};

} // namespace

// A port number n maps to /dev/ttyS(n-1) unless the map holds a path for that same number. A path
// given for port 1 does not affect port 4.
TEST(SerialPorts, NumberMeansTtySUnlessAPathWasChosen)
{
    EXPECT_EQ(rk::pos::serialDevicePath(1, {}), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(rk::pos::serialDevicePath(4, {{1, QStringLiteral("/dev/ttyUSB0")}}), QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(rk::pos::serialDevicePath(1, {{1, QStringLiteral("/dev/ttyUSB0")}}), QStringLiteral("/dev/ttyUSB0"));
}

TEST_F(SerialFixture, PoleFrameCutsAndPadsBothLines)
{
    struct Case { QString line1, line2; QByteArray expected; };
    const Case cases[] = {
        {QStringLiteral("Welcome to Reel Keeper!"), QStringLiteral("Hi"),
         QByteArray("\r\rWelcome to Reel KeepHi                  \r")},
        {QStringLiteral("SubTotal:      12.50"), QStringLiteral("Casablanca (1942) DVD edition"),
         QByteArray("\r\rSubTotal:      12.50Casablanca (1942) DV\r")},
        {QString(), QString(), QByteArray("\r\r") + QByteArray(40, ' ') + QByteArray("\r")},
    };
    rk::pos::SerialPoleDisplay pole(store.session(), prompter);
    for (const Case& c : cases) {
        pole.show(c.line1, c.line2);
        const QByteArray got = pty.read();
        EXPECT_EQ(got.size(), 43) << c.line1.toStdString();
        EXPECT_EQ(got, c.expected) << c.line1.toStdString();
    }
    // A write that succeeds raises no prompt.
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

// The idle texts come from POLDEFAULT1/2 and the welcome texts from POLTRANSSTART1/2, and both are
// framed like show().
TEST_F(SerialFixture, IdleAndWelcomeLinesAndNothingWhenNotConnected)
{
    store.exec(QStringLiteral("UPDATE PDATA SET POLDEFAULT1 = 'Reel Keeper', POLDEFAULT2 = 'Open 9 to 9', "
                              "POLTRANSSTART1 = 'Welcome to', POLTRANSSTART2 = 'Reel Keeper'"));
    rk::pos::SerialPoleDisplay pole(store.session(), prompter);
    pole.showIdle();
    EXPECT_EQ(pty.read(), QByteArray("\r\rReel Keeper         Open 9 to 9         \r"));
    pole.showWelcome();
    EXPECT_EQ(pty.read(), QByteArray("\r\rWelcome to          Reel Keeper         \r"));

    // The pole was built while POLCONNECTED was 1, so silence here shows that the flag is read at
    // each call.
    store.exec(QStringLiteral("UPDATE PDATA SET POLCONNECTED = 0"));
    pole.showIdle();
    pole.show(QStringLiteral("Total:"), QStringLiteral("1.50"));
    pole.sendRaw(QStringLiteral("raw"));
    // With no data, read waits out its whole timeout, so the shorter 800 ms keeps this check from
    // taking the default three seconds.
    EXPECT_TRUE(pty.read(800).isEmpty());
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

// The test button works from loaded DeviceSettings rather than the session. It blanks the display
// with a carriage return, 40 spaces and another carriage return, then sends the message neither
// cut nor padded, ending with a carriage return.
TEST_F(SerialFixture, PoleTestButtonClearsThenSendsTheMessage)
{
    rk::pos::DeviceSettings d = rk::pos::loadDeviceSettings(store.db());
    rk::pos::testPoleDisplay(d, false, store.session().settings.serialPorts, QStringLiteral("This is a test message!"),
                             prompter);
    EXPECT_EQ(pty.read(), QByteArray("\r") + QByteArray(40, ' ') + QByteArray("\rThis is a test message!\r"));
    EXPECT_EQ(d.polPortType, 2);
    EXPECT_TRUE(prompter.prompts().isEmpty());

    // The check reads the connected flag of the passed settings. It prompts and sends nothing.
    d.polConnected = false;
    rk::pos::testPoleDisplay(d, true, store.session().settings.serialPorts, QStringLiteral("x"), prompter);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Pole connected check box is unchecked")});
    EXPECT_TRUE(pty.read(800).isEmpty());
}

// DRWCONTSTR is split on '+' and each number is sent as one byte. For example, 263 is 256 + 7, so
// it goes out as 7.
TEST_F(SerialFixture, SerialDrawerSendsTheControlBytes)
{
    struct Case { const char* control; QByteArray expected; };
    const Case cases[] = {
        {"07", bytes({7})},
        {"27+112+0+25+250", bytes({27, 112, 0, 25, 250})},
        {"", bytes({7})},          // nothing parsed: the usual byte 7
        {"a+7+", bytes({7})},      // not numbers and empty pieces are skipped
        {"263+-1+12", bytes({7, 12})}, // low eight bits; negative skipped
    };
    rk::pos::CounterCashDrawer drawer(store.session(), prompter);
    for (const Case& c : cases) {
        // The control string changes between opens on the same drawer, so each open uses the value
        // stored at that moment.
        store.exec(QStringLiteral("UPDATE PDATA SET DRWCONTSTR = '%1'").arg(QString::fromLatin1(c.control)));
        drawer.open();
        EXPECT_EQ(pty.read(), c.expected) << c.control;
    }
    EXPECT_TRUE(prompter.prompts().isEmpty());

    // Not connected: the serial path sends nothing and says nothing.
    store.exec(QStringLiteral("UPDATE PDATA SET DRWCONNECTED = 0"));
    drawer.open();
    EXPECT_TRUE(pty.read(800).isEmpty());
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

// Unlike the counter drawer's open, which stays silent, the on-demand path warns when the drawer
// is not connected. Once connected, it sends the control bytes without a prompt.
TEST_F(SerialFixture, DrawerOnDemandWarnsWhenNotConnected)
{
    store.exec(QStringLiteral("UPDATE PDATA SET DRWCONNECTED = 0"));
    rk::pos::openDrawerOnDemand(store.session(), prompter);
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.last().caption, QStringLiteral("Quorvane"));
    EXPECT_EQ(prompter.last().text,
              QStringLiteral("The cashdrawer is not connected. If it is connected check configuration!"));
    EXPECT_EQ(prompter.last().icon, rk::Icon::Warning);
    EXPECT_TRUE(pty.read(800).isEmpty());

    store.exec(QStringLiteral("UPDATE PDATA SET DRWCONNECTED = 1, DRWCONTSTR = '27+112+0+25+250'"));
    prompter.clear();
    rk::pos::openDrawerOnDemand(store.session(), prompter);
    EXPECT_EQ(pty.read(), bytes({27, 112, 0, 25, 250}));
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

// Each case stores the pole's line columns, clears what was recorded, shows one frame, then checks
// the first two tcsetattr calls on the device. Parity "None" counts as parity on, and stop 0 gives
// two stop bits.
TEST_F(SerialFixture, PortSetUpFromTheStoredColumns)
{
    // Parity: only "N" and "n" are none. Stop bits: 1, 2, anything else one
    // and a half, which Linux serial drivers send as two.
    struct Case { const char* parity; int stop; int data; int baud; bool parenb; bool cstopb; tcflag_t csize; speed_t speed; };
    const Case cases[] = {
        {"N", 1, 8, 9600, false, false, CS8, B9600},
        {"n", 2, 8, 19200, false, true, CS8, B19200},
        {"E", 1, 7, 4800, true, false, CS7, B4800},
        {"O", 1, 8, 9600, true, false, CS8, B9600},
        {"None", 1, 8, 9600, true, false, CS8, B9600},
        {"", 0, 8, 2400, true, true, CS8, B2400},
        {"N", 3, 8, 115200, false, true, CS8, B115200},
    };
    rk::pos::SerialPoleDisplay pole(store.session(), prompter);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("parity '%1' stop %2").arg(QString::fromLatin1(c.parity)).arg(c.stop).toStdString());
        store.exec(QStringLiteral("UPDATE PDATA SET POLPARITY = '%1', POLSTOP = %2, POLDATA = %3, POLBAUD = %4")
                       .arg(QString::fromLatin1(c.parity)).arg(c.stop).arg(c.data).arg(c.baud));
        // Without this, calls from earlier cases would come first and set[0] would describe a
        // different case.
        rk::test::forgetTermios();
        pole.show(QStringLiteral("A"), QStringLiteral("B"));
        // A full 43-byte frame shows that the port opened and wrote under these settings.
        EXPECT_EQ(pty.read().size(), 43);
        // The settings in force while the bytes went out: the first call
        // sets the line, the second its speed; the last one, at close,
        // puts back what the port had before.
        const QList<termios> set = rk::test::termiosSetOn(pty.devicePath());
        ASSERT_GE(set.size(), 2) << "the port was never set up";
        const termios& line = set[0];
        EXPECT_EQ((line.c_cflag & PARENB) != 0, c.parenb);
        EXPECT_EQ(line.c_cflag & PARODD, 0u);
        EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.cstopb);
        EXPECT_EQ(line.c_cflag & CSIZE, c.csize);
        // Neither hardware nor software flow control may be on, or a pole that never raises its
        // handshake lines could hold back the bytes.
        EXPECT_EQ(line.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u);
        EXPECT_EQ(cfgetospeed(&set[1]), c.speed);
        // The speed call carries a whole termios, so its stop bits must agree with the first
        // call's.
        EXPECT_EQ((set[1].c_cflag & CSTOPB) != 0, c.cstopb);
    }
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

TEST_F(SerialFixture, AnUnreachablePoleNeverStopsTheWorkAndSaysSoOnce)
{
    // Port 3 is remapped to a path that does not exist, so every open fails.
    store.session().settings.serialPorts.insert(3, pty.devicePath() + QStringLiteral("-unplugged"));
    rk::pos::SerialPoleDisplay pole(store.session(), prompter);
    EXPECT_NO_THROW(pole.show(QStringLiteral("Total:"), QStringLiteral("1.50")));
    EXPECT_NO_THROW(pole.showIdle());
    EXPECT_NO_THROW(pole.sendRaw(QStringLiteral("x")));
    // Three failing calls on one pole object produce exactly one prompt.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Error sending data to pole check configuration")});

    // The options dialog's test says it at every try.
    rk::pos::DeviceSettings d = rk::pos::loadDeviceSettings(store.db());
    prompter.clear();
    for (int i = 0; i < 2; ++i)
        rk::pos::testPoleDisplay(d, false, store.session().settings.serialPorts, QStringLiteral("x"), prompter);
    EXPECT_EQ(prompter.texts(), QStringList(2, QStringLiteral("Error sending data to pole check configuration")));

    // The serial drawer on a missing device.
    prompter.clear();
    // A temporary drawer is enough, since opening it is the only call.
    rk::pos::CounterCashDrawer(store.session(), prompter).open();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Error opening cashdrawer")});
}

// The store still says connected, so the refusal comes from the drwConnected field passed in.
TEST_F(SerialFixture, DrawerTestButtonNeedsTheConnectedBox)
{
    rk::pos::DeviceSettings d = rk::pos::loadDeviceSettings(store.db());
    d.drwContStr = QStringLiteral("27+112+0+25+250");
    d.drwConnected = false;
    rk::pos::testCashDrawer(d, false, store.session().settings.serialPorts, QString(), prompter);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Drawer connected check box is unchecked")});
    EXPECT_TRUE(pty.read(800).isEmpty());

    prompter.clear();
    d.drwConnected = true;
    d.drwPortType = 1; // the radio button decides
    rk::pos::testCashDrawer(d, false, store.session().settings.serialPorts, QString(), prompter);
    // The call is expected to set d.drwPortType back to 2 and send over the serial port.
    EXPECT_EQ(d.drwPortType, 2);
    EXPECT_EQ(pty.read(), bytes({27, 112, 0, 25, 250}));
    EXPECT_TRUE(prompter.prompts().isEmpty());
}
