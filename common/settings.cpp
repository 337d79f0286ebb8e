/*
 * Finds the counter's ini file, reads the "general" keys into Settings, and writes them back. Key
 * names are matched without regard to letter case, and each key has a fallback for a missing or
 * unreadable value. Reading looks at QSettings' top level first and then under "General". Writing
 * first gathers every key it does not own from the old file, then writes its own keys in a fixed
 * order followed by the kept ones. The new file replaces the old only when QSaveFile commits.
 */
#include "common/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>
#include <QStandardPaths>

namespace rk {

QString settingsFilePath()
{
    // When Qt gives no writable config location, a folder under the home directory is used.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config/ReelKeeper");
    return dir + QStringLiteral("/quorreel.ini");
}

namespace {

// Key names are matched without regard to letter case, as on the
// registry-backed store the file stands in for. QSettings reads a literal
// "[general]" section as its top level, so the keys are looked for there
// (and, for a file QSettings wrote itself, under "%General").
QVariant readKey(QSettings& ini, const QString& key)
{
    // The first top-level match wins; the "General" group is searched only when the top level has
    // none.
    for (const QString& k : ini.childKeys())
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return ini.value(k);
    ini.beginGroup(QStringLiteral("General"));
    QVariant result;
    for (const QString& k : ini.childKeys())
        if (k.compare(key, Qt::CaseInsensitive) == 0) {
            result = ini.value(k);
            break;
        }
    ini.endGroup();
    return result;
}

bool toBool(const QVariant& v, bool fallback)
{
    // An absent key gives the fallback. "TRUE" and "false" are read in any case, and a number is
    // true when nonzero, so "2" is true. Other text such as "yes" gives the fallback.
    if (!v.isValid())
        return fallback;
    const QString t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("false"))
        return false;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n != 0 : fallback;
}

int toInt(const QVariant& v, int fallback)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    // A missing key and a present but non-numeric value such as "abc" both give the fallback.
    return v.isValid() && ok ? n : fallback;
}

double toDouble(const QVariant& v, double fallback)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return v.isValid() && ok ? d : fallback;
}

} // namespace

