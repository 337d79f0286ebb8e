/*
 * Looks members up two ways: by a typed member ID through one SQL query, and by part of one field.
 * The field search either runs a LIKE query ordered by that field or narrows an in-memory index
 * loaded from the same SELECT. searchText trims and caps the text identically for both paths.
 * columnIndex maps a field to its position in kSelectMembers, and that order must match the column
 * list keptMemberSearch gives the kept index. keptMemberSearch creates the session's index
 * collection on first use and refreshes it on every call.
 */
#include "catalogue/members/memberlookup.h"
#include "db/searchtext.h"

namespace rk::catalogue {

namespace {
// Cap on compared search text; it also sets the VARCHAR length of the bound LIKE pattern.
constexpr int kMaxSearchText = 200;
} // namespace

bool fitsMemberId(const QString& id)
{
    // Counts code points, so a character stored as a surrogate pair counts once: 60 such
    // characters fit, though QString::size would give 120.
    return id.toUcs4().size() <= kMemberIdLength;
}

std::optional<int> findMemberByNumber(const db::Database& db, const QString& typed)
{
    // A text longer than any stored ID matches none (and would not fit the
    // parameter, which takes the column's length).
    if (!fitsMemberId(typed.trimmed()))
        return std::nullopt;
    // FIRST 1 with no ORDER BY: when several IDs are equal ignoring case, only one SUBSID comes
    // back and which one is not fixed.
    db::Query q(db, QStringLiteral("SELECT FIRST 1 SUBSID FROM SUBSCRIBERS WHERE LOWER(ID) = LOWER(:id)"));
    q.bind(QStringLiteral("id"), typed.trimmed()).exec();
    if (!q.next())
        return std::nullopt;
    return q.toInt(QStringLiteral("SUBSID"));
}

const QStringList& memberSearchFieldNames()
{
    static const QStringList names{QStringLiteral("FirstName"), QStringLiteral("LastName"), QStringLiteral("Tel"),
                                   QStringLiteral("Email"), QStringLiteral("ID")};
    return names;
}

QString memberSearchColumn(MemberSearchField field)
{
    switch (field) {
    case MemberSearchField::FirstName: return QStringLiteral("FIRSTNAME");
    case MemberSearchField::LastName: return QStringLiteral("LASTNAME");
    case MemberSearchField::Tel: return QStringLiteral("TEL");
    case MemberSearchField::Email: return QStringLiteral("EMAIL");
    case MemberSearchField::Id: return QStringLiteral("ID");
    }
    // Reached only for a value outside the enum, such as one cast from an integer.
    return QStringLiteral("FIRSTNAME");
}

namespace {

// Column positions here are the index columns: ID 0, FIRSTNAME 1, LASTNAME 2, INITIAL 3, SUBSID 4,
// TEL 5, EMAIL 6.
const QString kSelectMembers = QStringLiteral("SELECT ID, FIRSTNAME, LASTNAME, \"INITIAL\", SUBSID, TEL, EMAIL "
                                              "FROM SUBSCRIBERS ");

// The search text as compared: blanks around it dropped, and no longer
// than any searched column can be.
QString searchText(const QString& text)
{
    return text.trimmed().left(kMaxSearchText);
}

// The index column of `field` in the SELECT above.
int columnIndex(MemberSearchField field)
{
    switch (field) {
    case MemberSearchField::FirstName: return 1;
    case MemberSearchField::LastName: return 2;
    case MemberSearchField::Tel: return 5;
    case MemberSearchField::Email: return 6;
    case MemberSearchField::Id: return kMemberIdColumn;
    }
    return 1;
}

} // namespace

db::Query searchMembers(const db::Database& db, MemberSearchField field, const QString& text)
{
    const QString column = memberSearchColumn(field);
    const QString t = searchText(text);
    // Text that is blank after trimming lists every member with no WHERE clause.
    if (t.isEmpty()) {
        // Only a column name from memberSearchColumn's fixed set is formatted into the SQL; typed
        // text never is.
        db::Query q(db, kSelectMembers + QStringLiteral("ORDER BY %1 ASC").arg(column));
        q.exec();
        return q;
    }
    // QString::arg fills both %1 markers with the column. The cast length, 2 × 200 + 2 = 402,
    // leaves room for a pattern in which every character of the capped text takes two and two more
    // are added.
    db::Query q(db, kSelectMembers + (QStringLiteral("WHERE LOWER(%1) LIKE LOWER(CAST(:pattern AS VARCHAR(%2)))") +
                                      db::kLikeEscape + QStringLiteral(" ORDER BY %1 ASC"))
                                         .arg(column)
                                         .arg(2 * kMaxSearchText + 2));
    q.bind(QStringLiteral("pattern"), db::containsPattern(t)).exec();
    return q;
}

void loadMemberSearch(const db::Database& db, db::SearchIndex& index)
{
    // Loads every row of the same SELECT unfiltered and unordered; column 4, SUBSID, is passed to
    // the index.
    db::Query q(db, kSelectMembers);
    index.load(q, kMemberSubsidColumn);
}

const db::SearchIndex& keptMemberSearch(rk::Session& session)
{
    // The shared collection is created on the first call and then reused by later calls for the
    // session.
    if (!session.searchIndexes)
        session.searchIndexes = std::make_shared<db::KeptSearchIndexes>();
    // This column list must keep kSelectMembers's order, or columnIndex, kMemberIdColumn and
    // kMemberSubsidColumn would address other columns in the kept index.
    db::KeptSearchIndex& kept = session.searchIndexes->at(
        QStringLiteral("members"), {QStringLiteral("SUBSCRIBERS"),
                                    QStringLiteral("ID, FIRSTNAME, LASTNAME, \"INITIAL\", SUBSID, TEL, EMAIL"),
                                    kMemberSubsidColumn, QString()});
    // Runs on every call, so each opening or Refresh brings the kept rows up to date before they
    // are returned.
    kept.refresh(session.db);
    return kept.index();
}

std::vector<int> findMembers(const db::SearchIndex& index, MemberSearchField field, const QString& text)
{
    // The capped text is lowercased so that the index compares it without regard to letter case.
    return index.find(columnIndex(field), searchText(text).toLower());
}

} // namespace rk::catalogue
