/*
 * Moves the options between the session's settings, the CLOSDAYS, PDATA and SETUP tables, and the
 * editable OptionsForm. load fills a form from the session and the database. accept checks the tax
 * rates and feed lines and seals any new mail password. It then writes the tables and the mail
 * server in one transaction, and only afterwards replaces the session's settings, rewrites the
 * settings file and announces each changed table. A refused form leaves the database, the
 * session's settings and the file as they were, though accept has already set the form's port
 * types.
 */
#include "options/options.h"

#include <cmath>
#include "db/query.h"
#include "db/setuprows.h"
#include "pos/devicetests.h"
#include "mail/mailserver.h"

#include <QLocale>

namespace rk::options {

namespace {

// A tax rate as typed: a number from 0 to 100, or nullopt.
std::optional<double> readTaxRate(const QString& text)
{
    bool ok = false;
    // The text is trimmed and parsed in the default locale. Anything unparsable, not finite or
    // outside 0 to 100 inclusive gives nullopt, so "8.25" is 8.25 and "100.5" is refused.
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > 100)
        return std::nullopt;
    return v;
}

} // namespace

bool isSeedText(const QString& text)
{
    // An exact, case-sensitive match against these texts.
    static const QStringList seeds = {QStringLiteral("Store name not set"), QStringLiteral("add1"),
                                      QStringLiteral("add2"), QStringLiteral("add3"), QStringLiteral("add4"),
                                      QStringLiteral("not set")};
    return seeds.contains(text);
}

OptionsForm OptionsEditor::load(const QStringList& installedPrinters) const
{
    const rk::Settings& s = m_session.settings;
    OptionsForm f;
    f.storeName = s.storeName;
    f.address1 = s.address1;
    f.address2 = s.address2;
    f.cityState = s.cityState;
    f.zip = s.zip;
    f.telephone = s.telephone;
    // Two decimals first: 7.12345 gives "7.12", which reads back unequal below and is replaced by
    // "7.12345" (up to 15 significant digits).
    f.tax1Text = QLocale().toString(s.taxRate1, 'f', 2);
    f.tax2Text = QLocale().toString(s.taxRate2, 'f', 2);
    // A rate with more decimals is shown as it is, never rounded away.
    if (QLocale().toDouble(f.tax1Text) != s.taxRate1)
        f.tax1Text = QLocale().toString(s.taxRate1, 'g', 15);
    if (QLocale().toDouble(f.tax2Text) != s.taxRate2)
        f.tax2Text = QLocale().toString(s.taxRate2, 'g', 15);
    f.copies = s.receiptCopies;
    f.printReceipts = s.printReceipts;
    f.tillPaper = s.receiptPaper == 1;
    f.footer = s.footerText;
    f.installedPrinters = installedPrinters;
    // A stored printer that is no longer installed falls back to the first installed one, or to an
    // empty name when none is installed.
    f.printer = installedPrinters.contains(s.receiptPrinter) ? s.receiptPrinter
                                                            : installedPrinters.value(0);
    f.passwordChecking = s.passwordChecking;
    f.currencySymbol = s.currencySymbol;
    f.defaultDuration = s.defaultDurationIndex;
    // A stored count outside the range (an older store's) shows as 0: the
    // field has no visible box to mend it in.
    f.feedLinesText = QString::number(s.bottomFeedLines < 0 || s.bottomFeedLines > 20 ? 0 : s.bottomFeedLines);
    f.controlBefore = s.controlBefore;
    f.controlAfter = s.controlAfter;
    f.closing = ClosingDays::load(m_session.db);
    f.devices = rk::pos::loadDeviceSettings(m_session.db);
    f.serialPorts = s.serialPorts;
    // Port type 1 shows as the parallel choice; accept writes 2 for the other.
    f.polParallel = f.devices.polPortType == 1;
    f.drwParallel = f.devices.drwPortType == 1;
    f.mailPasswordSaved = rk::mail::hasStoredPassword(m_session.db);
    return f;
}

