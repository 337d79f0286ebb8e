// reelkeeper_bench: builds a store of about seven busy years (50,000
// members and rental items, 5,000 products, 700,000 transactions,
// 2,100,000 rental lines) in a fresh embedded database and prints how long
// the counter's lookups and searches take on it (median of several runs).
// The member and item search windows are timed as they work: the rows read
// once when the window opens, then each keystroke narrowed in memory (the
// operation alone, and the real window with its grid on the offscreen
// platform).
//
//   reelkeeper_bench [--keep PATH] [--runs N] [--scale F] [--compare F]
//
// Beside each time: the statements the action prepared per run once the
// first run has warmed the connection's statement cache (on a server each
// is a round trip; 0 when every statement is reused).
//
// --keep PATH  build the store at PATH once and reuse it on later runs
// --runs N     runs per measurement (default 15)
// --scale F    fraction of the full size, for a quick try (default 1)
// --compare F  also time every action on a store of that fraction (SMALL.FDB
//              beside the kept store) and print the ratio of the two medians
// --filter T   time only the operations whose names contain T (any case),
//              e.g. --filter revenue for the money reports and graphs

#include "catalogue/categories/categorieswindow.h"
#include "catalogue/items/itemsearch.h"
#include "catalogue/items/itemsearchdialog.h"
#include "catalogue/members/member.h"
#include "catalogue/members/memberlookup.h"
#include "catalogue/members/memberpickerdialogs.h"
#include "catalogue/members/memberstanding.h"

#include "common/clock.h"
#include "db/connection.h"
#include "db/engine.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/searchtext.h"
#include "counter/history/history.h"
#include "counter/sales/sale.h"
#include "counter/transactions/reprint.h"
#include "counter/transactions/transactions.h"
#include "desk/rental/checkout.h"
#include "desk/rental/rentaldesk.h"
#include "desk/renewal/renewaldesk.h"
#include "desk/renewal/renewalposting.h"
#include "counter/returns/returns.h"
#include "exchange/importer.h"
#include "reports/graphs/graphdata.h"
#include "reports/reportmodule.h"
#include "reports/writers.h"
#include "reports/revenue.h"
#include "reports/till.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Every progress line and the result table go through this stream; it is flushed after long steps
// so the output appears while the fill is still running.
QTextStream out(stdout);

// The full-scale counts. scaled() shrinks them, and openStore replaces members, items and products
// with the counts read from the store. Three lines per transaction give 2,100,000 rental lines for
// 700,000 transactions.
struct Sizes {
    int members = 50000;
    int items = 50000;
    int products = 5000;
    int transactions = 700000;
    int linesPerTransaction = 3;
};

// A small fixed-seed generator, so a given size always builds the same store and draws the same
// members and items. below(n) needs n > 0 and returns 0 to n-1, taken from the state with its low
// 8 bits dropped.
class Lcg {
public:
    explicit Lcg(quint32 seed) : m_state(seed) {}
    int below(int n)
    {
        // The arithmetic is on quint32, so it wraps modulo 2^32 by the language's rules for
        // unsigned types.
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 8) % quint32(n));
    }

private:
    quint32 m_state;
};

// The word lists that names, titles, actors and products are built from; pick wraps any
// non-negative index onto a list.
const char* const kFirst[] = {
    "James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael", "Linda", "David", "Elizabeth",
    "William", "Barbara", "Richard", "Susan", "Joseph", "Jessica", "Thomas", "Sarah", "Charles", "Karen",
    "Christopher", "Lisa", "Daniel", "Nancy", "Matthew", "Betty", "Anthony", "Sandra", "Mark", "Margaret",
    "Donald", "Ashley", "Steven", "Kimberly", "Andrew", "Emily", "Paul", "Donna", "Joshua", "Michelle",
    "Kenneth", "Carol", "Kevin", "Amanda", "Brian", "Melissa", "George", "Deborah", "Timothy", "Stephanie",
    "Siobhan", "Yusuf", "Ingrid", "Kwame", "Mei", "Oksana", "Rafael", "Zoe", "Priya", "Lars"};
const char* const kLast[] = {
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis", "Rodriguez", "Martinez",
    "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson", "Thomas", "Taylor", "Moore", "Jackson", "Martin",
    "Lee", "Perez", "Thompson", "White", "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson",
    "Walker", "Young", "Allen", "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores",
    "O'Connor", "Kowalski", "Lindqvist", "Okafor", "Tanaka", "Novak", "Dubois", "Rossi", "Schmidt", "Patel"};
const char* const kAdjective[] = {
    "Silent", "Crimson", "Hidden", "Broken", "Golden", "Last", "Frozen", "Burning", "Lost", "Midnight",
    "Iron", "Wild", "Secret", "Hollow", "Distant", "Electric", "Bitter", "Velvet", "Savage", "Quiet",
    "Shattered", "Eternal", "Restless", "Scarlet", "Northern", "Forgotten", "Silver", "Dark", "Brave", "Paper"};
const char* const kNoun[] = {
    "River", "Empire", "Harbour", "Protocol", "Garden", "Kingdom", "Signal", "Horizon", "Witness", "Orchard",
    "Frontier", "Lantern", "Dynasty", "Circuit", "Highway", "Mirror", "Echo", "Fortress", "Tide", "Summer",
    "Station", "Legacy", "Shadow", "Voyage", "Canyon", "Citadel", "Heart", "Island", "Machine", "Storm"};
const char* const kGenre[] = {"Drama", "Comedy", "Action", "Thriller", "Horror", "Romance", "Science Fiction",
                              "Family", "Documentary", "Western"};
const char* const kRating[] = {"U", "PG", "12", "15", "18"};
const char* const kBrand[] = {"Crunchy", "Polar", "Sunny", "Zesty", "Royal", "Happy", "Cosmic", "Prime",
                              "Golden", "Fresh"};
const char* const kProduct[] = {"Popcorn", "Cola", "Chocolate Bar", "Crisps", "Gummy Bears", "Lemonade",
                                "Blank DVD", "Headphones", "Batteries", "Nachos", "Ice Tea", "Toffee"};

// The index wraps modulo the list's length. For example, kRating has 5 entries, so pick(kRating,
// 7) gives 7 % 5 = 2, which is "12".
template <typename T, std::size_t N>
const char* pick(const T (&list)[N], int i)
{
    return list[std::size_t(i) % N];
}

// Inserts rows through one prepared statement, committing every 10,000.
void batched(const db::Database& db, int count, const QString& sql, const std::function<void(db::Query&, int)>& bind)
{
    // Each chunk of up to 10,000 rows gets its own transaction and its own prepared statement.
    // bind receives the absolute row index, from 0 to count-1. With count 25,000 there are three
    // commits, after rows 9,999, 19,999 and 24,999; with count 0 nothing runs.
    int done = 0;
    while (done < count) {
        db::Transaction tx(db);
        db::Query q(db, sql);
        const int end = std::min(count, done + 10000);
        for (int i = done; i < end; ++i) {
            bind(q, i);
            q.exec();
        }
        tx.commit();
        done = end;
    }
}

// Builds display keys from the numeric keys. For example, member 42 becomes "C100042", item 42
// becomes "V200042", and product 12 becomes "50" followed by "1000000012".
QString memberId(int subsid) { return QStringLiteral("C%1").arg(100000 + subsid); }
QString itemRef(int filmId) { return QStringLiteral("V%1").arg(200000 + filmId); }
QString productId(int prodId) { return QStringLiteral("50%1").arg(1000000000 + prodId); }

