#include "catalogue/members/member.h"

#include "catalogue/members/memberlookup.h"
#include "common/password.h"
#include "db/query.h"

namespace catalogue {

namespace {

const QString kColumns = QStringLiteral(
    "SUBSID, ID, FIRSTNAME, \"INITIAL\", LASTNAME, PASSWORD, TEL, ADDRESS, NEXTOFKIN, SSN, \"EXPIRY DATE\", "
    "ACCBAL, EMAIL, COMMENT, \"CREDIT CARD\", CCEXPIRY, DOB, JOINDATE, PRERENTALS, PICFILE, DAT1, DAT2, DAT3, DAT4");

// The columns the member window edits, as "COLUMN = :param" pairs.
struct Editable {
    const char* column;
    const char* param;
};
const Editable kEditable[] = {
    {"ID", "id"},           {"FIRSTNAME", "firstname"}, {"\"INITIAL\"", "initial"}, {"LASTNAME", "lastname"},
    {"PASSWORD", "password"}, {"TEL", "tel"},           {"ADDRESS", "address"},     {"NEXTOFKIN", "nextofkin"},
    {"SSN", "ssn"},         {"\"EXPIRY DATE\"", "expiry"}, {"EMAIL", "email"},      {"COMMENT", "comment"},
    {"\"CREDIT CARD\"", "creditcard"}, {"CCEXPIRY", "ccexpiry"}, {"DOB", "dob"},    {"JOINDATE", "joindate"},
    {"PICFILE", "picfile"}, {"DAT1", "dat1"},           {"DAT2", "dat2"},           {"DAT3", "dat3"},
    {"DAT4", "dat4"},
};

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
    for (int i = 0; i < 4; ++i)
        bindText(q, QStringLiteral("dat%1").arg(i + 1).toLatin1().constData(), m.dat[std::size_t(i)]);
}

// Every post stores the ID trimmed; a typed password replaces the stored
// one, as its hash.
void prepareForPost(Member& m)
{
    m.id = m.id.trimmed();
    if (!m.newPassword.isEmpty()) {
        m.password = rk::hashPassword(m.newPassword);
        m.newPassword.clear();
    }
}

} // namespace

MemberStore::MemberStore(rk::Session& session) : m_session(session) {}

QString MemberStore::suggestedId() const
{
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
    db::Query q(m_session.db, QStringLiteral("SELECT %1 FROM SUBSCRIBERS WHERE SUBSID = :s").arg(kColumns));
    q.bind(QStringLiteral("s"), subsid).exec();
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

bool MemberStore::validate(Member& m, MemberMode mode, rk::Prompter& prompter) const
{
    m.id = m.id.trimmed();
    if (m.id.isEmpty()) {
        prompter.message(rk::kCaptionSmallV, kMemberIdBlank, rk::Icon::None);
        return false;
    }
    if (!fitsMemberId(m.id))
        return true; // matches no stored ID (the window takes no more)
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

int MemberStore::insert(Member m)
{
    prepareForPost(m);
    QStringList columns{QStringLiteral("SUBSID")};
    QStringList params{QStringLiteral(":subsid")};
    for (const Editable& e : kEditable) {
        columns << QString::fromLatin1(e.column);
        params << QLatin1Char(':') + QString::fromLatin1(e.param);
    }

    db::Transaction tx(m_session.db);
    const int subsid = int(db::nextKey(m_session.db, QStringLiteral("GEN_SUBSCRIBERS_ID")));
    db::Query ins(m_session.db, QStringLiteral("INSERT INTO SUBSCRIBERS (%1) VALUES (%2)")
                                    .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    bindEditable(ins, m);
    ins.bind(QStringLiteral("subsid"), subsid).exec();
    db::Query(m_session.db, QStringLiteral("INSERT INTO POINTS (PTS, SUBSID) VALUES (0, :s)"))
        .bind(QStringLiteral("s"), subsid)
        .exec();
    tx.commit();
    m_session.changed(rk::Table::Members);
    m_session.changed(rk::Table::Points);
    return subsid;
}

void MemberStore::update(Member m)
{
    prepareForPost(m);
    QStringList sets;
    for (const Editable& e : kEditable)
        sets << QStringLiteral("%1 = :%2").arg(QString::fromLatin1(e.column), QString::fromLatin1(e.param));

    db::Transaction tx(m_session.db);
    db::Query q(m_session.db, QStringLiteral("UPDATE SUBSCRIBERS SET %1 WHERE SUBSID = :subsid")
                                  .arg(sets.join(QStringLiteral(", "))));
    bindEditable(q, m);
    q.bind(QStringLiteral("subsid"), m.subsid).exec();
    tx.commit();
    m_session.changed(rk::Table::Members);
}

void MemberStore::remove(int subsid)
{
    db::Transaction tx(m_session.db);
    db::Query(m_session.db, QStringLiteral("DELETE FROM POINTS WHERE SUBSID = :s"))
        .bind(QStringLiteral("s"), subsid)
        .exec();
    db::Query(m_session.db, QStringLiteral("DELETE FROM SUBSCRIBERS WHERE SUBSID = :s"))
        .bind(QStringLiteral("s"), subsid)
        .exec();
    tx.commit();
    m_session.changed(rk::Table::Members);
    m_session.changed(rk::Table::Points);
}

bool MemberStore::hasItemsOut(int subsid) const
{
    // Served from the SUBSID and TRANSID indexes (see memberStanding).
    db::Query q(m_session.db, QStringLiteral("SELECT FIRST 1 FILMLOG.LOGID FROM TRANS JOIN FILMLOG "
                                             "ON FILMLOG.TRANSID = TRANS.TRANSID + 0 "
                                             "WHERE TRANS.SUBSID = :s AND FILMLOG.RETURNED = 0"));
    q.bind(QStringLiteral("s"), subsid).exec();
    return q.next();
}

} // namespace catalogue
