/*
 * Reads the device settings from the first row of PDATA into a DeviceSettings, column by column,
 * and keeps the struct's defaults when the table has no row.
 */
#include "pos/devicesettings.h"
#include "db/query.h"

namespace rk::pos {

DeviceSettings loadDeviceSettings(const db::Database& db)
{
    DeviceSettings d;
    // There is no ORDER BY, so if there are several rows the database decides which comes first;
    // only that one is read.
    db::Query q(db, QStringLiteral("SELECT * FROM PDATA"));
    q.exec();
    // An empty table returns the defaults untouched: pole and drawer both not connected, and the
    // drawer control string "07".
    if (!q.next())
        return d;
    d.polPortType = q.toInt(QStringLiteral("POLPORTTYPE"));
    d.polPortNum = q.toInt(QStringLiteral("POLPORTNUM"));
    d.polBaud = q.toInt(QStringLiteral("POLBAUD"));
    d.polData = q.toInt(QStringLiteral("POLDATA"));
    d.polStop = q.toInt(QStringLiteral("POLSTOP"));
    d.polParity = q.text(QStringLiteral("POLPARITY"));
    // Only a stored 1 counts as connected; 0, 2 or any other value reads as false. The checks and
    // credit card flags below follow the same rule.
    d.polConnected = q.toInt(QStringLiteral("POLCONNECTED")) == 1;
    d.polDispType = q.toInt(QStringLiteral("POLDISPTYPE"));
    d.drwPortType = q.toInt(QStringLiteral("DRWPORTTYPE"));
    d.drwPortNum = q.toInt(QStringLiteral("DRWPORTNUM"));
    d.drwBaud = q.toInt(QStringLiteral("DRWBAUD"));
    d.drwData = q.toInt(QStringLiteral("DRWDATA"));
    d.drwStop = q.toInt(QStringLiteral("DRWSTOP"));
    d.drwConnected = q.toInt(QStringLiteral("DRWCONNECTED")) == 1;
    d.drwParity = q.text(QStringLiteral("DRWPARITY"));
    d.drwContStr = q.text(QStringLiteral("DRWCONTSTR"));
    d.drwChecks = q.toInt(QStringLiteral("DRWCHECKS")) == 1;
    d.drwCcard = q.toInt(QStringLiteral("DRWCCARD")) == 1;
    d.polTransStart1 = q.text(QStringLiteral("POLTRANSSTART1"));
    d.polTransStart2 = q.text(QStringLiteral("POLTRANSSTART2"));
    d.polDefault1 = q.text(QStringLiteral("POLDEFAULT1"));
    d.polDefault2 = q.text(QStringLiteral("POLDEFAULT2"));
    d.serverName = q.text(QStringLiteral("SERVERNAME"));
    d.userName = q.text(QStringLiteral("USERNAME"));
    d.email = q.text(QStringLiteral("EMAIL"));
    d.tname = q.text(QStringLiteral("TNAME"));
    d.port = q.toInt(QStringLiteral("PORT"));
    d.pass = q.text(QStringLiteral("PASS"));
    return d;
}

} // namespace rk::pos
