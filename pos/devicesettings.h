#pragma once
// The PDATA row: pole display, cash drawer and mail identity, read at the
// time of use (the options dialog edits it, the counter devices read it).

#include "db/connection.h"
#include <QString>

namespace rk::pos {

// The serial columns of one device, as stored.
struct SerialColumns {
    int portNumber = 1;
    int baud = 9600;
    int dataBits = 8;
    int stopBits = 1;   // 1 one, 2 two, anything else one and a half
    QString parity;     // "N"/"n" none, anything else even
};

struct DeviceSettings {
    int polPortType = 2, polPortNum = 1, polBaud = 9600, polData = 8, polStop = 1;
    QString polParity = QStringLiteral("N");
    bool polConnected = false;
    int polDispType = 2;
    int drwPortType = 2, drwPortNum = 1, drwBaud = 9600, drwData = 8, drwStop = 1;
    bool drwConnected = false;
    QString drwParity = QStringLiteral("N");
    QString drwContStr = QStringLiteral("07");
    bool drwChecks = false, drwCcard = false;
    QString polTransStart1, polTransStart2, polDefault1, polDefault2;
    QString serverName, userName, email, tname, pass;
    int port = 25;

    SerialColumns poleSerial() const { return {polPortNum, polBaud, polData, polStop, polParity}; }
    SerialColumns drawerSerial() const { return {drwPortNum, drwBaud, drwData, drwStop, drwParity}; }
};

// The PDATA row; the defaults above when the row is missing.
DeviceSettings loadDeviceSettings(const db::Database& db);

} // namespace rk::pos