void fill(const db::Database& db, const Sizes& n)
{
    QElapsedTimer t;
    t.start();
    // A fixed seed makes every build at the same size identical, so timings from different builds
    // compare like with like.
    Lcg rnd(20260105);

    // Five categories, 1 to 5, which the items' CATID (title % 5 + 1) always refers to.
    for (int c = 1; c <= 5; ++c)
        db::Query(db, QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME, LATEFEE) VALUES (:c, :n, 1)"))
            .bind(QStringLiteral("c"), c)
            .bind(QStringLiteral("n"), QStringLiteral("Category %1").arg(c))
            .exec();

    batched(db, n.members,
            QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, \"INITIAL\", TEL, EMAIL, "
                           "ADDRESS, ACCBAL, JOINDATE) VALUES (:s, :id, :f, :l, :i, :tel, :mail, :addr, :bal, :jd)"),
            [&](db::Query& q, int i) {
                const int s = i + 1;
                // The draws below 1000 wrap onto the name lists through pick.
                const QString first = QString::fromLatin1(pick(kFirst, rnd.below(1000)));
                const QString last = QString::fromLatin1(pick(kLast, rnd.below(1000)));
                q.bind(QStringLiteral("s"), s)
                    .bind(QStringLiteral("id"), memberId(s))
                    .bind(QStringLiteral("f"), first)
                    .bind(QStringLiteral("l"), last)
                    .bind(QStringLiteral("i"), QString(QChar(u'A' + rnd.below(26))))
                    .bind(QStringLiteral("tel"), QStringLiteral("555 %1").arg(rnd.below(10000000), 7, 10, QChar(u'0')))
                    .bind(QStringLiteral("mail"), QStringLiteral("%1.%2%3@example.org")
                                                      .arg(first.toLower(), last.toLower().remove(u'\''))
                                                      .arg(s))
                    .bind(QStringLiteral("addr"), QStringLiteral("%1 Station Road").arg(rnd.below(300) + 1))
                    .bind(QStringLiteral("bal"), money::Currency::fromUnits(rnd.below(5) == 0 ? -rnd.below(200000) : 0))
                    .bind(QStringLiteral("jd"), QDate(2019, 1, 1).addDays(rnd.below(2500)));
            });
    // Each member gets one POINTS row starting at zero.
    batched(db, n.members, QStringLiteral("INSERT INTO POINTS (SUBSID, PTS) VALUES (:s, 0)"),
            [](db::Query& q, int i) { q.bind(QStringLiteral("s"), i + 1); });
    out << "  members: " << t.elapsed() / 1000.0 << " s\n";
    out.flush();

    batched(db, n.items,
            QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE, CATID, GENRE, RATING, ACTORS, STATE, AVAIL, "
                           "RENTPRICE, FORMAT) VALUES (:f, :ref, :t, :c, :g, :r, :a, :st, 'Available', 2.99, 0)"),
            [&](db::Query& q, int i) {
                const int f = i + 1;
                // Five consecutive FILMIDs share a title. The adjective follows title and the noun
                // follows title / 30, which gives 30 × 30 = 900 distinct names.
                const int title = i / 5; // about five copies of each title
                QString name = QStringLiteral("The %1 %2").arg(QString::fromLatin1(pick(kAdjective, title)),
                                                              QString::fromLatin1(pick(kNoun, title / 30)));
                // From title 900 on, names repeat, so a number is added: title 900 wraps to the
                // first adjective and noun and becomes "The Silent River 2".
                if (title >= 900)
                    name += QStringLiteral(" %1").arg(title / 900 + 1);
                q.bind(QStringLiteral("f"), f)
                    .bind(QStringLiteral("ref"), itemRef(f))
                    .bind(QStringLiteral("t"), name)
                    .bind(QStringLiteral("c"), title % 5 + 1)
                    .bind(QStringLiteral("g"), QString::fromLatin1(pick(kGenre, title)))
                    .bind(QStringLiteral("r"), QString::fromLatin1(pick(kRating, title)))
                    .bind(QStringLiteral("a"), QStringLiteral("%1 %2, %3 %4")
                                                   .arg(QString::fromLatin1(pick(kFirst, title)),
                                                        QString::fromLatin1(pick(kLast, title / 7)),
                                                        QString::fromLatin1(pick(kFirst, title / 3)),
                                                        QString::fromLatin1(pick(kLast, title / 11))))
                    .bind(QStringLiteral("st"), rnd.below(50) == 0 ? 1 : 0);
            });
    out << "  items: " << t.elapsed() / 1000.0 << " s\n";
    out.flush();

    batched(db, n.products,
            QStringLiteral("INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, CATEGORY, SUPPLIER, STOCKLEVEL) "
                           "VALUES (:p, :id, :n, 1.5, :c, 'Wholesale Ltd', :s)"),
            [&](db::Query& q, int i) {
                const int p = i + 1;
                q.bind(QStringLiteral("p"), p)
                    .bind(QStringLiteral("id"), productId(p))
                    .bind(QStringLiteral("n"), QStringLiteral("%1 %2 %3g").arg(QString::fromLatin1(pick(kBrand, i)),
                                                                             QString::fromLatin1(pick(kProduct, i / 10)))
                                                   .arg((i % 40 + 1) * 25))
                    .bind(QStringLiteral("c"), i % 2 ? QStringLiteral("Snacks") : QStringLiteral("Drinks"))
                    .bind(QStringLiteral("s"), rnd.below(100));
            });
    out << "  products: " << t.elapsed() / 1000.0 << " s\n";
    out.flush();

    // The lookup indexes of TRANS and FILMLOG are switched off while those
    // tables fill (one random insert per index per row would make the fill
    // take hours with the engine's small page cache) and rebuilt at the end,
    // which also gives them statistics. A store whose indexes were made
    // while it was empty keeps the statistics of then; the join shapes
    // timed here keep their index plans either way.
    const QStringList bulkIndexes{QStringLiteral("IX_FILMLOG_FILM_RET"), QStringLiteral("IX_FILMLOG_TRANSID"),
                                  QStringLiteral("IX_FILMLOG_RET_DUE"),
                                  QStringLiteral("IX_TRANS_SUBSID"), QStringLiteral("IX_TRANS_TDATE"),
                                  QStringLiteral("IX_TRANS_TRANSID_DESC")};
    // Each index named above is made inactive here and made active again only after the
    // transaction chunks, which is when the rebuild happens.
    for (const QString& ix : bulkIndexes)
        db::execDirect(db, QStringLiteral("ALTER INDEX %1 INACTIVE").arg(ix));

    // Transactions and their rental lines, written by the engine itself.
    // Seven years, oldest first; the lines of the most recent 4,000
    // transactions are still out.
    const int chunk = 50000;
    // Transactions numbered from outFrom on get lines with RETURNED 0. At full size outFrom is
    // 696,000; with 1,000 transactions it is 900.
    const int outFrom = n.transactions - std::min(4000, n.transactions / 10);
    for (int from = 1; from <= n.transactions; from += chunk) {
        const int to = std::min(n.transactions, from + chunk - 1);
        // The engine generates the rows itself. Transaction i falls i × 2555 / total days after
        // the start day, and the last one lands on day 2,555. Its member is (i × 7919 mod members)
        // + 1, so i = 1 with 50,000 members gives 7,920. LOGIDs (i-1) × lines + k + 1 run without
        // gaps from 1 to transactions × lines. The BIGINT casts keep products such as 700,000 ×
        // 104,729 from overflowing 32 bits. Each due date is 71 hours after the transaction's day.
        db::execDirect(db, QStringLiteral(
            "EXECUTE BLOCK AS "
            "DECLARE i INTEGER; DECLARE k INTEGER; DECLARE d DATE; DECLARE s INTEGER; "
            "BEGIN "
            "  i = %1; "
            "  WHILE (i <= %2) DO BEGIN "
            "    d = DATEADD(CAST(i AS BIGINT) * 2555 / %3 DAY TO DATE '2019-01-01'); "
            "    s = MOD(CAST(i AS BIGINT) * 7919, %4) + 1; "
            "    INSERT INTO TRANS (TRANSID, SUBSID, WID, TDATE, TRANSTYPE, SUBTOTAL, TOTAL, CASH) "
            "      VALUES (:i, :s, 1, :d, 1, 8.97, 8.97, 8.97); "
            "    k = 0; "
            "    WHILE (k < %5) DO BEGIN "
            "      INSERT INTO FILMLOG (LOGID, TRANSID, FILMID, RETURNED, SUBTOTAL, TOTAL, DUEDATE) "
            "        VALUES ((:i - 1) * %5 + :k + 1, :i, MOD(CAST(:i AS BIGINT) * 104729 + :k * 7907, %6) + 1, "
            "                IIF(:i >= %7, 0, 1), 2.99, 2.99, DATEADD(71 HOUR TO CAST(:d AS TIMESTAMP))); "
            "      k = k + 1; "
            "    END "
            "    i = i + 1; "
            "  END "
            "END")
            .arg(from).arg(to).arg(n.transactions).arg(n.members).arg(n.linesPerTransaction).arg(n.items)
            .arg(outFrom));
        out << "  transactions to " << to << ": " << t.elapsed() / 1000.0 << " s\n";
        out.flush();
    }
    // Making each index active again rebuilds it over all the rows just written.
    for (const QString& ix : bulkIndexes)
        db::execDirect(db, QStringLiteral("ALTER INDEX %1 ACTIVE").arg(ix));
    out << "  indexes rebuilt: " << t.elapsed() / 1000.0 << " s\n";
    // Every generator is set to the highest key the fill wrote, so rows the desk, sales and voids
    // add later get keys above the generated ones.
    for (const char* gen : {"GEN_SUBSCRIBERS_ID", "GEN_INVENTORY_ID", "GEN_PRODUCTS_ID", "GEN_TRANS_ID",
                            "GEN_FILMLOG_ID"}) {
        // Any name not matched earlier is GEN_FILMLOG_ID, which gets transactions × lines
        // (2,100,000 at full size).
        const int value = QByteArray(gen) == "GEN_SUBSCRIBERS_ID" ? n.members
                          : QByteArray(gen) == "GEN_INVENTORY_ID" ? n.items
                          : QByteArray(gen) == "GEN_PRODUCTS_ID"  ? n.products
                          : QByteArray(gen) == "GEN_TRANS_ID"     ? n.transactions
                                                                  : n.transactions * n.linesPerTransaction;
        db::execDirect(db, QStringLiteral("SET GENERATOR %1 TO %2").arg(QLatin1String(gen)).arg(value));
    }
    out << "Filled in " << t.elapsed() / 1000.0 << " s\n";
    out.flush();
}

