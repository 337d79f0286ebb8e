#include "db/setuprows.h"
#include "db/query.h"

#include <cmath>

namespace db {

void readSetupRows(const Database& db, rk::Settings& s)
{
    Query q(db, QStringLiteral("SELECT SID, STR, INTT FROM SETUP ORDER BY SID"));
    q.exec();
    int row = 0;
    int whole1 = 0, whole2 = 0, fraction1 = 0, fraction2 = 0, taxesKept = 0;
    while (q.next() && row < 10) {
        ++row;
        const QString str = q.text(QStringLiteral("STR"));
        const int intt = q.toInt(QStringLiteral("INTT"));
        switch (row) {
        case 1: s.storeName = str; whole1 = intt; break;
        case 2: s.address1 = str; whole2 = intt; break;
        case 3: s.address2 = str; s.receiptPaper = intt; break;
        case 4: s.cityState = str; s.bottomFeedLines = intt; break;
        case 5: s.zip = str; fraction1 = intt; break;
        case 6: s.telephone = str; fraction2 = intt; break;
        case 7: s.controlBefore = str; taxesKept = intt; break;
        case 8: s.controlAfter = str; break;
        case 9:
            // Each counter has its own printer; an older counter takes the
            // one the store named, once.
            if (!s.counterHasReceiptPrinter) {
                s.receiptPrinter = str;
                s.counterHasReceiptPrinter = true;
                if (!str.isEmpty())
                    qInfo("This counter's receipt printer is now kept in its own settings: %s", qPrintable(str));
            }
            break;
        case 10: s.footerText = str; break;
        }
    }
    // The tax rates are the store's once a counter has put them there
    // (SETUP row 7's INTT = 1): every counter charges the same.
    if (taxesKept == kTaxRatesInStore) {
        s.taxRate1 = whole1 + fraction1 / 10000.0;
        s.taxRate2 = whole2 + fraction2 / 10000.0;
    }
}

bool storeKeepsTaxRates(const Database& db)
{
    Query q(db, QStringLiteral("SELECT INTT FROM SETUP WHERE SID = 7"));
    q.exec();
    return q.next() && q.toInt(QStringLiteral("INTT")) == kTaxRatesInStore;
}

bool adoptCounterTaxRates(const Database& db, rk::Settings& s)
{
    if (storeKeepsTaxRates(db))
        return false;
    bool adopted = false;
    {
        Transaction tx(db);
        // The first counter to come puts its rates in; one that comes at
        // the same moment finds the mark set and reads the store's.
        Query mark(db, QStringLiteral("UPDATE SETUP SET INTT = :kept WHERE SID = 7 AND COALESCE(INTT, 0) <> :kept"));
        mark.bind(QStringLiteral("kept"), kTaxRatesInStore).exec();
        if (mark.rowsAffected() > 0) {
            postTaxRates(db, s);
            adopted = true;
        }
        tx.commit();
    }
    if (adopted)
        qInfo("The store now keeps the tax rates %s and %s taken from this counter's settings",
              qPrintable(QString::number(s.taxRate1, 'g', 10)), qPrintable(QString::number(s.taxRate2, 'g', 10)));
    else
        readSetupRows(db, s);
    return adopted;
}

void writeSetupRows(const Database& db, const rk::Settings& s)
{
    Transaction tx(db);
    postSetupRows(db, s);
    tx.commit();
}

namespace {
int whole(double rate) { return int(std::trunc(rate)); }
int fraction(double rate)
{
    // 8.25 -> 2500: the fraction in ten-thousandths, truncated (with a
    // guard against 0.24999999 style representation error).
    const double f = (rate - std::trunc(rate)) * 10000.0;
    return int(std::trunc(f + 1e-7));
}
} // namespace

void postTaxRates(const Database& db, const rk::Settings& s)
{
    const int values[4][2] = {{1, whole(s.taxRate1)}, {2, whole(s.taxRate2)},
                              {5, fraction(s.taxRate1)}, {6, fraction(s.taxRate2)}};
    for (const auto& v : values)
        Query(db, QStringLiteral("UPDATE SETUP SET INTT = :intt WHERE SID = :sid"))
            .bind(QStringLiteral("intt"), v[1])
            .bind(QStringLiteral("sid"), v[0])
            .exec();
}

void postSetupRows(const Database& db, const rk::Settings& s)
{
    struct Row { QString str; int intt; };
    const Row rows[10] = {
        {s.storeName, whole(s.taxRate1)},    {s.address1, whole(s.taxRate2)},
        {s.address2, s.receiptPaper},        {s.cityState, s.bottomFeedLines},
        {s.zip, fraction(s.taxRate1)},       {s.telephone, fraction(s.taxRate2)},
        {s.controlBefore, 0},                {s.controlAfter, 0},
        {s.receiptPrinter, 0},               {s.footerText, 0},
    };
    for (int i = 0; i < 10; ++i) {
        // Rows 7 to 10 carry no number: their INTT is left as it is.
        const bool hasNumber = i < 6;
        Query upd(db, hasNumber ? QStringLiteral("UPDATE SETUP SET STR = :str, INTT = :intt WHERE SID = :sid")
                                : QStringLiteral("UPDATE SETUP SET STR = :str WHERE SID = :sid"));
        upd.bind(QStringLiteral("str"), rows[i].str).bind(QStringLiteral("sid"), i + 1);
        if (hasNumber)
            upd.bind(QStringLiteral("intt"), rows[i].intt);
        upd.exec();
        if (upd.rowsAffected() == 0) {
            Query ins(db, QStringLiteral("INSERT INTO SETUP (SID, STR, INTT) VALUES (:sid, :str, :intt)"));
            ins.bind(QStringLiteral("sid"), i + 1).bind(QStringLiteral("str"), rows[i].str)
                .bind(QStringLiteral("intt"), hasNumber ? rows[i].intt : 0)
                .exec();
        }
    }
    // The rates just written are the store's from now on.
    Query(db, QStringLiteral("UPDATE SETUP SET INTT = :kept WHERE SID = 7"))
        .bind(QStringLiteral("kept"), kTaxRatesInStore)
        .exec();
}

} // namespace db
