#pragma once
// The four kinds of notice to members, their templates (MAIL rows), the
// recipients each kind selects and the text of one member's message.

#include "db/connection.h"
#include "money/currency.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

namespace rk::mail {

// MAIL.MID of each kind.
enum class MailKind { Overdue = 1, Birthday = 2, Custom = 3, Account = 4 };

// The caption of the template window of a kind.
QString templateCaption(MailKind kind);

struct MailTemplate {
    QString subject, introduction, signoff;
};

// Inserts the MAIL row of each kind the store lacks (empty texts).
void ensureMailRows(const db::Database& db);
// The kind's row (its row is created first when missing).
MailTemplate loadTemplate(const db::Database& db, MailKind kind);
void saveTemplate(const db::Database& db, MailKind kind, const MailTemplate& t);

// The preview of the template window: the body with sample lines in place
// of a member's part (two overdue titles, or a balance of -2.21).
QString previewText(MailKind kind, const MailTemplate& t, const QDate& today, const QLocale& locale = QLocale());

// Line feed, introduction, line feed, the member's part, line feed, sign-off.
QString composeBody(const MailTemplate& t, const QString& memberPart);
// The subject, "<Unspecified Subject>" when empty.
QString subjectOf(const MailTemplate& t);

// What a kind's sending selects by: the overdue days (1 to 365) or the
// birth month (1 to 12).
struct Selection {
    MailKind kind = MailKind::Custom;
    int overdueDays = 1;
    int month = 1;
};

// One selected member.
struct Member {
    int subsId = 0;
    QString id;    // "Ref"
    QString name;  // first name, blank, last name
    QString email; // as stored
    money::Currency balance;
};

// The members a kind selects, in member-number order (blank addresses
// included). Overdue: members with an unreturned line whose due moment plus
// N days is at or before today's midnight.
QList<Member> selectMembers(const db::Database& db, const Selection& s, const QDate& today);
// The statements behind selectMembers and the overdue part (their plans are
// tested).
QString selectionStatement(MailKind kind);
QString overdueTitlesStatement();
// The warning when a selection has no rows.
QString noMembersWarning(MailKind kind);
// The members listed for sending: those whose address is not blank.
QList<Member> withAddress(const QList<Member>& members);

// The member's part of the body: overdue titles in upper case with their due
// dates (one per line), "Your Account Balance is " and the balance, or empty.
QString memberPart(const db::Database& db, const Selection& s, const Member& m, const QDate& today,
                   const QLocale& locale = QLocale());

} // namespace rk::mail
