#include "db/setuprows.h"
#include "db/query.h"

#include <cmath>

namespace db {

void readSetupRows(const Database& db, rk::Settings& s)
{
    Query q(db, QStringLiteral("SELECT SID, STR, INTT FROM SETUP ORDER BY SID"));
    q.exec();
    int row = 0;
    while (q.next() && row < 10) {
        ++row;
        const QString str = q.text(QStringLiteral("STR"));
        const int intt = q.toInt(QStringLiteral("INTT"));
        switch (row) {
        case 1: s.storeName = str; break;
        case 2: s.address1 = str; break;
        case 3: s.address2 = str; s.receiptPaper = intt; break;
        case 4: s.cityState = str; s.bottomFeedLines = intt; break;
        case 5: s.zip = str; break;
        case 6: s.telephone = str; break;
        case 7: s.controlBefore = str; break;
        case 8: s.controlAfter = str; break;
        case 9: s.receiptPrinter = str; break;
        case 10: s.footerText = str; break;
        }
    }
}

void writeSetupRows(const Database& db, const rk::Settings& s)
{
    Transaction tx(db);
    postSetupRows(db, s);
    tx.commit();
}

void postSetupRows(const Database& db, const rk::Settings& s)
{
    auto whole = [](double rate) { return int(std::trunc(rate)); };
    auto fraction = [](double rate) {
        // 8.25 -> 2500: the fraction in ten-thousandths, truncated (with a
        // guard against 0.24999999 style representation error).
        const double f = (rate - std::trunc(rate)) * 10000.0;
        return int(std::trunc(f + 1e-7));
    };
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
}

} // namespace db