void readSettingsStore(Settings& s, const QString& path)
{
    QSettings ini(path, QSettings::IniFormat);
    s.taxRate1 = toDouble(readKey(ini, QStringLiteral("dtax1")), 0);
    s.taxRate2 = toDouble(readKey(ini, QStringLiteral("dtax2")), 0);
    s.printReceipts = toBool(readKey(ini, QStringLiteral("PR")), true);
    s.receiptCopies = toInt(readKey(ini, QStringLiteral("PrintTimes")), 1);
    s.defaultDurationIndex = toInt(readKey(ini, QStringLiteral("DefaultDays")), 1);
    s.captureDriver = toInt(readKey(ini, QStringLiteral("CapDriver")), -1);
    s.ld = toBool(readKey(ini, QStringLiteral("LD")), false);
    const QVariant printer = readKey(ini, QStringLiteral("ReceiptPrinter"));
    // Any ReceiptPrinter key marks the counter as having a printer, even one whose value is empty.
    s.counterHasReceiptPrinter = printer.isValid();
    if (printer.isValid())
        s.receiptPrinter = printer.toString();

    s.serialPorts.clear();
    static const QRegularExpression portKey(QStringLiteral("^SerialPort(\\d+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Ports are read at both levels; a number found in both keeps the "General" entry, because it
    // is inserted later. The digits become the map key, so "SerialPort03" is port 3. A blank
    // device path is skipped.
    auto readPorts = [&] {
        for (const QString& k : ini.childKeys()) {
            const auto m = portKey.match(k);
            const QString device = ini.value(k).toString().trimmed();
            if (m.hasMatch() && !device.isEmpty())
                s.serialPorts.insert(m.captured(1).toInt(), device);
        }
    };
    readPorts();
    ini.beginGroup(QStringLiteral("General"));
    readPorts();
    ini.endGroup();
}

void writeSettingsStore(const Settings& s, const QString& path)
{
    // QSettings sorts keys when it writes; the store's keys are written in
    // their fixed order, so the file is written here. Keys of other sections
    // and unknown keys of "general" are kept.
    QList<QPair<QString, QString>> ours = {
        {QStringLiteral("PasswordChecking"), s.passwordChecking ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("MaxDays"), QStringLiteral("7")},
        {QStringLiteral("PrintTimes"), QString::number(s.receiptCopies)},
        {QStringLiteral("Currency"), s.currencySymbol},
        {QStringLiteral("PR"), s.printReceipts ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("DefaultDays"), QString::number(s.defaultDurationIndex)},
        {QStringLiteral("LD"), s.ld ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("dtax1"), QString::number(s.taxRate1, 'g', 17)},
        {QStringLiteral("dtax2"), QString::number(s.taxRate2, 'g', 17)},
        {QStringLiteral("capdriver"), QString::number(s.captureDriver)},
    };
    // Ports with a blank path are not written. Every SerialPort key of the old file is dropped, so
    // a blanked port disappears from the file.
    for (auto it = s.serialPorts.cbegin(); it != s.serialPorts.cend(); ++it)
        if (!it.value().trimmed().isEmpty())
            ours.append({QStringLiteral("SerialPort%1").arg(it.key()), it.value().trimmed()});
    // ReceiptPrinter is always written; an empty value is written as two quote marks.
    ours.append({QStringLiteral("ReceiptPrinter"), s.receiptPrinter});
    static const QRegularExpression portKey(QStringLiteral("^SerialPort\\d+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A key is kept from the old file only when nothing written now has that name in any case, so
    // no key appears twice.
    auto isOurs = [&](const QString& key) {
        for (const auto& kv : ours)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
                return true;
        // A port whose path was given up is dropped.
        return key.compare(QLatin1String("CapDriver"), Qt::CaseInsensitive) == 0 || portKey.match(key).hasMatch();
    };

    QMap<QString, QList<QPair<QString, QString>>> others;
    {
        QSettings old(path, QSettings::IniFormat);
        // Top-level keys are those of "[general]".
        for (const QString& key : old.childKeys())
            if (!isOurs(key))
                others[QStringLiteral("general")].append({key, old.value(key).toString()});
        // A section named general in any case is skipped, since its keys were read as top-level
        // keys above.
        for (const QString& group : old.childGroups()) {
            if (group.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
                continue;
            old.beginGroup(group);
            for (const QString& key : old.childKeys())
                others[group].append({key, old.value(key).toString()});
            old.endGroup();
        }
    }

    // The config folder is created on the first save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // When the file cannot be opened, nothing is written and the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&file);
    auto quoted = [](const QString& v) {
        // An empty value, or one with ; , = " or whitespace, is quoted with its quote marks
        // escaped: a b becomes "a b" and x"y becomes "x\"y".
        return v.contains(QRegularExpression(QStringLiteral("[;,=\"\\s]"))) || v.isEmpty()
                   ? QStringLiteral("\"%1\"").arg(QString(v).replace(QLatin1Char('"'), QStringLiteral("\\\"")))
                   : v;
    };
    out << "[general]\n";
    for (const auto& kv : ours)
        out << kv.first << '=' << quoted(kv.second) << '\n';
    for (const auto& kv : others.value(QStringLiteral("general")))
        out << kv.first << '=' << quoted(kv.second) << '\n';
    // The other sections follow in the map's sorted key order, each with its keys in the order
    // they were read.
    for (auto it = others.cbegin(); it != others.cend(); ++it) {
        if (it.key() == QLatin1String("general"))
            continue;
        out << "\n[" << it.key() << "]\n";
        for (const auto& kv : it.value())
            out << kv.first << '=' << quoted(kv.second) << '\n';
    }
    out.flush();
    // The old file is replaced only here; any exit before this leaves it untouched.
    file.commit();
}

} // namespace rk
