/*
 * Keeps the four notice templates as MAIL rows keyed by the MailKind value, builds bodies and
 * previews from them and selects each kind's recipients. selectMembers binds the overdue cut-off
 * or the birth month into the kind's statement. memberPart then builds one member's paragraph,
 * running the overdue titles query with the same cut-off, and composeBody places it between the
 * introduction and the sign-off.
 */
#include "mail/mailtemplates.h"

#include "common/clock.h"
#include "db/query.h"
#include "money/format.h"

namespace rk::mail {

namespace {

// Due moments at or before this are overdue by `days`: today's midnight
// less the days (due + N <= today).
QDateTime overdueCutoff(const QDate& today, int days)
{
    // For example, today 10 March with 3 days gives 7 March at midnight: a line due 7 March 00:00
    // is overdue, one due 7 March 09:00 is not.
    return rk::wallTime(today.addDays(-days));
}

} // namespace

QString templateCaption(MailKind kind)
{
    switch (kind) {
    case MailKind::Overdue:
        return QStringLiteral("Configure Overdue items Email");
    case MailKind::Account:
        return QStringLiteral("Configure account status email");
    case MailKind::Custom:
        return QStringLiteral("Configure custom email");
    case MailKind::Birthday:
        return QStringLiteral("Configure Birthday offer email");
    }
    // Reached only for a value outside the four cases, giving an empty caption.
    return {};
}

void ensureMailRows(const db::Database& db)
{
    // Ids 1 to 4 are the enum values; only missing rows are inserted, so existing texts survive,
    // and selecting from Firebird's one-row RDB$DATABASE inserts a single row or none.
    for (int mid = 1; mid <= 4; ++mid)
        db::Query(db, QStringLiteral("INSERT INTO MAIL (MID, SUBJECT, INTRODUCTION, SIGNOFF, DTYPE) "
                                     "SELECT :mid, '', '', '', '' FROM RDB$DATABASE "
                                     "WHERE NOT EXISTS (SELECT 1 FROM MAIL WHERE MID = :mid2)"))
            .bind(QStringLiteral("mid"), mid)
            .bind(QStringLiteral("mid2"), mid)
            .exec();
}

MailTemplate loadTemplate(const db::Database& db, MailKind kind)
{
    ensureMailRows(db);
    db::Query q(db, QStringLiteral("SELECT SUBJECT, INTRODUCTION, SIGNOFF FROM MAIL WHERE MID = :mid"));
    q.bind(QStringLiteral("mid"), int(kind)).exec();
    MailTemplate t;
    if (q.next()) {
        t.subject = q.text(QStringLiteral("SUBJECT"));
        t.introduction = q.text(QStringLiteral("INTRODUCTION"));
        t.signoff = q.text(QStringLiteral("SIGNOFF"));
    }
    return t;
}

void saveTemplate(const db::Database& db, MailKind kind, const MailTemplate& t)
{
    ensureMailRows(db);
    // Only the subject is cut, to the 255 characters the template window's line edit allows;
    // introduction and sign-off are stored whole.
    db::Query(db, QStringLiteral("UPDATE MAIL SET SUBJECT = :s, INTRODUCTION = :i, SIGNOFF = :o WHERE MID = :mid"))
        .bind(QStringLiteral("s"), t.subject.left(255))
        .bind(QStringLiteral("i"), t.introduction)
        .bind(QStringLiteral("o"), t.signoff)
        .bind(QStringLiteral("mid"), int(kind))
        .exec();
}

QString composeBody(const MailTemplate& t, const QString& part)
{
    const QChar lf = QLatin1Char('\n');
    // Intro "Hi", part "A\n" and sign-off "Bye" give "\nHi\nA\n\nBye": an overdue part ends with
    // its own line feed, so a blank line comes before the sign-off.
    return lf + t.introduction + lf + part + lf + t.signoff;
}

QString subjectOf(const MailTemplate& t)
{
    return t.subject.isEmpty() ? QStringLiteral("<Unspecified Subject>") : t.subject;
}

QString previewText(MailKind kind, const MailTemplate& t, const QDate& today, const QLocale& locale)
{
    QString sample;
    if (kind == MailKind::Overdue) {
        // Two sample titles due three and two days ago, shaped like memberPart's overdue lines;
        // Custom and Birthday previews have an empty part.
        sample = QStringLiteral("THE THIRD MAN(%1)\n").arg(locale.toString(today.addDays(-3), QLocale::ShortFormat)) +
                 QStringLiteral("VERTIGO(%1)\n").arg(locale.toString(today.addDays(-2), QLocale::ShortFormat));
    } else if (kind == MailKind::Account) {
        sample = QStringLiteral("Your Account Balance is -2.21.");
    }
    return composeBody(t, sample);
}

QString selectionStatement(MailKind kind)
{
    // The same columns for every kind, so selectMembers reads them by name whatever the statement.
    const QString columns = QStringLiteral("S.SUBSID, S.ID, S.FIRSTNAME, S.LASTNAME, S.EMAIL, S.ACCBAL");
    switch (kind) {
    case MailKind::Overdue:
        // The open lines come from the (RETURNED, DUEDATE) index; each
        // member once.
        return QStringLiteral("SELECT %1 FROM (SELECT DISTINCT T.SUBSID FROM FILMLOG F "
                              "JOIN TRANS T ON T.TRANSID = F.TRANSID "
                              "WHERE F.RETURNED = 0 AND F.DUEDATE <= :cutoff) L "
                              "JOIN SUBSCRIBERS S ON S.SUBSID = L.SUBSID ORDER BY S.SUBSID")
            .arg(columns);
    case MailKind::Account:
        return QStringLiteral("SELECT %1 FROM SUBSCRIBERS S WHERE S.ACCBAL < 0 ORDER BY S.SUBSID").arg(columns);
    case MailKind::Custom:
        // Custom uses the statement after the switch, which lists every member.
        break;
    case MailKind::Birthday:
        return QStringLiteral("SELECT %1 FROM SUBSCRIBERS S WHERE EXTRACT(MONTH FROM S.DOB) = :month "
                              "ORDER BY S.SUBSID")
            .arg(columns);
    }
    return QStringLiteral("SELECT %1 FROM SUBSCRIBERS S ORDER BY S.SUBSID").arg(columns);
}

QString overdueTitlesStatement()
{
    return QStringLiteral("SELECT I.TITLE, F.DUEDATE FROM TRANS T "
                          "JOIN FILMLOG F ON F.TRANSID = T.TRANSID "
                          "JOIN INVENTORY I ON I.FILMID = F.FILMID "
                          "WHERE T.SUBSID = :subs AND F.RETURNED = 0 AND F.DUEDATE <= :cutoff "
                          "ORDER BY I.TITLE");
}

QList<Member> selectMembers(const db::Database& db, const Selection& s, const QDate& today)
{
    db::Query q(db, selectionStatement(s.kind));
    if (s.kind == MailKind::Overdue)
        q.bind(QStringLiteral("cutoff"), overdueCutoff(today, s.overdueDays));
    if (s.kind == MailKind::Birthday)
        q.bind(QStringLiteral("month"), s.month);
    q.exec();
    QList<Member> out;
    while (q.next()) {
        Member m;
        m.subsId = q.toInt(QStringLiteral("SUBSID"));
        m.id = q.text(QStringLiteral("ID"));
        // The blank is added even when one of the names is empty.
        m.name = q.text(QStringLiteral("FIRSTNAME")) + QLatin1Char(' ') + q.text(QStringLiteral("LASTNAME"));
        m.email = q.text(QStringLiteral("EMAIL"));
        m.balance = q.money(QStringLiteral("ACCBAL"));
        out.append(m);
    }
    return out;
}

QString noMembersWarning(MailKind kind)
{
    switch (kind) {
    case MailKind::Overdue:
        return QStringLiteral("No rental items are overdue by the number of days given.");
    case MailKind::Account:
        return QStringLiteral("There are no customers with a negative account balance.");
    case MailKind::Custom:
    // Custom and Birthday share the general warning below.
    case MailKind::Birthday:
        break;
    }
    return QStringLiteral("There are no customers!");
}

QList<Member> withAddress(const QList<Member>& members)
{
    QList<Member> out;
    for (const Member& m : members)
        if (!m.email.trimmed().isEmpty())
            out.append(m);
    return out;
}

QString memberPart(const db::Database& db, const Selection& s, const Member& m, const QDate& today,
                   const QLocale& locale)
{
    if (s.kind == MailKind::Account)
        return QStringLiteral("Your Account Balance is ") + money::formatMoney(m.balance, money::pattern::kAmount, locale);
    // Custom and Birthday notices have no member-specific part.
    if (s.kind != MailKind::Overdue)
        return {};
    // The same cut-off as the selection, so a member selected is never sent
    // a notice without titles.
    db::Query q(db, overdueTitlesStatement());
    q.bind(QStringLiteral("subs"), m.subsId).bind(QStringLiteral("cutoff"), overdueCutoff(today, s.overdueDays)).exec();
    QString part;
    // In title order, each title upper-cased by the locale and followed by its due date in short
    // format, one per line.
    while (q.next())
        part += locale.toUpper(q.text(QStringLiteral("TITLE"))) + QLatin1Char('(') +
                locale.toString(q.dateTime(QStringLiteral("DUEDATE")).date(), QLocale::ShortFormat) +
                QStringLiteral(")\n");
    return part;
}

} // namespace rk::mail
