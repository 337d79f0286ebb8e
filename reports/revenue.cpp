/*
 * Builds the date-range money reports: revenue summary, sales revenue, prepaid rental sales,
 * voided transactions and cash-up by worker and payment kind. Each report runs SQL carrying :dfrom
 * and :dto placeholders through rangeQuery with the chosen range, then either hands a Layout to
 * fill() or assembles Report groups, rows and LineStyles by hand. Tax captions come from
 * taxLabels, the revenue figures from revenueSums and the per-worker payment lines from
 * cashUpLines, which the matching report functions then lay out. Every amount is turned into text
 * by money::formatMoney with a pattern, either the module default or a grouped one.
 */
#include "reports/revenue.h"

#include "money/format.h"

#include <QLocale>
#include <map>

namespace rk::reports {

using money::Currency;

namespace {

// Grouped two-decimal pattern, used for the Total Revenue Received line, the sales subtotal
// figures and each voided transaction's amounts; the other amounts use money::pattern::kAmount.
const QString kMoney = QStringLiteral("#,##0.00");

// Wraps formatMoney so most calls can omit the pattern and get money::pattern::kAmount.
QString amount(Currency c, const QString& pattern = money::pattern::kAmount)
{
    return money::formatMoney(c, pattern);
}

// An invalid date, as a null column gives, prints as an empty cell rather than whatever the locale
// makes of an invalid date.
QString shortDate(const QDate& d)
{
    return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString();
}

Column plainColumn(const QString& caption, double left, double width, Align align = Align::Left)
{
    return Column{caption, left, width, align};
}

// "first last", or empty when the look-up found no row.
QString nameOrEmpty(const db::Query& q, const QString& key, const QString& first, const QString& last)
{
    // The key column is tested rather than the names because a LEFT JOIN with no match leaves
    // every column of that table null; the outer trim turns two blank names into an empty string
    // instead of a lone space.
    if (q.isNull(key))
        return QString();
    return (q.text(first).trimmed() + QLatin1Char(' ') + q.text(last).trimmed()).trimmed();
}

} // namespace

// Takes whichever row FIRST 1 returns; with CLOSDAYS empty the labels stay default-constructed, so
// tax captions print blank (or just ":" in the revenue summary).
TaxLabels taxLabels(const db::Database& db)
{
    db::Query q(db, QStringLiteral("SELECT FIRST 1 TAX1, TAX2 FROM CLOSDAYS"));
    q.exec();
    if (!q.next())
        return {};
    return {q.text(QStringLiteral("TAX1")).trimmed(), q.text(QStringLiteral("TAX2")).trimmed()};
}

// ---- Revenue summary -----------------------------------------------------

QStringList revenueStatements()
{
    // The order is relied on by revenueSums: statement 0 gives the TRANS totals, statements 1 to 3
    // give sales, rentals and prepaid, matching its `joined` array.
    return {
        // Every sum of TRANS in one pass over the range's rows.
        QStringLiteral("SELECT SUM(SUBTOTAL) AS SUBTOTAL, SUM(TAX1) AS TAX1, SUM(TAX2) AS TAX2, SUM(TOTAL) AS TOTAL, "
                       "SUM(CASH) AS CASH, SUM(CHECKS) AS CHECKS, SUM(CCARD) AS CCARD, SUM(OTHER) AS OTHER, "
                       "SUM(CREDIT) AS CREDIT, SUM(DEBIT) AS DEBIT "
                       "FROM TRANS WHERE TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto"),
        QStringLiteral("SELECT SUM(SALES.SUBTOTAL) AS TOTAL FROM TRANS JOIN SALES ON SALES.TRANSREF = TRANS.TRANSID "
                       "WHERE TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto"),
        QStringLiteral("SELECT SUM(FILMLOG.SUBTOTAL) AS TOTAL FROM TRANS JOIN FILMLOG ON FILMLOG.TRANSID = TRANS.TRANSID "
                       "WHERE TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto"),
        QStringLiteral("SELECT SUM(PREPAID.AMOUNT) AS TOTAL FROM TRANS JOIN PREPAID ON PREPAID.TRANSID = TRANS.TRANSID "
                       "WHERE TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto"),
    };
}

RevenueSums revenueSums(const db::Database& db, const ReportRange& range)
{
    const QStringList sql = revenueStatements();
    RevenueSums s;
    {
        // When no row comes back every field of `s` keeps its RevenueSums default.
        db::Query q = rangeQuery(db, sql[0], range);
        q.exec();
        if (q.next()) {
            s.totalRevenue = q.money(QStringLiteral("SUBTOTAL"));
            s.tax1 = q.money(QStringLiteral("TAX1"));
            s.tax2 = q.money(QStringLiteral("TAX2"));
            s.total = q.money(QStringLiteral("TOTAL"));
            s.cash = q.money(QStringLiteral("CASH"));
            // The CHECKS column is read as debit cards; cashUpLines uses the same mapping, so both
            // reports agree on that payment kind.
            s.debitCards = q.money(QStringLiteral("CHECKS"));
            s.creditCards = q.money(QStringLiteral("CCARD"));
            s.other = q.money(QStringLiteral("OTHER"));
            // CREDIT feeds `credited` and DEBIT feeds `received`; the Payments Summary lines show
            // them as "Credited to Account" and "Received against Account".
            s.credited = q.money(QStringLiteral("CREDIT"));
            s.received = q.money(QStringLiteral("DEBIT"));
        }
    }
    // Pointer order must stay sales, rentals, prepaid to match statements 1, 2 and 3; each reads
    // its single TOTAL column.
    Currency* joined[] = {&s.sales, &s.rentals, &s.prepaid};
    for (int i = 0; i < 3; ++i) {
        db::Query q = rangeQuery(db, sql[i + 1], range);
        q.exec();
        if (q.next())
            *joined[i] = q.money(QStringLiteral("TOTAL"));
    }
    return s;
}

// Lays the summary out by hand as one group of label/amount/total rows rather than through a
// Layout, since every line is a different figure.
Report revenueSummary(const Session& session, const ReportRange& range)
{
    const RevenueSums s = revenueSums(session.db, range);
    const TaxLabels tax = taxLabels(session.db);
    Report r;
    r.title = QStringLiteral("Revenue Summary");
    r.subtitle = dateRangeText(range);
    r.printedOn = session.today();
    // Labels at the left, amounts in one column, totals in bold a little
    // to the right.
    r.columns = {plainColumn({}, 0.1, 3.6), plainColumn({}, 3.8, 1.5, Align::Right),
                 plainColumn({}, 5.5, 1.6, Align::Right)};
    Group g;
    // Each helper appends one row and one style together, keeping g.rows and g.styles
    // index-aligned; a row added without its style would shift every later style by one.
    auto heading = [&](const char* text) {
        g.rows << QStringList{QString::fromUtf8(text), QString(), QString()};
        g.styles << LineStyle{true, false, false, true};
    };
    auto line = [&](const QString& label, Currency value) {
        g.rows << QStringList{label, amount(value), QString()};
        g.styles << LineStyle{};
    };
    // Totals go in the third column, leaving the amount column empty on that row.
    auto total = [&](const char* label, Currency value, const QString& pattern = money::pattern::kAmount) {
        g.rows << QStringList{QString::fromUtf8(label), QString(), amount(value, pattern)};
        g.styles << LineStyle{true, true, false};
    };
    heading("Payments Received:");
    line(QStringLiteral("Cash:"), s.cash);
    line(QStringLiteral("Debit Cards:"), s.debitCards);
    line(QStringLiteral("Credit Cards:"), s.creditCards);
    line(QStringLiteral("Other:"), s.other);
    total("Total Payments Received:", s.totalPayments());
    heading("Revenue Received:");
    line(QStringLiteral("Total Sales:"), s.sales);
    line(QStringLiteral("Rental Revenue:"), s.rentals);
    line(QStringLiteral("Prepaid Rentals Sold:"), s.prepaid);
    line(QStringLiteral("Late Fees and other Revenue:"), s.lateFeesAndOther());
    // The only summary line formatted with kMoney; the others use the default amount pattern.
    total("Total Revenue Received:", s.totalRevenue, kMoney);
    heading("Payments Summary:");
    line(QStringLiteral("Total Payments:"), s.totalPayments());
    line(QStringLiteral("Received against Account:"), s.received);
    line(QStringLiteral("Credited to Account:"), s.credited);
    total("Total:", s.paymentsSummary());
    heading("Revenue Summary:");
    line(QStringLiteral("Total Revenue:"), s.totalRevenue);
    // Captions are the CLOSDAYS tax names plus a colon.
    line(tax.tax1 + QLatin1Char(':'), s.tax1);
    line(tax.tax2 + QLatin1Char(':'), s.tax2);
    total("Total:", s.total);
    r.groups << g;
    return r;
}

// ---- Sales revenue -------------------------------------------------------

Report salesRevenue(const Session& session, const ReportRange& range)
{
    const TaxLabels tax = taxLabels(session.db);
    // A sold rental item is named by the copy (its stored text when the
    // copy is gone), a product by the product (nothing when it is gone).
    db::Query q = rangeQuery(session.db,
                         QStringLiteral(
                             "SELECT TRANS.TDATE, SALES.SUBTOTAL, SALES.TOTAL, SALES.TAX1, SALES.TAX2, SALES.QTY, "
                             "SALES.PRODID, SALES.PRODUCT, SALES.RENTALSALE, INVENTORY.FILMID, INVENTORY.REF, "
                             "INVENTORY.TITLE, PRODUCTS.PRODID AS PKEY, PRODUCTS.ID AS PID, PRODUCTS.NAME "
                             "FROM TRANS JOIN SALES ON SALES.TRANSREF = TRANS.TRANSID "
                             "LEFT JOIN INVENTORY ON SALES.RENTALSALE = 1 AND INVENTORY.FILMID = SALES.PRODID "
                             "LEFT JOIN PRODUCTS ON SALES.RENTALSALE <> 1 AND PRODUCTS.PRODID = SALES.PRODID "
                             "WHERE TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto "
                             "ORDER BY TRANS.TDATE ASC, TRANS.TRANSID ASC, SALES.SALESID ASC"),
                         range);
    // RENTALSALE = 1 marks a sold rental copy; the two LEFT JOIN conditions are exclusive on it,
    // so a row can pick up INVENTORY columns or PRODUCTS columns but never both.
    const auto rentalSale = [](const db::Query& row) { return row.toInt64(QStringLiteral("RENTALSALE")) == 1; };
    Layout l;
    l.name = QStringLiteral("salesrep");
    l.columns = {
        col("Date", 0.1, 0.85, shortDateOf(QStringLiteral("TDATE"))),
        col("Item #", 1.0, 1.05,
            [rentalSale](const db::Query& row) {
                // Item number is the copy's REF for a rental sale and the product's ID otherwise.
                return row.text(rentalSale(row) ? QStringLiteral("REF") : QStringLiteral("PID")).trimmed();
            }),
        col("Item", 2.1, 2.15,
            [rentalSale](const db::Query& row) {
                // A rental sale whose copy row is gone has a null FILMID, so the text stored in
                // SALES.PRODUCT is shown instead of the title.
                if (rentalSale(row))
                    return row.isNull(QStringLiteral("FILMID")) ? row.text(QStringLiteral("PRODUCT")).trimmed()
                                                                : row.text(QStringLiteral("TITLE")).trimmed();
                return row.text(QStringLiteral("NAME")).trimmed();
            }),
        col("Qty", 4.3, 0.45, textOf(QStringLiteral("QTY")), Align::Right),
        col("Sub Total", 4.8, 0.9, moneyOf(QStringLiteral("SUBTOTAL"), kMoney), Align::Right),
        ColumnDef{Column{tax.tax1, 5.75, 0.7, Align::Right}, moneyOf(QStringLiteral("TAX1"), kMoney)},
        ColumnDef{Column{tax.tax2, 6.5, 0.7, Align::Right}, moneyOf(QStringLiteral("TAX2"), kMoney)},
        col("Total", 7.25, 0.75, moneyOf(QStringLiteral("TOTAL"), kMoney), Align::Right),
    };
    FooterDef count;
    count.label = QStringLiteral("Number of sales");
    l.footer = {count};

    // The column sums are gathered while the rows are read.
    qint64 qty = 0;
    Currency sub, t1, t2, tot;
    // Index 3 must stay the Qty column: its cell is replaced so the report's sums are taken while
    // fill reads rows, and the lambda writes to these locals by reference.
    ColumnDef& qtyColumn = l.columns[3];
    // The sums are right only if fill calls this cell exactly once per row, and it must run before
    // the locals leave scope, which holds because fill is called within this function.
    qtyColumn.cell = [&](const db::Query& row) {
        qty += row.toInt64(QStringLiteral("QTY"));
        sub += row.money(QStringLiteral("SUBTOTAL"));
        t1 += row.money(QStringLiteral("TAX1"));
        t2 += row.money(QStringLiteral("TAX2"));
        tot += row.money(QStringLiteral("TOTAL"));
        return row.text(QStringLiteral("QTY"));
    };
    // The query has to be executed before fill walks its rows.
    q.exec();
    Report r = fill(l, q, QStringLiteral("Sales Revenue"), dateRangeText(range), session.today());
    // With no sales in range fill yields no groups; adding an empty one makes the totals row still
    // appear, showing zero quantity and zero amounts.
    if (r.groups.isEmpty())
        r.groups << Group{};
    // Eight cells, one per column; the quantity and subtotal sums land under their columns, with
    // the tax and total sums formatted "0.00" without grouping while the subtotal uses kMoney.
    r.groups.last().rows << QStringList{QString(), QString(), QString(), QString::number(qty), amount(sub, kMoney),
                                        amount(t1, QStringLiteral("0.00")), amount(t2, QStringLiteral("0.00")),
                                        amount(tot, QStringLiteral("0.00"))};
    // Pads styles up to the row before the totals so the bold totals style lands on the totals
    // row; for example four sale rows plus totals make five rows, styles are padded to four, then
    // the fifth style is appended.
    while (r.groups.last().styles.size() < r.groups.last().rows.size() - 1)
        r.groups.last().styles << LineStyle{};
    r.groups.last().styles << LineStyle{true, true, false};
    return r;
}

// ---- Prepaid rental sales ------------------------------------------------

Report prepaidSales(const Session& session, const ReportRange& range)
{
    // Inner joins on SUBSCRIBERS and PREPAID leave out transactions whose customer row is gone or
    // that carry no prepaid purchase.
    db::Query q = rangeQuery(session.db,
                         QStringLiteral("SELECT TRANS.TRANSID, SUBSCRIBERS.FIRSTNAME, TRANS.TDATE, SUBSCRIBERS.LASTNAME, "
                                        "SUBSCRIBERS.TEL, SUBSCRIBERS.ID, PREPAID.AMOUNT, PREPAID.PTS "
                                        "FROM TRANS JOIN SUBSCRIBERS ON SUBSCRIBERS.SUBSID = TRANS.SUBSID "
                                        "JOIN PREPAID ON PREPAID.TRANSID = TRANS.TRANSID "
                                        "WHERE TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto "
                                        "ORDER BY TRANS.TRANSID, PREPAID.PREPID"),
                         range);
    Layout l;
    l.name = QStringLiteral("prepaid");
    l.columns = {col("Date", 0.1, 1.5, shortDateOf(QStringLiteral("TDATE"))),
                 col("Prepaid Rentals", 2.5, 2.0, textOf(QStringLiteral("PTS")), Align::Right),
                 col("Amount", 5.5, 2.0, moneyOf(QStringLiteral("AMOUNT"), money::pattern::kAmount), Align::Right)};
    // One group per transaction, headed by the customer's name, phone and ID; ordering by TRANSID
    // keeps each transaction's prepaid rows adjacent.
    l.groupKey = textOf(QStringLiteral("TRANSID"));
    l.groupHeader = {HeaderDef{QStringLiteral("Name:"), 0.05, 0.55, 2.45,
                               nameOf(QStringLiteral("FIRSTNAME"), QStringLiteral("LASTNAME"))},
                     HeaderDef{QStringLiteral("Tel:"), 3.1, 0.38, 1.45, textOf(QStringLiteral("TEL"))},
                     HeaderDef{QStringLiteral("ID:"), 4.98, 0.3, 1.0, textOf(QStringLiteral("ID"))},
                     HeaderDef{QStringLiteral("Trans #:"), 6.3, 0.75, 0.95, textOf(QStringLiteral("TRANSID"))}};
    // Column captions are repeated under every transaction header.
    l.captionsPerGroup = true;
    q.exec();
    return fill(l, q, QStringLiteral("Prepaid Rental Sales Report"), dateRangeText(range), session.today());
}

// ---- Voided transactions -------------------------------------------------

Report voidedTransactions(const Session& session, const ReportRange& range)
{
    const TaxLabels tax = taxLabels(session.db);
    // Filtered on DDATE, the void date, not the transaction date; LEFT JOINs keep a voided
    // transaction listed when its customer or either worker has been deleted, and WORKERS is
    // joined twice under E (entered) and V (voided).
    db::Query q = rangeQuery(session.db,
                         QStringLiteral("SELECT DELTRANS.TRANSID, DELTRANS.TDATE, DELTRANS.DDATE, DELTRANS.SUBTOTAL, "
                                        "DELTRANS.TAX1, DELTRANS.TAX2, DELTRANS.TOTAL, "
                                        "S.SUBSID AS CKEY, S.ID AS CID, S.FIRSTNAME AS CFIRST, S.LASTNAME AS CLAST, "
                                        "E.WID AS EKEY, E.FIRSTNAME AS EFIRST, E.LASTNAME AS ELAST, "
                                        "V.WID AS DKEY, V.FIRSTNAME AS DFIRST, V.LASTNAME AS DLAST "
                                        "FROM DELTRANS LEFT JOIN SUBSCRIBERS S ON S.SUBSID = DELTRANS.SUBSID "
                                        "LEFT JOIN WORKERS E ON E.WID = DELTRANS.WID "
                                        "LEFT JOIN WORKERS V ON V.WID = DELTRANS.DWID "
                                        "WHERE DELTRANS.DDATE >= :dfrom AND DELTRANS.DDATE <= :dto "
                                        "ORDER BY DELTRANS.DDATE ASC, DELTRANS.DTID ASC"),
                         range);
    Report r;
    r.title = QStringLiteral("Voided Transactions");
    r.subtitle = dateRangeText(range);
    r.printedOn = session.today();
    // Captions right-justified before their values, the amounts on the right.
    r.columns = {plainColumn({}, 0.1, 1.3, Align::Right), plainColumn({}, 1.5, 2.6),
                 plainColumn({}, 4.3, 1.4, Align::Right), plainColumn({}, 5.8, 1.3, Align::Right)};
    q.exec();
    // Each voided transaction becomes a group of seven four-cell rows: caption and value on the
    // left, amount caption and amount on the right.
    while (q.next()) {
        const QString m = QStringLiteral("#,##0.00");
        Group g;
        g.rows = {
            {QStringLiteral("Trans #:"), q.text(QStringLiteral("TRANSID")), QStringLiteral("Sub Total:"),
             amount(q.money(QStringLiteral("SUBTOTAL")), m)},
            {QStringLiteral("Trans. Date:"), shortDate(q.date(QStringLiteral("TDATE"))), tax.tax1,
             amount(q.money(QStringLiteral("TAX1")), m)},
            {QStringLiteral("Date Voided:"), shortDate(q.date(QStringLiteral("DDATE"))), tax.tax2,
             amount(q.money(QStringLiteral("TAX2")), m)},
            {QStringLiteral("Entered By:"),
             nameOrEmpty(q, QStringLiteral("EKEY"), QStringLiteral("EFIRST"), QStringLiteral("ELAST")),
             QStringLiteral("Total:"), amount(q.money(QStringLiteral("TOTAL")), m)},
            {QStringLiteral("Voided By:"),
             nameOrEmpty(q, QStringLiteral("DKEY"), QStringLiteral("DFIRST"), QStringLiteral("DLAST")), QString(),
             QString()},
            {QStringLiteral("Customer ID:"), q.isNull(QStringLiteral("CKEY")) ? QString() : q.text(QStringLiteral("CID")).trimmed(),
             QString(), QString()},
            {QStringLiteral("Cust. Name:"),
             nameOrEmpty(q, QStringLiteral("CKEY"), QStringLiteral("CFIRST"), QStringLiteral("CLAST")), QString(),
             QString()},
        };
        // The rule under the (empty) captions opens the first block; each
        // block closes with its own.
        g.styles = {{}, {}, {}, {}, {}, {}, LineStyle{false, false, true}};
        r.groups << g;
    }
    return r;
}

// ---- Cash-up -------------------------------------------------------------

QString paymentKindName(PaymentKind kind)
{
    switch (kind) {
    case PaymentKind::Cash: return QStringLiteral("Cash");
    case PaymentKind::CreditCard: return QStringLiteral("Credit Card");
    case PaymentKind::DebitCard: return QStringLiteral("Debit Card");
    case PaymentKind::Other: return QStringLiteral("Other");
    }
    // Reached only for a value outside the four enumerators; gives an empty name.
    return {};
}

QList<CashUpLine> cashUpLines(const db::Database& db, const ReportRange& range)
{
    // A transaction is paid one way: the column of its kind holds the
    // amount, and its tendered and change belong to that kind.
    static const struct {
        PaymentKind kind;
        const char* column;
    } kinds[] = {{PaymentKind::Cash, "CASH"}, {PaymentKind::CreditCard, "CCARD"},
                 {PaymentKind::DebitCard, "CHECKS"}, {PaymentKind::Other, "OTHER"}};
    QString select = QStringLiteral("SELECT TRANS.WID");
    for (const auto& k : kinds) {
        const QString c = QString::fromLatin1(k.column);
        // For each column four sums: how many transactions used it, the amount taken, and the
        // tendered and change of those transactions; for CASH the aliases are N_CASH, T_CASH,
        // D_CASH and C_CASH.
        select += QStringLiteral(", SUM(IIF(TRANS.%1 <> 0, 1, 0)) AS N_%1, SUM(TRANS.%1) AS T_%1, "
                                 "SUM(IIF(TRANS.%1 <> 0, TRANS.TENDERED, 0)) AS D_%1, "
                                 "SUM(IIF(TRANS.%1 <> 0, TRANS.CHANGE, 0)) AS C_%1")
                      .arg(c);
    }
    // Grouping by WID gives one result row per worker, which is then split into up to four lines.
    select += QStringLiteral(" FROM TRANS WHERE TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto GROUP BY TRANS.WID");
    db::Query q = rangeQuery(db, select, range);
    q.exec();
    QList<CashUpLine> lines;
    while (q.next()) {
        for (const auto& k : kinds) {
            const QString c = QString::fromLatin1(k.column);
            CashUpLine line;
            // A null WID becomes -1, which then shows as "Worker -1".
            line.wid = int(q.toInt64(QStringLiteral("WID"), -1));
            line.kind = k.kind;
            line.transactions = int(q.toInt64(QStringLiteral("N_") + c));
            line.taken = q.money(QStringLiteral("T_") + c);
            line.tendered = q.money(QStringLiteral("D_") + c);
            line.change = q.money(QStringLiteral("C_") + c);
            // A kind is kept only when it has transactions or a nonzero take, so a worker who took
            // only cash gets a single line.
            if (line.transactions > 0 || line.taken != Currency())
                lines << line;
        }
    }
    // Workers by name; one that was deleted keeps its number.
    std::map<int, QString> names;
    db::Query w(db, QStringLiteral("SELECT WID, FIRSTNAME, LASTNAME FROM WORKERS"));
    w.exec();
    while (w.next())
        names[int(w.toInt64(QStringLiteral("WID")))] =
            (w.text(QStringLiteral("FIRSTNAME")).trimmed() + QLatin1Char(' ') + w.text(QStringLiteral("LASTNAME")).trimmed())
                .trimmed();
    for (CashUpLine& l : lines) {
        const auto it = names.find(l.wid);
        // A worker number missing from WORKERS is shown as, for example, "Worker 7".
        l.worker = it != names.end() ? it->second : QStringLiteral("Worker %1").arg(l.wid);
    }
    // Sorting by name, then number, keeps two workers with the same name apart and each worker's
    // lines consecutive, which cashUp needs to start a new group on a change of wid; within a
    // worker lines follow the enum order.
    std::stable_sort(lines.begin(), lines.end(), [](const CashUpLine& a, const CashUpLine& b) {
        const int byName = QString::localeAwareCompare(a.worker, b.worker);
        if (byName != 0)
            return byName < 0;
        if (a.wid != b.wid)
            return a.wid < b.wid;
        return int(a.kind) < int(b.kind);
    });
    return lines;
}

// Turns the cash-up lines into one group per worker with a closing total row, then adds footer
// totals across all workers.
Report cashUp(const Session& session, const ReportRange& range)
{
    const QList<CashUpLine> lines = cashUpLines(session.db, range);
    Report r;
    r.title = QStringLiteral("Cash-up by Payment and Worker");
    r.subtitle = dateRangeText(range);
    r.printedOn = session.today();
    r.columns = {plainColumn(QStringLiteral("Payment"), 0.3, 1.6), plainColumn(QStringLiteral("Transactions"), 2.0, 1.3, Align::Right),
                 plainColumn(QStringLiteral("Taken"), 3.5, 1.4, Align::Right),
                 plainColumn(QStringLiteral("Tendered"), 5.0, 1.4, Align::Right),
                 plainColumn(QStringLiteral("Change"), 6.5, 1.4, Align::Right)};
    r.captionsPerGroup = true;
    std::map<PaymentKind, Currency> byKind;
    Currency taken, cashIn;
    int count = 0;
    int workerCount = 0;
    Currency workerTaken, workerTendered, workerChange;
    for (int i = 0; i < lines.size(); ++i) {
        const CashUpLine& l = lines[i];
        // A change of wid between neighbouring lines starts a new worker group and resets that
        // worker's running totals.
        if (i == 0 || lines[i - 1].wid != l.wid) {
            Group g;
            g.header = {Placed{QStringLiteral("Worker:"), 0.05, 0.8, Align::Left}, Placed{l.worker, 0.85, 4.0, Align::Left}};
            r.groups << g;
            workerCount = 0;
            workerTaken = workerTendered = workerChange = Currency();
        }
        Group& g = r.groups.last();
        g.rows << QStringList{paymentKindName(l.kind), QString::number(l.transactions), amount(l.taken),
                              amount(l.tendered), amount(l.change)};
        g.styles << LineStyle{};
        workerCount += l.transactions;
        workerTaken += l.taken;
        workerTendered += l.tendered;
        workerChange += l.change;
        // Each worker's lines end with the worker's total.
        if (i + 1 == lines.size() || lines[i + 1].wid != l.wid) {
            g.rows << QStringList{QStringLiteral("Total"), QString::number(workerCount), amount(workerTaken),
                                  amount(workerTendered), amount(workerChange)};
            g.styles << LineStyle{true, true, false};
        }
        // byKind, taken and count run across all workers for the footer.
        byKind[l.kind] += l.taken;
        taken += l.taken;
        // Only cash contributes tendered minus change: tendered 50.00 with change 7.50 adds 42.50.
        if (l.kind == PaymentKind::Cash)
            cashIn += l.tendered - l.change;
        count += l.transactions;
    }
    // All four kinds are always listed; a kind nobody used shows the default-constructed amount
    // from byKind.
    for (PaymentKind k : {PaymentKind::Cash, PaymentKind::CreditCard, PaymentKind::DebitCard, PaymentKind::Other})
        r.footer << FooterLine{paymentKindName(k) + QLatin1Char(':'), amount(byKind[k])};
    r.footer << FooterLine{QStringLiteral("Total taken:"), amount(taken)};
    r.footer << FooterLine{QStringLiteral("Cash tendered less change:"), amount(cashIn)};
    r.footer << FooterLine{QStringLiteral("Transactions paid:"), QString::number(count)};
    // Voided transactions are no longer in TRANS; how many the range saw.
    db::Query v = rangeQuery(session.db,
                         QStringLiteral("SELECT COUNT(*) AS N, SUM(TOTAL) AS TOTAL FROM DELTRANS "
                                        "WHERE DDATE >= :dfrom AND DDATE <= :dto"),
                         range);
    v.exec();
    // COUNT(*) without GROUP BY always returns one row, so the footer reads it without checking
    // next().
    v.next();
    r.footer << FooterLine{QStringLiteral("Voided transactions:"), QString::number(v.toInt64(QStringLiteral("N")))};
    r.footer << FooterLine{QStringLiteral("Voided total (not counted above):"), amount(v.money(QStringLiteral("TOTAL")))};
    return r;
}

} // namespace rk::reports