int countRows(const db::Database& db, const QString& table)
{
    // The table name is pasted into the statement, so only the fixed names passed in this file
    // reach it.
    db::Query q(db, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(table));
    q.exec();
    q.next();
    return q.toInt(QStringLiteral("N"));
}

// Reads up to `rows` rows, as a list window shows its first screens.
int fetch(db::Query& q, int rows = 256)
{
    int n = 0;
    while (n < rows && q.next())
        ++n;
    return n;
}

// Messages of the windows timed (none are expected) go to the output.
class BenchPrompter : public rk::Prompter {
public:
    void message(const QString& caption, const QString& text, rk::Icon) override
    {
        out << "  message: " << caption << ": " << text << "\n";
    }
    rk::Answer ask(const QString& caption, const QString& text, rk::Icon, rk::Answers) override
    {
        out << "  question: " << caption << ": " << text << "\n";
        return rk::Answer::Cancel;
    }
};

// A negative medianMs marks an operation that --filter left out; print skips those rows.
struct Result {
    QString name;
    double medianMs;
    double maxMs;
    double prepared = -1; // statements prepared per timed run (-1: not counted)
};

// The connection whose prepared statements are counted (the store timed).
db::Database g_counted;

quint64 preparedSoFar() { return db::statementsPrepared(g_counted); }

// --filter: only the operations whose names hold this text are timed.
QString g_filter;

bool wanted(const QString& name)
{
    // An empty filter accepts every name; otherwise the filter text must appear in the name,
    // ignoring case.
    return g_filter.isEmpty() || name.contains(g_filter, Qt::CaseInsensitive);
}

// `setup`, when given, runs before each run outside the timing. An
// operation the filter leaves out is not run (its median is negative).
Result measure(const QString& name, int runs, const std::function<void(int run)>& op,
               const std::function<void(int run)>& setup = {})
{
    // Run 0 is an untimed warm-up, with its own setup. Runs 1 to runs are each preceded by setup
    // outside the timing. The run number goes to op and setup, and some operations use it to
    // choose what to work on. runs must be at least 1; main makes sure of that.
    if (!wanted(name))
        return {name, -1, -1};
    std::vector<double> ms;
    if (setup)
        setup(0);
    op(0); // warm the statement cache and pages once
    quint64 prepared = 0;
    for (int r = 1; r <= runs; ++r) {
        if (setup)
            setup(r);
        const quint64 before = preparedSoFar();
        QElapsedTimer t;
        t.start();
        op(r);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        // The difference in the connection's count is added up per run and averaged below. A value
        // of 0 means every statement came from the cache.
        prepared += preparedSoFar() - before;
    }
    std::sort(ms.begin(), ms.end());
    // The median is element size/2 of the sorted times: with 15 runs that is the 8th fastest; with
    // 4 runs it is the upper of the two middle ones.
    return {name, ms[ms.size() / 2], ms.back(), double(prepared) / runs};
}

// Two operations timed in turns (A B, B A, ...), so that a machine whose
// load changes during the runs weighs on both alike.
std::pair<Result, Result> measurePair(const QString& nameA, const std::function<void()>& a, const QString& nameB,
                                      const std::function<void()>& b, int runs)
{
    // If either name passes the filter, both operations are run and timed. No prepared count is
    // taken, so prepared keeps -1.
    if (!wanted(nameA) && !wanted(nameB))
        return {{nameA, -1, -1}, {nameB, -1, -1}};
    a();
    b(); // warm the statement cache and pages once
    std::vector<double> msA, msB;
    for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < 2; ++k) {
            // Even runs go A then B and odd runs go B then A. For r = 0, k = 0 the comparison is
            // true == true, so A runs first; for r = 1, k = 0 it is true == false, so B runs
            // first.
            const bool first = (k == 0) == (r % 2 == 0);
            QElapsedTimer t;
            t.start();
            (first ? a : b)();
            (first ? msA : msB).push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(msA.begin(), msA.end());
    std::sort(msB.begin(), msB.end());
    return {{nameA, msA[msA.size() / 2], msA.back()}, {nameB, msB[msB.size() / 2], msB.back()}};
}

// How a list read in memory compares with the store's list for the same
// search: "same" (rows and order), "same rows, equal values in another
// order" (the order of equal values is the store's choice), or "DIFFERENT".
QString sameList(const QStringList& storeKeys, const QStringList& storeValues, const QStringList& memoryKeys,
                 const QStringList& memoryValues)
{
    // Identical keys in identical order means the in-memory search reproduced the store's list
    // exactly.
    if (storeKeys == memoryKeys)
        return QStringLiteral("same");
    QStringList a = storeKeys;
    QStringList b = memoryKeys;
    a.sort();
    b.sort();
    // Sorted keys match, and the value column matches position by position, so only rows with
    // equal values swapped places. For example, store keys [3, 7] and memory keys [7, 3] with
    // values [Ann, Ann] in both.
    if (a == b && storeValues == memoryValues)
        return QStringLiteral("same rows, equal values in another order");
    return QStringLiteral("DIFFERENT");
}

// Answers every question of the rental desk as a clerk in a hurry would:
// yes, the preselected period, paying the total, tendering it exactly.
class CounterAnswers : public rk::payment::PaymentPrompter {
public:
    // Messages are collected in refusals instead of being shown.
    void message(const QString&, const QString& text, rk::Icon) override { refusals << text; }
    rk::Answer ask(const QString&, const QString&, rk::Icon, rk::Answers buttons) override
    {
        // Yes when the question offers it, otherwise Ok, so every question the desk asks goes
        // ahead.
        return buttons.testFlag(rk::Answer::Yes) ? rk::Answer::Yes : rk::Answer::Ok;
    }
    rk::pricing::PeriodAnswer choosePeriod(const rk::pricing::PeriodOffer& o) override { return {o.preselected, false}; }
    std::optional<rk::payment::PaymentTexts> payment(const rk::payment::PaymentOffer& o) override
    {
        // The payment tenders the exact total with "0" for the other amount; change does the same
        // with the amount due.
        return rk::payment::PaymentTexts{o.total.toDecimalText(), QStringLiteral("0")};
    }
    std::optional<rk::payment::ChangeTexts> change(money::Currency due) override
    {
        return rk::payment::ChangeTexts{due.toDecimalText(), QStringLiteral("0")};
    }
    QStringList refusals;
};

