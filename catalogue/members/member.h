#pragma once
// Members (the windows say "customer"): one SUBSCRIBERS row each, with the
// POINTS row that goes with it.
//
// MemberStore reads, checks, inserts, updates and deletes members. A member
// reference (ID) is stored trimmed and is unique ignoring letter case.

#include "common/prompter.h"
#include "common/session.h"
#include "money/currency.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace catalogue {

struct Member {
    int subsid = 0; // 0 until the member is stored
    QString id;
    QString firstName;
    QString initial;
    QString lastName;
    QString password;    // as stored: a hash (or an older store's text), or empty
    QString newPassword; // typed in the member window; replaces `password` when not empty
    QString tel;
    QString address;
    QString nextOfKin;
    QString ssn;
    QDate expiryDate;    // "EXPIRY DATE": next membership fee due
    money::Currency accBal;
    QString email;
    QString comment;
    QString creditCard;  // "CREDIT CARD"
    QDate ccExpiry;
    QDate dob;
    QDate joinDate;
    int preRentals = 0;
    QString picFile;
    std::array<QString, 4> dat;
};

enum class MemberMode { New, Existing };

class MemberStore {
public:
    explicit MemberStore(rk::Session& session);

    // The reference suggested for a new member: the current value of
    // GEN_SUBSCRIBERS_ID + 1, as decimal text (it may already be taken).
    QString suggestedId() const;

    // A new member: empty fields and the suggested reference.
    Member newMember() const;

    std::optional<Member> find(int subsid) const;

    // The checks of the member window's "&Ok", in order: trims the ID
    // (written back into `m`), a blank ID, an ID that another member holds
    // (ignoring letter case). Shows the first failure and returns false.
    bool validate(Member& m, MemberMode mode, rk::Prompter& prompter) const;

    // Stores a new member under the next key of GEN_SUBSCRIBERS_ID, with
    // its POINTS row, in one transaction. Returns the SUBSID. Throws
    // db::Error.
    int insert(Member m);

    // Writes the fields of the member window back (not the balance nor the
    // prepaid count, which postings keep). Throws db::Error.
    void update(Member m);

    // Deletes the member and its POINTS row in one transaction (no checks;
    // see deleteMember). Throws db::Error.
    void remove(int subsid);

    // True when one of the member's rental lines is not returned.
    bool hasItemsOut(int subsid) const;

private:
    rk::Session& m_session;
};

// Message texts.
inline const QString kMemberIdBlank = QStringLiteral("The 'Cust ID' field is blank");
inline const QString kMemberIdExistsNew = QStringLiteral("The 'Cust ID' field already exists!");
inline const QString kMemberIdExistsEdit = QStringLiteral("The 'Cust ID' already exists!");
inline const QString kMemberNotFound = QStringLiteral("The Customer # you have entered does not exist!");
inline const QString kMemberItemsOut =
    QStringLiteral("There is a rental item in the customer's possession; customer cannot be deleted!");
inline const QString kMemberOwes =
    QStringLiteral("Customer cannot be deleted; there are outstanding charges on customer's account!");
inline const QString kMemberDeleteQuestion = QStringLiteral("Are you sure you want to delete the selected Customer?");
inline const QString kMemberAddAnother = QStringLiteral("Add another customer?");

} // namespace catalogue
