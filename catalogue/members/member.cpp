/*
 * Maps members between Member values and SUBSCRIBERS rows, and carries out the store's reads,
 * checks and writes. find reads the columns of kColumns through readRow. insert and update first
 * pass the member through prepareForPost, then bind the editable columns of kEditable: insert
 * binds all of them as parameters through bindEditable, and update builds a before and after pair
 * of rows with editableRow for postChangedColumns. The write methods run in a db::Transaction and
 * notify the session only after its scope is left. The ID's uniqueness is checked with LOWER
 * comparisons before writing, and again through the unique index's errors while writing.
 */
#include "catalogue/members/member.h"

#include "catalogue/members/memberlookup.h"
#include "common/cardnumber.h"
#include "common/password.h"
#include "db/query.h"
#include "db/rowchange.h"

namespace rk::catalogue {

namespace {

// The SELECT list for find. Quoted names keep their spaces and case, and readRow reads them back
// by the unquoted name, as "EXPIRY DATE".
const QString kColumns = QStringLiteral(
    "SUBSID, ID, FIRSTNAME, \"INITIAL\", LASTNAME, PASSWORD, TEL, ADDRESS, NEXTOFKIN, SSN, \"EXPIRY DATE\", "
    "ACCBAL, EMAIL, COMMENT, \"CREDIT CARD\", CCEXPIRY, DOB, JOINDATE, PRERENTALS, PICFILE, DAT1, DAT2, DAT3, DAT4");

// The columns the member window edits, as "COLUMN = :param" pairs.
struct Editable {
    const char* column;
    const char* param;
};
// Order matters here. editableRow builds its row by index into this array, so entry 9 must stay
// "EXPIRY DATE", entries 13 to 15 the three other dates, and entries 17 to 20 DAT1 to DAT4. insert
// builds its column and parameter lists from this array, and bindEditable must fill them by the
// same names.
const Editable kEditable[] = {
    {"ID", "id"},           {"FIRSTNAME", "firstname"}, {"\"INITIAL\"", "initial"}, {"LASTNAME", "lastname"},
    {"PASSWORD", "password"}, {"TEL", "tel"},           {"ADDRESS", "address"},     {"NEXTOFKIN", "nextofkin"},
    {"SSN", "ssn"},         {"\"EXPIRY DATE\"", "expiry"}, {"EMAIL", "email"},      {"COMMENT", "comment"},
    {"\"CREDIT CARD\"", "creditcard"}, {"CCEXPIRY", "ccexpiry"}, {"DOB", "dob"},    {"JOINDATE", "joindate"},
    {"PICFILE", "picfile"}, {"DAT1", "dat1"},           {"DAT2", "dat2"},           {"DAT3", "dat3"},
    {"DAT4", "dat4"},
};

// Reads the current row of q by column name, so the order of kColumns does not matter here. DAT1
// to DAT4 go into dat[0] to dat[3].
Member readRow(const db::Query& q)
{
    Member m;
    m.subsid = q.toInt(QStringLiteral("SUBSID"));
    m.id = q.text(QStringLiteral("ID"));
    m.firstName = q.text(QStringLiteral("FIRSTNAME"));
    m.initial = q.text(QStringLiteral("INITIAL"));
    m.lastName = q.text(QStringLiteral("LASTNAME"));
    m.password = q.text(QStringLiteral("PASSWORD"));
    m.tel = q.text(QStringLiteral("TEL"));
    m.address = q.text(QStringLiteral("ADDRESS"));
    m.nextOfKin = q.text(QStringLiteral("NEXTOFKIN"));
    m.ssn = q.text(QStringLiteral("SSN"));
    m.expiryDate = q.date(QStringLiteral("EXPIRY DATE"));
    m.accBal = q.money(QStringLiteral("ACCBAL"));
    m.email = q.text(QStringLiteral("EMAIL"));
    m.comment = q.text(QStringLiteral("COMMENT"));
    m.creditCard = q.text(QStringLiteral("CREDIT CARD"));
    m.ccExpiry = q.date(QStringLiteral("CCEXPIRY"));
    m.dob = q.date(QStringLiteral("DOB"));
    m.joinDate = q.date(QStringLiteral("JOINDATE"));
    m.preRentals = q.toInt(QStringLiteral("PRERENTALS"));
    m.picFile = q.text(QStringLiteral("PICFILE"));
    for (int i = 0; i < 4; ++i)
        m.dat[std::size_t(i)] = q.text(QStringLiteral("DAT%1").arg(i + 1));
    return m;
}

// Empty texts are stored as NULL, as a cleared data-aware edit leaves them.
void bindText(db::Query& q, const char* param, const QString& value)
{
    // A text of only spaces is not empty, so it is bound as it is.
    if (value.isEmpty())
        q.bindNull(QString::fromLatin1(param));
    else
        q.bind(QString::fromLatin1(param), value);
}

void bindEditable(db::Query& q, const Member& m)
{
    q.bind(QStringLiteral("id"), m.id); // never empty (validated)
    bindText(q, "firstname", m.firstName);
    bindText(q, "initial", m.initial);
    bindText(q, "lastname", m.lastName);
    bindText(q, "password", m.password);
    bindText(q, "tel", m.tel);
    bindText(q, "address", m.address);
    bindText(q, "nextofkin", m.nextOfKin);
    bindText(q, "ssn", m.ssn);
    q.bind(QStringLiteral("expiry"), m.expiryDate);
    bindText(q, "email", m.email);
    bindText(q, "comment", m.comment);
    bindText(q, "creditcard", m.creditCard);
    q.bind(QStringLiteral("ccexpiry"), m.ccExpiry);
    q.bind(QStringLiteral("dob"), m.dob);
    q.bind(QStringLiteral("joindate"), m.joinDate);
    bindText(q, "picfile", m.picFile);
    // The Latin-1 copy lives until the end of the full expression, which is long enough for
    // bindText to read the name.
    for (int i = 0; i < 4; ++i)
        bindText(q, QStringLiteral("dat%1").arg(i + 1).toLatin1().constData(), m.dat[std::size_t(i)]);
}

// Every post stores the ID trimmed; a typed password replaces the stored
// one, as its hash; "No password" empties it.
void prepareForPost(Member& m)
{
    // Runs on the copy being posted. A "No password" choice wins over a typed one: with
    // clearPassword set and "abc" typed, no password is stored. newPassword is emptied, so posting
    // the same copy again keeps the hash instead of hashing anew.
    m.id = m.id.trimmed();
    if (m.clearPassword) {
        m.password.clear();
        m.clearPassword = false;
    } else if (!m.newPassword.isEmpty()) {
        m.password = rk::hashPassword(m.newPassword);
    }
    m.newPassword.clear();
    m.creditCard = rk::cardLastFour(m.creditCard); // never a full card number
}

// The editable columns as stored (an empty text is NULL), in the order of
// kEditable.
db::Row editableRow(const Member& m)
{
    using db::textColumn;
    // Each entry pairs a kEditable column name with its value. Dates go through dateOrNull and
    // texts through textColumn, so both rows compare as stored, with empty texts as NULL.
    auto col = [](std::size_t i) { return QString::fromLatin1(kEditable[i].column); };
    auto date = [&](std::size_t i, const QDate& d) { return db::ColumnValue{col(i), db::dateOrNull(d)}; };
    db::Row row = {
        {col(0), m.id, true},          textColumn(col(1), m.firstName), textColumn(col(2), m.initial),
        textColumn(col(3), m.lastName), textColumn(col(4), m.password), textColumn(col(5), m.tel),
        textColumn(col(6), m.address),  textColumn(col(7), m.nextOfKin), textColumn(col(8), m.ssn),
        date(9, m.expiryDate),          textColumn(col(10), m.email),   textColumn(col(11), m.comment),
        textColumn(col(12), m.creditCard), date(13, m.ccExpiry),        date(14, m.dob),
        date(15, m.joinDate),           textColumn(col(16), m.picFile),
    };
    for (std::size_t i = 0; i < 4; ++i)
        row.push_back(textColumn(col(17 + i), m.dat[i]));
    // Catches an entry added to kEditable without a matching value here: 17 fixed values plus 4
    // DAT columns make the 21 entries.
    Q_ASSERT(row.size() == std::size(kEditable));
    return row;
}

// Either code means a write collided with the unique index on the ID.
bool isIdTaken(const db::Error& e) { return e.has(db::code::kNoDuplicates) || e.has(db::code::kUniqueKey); }

// Searches for the ID, ignoring case, on any row except subsid. insert passes 0, the SUBSID of a
// member not yet stored.
bool idHeldByAnother(const db::Database& db, const QString& id, int subsid)
{
    db::Query q(db, QStringLiteral("SELECT FIRST 1 SUBSID FROM SUBSCRIBERS WHERE LOWER(ID) = LOWER(:id) AND SUBSID <> :s"));
    q.bind(QStringLiteral("id"), id).bind(QStringLiteral("s"), subsid).exec();
    return q.next();
}

} // namespace

MemberStore::MemberStore(rk::Session& session) : m_session(session) {}

QString MemberStore::suggestedId() const
{
    // Reads the generator without advancing it: at 41 the suggestion is "42". insert's nextKey may
    // then hand out that number or a later one as SUBSID, whatever ID the member ends up with.
    return QString::number(db::currentKey(m_session.db, QStringLiteral("GEN_SUBSCRIBERS_ID")) + 1);
}

Member MemberStore::newMember() const
{
    Member m;
    m.id = suggestedId();
    return m;
}

std::optional<Member> MemberStore::find(int subsid) const
{
    // The SUBSID is bound as a parameter; only the fixed column list is formatted into the text.
    db::Query q(m_session.db, QStringLiteral("SELECT %1 FROM SUBSCRIBERS WHERE SUBSID = :s").arg(kColumns));
    q.bind(QStringLiteral("s"), subsid).exec();
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

bool MemberStore::validate(Member& m, MemberMode mode, rk::Prompter& prompter) const
{
    // The trimmed ID is written back, so the window and the later post see the same text.
    m.id = m.id.trimmed();
    if (m.id.isEmpty()) {
        prompter.message(rk::kCaptionSmallV, kMemberIdBlank, rk::Icon::None);
        return false;
    }
    if (!fitsMemberId(m.id))
        return true; // matches no stored ID (the window takes no more)
    // A new member must match no row at all. An existing member may keep its own ID, so its own
    // SUBSID is excluded. Both searches compare in lower case, so "ab12" collides with a stored
    // "AB12".
    if (mode == MemberMode::New) {
        db::Query q(m_session.db,
                    QStringLiteral("SELECT FIRST 1 SUBSID FROM SUBSCRIBERS WHERE LOWER(ID) = LOWER(:id)"));
        q.bind(QStringLiteral("id"), m.id).exec();
        if (q.next()) {
            prompter.message(rk::kCaptionSmallV, kMemberIdExistsNew, rk::Icon::None);
            return false;
        }
    } else {
        db::Query q(m_session.db, QStringLiteral("SELECT FIRST 1 SUBSID FROM SUBSCRIBERS "
                                                 "WHERE LOWER(ID) = LOWER(:id) AND SUBSID <> :s"));
        q.bind(QStringLiteral("id"), m.id).bind(QStringLiteral("s"), m.subsid).exec();
        if (q.next()) {
            prompter.message(rk::kCaptionSmallV, kMemberIdExistsEdit, rk::Icon::None);
            return false;
        }
    }
    return true;
}

std::optional<int> MemberStore::insert(Member m)
{
    prepareForPost(m);
    // SUBSID comes first, then the 21 editable columns as ":name" parameters. ACCBAL and
    // PRERENTALS are not in the list.
    QStringList columns{QStringLiteral("SUBSID")};
    QStringList params{QStringLiteral(":subsid")};
    for (const Editable& e : kEditable) {
        columns << QString::fromLatin1(e.column);
        params << QLatin1Char(':') + QString::fromLatin1(e.param);
    }

    db::Transaction tx(m_session.db);
    // Checked inside the transaction and before a key is drawn, so a taken ID draws no key from
    // the generator.
    if (idHeldByAnother(m_session.db, m.id, 0))
        return std::nullopt;
    const int subsid = int(db::nextKey(m_session.db, QStringLiteral("GEN_SUBSCRIBERS_ID")));
    db::Query ins(m_session.db, QStringLiteral("INSERT INTO SUBSCRIBERS (%1) VALUES (%2)")
                                    .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    bindEditable(ins, m);
    try {
        ins.bind(QStringLiteral("subsid"), subsid).exec();
    } catch (const db::Error& e) {
        if (isIdTaken(e)) // the unique index: another counter's insert got there first
            return std::nullopt;
        throw;
    }
    // The POINTS row starts at 0 points and is written in the same transaction, so it is committed
    // together with the member.
    db::Query(m_session.db, QStringLiteral("INSERT INTO POINTS (PTS, SUBSID) VALUES (0, :s)"))
        .bind(QStringLiteral("s"), subsid)
        .exec();
    tx.commit();
    // Both tables are notified only after the commit.
    m_session.changed(rk::Table::Members);
    m_session.changed(rk::Table::Points);
    return subsid;
}

MemberStore::Saved MemberStore::update(const Member& loaded, Member edited)
{
    // Only edited is prepared; loaded stays as read. A typed password, a cleared password or a
    // full card number now cut to its last four digits therefore shows as a changed column.
    prepareForPost(edited);
    db::RowChange change = db::RowChange::Saved;
    {
        db::Transaction tx(m_session.db);
        // The exact compare skips the search when the ID is unchanged. A change of case only, such
        // as "ab12" to "AB12", is searched, but the member's own row is excluded.
        if (edited.id != loaded.id && idHeldByAnother(m_session.db, edited.id, loaded.subsid))
            return Saved::IdTaken;
        try {
            change = db::postChangedColumns(m_session.db, QStringLiteral("SUBSCRIBERS"), QStringLiteral("SUBSID"),
                                            loaded.subsid, editableRow(loaded), editableRow(edited));
        } catch (const db::Error& e) {
            if (isIdTaken(e))
                return Saved::IdTaken;
            throw;
        }
        // Gone and ChangedElsewhere return before commit(), so nothing this update wrote is
        // committed.
        if (change != db::RowChange::Saved)
            return change == db::RowChange::Gone ? Saved::Gone : Saved::ChangedElsewhere;
        tx.commit();
    }
    // Only Members is notified, because update writes no POINTS row.
    m_session.changed(rk::Table::Members);
    return Saved::Yes;
}

int MemberStore::countFullCardNumbers() const
{
    db::Query q(m_session.db,
                QStringLiteral("SELECT \"CREDIT CARD\" FROM SUBSCRIBERS WHERE \"CREDIT CARD\" IS NOT NULL"));
    q.exec();
    int n = 0;
    while (q.next())
        n += rk::holdsFullCardNumber(q.text(0)) ? 1 : 0;
    return n;
}

int MemberStore::maskStoredCardNumbers()
{
    int masked = 0;
    {
        db::Transaction tx(m_session.db);
        // The SELECT is read to its end before any UPDATE runs.
        QList<std::pair<int, QString>> full;
        db::Query q(m_session.db, QStringLiteral("SELECT SUBSID, \"CREDIT CARD\" FROM SUBSCRIBERS "
                                                 "WHERE \"CREDIT CARD\" IS NOT NULL"));
        q.exec();
        while (q.next()) {
            const QString card = q.text(1);
            if (rk::holdsFullCardNumber(card))
                full.append({q.toInt(QStringLiteral("SUBSID")), card});
        }
        // Only a number still as read is replaced: one changed meanwhile at
        // another counter was saved as its last four digits already.
        db::Query u(m_session.db, QStringLiteral("UPDATE SUBSCRIBERS SET \"CREDIT CARD\" = :last "
                                                 "WHERE SUBSID = :s AND \"CREDIT CARD\" = :old"));
        for (const auto& [subsid, card] : full) {
            bindText(u, "last", rk::cardLastFour(card));
            u.bind(QStringLiteral("s"), subsid).bind(QStringLiteral("old"), card).exec();
            // A row whose number no longer equals :old is not changed and not counted, so the
            // result can be below the number of full numbers read.
            masked += u.rowsAffected() > 0 ? 1 : 0;
        }
        tx.commit();
    }
    if (masked > 0)
        m_session.changed(rk::Table::Members);
    return masked;
}

QString MemberStore::postRemoval(int subsid)
{
    const db::Database& db = m_session.db;
    // A failed lockRow is reported as the member not being found.
    if (!db::lockRow(db, QStringLiteral("SUBSCRIBERS"), QStringLiteral("SUBSID"), subsid))
        return kMemberNotFound;
    if (hasItemsOut(subsid))
        return kMemberItemsOut;
    db::Query bal(db, QStringLiteral("SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = :s"));
    bal.bind(QStringLiteral("s"), subsid).exec();
    // A missing row passes this check. A balance of exactly zero is allowed; only one below zero
    // refuses.
    if (bal.next() && bal.money(QStringLiteral("ACCBAL")) < money::Currency())
        return kMemberOwes;
    // The POINTS row is deleted before the member's row.
    db::Query(db, QStringLiteral("DELETE FROM POINTS WHERE SUBSID = :s")).bind(QStringLiteral("s"), subsid).exec();
    db::Query(db, QStringLiteral("DELETE FROM SUBSCRIBERS WHERE SUBSID = :s")).bind(QStringLiteral("s"), subsid).exec();
    // An empty text means both rows are deleted, inside the caller's transaction and not yet
    // committed.
    return QString();
}

QString MemberStore::saveRemoval(int subsid)
{
    QString refusal;
    {
        db::Transaction tx(m_session.db);
        // Commits only when postRemoval refused nothing. On a refusal the scope ends without
        // commit(), and no notification is sent.
        refusal = postRemoval(subsid);
        if (refusal.isEmpty())
            tx.commit();
    }
    if (refusal.isEmpty()) {
        m_session.changed(rk::Table::Members);
        m_session.changed(rk::Table::Points);
    }
    return refusal;
}

// The "+ 0" makes TRANS.TRANSID an expression, so no index on it drives the join; the lookup
// starts from TRANS by SUBSID. RETURNED = 0 marks a line that is not returned.
bool MemberStore::hasItemsOut(int subsid) const
{
    // Served from the SUBSID and TRANSID indexes (see memberStanding).
    db::Query q(m_session.db, QStringLiteral("SELECT FIRST 1 FILMLOG.LOGID FROM TRANS JOIN FILMLOG "
                                             "ON FILMLOG.TRANSID = TRANS.TRANSID + 0 "
                                             "WHERE TRANS.SUBSID = :s AND FILMLOG.RETURNED = 0"));
    q.bind(QStringLiteral("s"), subsid).exec();
    return q.next();
}

} // namespace rk::catalogue