// The money reports over a year of the store: the revenue summary and the
// revenue graph against the bare statements they sum with, and the cash-up
// of one day.
void revenueReports(const db::Database& db, int runs, std::vector<Result>& results)
{
    // The fixed clock makes the reports independent of the day the benchmark runs. Both ranges
    // fall in an earlier year that the generated history fully covers.
    const QDate today(2025, 12, 30);
    rk::FixedClock clock(rk::wallTime(today, QTime(12, 0)));
    rk::Session session;
    session.db = db;
    session.clock = &clock;
    const rk::reports::ReportRange year{QDate(2024, 1, 1), QDate(2024, 12, 31)};
    const rk::reports::ReportRange day{QDate(2024, 6, 5), QDate(2024, 6, 5)};
    auto bindRange = [](db::Query& q, const rk::reports::ReportRange& r) {
        q.bind(QStringLiteral("dfrom"), r.from).bind(QStringLiteral("dto"), r.to);
    };
    // Binds the year range and reads every row without keeping any, so a bare statement costs only
    // its execution and fetch.
    auto readAll = [&](const QString& sql) {
        db::Query q(db, sql);
        bindRange(q, year);
        q.exec();
        while (q.next()) {
        }
    };
    // The reports run at most 7 times each, however many runs were asked for.
    const int n = std::min(runs, 7);
    // Each report against the bare statements it sums with, timed in turns.
    const std::pair<Result, Result> pairs[] = {
        measurePair(QStringLiteral("revenue: summary over a year (filled)"),
                    [&] { rk::reports::revenueSummary(session, year); },
                    QStringLiteral("revenue: (bare SQL) the summary's statements over a year"),
                    [&] {
                        for (const QString& sql : rk::reports::revenueStatements())
                            readAll(sql);
                    },
                    n),
        measurePair(QStringLiteral("revenue: graph over a year by month (bars)"),
                    [&] { rk::reports::revenueBars(db, year, rk::reports::Grouping::Month); },
                    QStringLiteral("revenue: (bare SQL) the graph's sums by day over a year"),
                    [&] { readAll(rk::reports::revenueByDayStatement()); }, n),
        measurePair(QStringLiteral("revenue: rentals graph over a year by month (bars)"),
                    [&] { rk::reports::rentalBars(db, year, rk::reports::rentalsGrouping(year)); },
                    QStringLiteral("revenue: (bare SQL) the rentals graph's counts by day over a year"),
                    [&] { readAll(rk::reports::rentalsByDayStatement()); }, n),
    };
    for (const auto& [report, bare] : pairs) {
        results.push_back(report);
        results.push_back(bare);
        // The ratio is printed only when the report was timed and its bare statements took
        // measurable time. A 12 ms report over 10 ms of bare SQL prints "1.20 x". The limit shown
        // is printed text only.
        if (report.medianMs >= 0 && bare.medianMs > 0)
            out << "  " << report.name << ": " << QString::number(report.medianMs / bare.medianMs, 'f', 2)
                << " x its bare SQL (limit 1.2)\n";
    }
    // For comparison: every sum of the summary as a statement of its own.
    results.push_back(measure(QStringLiteral("revenue: (comparison) thirteen sums one statement each, a year"), n,
                              [&](int) {
        // Ten column sums, each its own statement, followed by revenueStatements() without its
        // first entry.
        const char* columns[] = {"SUBTOTAL", "TAX1", "TAX2", "TOTAL", "CASH", "CHECKS", "CCARD", "OTHER", "CREDIT", "DEBIT"};
        for (const char* c : columns)
            readAll(QStringLiteral("SELECT SUM(%1) AS TOTAL FROM TRANS WHERE TDATE >= :dfrom AND TDATE <= :dto")
                        .arg(QLatin1String(c)));
        for (const QString& sql : rk::reports::revenueStatements().mid(1))
            readAll(sql);
    }));
    results.push_back(measure(QStringLiteral("revenue: cash-up of one day (filled)"), n,
                              [&](int) { rk::reports::cashUp(session, day); }));
    results.push_back(measure(QStringLiteral("till: expected cash of a one-day shift"), n, [&](int) {
        rk::reports::TillShift shift;
        shift.wid = 1;
        shift.fromDate = day.from;
        // tillFigures is also given the current value of the GEN_DELTRANS_ID generator.
        rk::reports::tillFigures(session.db, shift, day.to, db::currentKey(session.db, QStringLiteral("GEN_DELTRANS_ID")));
    }));
    out.flush();
}

