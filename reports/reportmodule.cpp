/*
 * Builds each report of the Reports tab by pairing a layout (columns, group headers, footers) with
 * a prepared query over the session's database. Every public report method follows the same order:
 * build the Layout, build a db::Query with its parameters bound, then hand both to run(), which
 * executes the query and fills the report. Range-based reports read the module's m_range, so
 * setRange must be called before them; "today" and "now" come from the session. The rental lists
 * share one layout and one base statement, so their five variants differ only in their condition,
 * bindings and headings.
 */
#include "reports/reportmodule.h"

#include "money/format.h"

#include <QLocale>

namespace rk::reports {

namespace {

// Money pattern handed to moneyOf and formatMoney for prices, renewal totals and balances; the
// member list uses money::pattern::kAmount instead.
const QString kMoney = QStringLiteral("#,##0.00");

// Wraps HeaderDef construction so callers can pass a plain UTF-8 label; the cell reader is moved
// into the definition rather than copied.
HeaderDef head(const char* label, double left, double labelWidth, double valueWidth, CellReader value,
               Align align = Align::Left)
{
    return HeaderDef{QString::fromUtf8(label), left, labelWidth, valueWidth, std::move(value), align};
}

// A footer carrying only a label; its kind and readers stay at FooterDef's defaults, unlike the
// sum footers below, which set kind and a reader.
FooterDef countOf(const char* label)
{
    FooterDef f;
    f.label = QString::fromUtf8(label);
    return f;
}

// The rental list: rows by transaction date, then title; a group for every
// change of transaction.
const QString kRentalSql = QStringLiteral(
    "SELECT SUBSCRIBERS.FIRSTNAME, SUBSCRIBERS.LASTNAME, SUBSCRIBERS.TEL, SUBSCRIBERS.ID, "
    "TRANS.TDATE, TRANS.TRANSID, INVENTORY.TITLE, FILMLOG.DUEDATE, INVENTORY.REF, FILMLOG.RETURNED "
    "FROM TRANS JOIN SUBSCRIBERS ON SUBSCRIBERS.SUBSID = TRANS.SUBSID "
    "JOIN FILMLOG ON FILMLOG.TRANSID = TRANS.TRANSID "
    "JOIN INVENTORY ON INVENTORY.FILMID = FILMLOG.FILMID "
    "WHERE %1 "
    "ORDER BY TRANS.TDATE ASC, INVENTORY.TITLE ASC");

// Every line still out, the same rows as the inner join above. The only
// condition is on FILMLOG, and the engine rates RETURNED = 0 as half the
// table, so the inner join walks every transaction (seconds on a large
// store); outer joins fix the order: the open lines by index first, the
// rest by key. The IS NOT NULL tests keep the inner join's rows.
const QString kCurrentRentalSql = QStringLiteral(
    "SELECT SUBSCRIBERS.FIRSTNAME, SUBSCRIBERS.LASTNAME, SUBSCRIBERS.TEL, SUBSCRIBERS.ID, "
    "TRANS.TDATE, TRANS.TRANSID, INVENTORY.TITLE, FILMLOG.DUEDATE, INVENTORY.REF, FILMLOG.RETURNED "
    "FROM FILMLOG LEFT JOIN TRANS ON TRANS.TRANSID = FILMLOG.TRANSID "
    "LEFT JOIN SUBSCRIBERS ON SUBSCRIBERS.SUBSID = TRANS.SUBSID "
    "LEFT JOIN INVENTORY ON INVENTORY.FILMID = FILMLOG.FILMID "
    "WHERE FILMLOG.RETURNED = 0 AND TRANS.TRANSID IS NOT NULL AND SUBSCRIBERS.SUBSID IS NOT NULL "
    "AND INVENTORY.FILMID IS NOT NULL "
    "ORDER BY TRANS.TDATE ASC, INVENTORY.TITLE ASC");

// Shared by all five rental list variants, whose statements all select the columns read here. Rows
// come ordered by transaction date, so grouping on TRANSID starts a new header each time the
// transaction changes, and captionsPerGroup repeats the column captions under every header.
Layout rentalLayout()
{
    Layout l;
    l.name = QStringLiteral("RentalReports");
    l.columns = {col("Ref #", 0.1, 1.0, textOf(QStringLiteral("REF"))),
                 col("Title", 1.2, 3.3, textOf(QStringLiteral("TITLE"))),
                 col("Rented", 4.6, 1.1, shortDateOf(QStringLiteral("TDATE"))),
                 col("Due", 5.8, 2.1, dateTimeOf(QStringLiteral("DUEDATE")))};
    l.groupKey = textOf(QStringLiteral("TRANSID"));
    l.groupHeader = {head("Name:", 0.05, 0.55, 2.45, nameOf(QStringLiteral("FIRSTNAME"), QStringLiteral("LASTNAME"))),
                     head("Tel:", 3.1, 0.38, 1.45, textOf(QStringLiteral("TEL"))),
                     head("ID:", 4.98, 0.3, 1.0, textOf(QStringLiteral("ID"))),
                     head("Trans #:", 6.3, 0.75, 0.95, textOf(QStringLiteral("TRANSID")))};
    l.captionsPerGroup = true;
    return l;
}

} // namespace

// Binds both range ends by name, so the statement must use :dfrom and :dto; the bind calls chain
// on the same query, which is then returned ready to execute.
db::Query rangeQuery(const db::Database& db, const QString& sql, const ReportRange& range)
{
    db::Query q(db, sql);
    q.bind(QStringLiteral("dfrom"), range.from).bind(QStringLiteral("dto"), range.to);
    return q;
}

// Dates use the locale's short format, so the text follows the default QLocale unless the caller
// passes another.
QString dateRangeText(const ReportRange& range, const QLocale& locale)
{
    return QStringLiteral("From ") + locale.toString(range.from, QLocale::ShortFormat) + QStringLiteral(" To ")
           + locale.toString(range.to, QLocale::ShortFormat);
}

// The single place where queries execute: exec runs before fill so the layout reads result rows,
// and fill also gets the session's date for the report.
Report ReportModule::run(const Layout& layout, db::Query& q, const QString& title, const QString& subtitle) const
{
    q.exec();
    return fill(layout, q, title, subtitle, m_session.today());
}

// Current returns its own complete statement; every other kind substitutes its condition for %1 in
// kRentalSql, so their parameter names must match the binds in rentalList.
QString rentalListStatement(RentalList kind)
{
    QString condition;
    switch (kind) {
    case RentalList::Period: condition = QStringLiteral("TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto"); break;
    case RentalList::Today: condition = QStringLiteral("TRANS.TDATE = :today"); break;
    case RentalList::Current: return kCurrentRentalSql;
    case RentalList::DueToday:
        // Due today at any time: from midnight to before the next midnight.
        condition = QStringLiteral("FILMLOG.RETURNED = 0 AND FILMLOG.DUEDATE >= :daystart "
                                   "AND FILMLOG.DUEDATE < :dayend");
        break;
    case RentalList::Late:
        // The due moment plus the days before now: the due moment before
        // now less the days.
        condition = QStringLiteral("FILMLOG.RETURNED = 0 AND FILMLOG.DUEDATE < :cutoff");
        break;
    }
    return kRentalSql.arg(condition);
}

// Two switches over the same kind: the first picks the heading (only Period gets the range as
// subtitle), the second binds exactly the parameters that rentalListStatement put in that kind's
// condition.
Report ReportModule::rentalList(RentalList kind, int lateDays) const
{
    QString title, subtitle;
    switch (kind) {
    case RentalList::Period:
        title = QStringLiteral("Rentals Report");
        subtitle = dateRangeText(m_range);
        break;
    case RentalList::Today: title = QStringLiteral("Today's Rentals"); break;
    case RentalList::Current: title = QStringLiteral("Current Rentals"); break;
    case RentalList::DueToday: title = QStringLiteral("Rentals Due Today"); break;
    case RentalList::Late: title = QStringLiteral("Late Rentals"); break;
    }
    db::Query q(m_session.db, rentalListStatement(kind));
    const QDate today = m_session.today();
    switch (kind) {
    case RentalList::Period: q.bind(QStringLiteral("dfrom"), m_range.from).bind(QStringLiteral("dto"), m_range.to); break;
    case RentalList::Today: q.bind(QStringLiteral("today"), today); break;
    case RentalList::Current: break;
    case RentalList::DueToday:
        // The due window spans today's wall time up to, but not including, tomorrow's, matching
        // the >= and < in the condition.
        q.bind(QStringLiteral("daystart"), wallTime(today)).bind(QStringLiteral("dayend"), wallTime(today.addDays(1)));
        break;
    // With lateDays 7 and now the 10th at 14:00, the cutoff is the 3rd at 14:00, so only lines
    // still out and due before then are listed; lateDays 0 makes the cutoff now.
    case RentalList::Late: q.bind(QStringLiteral("cutoff"), m_session.now().addDays(-lateDays)); break;
    }
    return run(rentalLayout(), q, title, subtitle);
}

// Counts rental lines per title and genre within the range; the footer adds up every row's RENTALS
// as a 64-bit integer to give the total rentals.
Report ReportModule::top20() const
{
    Layout l;
    l.name = QStringLiteral("Top20");
    // The position column is given no cell reader.
    l.columns = {col("Postion", 0.1, 0.8, {}),
                 col("Title", 1.0, 3.8, textOf(QStringLiteral("TITLE"))),
                 col("Genre", 4.9, 1.9, textOf(QStringLiteral("GENRE"))),
                 col("Rentals", 6.9, 1.0, textOf(QStringLiteral("RENTALS")), Align::Right)};
    FooterDef total;
    total.label = QStringLiteral("Total number of Rentals:");
    total.kind = FooterDef::SumInteger;
    total.integer = [](const db::Query& q) { return q.toInt64(QStringLiteral("RENTALS")); };
    l.footer = {total};
    // Every title of the range, however many: the name is the layout's.
    db::Query q = rangeQuery(m_session.db,
                QStringLiteral("SELECT COUNT(INVENTORY.TITLE) AS RENTALS, INVENTORY.TITLE, INVENTORY.GENRE "
                               "FROM TRANS JOIN FILMLOG ON FILMLOG.TRANSID = TRANS.TRANSID "
                               "JOIN INVENTORY ON INVENTORY.FILMID = FILMLOG.FILMID "
                               "WHERE TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto "
                               "GROUP BY INVENTORY.TITLE, INVENTORY.GENRE ORDER BY 1 DESC, 2 ASC"), m_range);
    return run(l, q, QStringLiteral("Top 20 Rental Items"), dateRangeText(m_range));
}

// Counts rental lines per item within the range, grouped under the item's media category.
Report ReportModule::moviePerformance() const
{
    Layout l;
    l.name = QStringLiteral("movieperformance");
    l.columns = {col("Ref #", 0.1, 1.0, textOf(QStringLiteral("REF"))),
                 col("Title", 1.2, 3.8, textOf(QStringLiteral("TITLE"))),
                 col("Last Rented", 5.1, 1.4, shortDateOf(QStringLiteral("LASTRENTED"))),
                 col("Rentals", 6.6, 1.3, textOf(QStringLiteral("NUM")), Align::Right)};
    // Sorting by category name first keeps each category's rows together, so the group key changes
    // once per category; within a category the most rented items come first.
    l.groupKey = textOf(QStringLiteral("NAME"));
    l.groupHeader = {head("Name:", 0.05, 0.6, 7.0, textOf(QStringLiteral("NAME")))};
    l.captionsPerGroup = true;
    db::Query q = rangeQuery(m_session.db,
                QStringLiteral("SELECT COUNT(*) AS NUM, INVENTORY.TITLE, INVENTORY.LASTRENTED, INVENTORY.REF, "
                               "MEDIACATEGORY.NAME "
                               "FROM TRANS JOIN FILMLOG ON FILMLOG.TRANSID = TRANS.TRANSID "
                               "JOIN INVENTORY ON INVENTORY.FILMID = FILMLOG.FILMID "
                               "JOIN MEDIACATEGORY ON MEDIACATEGORY.CATID = INVENTORY.CATID "
                               "WHERE TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto "
                               "GROUP BY INVENTORY.REF, INVENTORY.TITLE, INVENTORY.LASTRENTED, MEDIACATEGORY.NAME "
                               "ORDER BY MEDIACATEGORY.NAME ASC, 1 DESC"), m_range);
    return run(l, q, QStringLiteral("Movie Performance Report"), dateRangeText(m_range));
}

// One group per renewal transaction, headed by the customer and the transaction's total; each row
// shows an item's old and new due moments.
Report ReportModule::renewals() const
{
    Layout l;
    l.name = QStringLiteral("renreport");
    l.columns = {col("Ref#", 0.1, 1.0, textOf(QStringLiteral("REF"))),
                 col("Title", 1.2, 2.6, textOf(QStringLiteral("TITLE"))),
                 col("Rented", 3.9, 1.0, shortDateOf(QStringLiteral("RENTED"))),
                 col("Old Due Date", 5.0, 1.5, dateTimeOf(QStringLiteral("OLDDUE"))),
                 col("New Due", 6.55, 1.45, dateTimeOf(QStringLiteral("NEWDUE")))};
    l.groupKey = textOf(QStringLiteral("TRANSID"));
    l.groupHeader = {head("ID:", 0.05, 0.3, 0.85, textOf(QStringLiteral("ID"))),
                     head("Name:", 1.2, 0.6, 1.5, nameOf(QStringLiteral("FIRSTNAME"), QStringLiteral("LASTNAME"))),
                     head("Trans #:", 3.35, 0.75, 0.5, textOf(QStringLiteral("TRANSID"))),
                     head("Renewed on:", 4.6, 1.12, 1.1, shortDateOf(QStringLiteral("TDATE"))),
                     head("Total:", 6.85, 0.5, 0.65, moneyOf(QStringLiteral("TOTAL"), kMoney), Align::Right)};
    l.captionsPerGroup = true;
    // Renewal transactions dated inside the range, as the heading says.
    db::Query q = rangeQuery(m_session.db,
                QStringLiteral("SELECT SUBSCRIBERS.ID, SUBSCRIBERS.FIRSTNAME, SUBSCRIBERS.LASTNAME, TRANS.TRANSID, "
                               "TRANS.TDATE, TRANS.TOTAL, INVENTORY.REF, INVENTORY.TITLE, RENEWALS.RENTED, "
                               "RENEWALS.OLDDUE, RENEWALS.NEWDUE "
                               "FROM TRANS JOIN RENEWALS ON RENEWALS.TRANSID = TRANS.TRANSID "
                               "JOIN SUBSCRIBERS ON SUBSCRIBERS.SUBSID = TRANS.SUBSID "
                               "JOIN INVENTORY ON INVENTORY.FILMID = RENEWALS.FILMID "
                               "WHERE TRANS.TDATE >= :dfrom AND TRANS.TDATE <= :dto "
                               "ORDER BY TRANS.TRANSID ASC, INVENTORY.TITLE ASC"), m_range);
    return run(l, q, QStringLiteral("Renewed Rentals Report"), dateRangeText(m_range));
}

// Lists the whole inventory alphabetically with no date condition, so the module's range has no
// effect here; the footer carries the item count label.
Report ReportModule::rentalItems() const
{
    Layout l;
    l.name = QStringLiteral("RentItems");
    l.columns = {col("Ref #", 0.1, 1.2, textOf(QStringLiteral("REF"))),
                 col("Title", 1.4, 3.6, textOf(QStringLiteral("TITLE"))),
                 col("Location", 5.1, 1.5, textOf(QStringLiteral("LOCATION"))),
                 col("Last Rented", 6.7, 1.3, shortDateOf(QStringLiteral("LASTRENTED")))};
    l.footer = {countOf("Total number of Rental Items:")};
    db::Query q(m_session.db, QStringLiteral("SELECT REF, TITLE, LOCATION, LASTRENTED FROM INVENTORY "
                                             "ORDER BY TITLE ASC"));
    return run(l, q, QStringLiteral("Rental Items"), QString());
}

// Every customer, sorted by first name then last name, with the balance formatted with the money
// module's amount pattern rather than kMoney.
Report ReportModule::members() const
{
    Layout l;
    l.name = QStringLiteral("MemList");
    l.columns = {col("ID", 0.1, 0.9, textOf(QStringLiteral("ID"))),
                 col("Name", 1.1, 2.0, nameOf(QStringLiteral("FIRSTNAME"), QStringLiteral("LASTNAME"))),
                 col("Tel", 3.2, 1.2, textOf(QStringLiteral("TEL"))),
                 col("Address", 4.5, 2.2, textOf(QStringLiteral("ADDRESS"))),
                 col("Acc. Balance", 6.75, 1.2, moneyOf(QStringLiteral("ACCBAL"), money::pattern::kAmount),
                     Align::Right)};
    l.footer = {countOf("Total number of Customers:")};
    db::Query q(m_session.db, QStringLiteral("SELECT ID, FIRSTNAME, LASTNAME, TEL, ADDRESS, ACCBAL FROM SUBSCRIBERS "
                                             "ORDER BY FIRSTNAME ASC, LASTNAME ASC"));
    return run(l, q, QStringLiteral("Customers"), QString());
}

// Every product regardless of the range; PRODID orders the rows but is not shown.
Report ReportModule::products() const
{
    Layout l;
    l.name = QStringLiteral("ProdList");
    l.columns = {col("ID", 0.1, 1.2, textOf(QStringLiteral("ID"))),
                 col("Name", 1.4, 3.0, textOf(QStringLiteral("NAME"))),
                 col("Price", 4.5, 1.0, moneyOf(QStringLiteral("PRICE"), kMoney), Align::Right),
                 col("Stock Level", 5.7, 1.0, textOf(QStringLiteral("STOCKLEVEL"))),
                 col("Reorder Level", 6.7, 1.25, textOf(QStringLiteral("REORDERLEVEL")), Align::Right)};
    l.footer = {countOf("Total number of Products:")};
    // In the order the products were entered.
    db::Query q(m_session.db, QStringLiteral("SELECT ID, NAME, PRICE, STOCKLEVEL, REORDERLEVEL FROM PRODUCTS "
                                             "ORDER BY PRODID ASC"));
    return run(l, q, QStringLiteral("Products"), QString());
}

// Reservations whose rental date equals the session's today, ordered by customer ID; the range is
// not read, so this report runs correctly from a freshly made module.
Report ReportModule::todaysReservations() const
{
    Layout l;
    l.name = QStringLiteral("Reservations");
    l.columns = {col("Ref #", 0.1, 0.9, textOf(QStringLiteral("REF"))),
                 col("Title", 1.1, 2.4, textOf(QStringLiteral("TITLE"))),
                 col("Cust #", 3.6, 0.8, textOf(QStringLiteral("ID"))),
                 col("Cust. Name", 4.5, 1.6, nameOf(QStringLiteral("FIRSTNAME"), QStringLiteral("LASTNAME"))),
                 col("Date Out", 6.15, 0.9, shortDateOf(QStringLiteral("RENTALDATE"))),
                 col("Date In", 7.1, 0.9, shortDateOf(QStringLiteral("DUEDATE")))};
    l.footer = {countOf("Total number of Reservations:")};
    db::Query q(m_session.db,
                QStringLiteral("SELECT INVENTORY.REF, INVENTORY.TITLE, SUBSCRIBERS.ID, SUBSCRIBERS.FIRSTNAME, "
                               "SUBSCRIBERS.LASTNAME, RESERVATIONS.RENTALDATE, RESERVATIONS.DUEDATE "
                               "FROM RESERVATIONS JOIN SUBSCRIBERS ON SUBSCRIBERS.SUBSID = RESERVATIONS.CUSTID "
                               "JOIN INVENTORY ON INVENTORY.FILMID = RESERVATIONS.FILMID "
                               "WHERE RESERVATIONS.RENTALDATE = :today ORDER BY SUBSCRIBERS.ID"));
    q.bind(QStringLiteral("today"), m_session.today());
    return run(l, q, QStringLiteral("Today's Reservations"), QString());
}

namespace {

// Members by balance: the amount shown without its sign.
Layout balanceLayout()
{
    Layout l;
    l.name = QStringLiteral("Debtors");
    // Shared by the Amount column and the footer sum, so the total is the sum of magnitudes: debts
    // of -5.00 and -12.50 show as 5.00 and 12.50 and total 17.50.
    auto bal = [](const db::Query& q) {
        const money::Currency c = q.money(QStringLiteral("ACCBAL"));
        return c < money::Currency() ? -c : c;
    };
    l.columns = {col("ID", 0.1, 1.2, textOf(QStringLiteral("ID"))),
                 col("Name", 1.4, 3.5, nameOf(QStringLiteral("FIRSTNAME"), QStringLiteral("LASTNAME"))),
                 col("Amount", 5.0, 1.5, [bal](const db::Query& q) { return money::formatMoney(bal(q), kMoney); },
                     Align::Right)};
    // SumMoney totals the values that bal returns, so the footer shows the sum of the displayed
    // amounts.
    FooterDef sum;
    sum.label = QStringLiteral("Total:");
    sum.kind = FooterDef::SumMoney;
    sum.amount = bal;
    // Two footers: the customer count label first, then the money total.
    l.footer = {countOf("Total number of Customers:"), sum};
    return l;
}

} // namespace

// Only negative balances, sorted by last name then first name, shown as positive amounts through
// balanceLayout.
Report ReportModule::customersInDebt() const
{
    db::Query q(m_session.db, QStringLiteral("SELECT ID, FIRSTNAME, LASTNAME, ACCBAL FROM SUBSCRIBERS "
                                             "WHERE ACCBAL < 0 ORDER BY LASTNAME ASC, FIRSTNAME ASC"));
    return run(balanceLayout(), q, QStringLiteral("Customers in Debt"), QString());
}

// The same layout and ordering as the debt list, restricted to positive balances.
Report ReportModule::customersWithCredit() const
{
    db::Query q(m_session.db, QStringLiteral("SELECT ID, FIRSTNAME, LASTNAME, ACCBAL FROM SUBSCRIBERS "
                                             "WHERE ACCBAL > 0 ORDER BY LASTNAME ASC, FIRSTNAME ASC"));
    return run(balanceLayout(), q, QStringLiteral("Customers with Credit"), QString());
}

} // namespace rk::reports