bool OptionsEditor::accept(OptionsForm& f, rk::Prompter& prompter, Box* refused)
{
    // Records which box a refusal concerns, when the caller asked for it, and always yields false
    // to return.
    auto refuse = [refused](Box box) {
        if (refused)
            *refused = box;
        return false;
    };
    // These are set on the form itself, so they stay changed even when a check below refuses.
    f.devices.polPortType = f.polParallel ? 1 : 2;
    f.devices.drwPortType = f.drwParallel ? 1 : 2;

    const auto rate1 = readTaxRate(f.tax1Text);
    const auto rate2 = readTaxRate(f.tax2Text);
    // Both rates are read first. The refusal names tax 1 whenever it is bad, whether or not tax 2
    // is too.
    if (!rate1 || !rate2) {
        prompter.message(rk::kCaptionSmallV, QStringLiteral("Invalid tax rate!"), rk::Icon::Warning);
        return refuse(rate1 ? Box::Tax2 : Box::Tax1);
    }
    const auto feed = rk::pos::readFeedLines(f.feedLinesText);
    if (!feed) {
        prompter.detailedMessage(rk::kCaptionSmallV, QStringLiteral("Invalid value in the bottom feed lines field!"),
                                 rk::pos::kFeedLinesRange, rk::Icon::Warning);
        return refuse(Box::FeedLines);
    }

    // The settings members as the dialog hands them over.
    rk::Settings s = m_session.settings;
    // Starting from a copy keeps every setting the form does not carry. Copies are clamped to
    // 1..5, so 0 becomes 1 and 7 becomes 5.
    s.receiptCopies = qBound(1, f.copies, 5);
    s.receiptPaper = f.tillPaper ? 1 : 2;
    s.footerText = f.footer;
    s.receiptPrinter = f.printer;
    s.controlBefore = f.controlBefore.trimmed();
    s.controlAfter = f.controlAfter.trimmed();
    s.bottomFeedLines = *feed;
    s.storeName = f.storeName;
    s.address1 = f.address1;
    s.address2 = f.address2;
    s.cityState = f.cityState;
    s.zip = f.zip;
    s.telephone = f.telephone;
    s.passwordChecking = f.passwordChecking;
    s.currencySymbol = f.currencySymbol;
    s.taxRate1 = *rate1;
    s.taxRate2 = *rate2;
    s.defaultDurationIndex = f.defaultDuration;
    s.printReceipts = f.printReceipts;
    s.serialPorts = f.serialPorts;

    // A new mail password is sealed before anything is written.
    std::optional<QString> sealedPassword;
    // Sealing happens only for a typed password with a non-blank user name. Otherwise
    // sealedPassword stays nullopt and is handed on that way.
    if (!f.mailPassword.isEmpty() && !f.devices.userName.trimmed().isEmpty()) {
        try {
            // The key file is chosen from the settings file's path.
            sealedPassword = rk::mail::sealSecret(f.mailPassword, rk::mail::keyFileFor(m_session.settingsFile));
        } catch (const std::exception& e) {
            prompter.detailedMessage(rk::kCaptionSmallV, QStringLiteral("The mail password could not be saved."),
                                     QString::fromStdString(e.what()), rk::Icon::Warning);
            // A sealing failure refuses before the transaction opens, so nothing is written. The
            // refusal uses Box::None because no field is at fault.
            return refuse(Box::None);
        }
    }

    // CLOSDAYS, PDATA and SETUP in one transaction: all or nothing.
    const db::Database& db = m_session.db;
    {
        db::Transaction tx(db);
        // There is no WHERE clause, so every CLOSDAYS row receives the same values.
        db::Query c(db, QStringLiteral(
                            "UPDATE CLOSDAYS SET SUN = :c1, MON = :c2, TUE = :c3, WED = :c4, THUR = :c5, FRI = :c6, "
                            "SAT = :c7, \"START\" = :start, ENDD = :endd, TAX1 = :t1, TAX2 = :t2, ALWAYSDEFAULT = :ad, "
                            "RETSUN = :r1, RETMON = :r2, RETTUE = :r3, RETWED = :r4, RETTHUR = :r5, RETFRI = :r6, "
                            "RETSAT = :r7"));
        // Index i is weekday - 1, Sunday first. It is bound as c1..c7 for the closed flags and
        // r1..r7 for the return times, and an unset return time is stored as 23:00.
        for (int i = 0; i < 7; ++i) {
            c.bind(QStringLiteral("c%1").arg(i + 1), f.closing.closed[i] ? 1 : 0);
            const QTime t = f.closing.returnTime[i].isValid() ? f.closing.returnTime[i] : QTime(23, 0);
            c.bind(QStringLiteral("r%1").arg(i + 1), t);
        }
        c.bind(QStringLiteral("start"), f.closing.start).bind(QStringLiteral("endd"), f.closing.endd);
        // Both labels are cut to 10 characters before binding.
        c.bind(QStringLiteral("t1"), f.closing.tax1Label.left(10)).bind(QStringLiteral("t2"), f.closing.tax2Label.left(10));
        c.bind(QStringLiteral("ad"), f.closing.alwaysDefault ? 1 : 0);
        c.exec();

        const rk::pos::DeviceSettings& d = f.devices;
        db::Query p(db, QStringLiteral(
                            "UPDATE PDATA SET POLPORTTYPE = :ppt, POLPORTNUM = :ppn, POLBAUD = :pb, POLDATA = :pd, "
                            "POLSTOP = :ps, POLPARITY = :ppar, POLCONNECTED = :pc, POLDISPTYPE = :pdt, "
                            "DRWPORTTYPE = :dpt, DRWPORTNUM = :dpn, DRWBAUD = :db, DRWDATA = :dd, DRWSTOP = :ds, "
                            "DRWCONNECTED = :dc, DRWPARITY = :dpar, DRWCONTSTR = :dcs, DRWCHECKS = :dch, "
                            "DRWCCARD = :dcc, POLTRANSSTART1 = :pts1, POLTRANSSTART2 = :pts2, POLDEFAULT1 = :pd1, "
                            "POLDEFAULT2 = :pd2, TNAME = :tname, EMAIL = :email"));
        p.bind(QStringLiteral("ppt"), d.polPortType).bind(QStringLiteral("ppn"), d.polPortNum);
        p.bind(QStringLiteral("pb"), d.polBaud).bind(QStringLiteral("pd"), d.polData);
        p.bind(QStringLiteral("ps"), d.polStop).bind(QStringLiteral("ppar"), d.polParity);
        p.bind(QStringLiteral("pc"), d.polConnected ? 1 : 0).bind(QStringLiteral("pdt"), d.polDispType);
        p.bind(QStringLiteral("dpt"), d.drwPortType).bind(QStringLiteral("dpn"), d.drwPortNum);
        p.bind(QStringLiteral("db"), d.drwBaud).bind(QStringLiteral("dd"), d.drwData);
        p.bind(QStringLiteral("ds"), d.drwStop).bind(QStringLiteral("dc"), d.drwConnected ? 1 : 0);
        // Text fields are cut before binding: the drawer control string to 30 characters, and the
        // display start and default lines to 20.
        p.bind(QStringLiteral("dpar"), d.drwParity).bind(QStringLiteral("dcs"), d.drwContStr.left(30));
        p.bind(QStringLiteral("dch"), d.drwChecks ? 1 : 0).bind(QStringLiteral("dcc"), d.drwCcard ? 1 : 0);
        p.bind(QStringLiteral("pts1"), d.polTransStart1.left(20)).bind(QStringLiteral("pts2"), d.polTransStart2.left(20));
        p.bind(QStringLiteral("pd1"), d.polDefault1.left(20)).bind(QStringLiteral("pd2"), d.polDefault2.left(20));
        p.bind(QStringLiteral("tname"), d.tname).bind(QStringLiteral("email"), d.email);
        p.exec();
        // The mail server and the SETUP rows are written inside the same transaction as the two
        // updates above.
        rk::mail::postMailServer(db, d.serverName, d.port, d.userName, sealedPassword);
        // The SETUP rows come from the new copy s; the session does not hold it yet.
        db::postSetupRows(db, s);
        tx.commit();
    }
    // Then the settings members and their file (replaced whole).
    m_session.settings = s;
    rk::writeSettingsStore(s, m_session.settingsFile);
    // One notice per written table, sent after the file is saved, so listeners already see the new
    // settings.
    m_session.changed(rk::Table::ClosingDays);
    m_session.changed(rk::Table::PData);
    m_session.changed(rk::Table::Setup);
    return true;
}

} // namespace rk::options