std::vector<Result> report(const db::Database& db, const Sizes& n, int runs)
{
    using namespace rk::catalogue;
    // A fixed "now" keeps due and late lists the same on every run and on both stores.
    const QDateTime now = rk::wallTime(QDate(2025, 12, 30), QTime(12, 0));
    std::vector<Result> results;
    // Sets which connection's prepared-statement count measure() reads.
    g_counted = db;
    Lcg rnd(7);
    // Ignores the run number and draws a random member from 1 to members from rnd, which every
    // operation below shares.
    const auto member = [&](int) { return rnd.below(n.members) + 1; };

    results.push_back(measure(QStringLiteral("member number lookup, lower(ID)"), runs, [&](int r) {
        const QString id = memberId(member(r)).toLower();
        // A missing member throws db::Error; main's catch ends the whole run with exit code 1 if
        // that error is a std::exception.
        if (!findMemberByNumber(db, id))
            throw db::Error(QStringLiteral("member not found"));
    }));
    results.push_back(measure(QStringLiteral("member search window opening (all, by FirstName, first 256)"), runs,
                              [&](int) {
                                  db::Query q = searchMembers(db, MemberSearchField::FirstName, QString());
                                  fetch(q);
                              }));
    struct Key {
        MemberSearchField field;
        const char* text;
    };
    // Each keystroke goes to the store, and only the first 256 rows are read, as a window would
    // show them.
    for (const Key& k : {Key{MemberSearchField::FirstName, "a"}, Key{MemberSearchField::FirstName, "mar"},
                         Key{MemberSearchField::LastName, "son"}, Key{MemberSearchField::Tel, "555 12"},
                         Key{MemberSearchField::Email, "zzq"}, Key{MemberSearchField::Id, "c1234"}}) {
        results.push_back(measure(QStringLiteral("member search keystroke %1 '%2' (first 256)")
                                      .arg(memberSearchFieldNames()[int(k.field)], QLatin1String(k.text)),
                                  runs, [&](int) {
                                      db::Query q = searchMembers(db, k.field, QLatin1String(k.text));
                                      fetch(q);
                                  }));
    }
    // The search window as it works: every member read once, keystrokes in memory.
    db::SearchIndex members;
    db::SearchTableModel memberModel({QStringLiteral("ID"), QStringLiteral("FirstName"), QStringLiteral("LastName"),
                                  QStringLiteral("Initial"), QStringLiteral("SUBSID"), QStringLiteral("Tel"),
                                  QStringLiteral("Email")});
    results.push_back(measure(QStringLiteral("member search window load (all members, listed by FirstName)"), runs,
                              [&](int) {
                                  // After the measurement, members and memberModel still hold the
                                  // last load, which the keystrokes in memory and the checks below
                                  // reuse.
                                  loadMemberSearch(db, members);
                                  memberModel.show(&members, findMembers(members, MemberSearchField::FirstName, {}));
                              }));
    out << "  (member search rows loaded: " << members.rowCount() << ")\n";
    for (const Key& k : {Key{MemberSearchField::FirstName, "a"}, Key{MemberSearchField::FirstName, "mar"},
                         Key{MemberSearchField::LastName, "son"}, Key{MemberSearchField::Tel, "555 12"},
                         Key{MemberSearchField::Email, "zzq"}, Key{MemberSearchField::Id, "c1234"}}) {
        // listed holds the row count from the last run and is added to the name, for example
        // "[1234 rows]".
        int listed = 0;
        results.push_back(measure(QStringLiteral("member keystroke in memory %1 '%2'")
                                      .arg(memberSearchFieldNames()[int(k.field)], QLatin1String(k.text)),
                                  runs, [&](int) {
                                      memberModel.show(&members, findMembers(members, k.field, QLatin1String(k.text)));
                                      listed = memberModel.rowCount();
                                  }));
        results.back().name += QStringLiteral(" [%1 rows]").arg(listed);
    }
    // The first keystroke in a field other than the one the window opened
    // on also orders the rows by it and lower-cases the column.
    results.push_back(measure(QStringLiteral("member first keystroke after changing the field (LastName 'son')"),
                              std::min(runs, 5),
                              [&](int) { memberModel.show(&members, findMembers(members, MemberSearchField::LastName,
                                                                                  QStringLiteral("son"))); },
                              [&](int) {
                                  // Setup reloads and lists by FirstName, so each timed run
                                  // includes changing the field.
                                  loadMemberSearch(db, members);
                                  findMembers(members, MemberSearchField::FirstName, {});
                              }));
    // Detaches the model before the checks.
    memberModel.show(nullptr, {});
    // (The checks need the rows the window loads; a filter may leave them out.)
    for (const Key& k : {Key{MemberSearchField::FirstName, ""}, Key{MemberSearchField::FirstName, "a"},
                         Key{MemberSearchField::FirstName, "mar"}, Key{MemberSearchField::LastName, "son"},
                         Key{MemberSearchField::Tel, "555 12"}, Key{MemberSearchField::Email, "zzq"},
                         Key{MemberSearchField::Id, "c1234"}}) {
        if (members.rowCount() == 0)
            break;
        // These numbers follow the order of the model's headers above: ID 0, FirstName 1, LastName
        // 2, Tel 5, Email 6.
        const int column = k.field == MemberSearchField::Id ? 0 : k.field == MemberSearchField::FirstName ? 1
                         : k.field == MemberSearchField::LastName ? 2 : k.field == MemberSearchField::Tel ? 5 : 6;
        QStringList storeKeys, storeValues, memoryKeys, memoryValues;
        // Reads the store's whole result, not just 256 rows, so its row count can be compared with
        // the in-memory one.
        db::Query q = searchMembers(db, k.field, QLatin1String(k.text));
        while (q.next()) {
            storeKeys << q.text(QStringLiteral("SUBSID"));
            storeValues << q.text(memberSearchColumn(k.field));
        }
        for (const int row : findMembers(members, k.field, QLatin1String(k.text))) {
            memoryKeys << members.text(row, kMemberSubsidColumn);
            memoryValues << members.text(row, column);
        }
        out << "  check member search " << memberSearchFieldNames()[int(k.field)] << " '" << k.text << "': "
            << storeKeys.size() << " rows in the store, " << memoryKeys.size() << " in memory: "
            << sameList(storeKeys, storeValues, memoryKeys, memoryValues) << "\n";
    }

    results.push_back(measure(QStringLiteral("member window current/due counts and balance"), runs, [&](int r) {
        memberStanding(db, member(r), now);
    }));
    rk::Session session;
    session.db = db;
    // MemberStore reads the store through this session.
    const MemberStore store(session);
    results.push_back(measure(QStringLiteral("member delete check (items out)"), runs, [&](int r) {
        store.hasItemsOut(member(r));
    }));
    {
        // The rental lists: lines still out, and one day's transactions.
        rk::FixedClock reportClock(now);
        // The lists read the clock through the session. It is cleared after the block so the
        // session does not keep pointing at reportClock once that goes out of scope, because the
        // windows below still use session.
        session.clock = &reportClock;
        rk::reports::ReportModule reports(session);
        reports.setRange({now.date(), now.date()});
        const std::pair<rk::reports::RentalList, const char*> lists[] = {
            {rk::reports::RentalList::Current, "report: current rentals (filled)"},
            {rk::reports::RentalList::Late, "report: rentals late by 30 days (filled)"},
            {rk::reports::RentalList::DueToday, "report: rentals due today (filled)"},
            {rk::reports::RentalList::Period, "report: rentals over one day (filled)"}};
        for (const auto& [kind, name] : lists)
            results.push_back(measure(QString::fromLatin1(name), std::min(runs, 5),
                                      [&, kind = kind](int) { reports.rentalList(kind, 30); }));
        results.push_back(measure(QStringLiteral("report: top 20 over one day (filled)"), std::min(runs, 5),
                                  [&](int) { reports.top20(); }));
        // A year's rental list filled and painted to PDF; pages per second
        // is printed beside it.
        reports.setRange({now.date().addDays(-364), now.date()});
        const QString yearName = QStringLiteral("report: a year's rental list to PDF");
        // The whole PDF group is skipped when the filter leaves out its first name; pages is only
        // counted inside.
        if (wanted(yearName)) {
            QTemporaryDir pdfDir;
            int pages = 0;
            // One timed run after the warm-up. pages is the page count that paintReport returns.
            results.push_back(measure(yearName, 1, [&](int) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdfDir.filePath(QStringLiteral("year.pdf")));
                pages = rk::reports::paintReport(reports.rentalList(rk::reports::RentalList::Period), printer);
            }));
            // For example, 400 pages in a 2,000 ms median gives 200 pages per second.
            const double pagesPerSecond = pages / (results.back().medianMs / 1000.0);
            out << yearName << ": " << pages << " pages, " << QString::number(pagesPerSecond, 'f', 0)
                << " pages per second\n";
            // The floor: the same cells in the same fonts drawn to a PDF by
            // one plain QPainter::drawText each at its place, nothing measured
            // or cut, a page per the report's rows.
            const rk::reports::Report filled = reports.rentalList(rk::reports::RentalList::Period);
            results.push_back(measure(QStringLiteral("(floor) the same cells drawn plainly to PDF"), 1, [&](int) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setFullPage(true);
                printer.setOutputFileName(pdfDir.filePath(QStringLiteral("floor.pdf")));
                QPainter painter(&printer);
                QFont font(QStringLiteral("Liberation Sans"));
                font.setPointSizeF(10);
                painter.setFont(font);
                // Positions are inches times the printer's resolution. Rows start at 0.6 in and
                // step 0.19 in, and a new page begins past 10 in, which makes 50 rows a page.
                const double dpi = printer.resolution();
                double y = 0.6;
                for (const rk::reports::Group& g : filled.groups) {
                    for (const QStringList& row : g.rows) {
                        if (y > 10.0) {
                            printer.newPage();
                            y = 0.6;
                        }
                        for (int i = 0; i < filled.columns.size() && i < row.size(); ++i)
                            painter.drawText(QPointF((0.25 + filled.columns[i].left) * dpi, y * dpi), row[i]);
                        y += 0.19;
                    }
                }
            }));
            const double floorPerSecond = pages / (results.back().medianMs / 1000.0);
            results.push_back(measure(QStringLiteral("report: the same list painted to PDF (filled before)"), 1,
                                      [&](int) {
                                          QPrinter printer(QPrinter::HighResolution);
                                          printer.setOutputFormat(QPrinter::PdfFormat);
                                          printer.setOutputFileName(pdfDir.filePath(QStringLiteral("painted.pdf")));
                                          rk::reports::paintReport(filled, printer);
                                      }));
            // floorPerSecond / paintedPerSecond equals the painted time divided by the floor's
            // time.
            const double paintedPerSecond = pages / (results.back().medianMs / 1000.0);
            out << "  painted alone: " << QString::number(paintedPerSecond, 'f', 0) << " pages per second; floor: "
                << QString::number(floorPerSecond, 'f', 0) << " pages per second; ratio "
                << QString::number(floorPerSecond / paintedPerSecond, 'f', 2) << "x the floor's time\n";
            out.flush();
        }
        session.clock = nullptr;
    }
    results.push_back(measure(QStringLiteral("item lookup by reference, lower(REF)"), runs, [&](int) {
        db::Query q(db, QStringLiteral("SELECT * FROM INVENTORY WHERE LOWER(REF) = LOWER(:ref)"));
        q.bind(QStringLiteral("ref"), itemRef(rnd.below(n.items) + 1).toLower()).exec();
        if (!q.next())
            throw db::Error(QStringLiteral("item not found"));
    }));
    results.push_back(measure(QStringLiteral("product lookup by reference, lower(ID)"), runs, [&](int) {
        db::Query q(db, QStringLiteral("SELECT * FROM PRODUCTS WHERE LOWER(ID) = LOWER(:id)"));
        q.bind(QStringLiteral("id"), productId(rnd.below(n.products) + 1)).exec();
        if (!q.next())
            throw db::Error(QStringLiteral("product not found"));
    }));
    struct ItemKey {
        const char* column;
        const char* text;
    };
    for (const ItemKey& k : {ItemKey{"TITLE", "the"}, ItemKey{"TITLE", "silent riv"}, ItemKey{"TITLE", "zzq"},
                             ItemKey{"REF", "v2012"}, ItemKey{"ACTORS", "mary"}}) {
        results.push_back(measure(
            QStringLiteral("item search keystroke %1 '%2' (first 256)").arg(QLatin1String(k.column), QLatin1String(k.text)),
            runs, [&](int) {
                db::Query q(db, QStringLiteral("SELECT REF, TITLE, RATING, FILMID, ACTORS, GENRE, AVAIL FROM INVENTORY "
                                               "WHERE LOWER(%1) LIKE :p AND STATE < 1000 ORDER BY %1 ASC")
                                    .arg(QLatin1String(k.column)));
                q.bind(QStringLiteral("p"), db::containsPattern(QLatin1String(k.text))).exec();
                fetch(q);
            }));
    }
    // The item search window as it works: the items of its scope read once
    // (ordered by Title, the field it opens on), keystrokes in memory.
    db::SearchIndex items;
    db::SearchTableModel itemModel({QStringLiteral("Item #"), QStringLiteral("Title"), QStringLiteral("Rating"),
                                QStringLiteral("Actors"), QStringLiteral("Genre"), QStringLiteral("Availability"),
                                QStringLiteral("FILMID")});
    results.push_back(measure(QStringLiteral("item search window load (State<1000, listed by Title)"), runs, [&](int) {
        loadItemSearch(db, ItemScope::All, items);
        itemModel.show(&items, findItems(items, kDefaultItemSearchField, {}));
    }));
    out << "  (item search rows loaded: " << items.rowCount() << ")\n";
    struct ItemField {
        ItemSearchField field;
        const char* text;
    };
    for (const ItemField& k : {ItemField{ItemSearchField::Title, "the"}, ItemField{ItemSearchField::Title, "silent riv"},
                               ItemField{ItemSearchField::Title, "zzq"}, ItemField{ItemSearchField::Ref, "v2012"},
                               ItemField{ItemSearchField::Actors, "mary"}}) {
        int listed = 0;
        results.push_back(measure(QStringLiteral("item keystroke in memory %1 '%2'")
                                      .arg(itemSearchFieldNames()[int(k.field)], QLatin1String(k.text)),
                                  runs, [&](int) {
                                      itemModel.show(&items, findItems(items, k.field, QLatin1String(k.text)));
                                      listed = itemModel.rowCount();
                                  }));
        results.back().name += QStringLiteral(" [%1 rows]").arg(listed);
    }
    results.push_back(measure(QStringLiteral("item first keystroke after changing the field (Actors 'mary')"),
                              std::min(runs, 5),
                              [&](int) { itemModel.show(&items, findItems(items, ItemSearchField::Actors,
                                                                          QStringLiteral("mary"))); },
                              [&](int) {
                                  loadItemSearch(db, ItemScope::All, items);
                                  findItems(items, kDefaultItemSearchField, {});
                              }));
    itemModel.show(nullptr, {});
    for (const ItemField& k : {ItemField{ItemSearchField::Title, ""}, ItemField{ItemSearchField::Title, "the"},
                               ItemField{ItemSearchField::Title, "silent riv"}, ItemField{ItemSearchField::Ref, "v2012"},
                               ItemField{ItemSearchField::Actors, "mary"}, ItemField{ItemSearchField::Genre, "ic"}}) {
        if (items.rowCount() == 0)
            break;
        const auto value = [&](const ItemSearchRow& r) {
            switch (k.field) {
            case ItemSearchField::Ref: return r.ref;
            case ItemSearchField::Title: return r.title;
            case ItemSearchField::Rating: return r.rating;
            case ItemSearchField::Actors: return r.actors;
            case ItemSearchField::Genre: return r.genre;
            }
            return QString();
        };
        QStringList storeKeys, storeValues, memoryKeys, memoryValues;
        for (const ItemSearchRow& r : searchItems(db, ItemScope::All, k.field, QLatin1String(k.text))) {
            storeKeys << QString::number(r.filmId);
            storeValues << value(r);
        }
        for (const int row : findItems(items, k.field, QLatin1String(k.text))) {
            const ItemSearchRow r = itemSearchRow(items, row);
            memoryKeys << QString::number(r.filmId);
            memoryValues << value(r);
        }
        out << "  check item search " << itemSearchFieldNames()[int(k.field)] << " '" << k.text << "': "
            << storeKeys.size() << " rows in the store, " << memoryKeys.size() << " in memory: "
            << sameList(storeKeys, storeValues, memoryKeys, memoryValues) << "\n";
    }

    // The real windows, grid included, shown on the offscreen platform: the
    // time to open one, and a keystroke with the grid's repaint.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        BenchPrompter prompter;
        std::unique_ptr<MemberSearchDialog> memberWindow;
        results.push_back(measure(QStringLiteral("member search window opening (window and grid)"), std::min(runs, 5),
                                  [&](int) {
                                      // Setup destroys the previous window, so each timed run
                                      // builds a new one. The window from the last run stays open
                                      // for the field-switch and keystroke measurements that
                                      // follow.
                                      memberWindow = std::make_unique<MemberSearchDialog>(session, prompter);
                                      memberWindow->show();
                                      QCoreApplication::processEvents();
                                  },
                                  [&](int) { memberWindow.reset(); }));
        // The rows are kept for the session: a member changed at the counter
        // reaches the next opening as an update of that row alone.
        int changedMember = 0;
        results.push_back(measure(QStringLiteral("member search window opening after a member changed"),
                                  std::min(runs, 5),
                                  [&](int) {
                                      memberWindow = std::make_unique<MemberSearchDialog>(session, prompter);
                                      memberWindow->show();
                                      QCoreApplication::processEvents();
                                  },
                                  [&](int) {
                                      memberWindow.reset();
                                      ++changedMember;
                                      db::Query(db, QStringLiteral("UPDATE SUBSCRIBERS SET TEL = :t WHERE SUBSID = :s"))
                                          .bind(QStringLiteral("t"), QStringLiteral("555 %1").arg(changedMember))
                                          .bind(QStringLiteral("s"), member(changedMember))
                                          .exec();
                                  }));
        // Setup switches back to FirstName, so every timed run is a real change to LastName.
        results.push_back(measure(QStringLiteral("member search window field switch to LastName (grid repainted)"),
                                  std::min(runs, 5),
                                  [&](int) {
                                      memberWindow->fieldBox()->setCurrentIndex(int(MemberSearchField::LastName));
                                      QCoreApplication::processEvents();
                                  },
                                  [&](int) {
                                      memberWindow->fieldBox()->setCurrentIndex(int(MemberSearchField::FirstName));
                                      QCoreApplication::processEvents();
                                  }));
        // Setup clears the search text, so each timed keystroke narrows the full list.
        for (const char* text : {"a", "mar", "zzq"}) {
            results.push_back(measure(QStringLiteral("member search window keystroke FirstName '%1' (grid repainted)")
                                          .arg(QLatin1String(text)),
                                      runs,
                                      [&](int) {
                                          memberWindow->searchEdit()->setText(QLatin1String(text));
                                          QCoreApplication::processEvents();
                                      },
                                      [&](int) {
                                          memberWindow->searchEdit()->setText(QString());
                                          QCoreApplication::processEvents();
                                      }));
        }
        // The window is closed before the next window is timed.
        memberWindow.reset();
        std::unique_ptr<rk::catalogue::CategoriesWindow> categoriesWindow;
        results.push_back(measure(QStringLiteral("rental categories window opening"), std::min(runs, 5),
                                  [&](int) {
                                      categoriesWindow =
                                          std::make_unique<rk::catalogue::CategoriesWindow>(session, prompter);
                                      categoriesWindow->show();
                                      QCoreApplication::processEvents();
                                  },
                                  [&](int) { categoriesWindow.reset(); }));
        std::unique_ptr<ItemSearchDialog> itemWindow;
        results.push_back(measure(QStringLiteral("item search window opening (window and grid)"), std::min(runs, 5),
                                  [&](int) {
                                      itemWindow = std::make_unique<ItemSearchDialog>(session, ItemSearchOptions{},
                                                                                      nullptr, &prompter);
                                      itemWindow->show();
                                      QCoreApplication::processEvents();
                                  },
                                  [&](int) { itemWindow.reset(); }));
        for (const char* text : {"the", "silent riv", "zzq"}) {
            results.push_back(measure(QStringLiteral("item search window keystroke Title '%1' (grid repainted)")
                                          .arg(QLatin1String(text)),
                                      runs,
                                      [&](int) {
                                          itemWindow->searchEdit()->setText(QLatin1String(text));
                                          QCoreApplication::processEvents();
                                      },
                                      [&](int) {
                                          itemWindow->searchEdit()->setText(QString());
                                          QCoreApplication::processEvents();
                                      }));
        }
        itemWindow.reset();
    }

    for (const ItemKey& k : {ItemKey{"NAME", "co"}, ItemKey{"NAME", "zzq"}, ItemKey{"ID", "5010000012"}}) {
        results.push_back(measure(
            QStringLiteral("product search keystroke %1 '%2' (first 256)").arg(QLatin1String(k.column), QLatin1String(k.text)),
            runs, [&](int) {
                db::Query q(db, QStringLiteral("SELECT ID, NAME, PRODID, CATEGORY, SUPPLIER, STOCKLEVEL FROM PRODUCTS "
                                               "WHERE LOWER(%1) LIKE :p ORDER BY %1 ASC")
                                    .arg(QLatin1String(k.column)));
                q.bind(QStringLiteral("p"), db::containsPattern(QLatin1String(k.text))).exec();
                fetch(q);
            }));
    }
    // The rental desk: a scan into a basket (every look-up and check of
    // adding a copy) and a five-line checkout (four copies and a product).
    {
        // The desk sessions share one settable clock and work as workstation 1.
        rk::FixedClock clock(now);
        rk::Session counter;
        counter.db = db;
        counter.clock = &clock;
        counter.login.wid = 1;
        CounterAnswers answers;
        std::unique_ptr<rk::rental::RentalDesk> basket;
        // Each basket is for a random member drawn from rnd.
        auto freshBasket = [&](int r) {
            basket = std::make_unique<rk::rental::RentalDesk>(counter, member(r), 0, 2);
        };
        // A new basket before every run keeps the basket from growing across runs.
        results.push_back(measure(QStringLiteral("rental desk: scan a copy into the basket"), runs, [&](int) {
            basket->addItem(itemRef(rnd.below(n.items) + 1), answers);
        }, freshBasket));
        results.push_back(measure(QStringLiteral("rental desk: five-line checkout (questions, posting, commit)"), runs,
                                  [&](int) {
            const auto a = rk::rental::askCheckout(counter, *basket, rk::payment::Method::Cash, answers);
            const auto posted = rk::rental::saveCheckout(counter, *basket, *a);
            // A refusal throws and ends the whole benchmark rather than recording a time.
            if (!posted.refusal.isEmpty())
                throw db::Error(posted.refusal);
        }, [&](int r) {
            freshBasket(r);
            // The loop runs until four copies are in the basket, however many scans the desk turns
            // down.
            while (basket->basket().size() < 4)
                basket->addItem(itemRef(rnd.below(n.items) + 1), answers);
            basket->addProduct({rnd.below(n.products) + 1, QStringLiteral("p"), QStringLiteral("Product"),
                                money::Currency::fromInt(2), 1});
        }));

        // Returns: copies rented by the desk (outside the timing), then
        // taken back one by one by reference, or ten at once.
        std::vector<QString> outRefs;
        int bulkMember = 0;
        // Scans random copies until the requested number of lines are actually rented, and records
        // their references. It then checks out with cash and keeps the basket's member for the
        // bulk return and the renewal.
        auto rentCopies = [&](int r, int copies) {
            freshBasket(r);
            outRefs.clear();
            while (int(outRefs.size()) < copies) {
                const auto added = basket->addItem(itemRef(rnd.below(n.items) + 1), answers);
                if (added && basket->basket().line(added->row).isRented())
                    outRefs.push_back(basket->basket().line(added->row).ref);
            }
            const auto a = rk::rental::askCheckout(counter, *basket, rk::payment::Method::Cash, answers);
            rk::rental::saveCheckout(counter, *basket, *a);
            bulkMember = basket->subsId();
        };
        // The clock sits three days ahead while the timed returns run. Each setup rents at now and
        // moves the clock forward again, so every return is late.
        clock.set(now.addDays(3)); // the copies come back late
        results.push_back(measure(QStringLiteral("return a copy by reference (late, fined)"), runs, [&](int) {
            const auto c = rk::returns::prepareReturn(counter, outRefs.front(), answers);
            if (!c || !rk::returns::saveReturn(counter, *c).isEmpty())
                throw db::Error(QStringLiteral("return refused"));
        }, [&](int r) { clock.set(now); rentCopies(r, 1); clock.set(now.addDays(3)); }));
        results.push_back(measure(QStringLiteral("bulk return of ten lines (list with fees, posting)"), runs, [&](int) {
            // Every row the list returns is ticked, so the posting covers all of them.
            auto rows = rk::returns::openRentals(counter, bulkMember, answers);
            for (auto& row : rows)
                row.checked = true;
            if (!rk::returns::saveBulkReturn(counter, bulkMember, rows).isEmpty())
                throw db::Error(QStringLiteral("bulk return refused"));
        }, [&](int r) { clock.set(now); rentCopies(r, 10); clock.set(now.addDays(3)); }));
        // Puts the clock back so later postings are dated now.
        clock.set(now);

        // Renewals: two copies rented by the desk (outside the timing); the
        // member's list read when the window opens, then both copies
        // extended by 2 days and the renewal posted.
        std::unique_ptr<rk::renewal::RenewalDesk> renewal;
        auto rentTwoAndList = [&](int r) {
            rentCopies(r, 2);
            // The renewal window is built for the member who has just rented the two copies.
            renewal = std::make_unique<rk::renewal::RenewalDesk>(counter, bulkMember);
        };
        results.push_back(measure(QStringLiteral("renewal window: the member's items out"), runs,
                                  [&](int) { renewal->load(); }, rentTwoAndList));
        results.push_back(measure(QStringLiteral("renewal of two lines (questions, posting, commit)"), runs, [&](int) {
            const auto a = rk::renewal::askRenewal(counter, *renewal, answers);
            const auto posted = rk::renewal::saveRenewal(counter, *renewal, *a);
            if (!posted.refusal.isEmpty() || posted.renewed.size() != 2)
                throw db::Error(QStringLiteral("renewal refused"));
        }, [&](int r) {
            rentTwoAndList(r);
            renewal->load();
            // The two lines just rented: the newest (another open line of
            // the same copy may be left in the generated history).
            std::vector<int> rented(renewal->rows().size());
            std::iota(rented.begin(), rented.end(), 0);
            std::sort(rented.begin(), rented.end(), [&](int a, int b) {
                return renewal->rows()[size_t(a)].logId > renewal->rows()[size_t(b)].logId;
            });
            rented.resize(std::min<size_t>(rented.size(), 2));
            // Extends both lines by 2 days in setup, so the timed part only asks and posts.
            renewal->extend(rented, 2, answers);
        }));
        // A sale of two products and a copy for sale; the transaction
        // picker's first page; a member's and a copy's rental history; the
        // void of a five-line checkout.
        results.push_back(measure(QStringLiteral("sale of two products (questions, posting, commit)"), runs, [&](int) {
            rk::sales::SaleBasket sale(0, 0, 2);
            sale.addProduct({rnd.below(n.products) + 1, QStringLiteral("p"), QStringLiteral("Product"),
                             money::Currency::fromInt(2), 1});
            sale.addProduct({rnd.below(n.products) + 1, QStringLiteral("q"), QStringLiteral("Product"),
                             money::Currency::fromInt(3), 2});
            const auto a = rk::sales::askSale(sale, rk::payment::Method::CreditCard, answers);
            if (!rk::sales::saveSale(counter, sale, *a).refusal.isEmpty())
                throw db::Error(QStringLiteral("sale refused"));
        }));
        results.push_back(measure(QStringLiteral("transaction picker: the newest 500 keys"), runs,
                                  [&](int) { rk::transactions::recentTransactions(db, 500); }));
        results.push_back(measure(QStringLiteral("member rental history"), runs,
                                  [&](int r) { rk::history::memberHistory(db, member(r)); }));
        results.push_back(measure(QStringLiteral("copy rental history"), runs,
                                  [&](int) { rk::history::itemHistory(db, rnd.below(n.items) + 1); }));
        // Run r reprints transaction 1000 + r × 997: 1,000 for the warm-up and 15,955 for run 15.
        results.push_back(measure(QStringLiteral("receipt reprint: an older transaction's stored receipt"), runs,
                                  [&](int r) { rk::transactions::storedReceipt(counter, 1000 + r * 997); }));
        // Each setup posts a new five-line checkout and stores its key here, so each timed run
        // voids a different transaction.
        qint64 toVoid = 0;
        results.push_back(measure(QStringLiteral("void of a five-line checkout (posting, commit)"), runs, [&](int) {
            if (!rk::transactions::saveVoid(counter, toVoid, {}).refusal.isEmpty())
                throw db::Error(QStringLiteral("void refused"));
        }, [&](int r) {
            freshBasket(r);
            while (basket->basket().size() < 4)
                basket->addItem(itemRef(rnd.below(n.items) + 1), answers);
            basket->addProduct({rnd.below(n.products) + 1, QStringLiteral("p"), QStringLiteral("Product"),
                                money::Currency::fromInt(2), 1});
            const auto a = rk::rental::askCheckout(counter, *basket, rk::payment::Method::Cash, answers);
            toVoid = rk::rental::saveCheckout(counter, *basket, *a).transId;
        }));
    }

    // For comparison only: the count written with IN (subquery), which
    // reads FILMLOG whole.
    results.push_back(measure(QStringLiteral("(comparison) current count as IN (subquery)"), std::min(runs, 3),
                              [&](int r) {
                                  // Only the first row is read; the timing covers executing the
                                  // count.
                                  db::Query q(db, QStringLiteral("SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 0 AND "
                                                                 "TRANSID IN (SELECT TRANSID FROM TRANS WHERE SUBSID = :s)"));
                                  q.bind(QStringLiteral("s"), member(r)).exec();
                                  q.next();
                              }));

    // The money reports come last, so the order of the results is the same on both stores.
    revenueReports(db, runs, results);
    return results;
}

