/*
 * Checks that a store's stored figures agree with each other and with a tally of what the postings
 * did. readFigures takes a snapshot into maps: each member's ACCBAL and PRERENTALS, each member's
 * balance summed from the ACCOUNTS rows, and each product's STOCKLEVEL. checkInvariants first
 * compares rental lines with copy states, then takes a second snapshot and compares each member
 * and product with the start snapshot moved by the ledger or by the tally. Faults are collected as
 * text lines rather than thrown, so one run reports every disagreement. The start snapshot must be
 * read before the postings it is measured against.
 */
#include "demo/invariants.h"
#include "common/codes.h"
#include "db/query.h"

namespace rk::demo {

using money::Currency;

namespace {

// A missing key counts as zero, so a member or product with no entry in a tally map adds nothing
// to a sum.
int lookUp(const std::map<int, int>& m, int key)
{
    const auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
}

// The same rule for money: an absent key yields a default Currency, which the balance sums treat
// as zero.
Currency lookUp(const std::map<int, Currency>& m, int key)
{
    const auto it = m.find(key);
    return it == m.end() ? Currency() : it->second;
}

// Appends a fault for each open rental line whose copy is missing or not in a due state. It also
// appends one for each due or sold copy whose count of open lines is wrong.
void checkCopies(const db::Database& db, QStringList& faults)
{
    // Open lines whose copy is not out (or is gone).
    db::Query open(db, QStringLiteral(
                           "SELECT F.LOGID, F.FILMID, I.REF, I.AVAIL FROM FILMLOG F LEFT JOIN INVENTORY I ON "
                           "I.FILMID = F.FILMID WHERE F.RETURNED = 0 AND (I.FILMID IS NULL OR I.AVAIL IS NULL OR "
                           "I.AVAIL NOT STARTING WITH :due) ORDER BY F.LOGID"));
    open.bind(QStringLiteral("due"), code::kDuePrefix).exec();
    while (open.next()) {
        // A null REF means the LEFT JOIN found no INVENTORY row for the line's FILMID. Otherwise
        // the copy exists but its AVAIL does not start with the due prefix.
        if (open.isNull(QStringLiteral("REF")))
            faults << QStringLiteral("Rental line %1 is open but its copy (FILMID %2) is gone")
                          .arg(open.toInt(QStringLiteral("LOGID")))
                          .arg(open.toInt(QStringLiteral("FILMID")));
        else
            faults << QStringLiteral("Rental line %1 is open but copy %2 is \"%3\", not out")
                          .arg(open.toInt(QStringLiteral("LOGID")))
                          .arg(open.text(QStringLiteral("REF")), open.text(QStringLiteral("AVAIL")));
    }
    // Copies out (or sold) with the wrong number of open lines.
    db::Query out(db, QStringLiteral(
                          "SELECT I.REF, I.AVAIL, (SELECT COUNT(*) FROM FILMLOG F WHERE F.FILMID = I.FILMID AND "
                          "F.RETURNED = 0) AS OPENLINES FROM INVENTORY I WHERE I.AVAIL STARTING WITH :due OR "
                          "I.AVAIL = :sold ORDER BY I.FILMID"));
    out.bind(QStringLiteral("due"), code::kDuePrefix).bind(QStringLiteral("sold"), code::kSold).exec();
    while (out.next()) {
        const bool sold = out.text(QStringLiteral("AVAIL")) == code::kSold;
        const int lines = out.toInt(QStringLiteral("OPENLINES"));
        // A due copy must have exactly one open line and a sold copy none. For example, a copy set
        // to "Due: ..." with OPENLINES 0 is reported with expected 1.
        if (lines != (sold ? 0 : 1))
            faults << QStringLiteral("Copy %1 is \"%2\" with %3 open rental line(s), expected %4")
                          .arg(out.text(QStringLiteral("REF")), out.text(QStringLiteral("AVAIL")))
                          .arg(lines)
                          .arg(sold ? 0 : 1);
    }
}

} // namespace

StoreFigures readFigures(const db::Database& db)
{
    StoreFigures f;
    db::Query members(db, QStringLiteral("SELECT SUBSID, ACCBAL, PRERENTALS FROM SUBSCRIBERS"));
    members.exec();
    while (members.next()) {
        const int id = members.toInt(QStringLiteral("SUBSID"));
        f.balance[id] = members.money(QStringLiteral("ACCBAL"));
        f.prepaid[id] = members.toInt(QStringLiteral("PRERENTALS"));
        // Every member starts with a zero ledger balance, so members with no ACCOUNTS rows still
        // get an entry. The ledger query below overwrites the members that have rows.
        f.ledgerBalance[id] = Currency();
    }
    // Credits raise the balance; late fees and arrears lower it, as do the
    // taxes of every entry.
    db::Query ledger(db, QStringLiteral(
                             "SELECT SUBSID, SUM(CASE WHEN TYPE = 0 THEN AMOUNT WHEN TYPE IN (1, 2) THEN -AMOUNT "
                             "ELSE 0 END) - SUM(COALESCE(TAX1, 0)) - SUM(COALESCE(TAX2, 0)) AS BALANCE FROM ACCOUNTS "
                             "GROUP BY SUBSID"));
    // TYPE 0 rows add and TYPE 1 or 2 rows subtract; other types count only through their taxes,
    // with null taxes taken as zero. For example, a 5.00 credit and a 2.00 late fee, both untaxed,
    // give 3.00.
    ledger.exec();
    while (ledger.next())
        f.ledgerBalance[ledger.toInt(QStringLiteral("SUBSID"))] = ledger.money(QStringLiteral("BALANCE"));
    db::Query products(db, QStringLiteral("SELECT PRODID, STOCKLEVEL FROM PRODUCTS"));
    products.exec();
    while (products.next())
        f.stock[products.toInt(QStringLiteral("PRODID"))] = products.toInt(QStringLiteral("STOCKLEVEL"));
    return f;
}

QStringList checkInvariants(const db::Database& db, const StoreFigures& start, const PostingTally& tally)
{
    QStringList faults;
    // The copy checks read only the current store and do not depend on start or tally.
    checkCopies(db, faults);

    const StoreFigures now = readFigures(db);
    for (const auto& [id, balance] : now.balance) {
        // Whatever the member's balance was before, it moved with the ledger.
        const Currency expected =
            lookUp(start.balance, id) + lookUp(now.ledgerBalance, id) - lookUp(start.ledgerBalance, id);
        // For example, a start ACCBAL of -4.00 with a ledger of -4.00, then a 4.00 credit posted
        // to both, gives -4.00 + 0.00 - (-4.00) = 0.00.
        if (balance != expected)
            faults << QStringLiteral("Member %1: ACCBAL %2, but the ledger makes it %3")
                          .arg(id)
                          .arg(balance.toDecimalText(), expected.toDecimalText());
        // Only members present now are checked, so a member gone since the start snapshot is never
        // reported. For example, a start of 0 with 5 bought, 1 used and none voided gives 4.
        const int prepaid = lookUp(start.prepaid, id) + lookUp(tally.prepaidBought, id) -
                            lookUp(tally.prepaidUsed, id) - lookUp(tally.prepaidVoided, id);
        if (lookUp(now.prepaid, id) != prepaid)
            faults << QStringLiteral("Member %1: PRERENTALS %2, expected %3 (bought %4, used %5, voided %6)")
                          .arg(id)
                          .arg(lookUp(now.prepaid, id))
                          .arg(prepaid)
                          .arg(lookUp(tally.prepaidBought, id))
                          .arg(lookUp(tally.prepaidUsed, id))
                          .arg(lookUp(tally.prepaidVoided, id));
    }
    for (const auto& [id, stock] : now.stock) {
        // For example, 2 sold at a checkout, plus 3 sold and then put back by a void, expects the
        // start level less 2.
        const int expected = lookUp(start.stock, id) - lookUp(tally.sold, id) + lookUp(tally.delivered, id) +
                             lookUp(tally.putBack, id);
        if (stock != expected)
            faults << QStringLiteral("Product %1: STOCKLEVEL %2, expected %3 (sold %4, delivered %5, put back %6)")
                          .arg(id)
                          .arg(stock)
                          .arg(expected)
                          .arg(lookUp(tally.sold, id))
                          .arg(lookUp(tally.delivered, id))
                          .arg(lookUp(tally.putBack, id));
    }
    return faults;
}

} // namespace rk::demo
