#pragma once
// Finding members: by the typed member number (the member-number dialog)
// and by a part of a name, telephone, e-mail or ID (the search window).
// Typed text is always a bound value; in a search, '%', '_' and quotes
// are matched as themselves.

#include "db/searchindex.h"
#include "db/query.h"

#include "db/connection.h"
#include "session/session.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace rk::catalogue {

// The length of a member ID (SUBSCRIBERS.ID), in characters.
inline constexpr int kMemberIdLength = 60;
// True when `id` is not longer than a member ID can be.
bool fitsMemberId(const QString& id);

// SUBSID of the member whose ID is `typed` (trimmed, letter case ignored).
std::optional<int> findMemberByNumber(const db::Database& db, const QString& typed);

// The fields of the search window's "Field" list, in its order.
enum class MemberSearchField { FirstName, LastName, Tel, Email, Id };
// "FirstName", "LastName", "Tel", "Email", "ID".
const QStringList& memberSearchFieldNames();
QString memberSearchColumn(MemberSearchField field);


// The members listed by the search window, ordered by the field: all of
// them when the trimmed text is empty, else those whose field contains the
// text ignoring letter case. Columns ID, FIRSTNAME, LASTNAME, INITIAL,
// SUBSID, TEL, EMAIL. Returns the executed query (rows not yet fetched).
db::Query searchMembers(const db::Database& db, MemberSearchField field, const QString& text);

// The window reads every member once (loadMemberSearch, the columns above)
// and narrows them in memory on each keystroke (findMembers): the same rows
// in the same order as searchMembers for that field and text.
// Throws db::Error.
void loadMemberSearch(const db::Database& db, db::SearchIndex& index);
// The same rows kept for the session: read once, then brought up to date
// with the store's changes (this counter's and others') each time the
// window opens or is refreshed. Throws db::Error (the rows kept stay).
const db::SearchIndex& keptMemberSearch(rk::Session& session);
// Rows of `index` listed for `text` in `field`.
std::vector<int> findMembers(const db::SearchIndex& index, MemberSearchField field, const QString& text);
// Index columns of the member's ID and SUBSID.
inline constexpr int kMemberIdColumn = 0;
inline constexpr int kMemberSubsidColumn = 4;

} // namespace rk::catalogue