// The table: each operation's median and worst run, and with a small store
// to compare, its median there and how many times slower the large one is
// (an index-served action costs about the same on both).
void print(const std::vector<Result>& results, const std::vector<Result>& small)
{
    int width = 0;
    for (const Result& r : results)
        width = std::max(width, int(r.name.size()));
    // A negative field width in QString::arg left-aligns, so operation names are padded to the
    // longest name.
    out << QStringLiteral("%1  %2  %3").arg(QStringLiteral("operation"), -width).arg(QStringLiteral("median ms"), 10)
               .arg(QStringLiteral("max ms"), 8);
    if (!small.empty())
        out << QStringLiteral("  %1  %2").arg(QStringLiteral("small ms"), 9).arg(QStringLiteral("ratio"), 6);
    out << QStringLiteral("  %1").arg(QStringLiteral("prepared"), 8);
    out << "\n";
    for (size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        if (r.medianMs < 0)
            continue; // left out by --filter
        out << QStringLiteral("%1  %2  %3").arg(r.name, -width).arg(r.medianMs, 10, 'f', 2).arg(r.maxMs, 8, 'f', 2);
        // Rows are matched by position and must have the same name. Names that carry a row count
        // match only when both stores listed the same count; otherwise the small-store columns are
        // left blank.
        if (i < small.size() && small[i].name == r.name)
            out << QStringLiteral("  %1  %2").arg(small[i].medianMs, 9, 'f', 2)
                       .arg(small[i].medianMs > 0 ? r.medianMs / small[i].medianMs : 0.0, 6, 'f', 1);
        else if (!small.empty())
            out << QStringLiteral("  %1  %2").arg(QString(), 9).arg(QString(), 6);
        // Statements prepared per run after the first: 0 when every
        // statement of the action is reused from the connection's cache.
        if (r.prepared >= 0)
            out << QStringLiteral("  %1").arg(r.prepared, 8, 'f', 1);
        out << "\n";
    }
    out.flush();
}

