/*
 * Fills a new, empty store with a demonstration data set that comes out the same on every run. It
 * first adds one POINTS column per category, then with tx2 open inserts five rental categories,
 * sixty members each with a POINTS row, three hundred rental copies and twelve products, and sets
 * the store's details and tax labels. After each table the matching generator is moved to the
 * highest key written, so keys made later follow on from there. Every random choice comes from one
 * Lcg in a fixed order: adding, removing or reordering a call to below changes every value drawn
 * after it.
 */
#include "db/demo.h"
#include "common/codes.h"
#include "db/query.h"

#include <QStringList>
#include <array>

namespace db {

namespace {

// A small deterministic generator (the demo store is the same every time).
class Lcg {
public:
    explicit Lcg(quint32 seed) : m_state(seed) {}
    // The state advances by the multiply-and-add below, wrapping modulo 2^32 as quint32 does, and
    // next returns its upper 24 bits. Example: from seed 1 the state becomes 1015568748, and next
    // returns 3967065.
    quint32 next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    // Gives 0 to n - 1 and expects n above zero. Example: after the draw above, below(7) is
    // 3967065 % 7 = 4.
    int below(int n) { return int(next() % quint32(n)); }

private:
    quint32 m_state;
};

// day[0] to day[6] fill DAY1 to DAY7, and the category's PRICE is day[defaultDays - 1]: 3.99 for
// the first row's one-day default, 2.99 for the third row's seven-day default.
struct Category {
    int id;
    const char* name;
    double day[7];
    double weekend;
    double lateFee;
    int defaultDays;
};

const Category kCategories[] = {
    {1, "New Release", {3.99, 5.49, 6.99, 7.99, 8.99, 9.49, 9.99}, 5.99, 2.00, 1},
    {2, "Standard", {2.49, 2.99, 3.49, 3.99, 4.49, 4.99, 5.49}, 3.99, 1.00, 3},
    {3, "Catalog", {0.99, 1.49, 1.99, 2.29, 2.49, 2.79, 2.99}, 1.99, 0.50, 7},
    {4, "Games", {4.99, 6.49, 7.99, 8.99, 9.99, 10.99, 11.99}, 7.99, 2.50, 2},
    {5, "Kids", {1.49, 1.99, 2.49, 2.79, 2.99, 3.29, 3.49}, 2.49, 0.50, 3},
};

const char* const kFirst[] = {"Alice", "Brian", "Carmen", "David", "Elena", "Farid", "Grace", "Hiro", "Ines",
                              "Jonas", "Keisha", "Liam", "Mara", "Nikolai", "Olivia", "Pedro", "Quinn", "Rosa",
                              "Samir", "Tara", "Umar", "Vera", "Wes", "Ximena", "Yusuf", "Zoe"};
const char* const kLast[] = {"Abbott", "Brennan", "Castillo", "Dubois", "Eriksen", "Fischer", "Garcia", "Hughes",
                             "Ivanova", "Jensen", "Kowalski", "Lindqvist", "Moreau", "Novak", "O'Neill", "Patel",
                             "Quintero", "Rossi", "Schmidt", "Tanaka", "Ulrich", "Varga", "Walsh", "Young"};
const char* const kStreets[] = {"Maple Street", "Oak Avenue", "Harbour Road", "Mill Lane", "Station Road",
                                "Cedar Court", "Elm Grove", "King Street", "Park View", "River Walk"};

// copies is the number of INVENTORY rows the title gets; category is a CATID from kCategories.
struct Title {
    const char* title;
    const char* genre;
    const char* rating;
    int format; // 0 DVD, 1 Video, 2 Game, 3 Other
    int category;
    const char* director;
    const char* actors;
    int year;
    int copies;
};

// Invented titles only.
const Title kTitles[] = {
    {"The Lantern Keeper", "Drama", "PG", 0, 1, "Ada Morrow", "Lena Hart, Tom Ridley", 2026, 4},
    {"Midnight at Copper Creek", "Thriller", "15", 0, 1, "Sam Okafor", "Iris Vale, Marco Dent", 2026, 4},
    {"Starfall Protocol", "Science Fiction", "12", 0, 1, "Yuki Tanabe", "Nora Quell, Dev Anand", 2026, 3},
    {"A Summer in Vellano", "Romance", "PG", 0, 1, "Clara Benn", "Sofia Lund, Pete Ames", 2026, 3},
    {"Iron Tide", "Action", "15", 0, 1, "Rick Strand", "Jax Moreno, Ella Finch", 2026, 5},
    {"The Paper Orchard", "Drama", "12", 0, 2, "Helen Voss", "Ruth Cale, Omar Sy", 2024, 2},
    {"Laughing Gas", "Comedy", "12", 0, 2, "Benny Lark", "Tim Oakes, Greta Hill", 2023, 2},
    {"Hollow Ridge", "Horror", "18", 0, 2, "Dana Crowe", "Vic Rhee, Ann Pell", 2024, 2},
    {"Counting Sheep", "Comedy", "PG", 0, 2, "Lou Fenn", "Maya Ross, Jim Coe", 2022, 2},
    {"The Quiet Harbour", "Drama", "PG", 0, 2, "Ines Palma", "Hugo Berg, Lia Mott", 2023, 1},
    {"Desert Wire", "Western", "15", 1, 3, "Walt Grier", "Cole Ash, June Pratt", 1998, 1},
    {"Moonlight Serenade Express", "Musical", "U", 1, 3, "Otto Lind", "Bea Carr, Sid Lowe", 1989, 1},
    {"Brass & Thunder", "War", "15", 1, 3, "Karl Wendt", "Max Rourke, Ed Lyle", 1994, 1},
    {"The Glass Detective", "Mystery", "PG", 0, 3, "Fay Moran", "Rex Hale, Dot Ames", 2001, 1},
    {"Skyline Racers 3", "Racing", "PEGI 3", 2, 4, "", "", 2026, 3},
    {"Dungeon of Echoes", "RPG", "PEGI 16", 2, 4, "", "", 2025, 2},
    {"Pixel Farm Friends", "Simulation", "PEGI 3", 2, 4, "", "", 2025, 2},
    {"Galaxy Siege", "Shooter", "PEGI 18", 2, 4, "", "", 2026, 2},
    {"Puzzle Peaks", "Puzzle", "PEGI 3", 2, 4, "", "", 2024, 1},
    {"Benny the Brave Badger", "Animation", "U", 0, 5, "Pia Noor", "Voice cast", 2025, 3},
    {"The Little Lighthouse", "Animation", "U", 0, 5, "Pia Noor", "Voice cast", 2023, 2},
    {"Dino Detectives", "Family", "U", 0, 5, "Rob Tate", "Kim Lo, Al Voss", 2024, 2},
    {"Space Puppies", "Family", "U", 0, 5, "Jo Marsh", "Voice cast", 2022, 2},
    {"Fitness in Ten Minutes", "Documentary", "E", 3, 3, "Kira Holm", "Kira Holm", 2020, 1},
};

const char* const kSequelWords[] = {"Returns", "Rising", "Reckoning", "Origins", "Legacy", "Unbound", "Redux",
                                    "Forever", "Beyond", "Resurgence"};
const char* const kGenres[] = {"Action", "Comedy", "Drama", "Thriller", "Horror", "Romance", "Science Fiction",
                               "Documentary", "Animation", "Family", "Mystery", "Western"};
const char* const kRatings[] = {"U", "PG", "12", "15", "18"};
const char* const kGroups[] = {"New Release", "Standard", "Catalog"};

} // namespace

void fillDemoStore(const Database& db, const QDate& today)
{
    Lcg rnd(20261212u);
    // One POINTS column per category; metadata is committed statement by
    // statement before the rows that use it.
    for (int c = 1; c <= 5; ++c)
        execDirect(db, QStringLiteral("ALTER TABLE POINTS ADD A%1 INTEGER DEFAULT 0").arg(c));

    // tx2 is opened only after the ALTER statements, so the new POINTS columns, with their default
    // 0, exist before the POINTS rows below are inserted.
    Transaction tx2(db);
    for (const Category& c : kCategories) {
        Query q(db, QStringLiteral(
                        "INSERT INTO MEDIACATEGORY (CATID, NAME, PRICE, LATEFEE, DURATION, DAY1, DAY2, DAY3, DAY4, DAY5, "
                        "DAY6, DAY7, DEFAULTT, SCHEME, WEEKEND, OFFER1, OFFER1COUNT, OFFER3, OFFER5) VALUES (:id, :name, "
                        ":price, :late, :dur, :d1, :d2, :d3, :d4, :d5, :d6, :d7, :deft, 2, :wk, 0, 0, 0, 0)"));
        q.bind(QStringLiteral("id"), c.id).bind(QStringLiteral("name"), QString::fromUtf8(c.name));
        q.bind(QStringLiteral("price"), money::Currency::fromDouble(c.day[c.defaultDays - 1]));
        q.bind(QStringLiteral("late"), money::Currency::fromDouble(c.lateFee));
        q.bind(QStringLiteral("dur"), c.defaultDays);
        for (int d = 0; d < 7; ++d)
            q.bind(QStringLiteral("d%1").arg(d + 1), money::Currency::fromDouble(c.day[d]));
        q.bind(QStringLiteral("deft"), c.defaultDays).bind(QStringLiteral("wk"), money::Currency::fromDouble(c.weekend));
        q.exec();
    }
    // Categories were inserted with explicit ids 1 to 5, so the generator is moved to 5 to keep
    // later ids clear of them.
    execDirect(db, QStringLiteral("SET GENERATOR GEN_MEDIACATEGORY_ID TO 5"));

    // Members.
    const int memberCount = 60;
    for (int i = 1; i <= memberCount; ++i) {
        // Names are chosen by multiplying the member number and wrapping by the list size: member
        // 1 gets kFirst[7] and kLast[5], member 2 gets kFirst[14] and kLast[10].
        const QString first = QString::fromUtf8(kFirst[(i * 7) % std::size(kFirst)]);
        const QString last = QString::fromUtf8(kLast[(i * 5) % std::size(kLast)]);
        // Joined between 30 and 2029 days before today.
        const QDate joined = today.addDays(-30 - rnd.below(2000));
        // Birthdays in every month; memberships mostly current.
        const QDate dob(1950 + rnd.below(55), (i % 12) + 1, 1 + rnd.below(28));
        // Memberships run 30 to 359 days ahead; members 13, 26, 39 and 52 instead expired 1 to 90
        // days ago.
        QDate expiry = today.addDays(30 + rnd.below(330));
        if (i % 13 == 0)
            expiry = today.addDays(-1 - rnd.below(90)); // membership fee overdue
        QDate ccExpiry = today.addMonths(3 + rnd.below(40));
        // Members 17, 34 and 51 have a card that expired 1 to 6 months ago.
        if (i % 17 == 0)
            ccExpiry = today.addMonths(-1 - rnd.below(6)); // expired card
        money::Currency balance;
        // Multiples of 9 owe 5000 to 124999 units and multiples of 11 hold 5000 to 204999 units of
        // credit. No member up to 60 is a multiple of both, and everyone else stays at zero.
        if (i % 9 == 0)
            balance = money::Currency::fromUnits(-(5000 + rnd.below(120000))); // owes money
        else if (i % 11 == 0)
            balance = money::Currency::fromUnits(5000 + rnd.below(200000)); // credit on account
        // Every third member has no e-mail; the others get one built from the lower-cased names,
        // with apostrophes removed from the last name.
        const bool hasMail = i % 3 != 0;
        Query q(db, QStringLiteral(
                        "INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, \"INITIAL\", PASSWORD, TEL, ADDRESS, "
                        "NEXTOFKIN, SSN, SERVICETYPE, \"EXPIRY DATE\", ACCBAL, EMAIL, COMMENT, \"CREDIT CARD\", CCEXPIRY, "
                        "DOB, JOINDATE, STATUS, PRERENTALS, PICFILE, DAT1, DAT2, DAT3, DAT4) VALUES (:sid, :id, :first, "
                        ":last, :ini, '', :tel, :addr, :kin, '', 0, :exp, :bal, :mail, :comment, :cc, :ccexp, :dob, "
                        ":joined, 0, :pre, '', '', '', '', '')"));
        // SUBSID is the loop number and ID the member number shown, so member 1 gets M1001 and
        // member 60 gets M1060.
        q.bind(QStringLiteral("sid"), i).bind(QStringLiteral("id"), QStringLiteral("M%1").arg(1000 + i));
        q.bind(QStringLiteral("first"), first).bind(QStringLiteral("last"), last);
        // Initials cycle through the alphabet: member 1 gets B and member 26 gets A.
        q.bind(QStringLiteral("ini"), QString(QChar(u'A' + (i % 26))));
        q.bind(QStringLiteral("tel"), QStringLiteral("555-%1").arg(1000 + rnd.below(9000)));
        q.bind(QStringLiteral("addr"), QStringLiteral("%1 %2").arg(1 + rnd.below(250)).arg(QString::fromUtf8(kStreets[i % std::size(kStreets)])));
        q.bind(QStringLiteral("kin"), QString::fromUtf8(kFirst[(i * 3) % std::size(kFirst)]) + QLatin1Char(' ') + last);
        q.bind(QStringLiteral("exp"), expiry).bind(QStringLiteral("bal"), balance);
        q.bind(QStringLiteral("mail"), hasMail ? QStringLiteral("%1.%2@example.com").arg(first.toLower(), QString(last).remove(QLatin1Char('\'')).toLower()) : QString());
        q.bind(QStringLiteral("comment"), i % 10 == 0 ? QStringLiteral("Prefers games") : QString());
        q.bind(QStringLiteral("cc"), QString::number(1000 + i)); // a card's last four digits, as the store keeps them
        q.bind(QStringLiteral("ccexp"), ccExpiry).bind(QStringLiteral("dob"), dob).bind(QStringLiteral("joined"), joined);
        // Members 15, 30, 45 and 60 start with 5 prepaid rentals.
        q.bind(QStringLiteral("pre"), i % 15 == 0 ? 5 : 0);
        q.exec();
        Query p(db, QStringLiteral("insert into points (pts,subsid) values (0, :sid)"));
        p.bind(QStringLiteral("sid"), i).exec();
    }
    execDirect(db, QStringLiteral("SET GENERATOR GEN_SUBSCRIBERS_ID TO %1").arg(memberCount));

    // Rental items: the named titles with their copies, then a back
    // catalogue of sequels to reach about three hundred copies.
    int filmId = 0;
    // Each call writes one INVENTORY row numbered from filmId, which it advances first; the
    // reference is 100000 plus the id, so item 1 gets "100001". Its random draws happen in bind
    // order, so that order is part of the fixed data.
    auto addItem = [&](const QString& title, const QString& genre, const QString& rating, int format, int category,
                       const QString& director, const QString& actors, int year, int state, const QString& group) {
        ++filmId;
        Query q(db, QStringLiteral(
                        "INSERT INTO INVENTORY (FILMID, TITLE, CATID, GENRE, RATING, REF, DIRECTOR, RELYEAR, COSTPRICE, "
                        "PURCHASEDATE, DAT1, DAT2, DAT3, COMMENT, STATUS, LOCATION, STATE, RENTPRICE, AVAIL, SELLPRICE, "
                        "ACTORS, FORMAT, \"GROUP\") VALUES (:id, :title, :cat, :genre, :rating, :ref, :dir, :rel, :cost, "
                        ":bought, '', '', '', :comment, 0, :loc, :state, 0, :avail, :sell, :actors, :fmt, :grp)"));
        q.bind(QStringLiteral("id"), filmId).bind(QStringLiteral("title"), title).bind(QStringLiteral("cat"), category);
        q.bind(QStringLiteral("genre"), genre).bind(QStringLiteral("rating"), rating);
        q.bind(QStringLiteral("ref"), QStringLiteral("%1").arg(100000 + filmId));
        // Release date: the title's year, a random month, the first day.
        q.bind(QStringLiteral("dir"), director).bind(QStringLiteral("rel"), QDate(year, 1 + rnd.below(12), 1));
        q.bind(QStringLiteral("cost"), money::Currency::fromUnits(50000 + 1000 * rnd.below(200)));
        q.bind(QStringLiteral("bought"), today.addDays(-rnd.below(1500)));
        q.bind(QStringLiteral("comment"), QStringLiteral("%1 (%2).").arg(genre).arg(year));
        q.bind(QStringLiteral("loc"), QStringLiteral("Aisle %1, shelf %2").arg(1 + category).arg(1 + rnd.below(6)));
        q.bind(QStringLiteral("state"), state);
        q.bind(QStringLiteral("avail"), rk::code::kAvailable);
        // Only state 1 gets a selling price; every other state is stored with zero.
        q.bind(QStringLiteral("sell"), state == 1 ? money::Currency::fromUnits(49900) : money::Currency());
        q.bind(QStringLiteral("actors"), actors).bind(QStringLiteral("fmt"), format).bind(QStringLiteral("grp"), group);
        q.exec();
    };
    // The named titles come first, one row per copy, 52 rows in all. New Release titles go to
    // kGroups[0], Catalog ones to kGroups[2], and every other category to kGroups[1].
    for (const Title& t : kTitles)
        for (int c = 0; c < t.copies; ++c)
            addItem(QString::fromUtf8(t.title), QString::fromUtf8(t.genre), QString::fromUtf8(t.rating), t.format,
                    t.category, QString::fromUtf8(t.director), QString::fromUtf8(t.actors), t.year, 0,
                    QString::fromUtf8(kGroups[t.category == 1 ? 0 : (t.category == 3 ? 2 : 1)]));
    int n = 0;
    // The back catalogue fills ids 53 to 300, which is 248 rows. Each row is named after kTitles[n
    // % 24] plus a sequel word that changes every 24 rows: n = 25 uses the second title and the
    // second word.
    while (filmId < 300) {
        const Title& base = kTitles[n % std::size(kTitles)];
        const QString title = QStringLiteral("%1: %2").arg(QString::fromUtf8(base.title),
                                                           QString::fromUtf8(kSequelWords[(n / std::size(kTitles)) % std::size(kSequelWords)]));
        // Games stay games in category 4. Other rows are video when n is a multiple of 7 and DVD
        // otherwise, and they go to category 3 on multiples of 3, else to 2.
        const int format = base.format == 2 ? 2 : (n % 7 == 0 ? 1 : 0);
        const int category = base.format == 2 ? 4 : (n % 3 == 0 ? 3 : 2);
        // A few damaged, lost, coming-soon and for-sale copies.
        int state = 0;
        // The first test that matches wins, so n = 0, which passes every test, gets state 3.
        if (n % 29 == 0) state = 3;
        else if (n % 37 == 0) state = 4;
        else if (n % 23 == 0) state = 2;
        else if (n % 19 == 0) state = 1;
        // Games keep their base genre and rating; other rows take theirs from kGenres and kRatings
        // by n, and release years cycle from 2000 to 2025.
        addItem(title, QString::fromUtf8(base.format == 2 ? base.genre : kGenres[n % std::size(kGenres)]),
                QString::fromUtf8(base.format == 2 ? base.rating : kRatings[n % std::size(kRatings)]), format, category,
                QString::fromUtf8(base.director), QString::fromUtf8(base.actors), 2000 + (n % 26), state,
                QString::fromUtf8(kGroups[category == 3 ? 2 : 1]));
        ++n;
    }
    execDirect(db, QStringLiteral("SET GENERATOR GEN_INVENTORY_ID TO %1").arg(filmId));

    // Products.
    struct Product { const char* id; const char* name; double price; const char* cat; int stock, reorder, order; };
    // Three of the twelve products start below their reorder level, and one has none in stock.
    const Product products[] = {
        {"P001", "Popcorn, butter (large)", 3.49, "Snacks", 48, 10, 60},
        {"P002", "Popcorn, salted (small)", 1.99, "Snacks", 35, 10, 50},
        {"P003", "Cola 1.5 l", 2.29, "Drinks", 24, 8, 36},
        {"P004", "Sparkling water 1 l", 1.49, "Drinks", 6, 8, 30},
        {"P005", "Chocolate bar", 1.19, "Snacks", 80, 20, 100},
        {"P006", "Nachos with dip", 3.99, "Snacks", 12, 6, 24},
        {"P007", "Blank DVD-R (10 pack)", 7.99, "Media", 9, 3, 15},
        {"P008", "Game controller", 39.99, "Accessories", 4, 2, 8},
        {"P009", "HDMI cable 2 m", 9.99, "Accessories", 0, 2, 10},
        {"P010", "Gift card 20.00", 20.00, "Gift cards", 50, 10, 60},
        {"P011", "Lens cleaning kit", 5.49, "Accessories", 2, 3, 10},
        {"P012", "Ice cream tub", 4.49, "Snacks", 15, 5, 20},
    };
    int prodId = 0;
    for (const Product& p : products) {
        ++prodId;
        Query q(db, QStringLiteral(
                        "INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, CATEGORY, TAXED, INFO, STOCKLEVEL, REORDERLEVEL, "
                        "ORDERLEVEL, SUPPLIER, SPHONE, UNITCOST, OUNITCOST, OUNITCOUNT, SUPSTOCKNUMBER) VALUES (:pid, :id, "
                        ":name, :price, :cat, 0, '', :stock, :reorder, :order, :sup, '555-0100', :unit, :ounit, 12, :sn)"));
        q.bind(QStringLiteral("pid"), prodId).bind(QStringLiteral("id"), QString::fromUtf8(p.id));
        q.bind(QStringLiteral("name"), QString::fromUtf8(p.name)).bind(QStringLiteral("price"), money::Currency::fromDouble(p.price));
        q.bind(QStringLiteral("cat"), QString::fromUtf8(p.cat)).bind(QStringLiteral("stock"), p.stock);
        q.bind(QStringLiteral("reorder"), p.reorder).bind(QStringLiteral("order"), p.order);
        q.bind(QStringLiteral("sup"), QStringLiteral("Counter Supplies Ltd."));
        // Unit cost is 55% of the price and the outer unit cost twelve times that, matching
        // OUNITCOUNT 12. Example: a price of 20.00 gives 11.00 and 132.00.
        q.bind(QStringLiteral("unit"), money::Currency::fromDouble(p.price * 0.55));
        q.bind(QStringLiteral("ounit"), money::Currency::fromDouble(p.price * 0.55 * 12));
        // Supplier stock numbers are 101 times the product id, from CS-101 to CS-1212.
        q.bind(QStringLiteral("sn"), QStringLiteral("CS-%1").arg(prodId * 101));
        q.exec();
    }
    execDirect(db, QStringLiteral("SET GENERATOR GEN_PRODUCTS_ID TO %1").arg(prodId));

    // The demo store's details.
    Query(db, QStringLiteral("UPDATE SETUP SET STR = 'Reel Keeper Demo Video' WHERE SID = 1")).exec();
    Query(db, QStringLiteral("UPDATE SETUP SET STR = '12 Harbour Road' WHERE SID = 2")).exec();
    Query(db, QStringLiteral("UPDATE SETUP SET STR = 'Unit 4' WHERE SID = 3")).exec();
    Query(db, QStringLiteral("UPDATE SETUP SET STR = 'Springfield, ST' WHERE SID = 4")).exec();
    Query(db, QStringLiteral("UPDATE SETUP SET STR = '12345' WHERE SID = 5")).exec();
    Query(db, QStringLiteral("UPDATE SETUP SET STR = '555-0199' WHERE SID = 6")).exec();
    Query(db, QStringLiteral("UPDATE SETUP SET STR = 'Thank you for renting with us!' WHERE SID = 10")).exec();
    // These two updates have no WHERE, so every row of CLOSDAYS and PDATA gets the tax labels and
    // store details.
    Query(db, QStringLiteral("UPDATE CLOSDAYS SET TAX1 = 'VAT', TAX2 = 'Local'")).exec();
    Query(db, QStringLiteral("UPDATE PDATA SET TNAME = 'Reel Keeper Demo Video', EMAIL = 'store@example.com'")).exec();
    tx2.commit();
}

} // namespace db