// Opens the store at `path`, building it at the sizes `n` when it does not
// exist yet; `n` then holds the store's real counts.
std::unique_ptr<db::Connection> openStore(const QString& path, Sizes& n, const QString& name)
{
    // An existing file is reused as it is, whatever its size; only a missing store is created and
    // filled.
    const bool reuse = QFileInfo::exists(path);
    if (!reuse)
        db::createDatabase(path, QStringLiteral("SYSDBA"), QStringLiteral("plumdrove"));
    auto connection = std::make_unique<db::Connection>(name);
    db::ConnectionParams p;
    p.databasePath = path;
    connection->open(p);
    const db::Database db = connection->database();
    if (!reuse) {
        out << "Building the store at " << path << "\n";
        out.flush();
        db::createSchema(db);
        fill(db, n);
    } else {
        out << "Reusing the store at " << path << "\n";
        // A reused store gets ensureIndexes instead of a new fill.
        db::ensureIndexes(db);
    }
    // Only members, items and products are recounted, because the lookups below draw from those
    // ranges; the transaction count keeps its scaled value.
    n.members = countRows(db, QStringLiteral("SUBSCRIBERS"));
    n.items = countRows(db, QStringLiteral("INVENTORY"));
    n.products = countRows(db, QStringLiteral("PRODUCTS"));
    out << "Store: " << n.members << " members, " << n.items << " items, " << n.products << " products, "
        << countRows(db, QStringLiteral("TRANS")) << " transactions, " << countRows(db, QStringLiteral("FILMLOG"))
        << " rental lines\n";
    return connection;
}

Sizes scaled(double scale)
{
    Sizes n;
    // There are floors of 100 rows and 1,000 transactions; lines per transaction do not scale. At
    // scale 0.01 this gives 500 members, 500 items, 100 products and 7,000 transactions.
    n.members = std::max(100, int(n.members * scale));
    n.items = std::max(100, int(n.items * scale));
    n.products = std::max(100, int(n.products * scale));
    n.transactions = std::max(1000, int(n.transactions * scale));
    return n;
}

} // namespace

// Opens a new empty store (schema and seed rows only).
std::unique_ptr<db::Connection> emptyStore(const QString& path, const QString& name)
{
    // Each call creates a new database file at path, so it needs a path that does not exist yet.
    db::createDatabase(path, QStringLiteral("SYSDBA"), QStringLiteral("plumdrove"));
    auto connection = std::make_unique<db::Connection>(name);
    db::ConnectionParams p;
    p.databasePath = path;
    connection->open(p);
    db::createSchema(connection->database());
    return connection;
}

// The CSV import of `count` members against the raw rate: the same rows
// written by one prepared INSERT in one transaction, values converted
// beforehand. Each on a fresh store in `dir`.
void importBench(const QString& dir, int count)
{
    QByteArray file;
    // Builds the CSV once. A quoted field keeps the comma in the last name inside one field. For i
    // = 1 the date field is 02/01/1950 and the balance is 0.25, since 1 % 1000 / 4 = 0.25.
    for (int i = 1; i <= count; ++i)
        file += QStringLiteral("%1,Firstname%2,\"Last, %2\",\"%2 High St\",555-%2,m%2@example.com,%3,%4\r\n")
                    .arg(memberId(i))
                    .arg(i)
                    .arg(QDate(1950, 1, 1).addDays(i % 20000).toString(QStringLiteral("dd/MM/yyyy")))
                    .arg(double(i % 1000) / 4.0)
                    .toUtf8();

    double rawSeconds = 0;
    {
        // Each store lives in its own block, so the raw store is closed before the import store is
        // created.
        const auto store = emptyStore(dir + QStringLiteral("/RAW.FDB"), QStringLiteral("raw"));
        const db::Database db = store->database();
        QElapsedTimer t;
        t.start();
        db::Transaction tx(db);
        db::Query q(db, QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, ADDRESS, TEL, EMAIL, "
                                       "DOB, ACCBAL) VALUES (:k, :id, :f, :l, :a, :t, :e, :d, :b)"));
        // One prepared INSERT in one transaction, with the values bound directly instead of parsed
        // from text.
        for (int i = 1; i <= count; ++i) {
            q.bind(QStringLiteral("k"), i)
                .bind(QStringLiteral("id"), memberId(i))
                .bind(QStringLiteral("f"), QStringLiteral("Firstname%1").arg(i))
                .bind(QStringLiteral("l"), QStringLiteral("Last, %1").arg(i))
                .bind(QStringLiteral("a"), QStringLiteral("%1 High St").arg(i))
                .bind(QStringLiteral("t"), QStringLiteral("555-%1").arg(i))
                .bind(QStringLiteral("e"), QStringLiteral("m%1@example.com").arg(i))
                .bind(QStringLiteral("d"), QDate(1950, 1, 1).addDays(i % 20000))
                .bind(QStringLiteral("b"), money::Currency::fromDecimalText(QString::number(double(i % 1000) / 4.0)))
                .exec();
        }
        tx.commit();
        rawSeconds = t.elapsed() / 1000.0;
    }
    double importSeconds = 0;
    {
        const auto store = emptyStore(dir + QStringLiteral("/IMPORT.FDB"), QStringLiteral("import"));
        rk::Session session;
        session.db = store->database();
        rk::exchange::ImportPlan plan;
        plan.mapping = QStringList{"ID", "Firstname", "Lastname", "Address", "Tel", "Email", "DOB", "AccBal"};
        // generateIds false keeps the member numbers from the file, the same ones the raw insert
        // wrote.
        plan.generateIds = false;
        plan.dateFormat = QStringLiteral("dd/MM/yyyy");
        QElapsedTimer t;
        t.start();
        // The text is parsed with ',' as the separator and 8 columns, inside the timing, so the
        // import rate includes parsing.
        const rk::exchange::CsvFile csv = rk::exchange::readImportText(file, QLatin1Char(','), 8);
        const rk::exchange::ImportResult r = rk::exchange::importRecords(session, csv.records, plan);
        importSeconds = t.elapsed() / 1000.0;
        if (r.status != rk::exchange::ImportResult::Imported)
            throw std::runtime_error(("import refused: " + csv.error + r.reason).toStdString());
    }
    out << "Members written by prepared INSERT: " << count << " in " << rawSeconds << " s ("
        << qRound(count / rawSeconds) << " rows/s)\n";
    out << "Members imported from CSV:          " << count << " in " << importSeconds << " s ("
        << qRound(count / importSeconds) << " rows/s)\n";
    // The raw time as a percentage of the import time: 2 s raw against 4 s of import prints 50 %.
    out << "Import rate / raw rate: " << QString::number(100.0 * rawSeconds / importSeconds, 'f', 0) << " %\n";
}

int main(int argc, char** argv)
{
    // The search windows are timed with their grids, off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Any unknown argument, or an option missing its value, prints the usage and exits with 2.
    // runs is at least 1, and scale and compare are clamped to 0.001 to 1.
    QApplication app(argc, argv);
    QString keep;
    int runs = 15;
    double scale = 1.0;
    double compare = 0; // the small store's fraction of the full size; 0: none
    int importCount = 0; // --import N: time the CSV import of N members instead
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--scale") && i + 1 < args.size())
            scale = std::clamp(args[++i].toDouble(), 0.001, 1.0);
        else if (args[i] == QLatin1String("--compare") && i + 1 < args.size())
            compare = std::clamp(args[++i].toDouble(), 0.001, 1.0);
        else if (args[i] == QLatin1String("--filter") && i + 1 < args.size())
            g_filter = args[++i];
        else if (args[i] == QLatin1String("--import") && i + 1 < args.size())
            importCount = std::max(1, args[++i].toInt());
        else {
            out << "usage: reelkeeper_bench [--keep PATH] [--runs N] [--scale F] [--compare F] [--filter TEXT] "
                   "| --import N\n";
            return 2;
        }
    }

    try {
        QTemporaryDir tmp;
        db::prepareEmbeddedEngine();
        // --import runs the CSV timing alone and skips every store measurement.
        if (importCount > 0) {
            importBench(tmp.path(), importCount);
            return 0;
        }
        // Without --keep, the store is built in a temporary directory that is deleted at exit.
        const QString path = keep.isEmpty() ? tmp.path() + QStringLiteral("/BENCH.FDB") : QFileInfo(keep).absoluteFilePath();
        Sizes n = scaled(scale);
        std::vector<Result> small;
        // The small store is built and timed first, in the same order of operations, so print can
        // pair its results by position. With --keep it is kept as SMALL.FDB beside the kept store
        // and reused later.
        if (compare > 0) {
            const QString smallPath = keep.isEmpty() ? tmp.path() + QStringLiteral("/SMALL.FDB")
                                                     : QFileInfo(keep).absolutePath() + QStringLiteral("/SMALL.FDB");
            Sizes s = scaled(compare);
            const auto smallStore = openStore(smallPath, s, QStringLiteral("small"));
            out << "Median of " << runs << " runs on the small store\n\n";
            out.flush();
            small = report(smallStore->database(), s, runs);
        }
        const auto store = openStore(path, n, QStringLiteral("bench"));
        out << "Median and worst of " << runs << " runs:\n\n";
        print(report(store->database(), n, runs), small);
    } catch (const std::exception& e) {
        // Any std::exception, including a lookup or posting that fails inside an operation, ends
        // the run with exit code 1.
        out << "Error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
