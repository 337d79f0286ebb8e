#pragma once
// Members (the windows say "customer"): one SUBSCRIBERS row each, with the
// POINTS row that goes with it.
//
// MemberStore reads, checks, inserts, updates and deletes members. A member
// reference (ID) is stored trimmed and is unique ignoring letter case.

#include "common/prompter.h"
#include "session/session.h"
#include "db/rowchange.h"
#include "money/currency.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace rk::catalogue {

struct Member {
    int subsid = 0; // 0 until the member is stored
    QString id;
    QString firstName;
    QString initial;
    QString lastName;
    QString password;    // as stored: a hash (or an older store's text), or empty
    QString newPassword; // typed in the member window; replaces `password` when not empty
    bool clearPassword = false; // "No password" chosen in the member window
    QString tel;
    QString address;
    QString nextOfKin;
    QString ssn;
    QDate expiryDate;    // "EXPIRY DATE": next membership fee due
    money::Currency accBal;
    QString email;
    QString comment;
    QString creditCard;  // "CREDIT CARD": stored as its last four digits (an older store: maybe in full)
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
    // its POINTS row, in one transaction that checks again that no member
    // holds the ID. The SUBSID, or nullopt when the ID is taken (another
    // counter may have stored it since validate()). Throws db::Error.
    std::optional<int> insert(Member m);

    enum class Saved { Yes, ChangedElsewhere, Gone, IdTaken };
    // Writes back the fields of the member window that differ between
    // `loaded` (as read when the window opened) and `edited`, in one
    // transaction, provided those fields still hold what was loaded: a
    // change another counter made meanwhile is never overwritten, and
    // other fields are not touched (the balance and the prepaid count,
    // which postings keep, never are). Throws db::Error.
    Saved update(const Member& loaded, Member edited);

    // Inside the caller's transaction: locks the member's row, checks again
    // that no item is out and the balance is not below zero, and deletes
    // the member with its POINTS row. The refusal's text, or empty.
    QString postRemoval(int subsid);
    // The same in a transaction of its own; notifies Members and Points.
    QString saveRemoval(int subsid);

    // How many members' "CREDIT CARD" still holds more than the last four
    // digits (an older store's full numbers).
    int countFullCardNumbers() const;
    // Replaces every full card number by its last four digits, in one
    // transaction; notifies Members. The number of rows changed.
    int maskStoredCardNumbers();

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
inline const QString kMemberChangedElsewhere = db::changedElsewhereMessage(QStringLiteral("customer"));
inline const QString kMemberGone = db::goneMessage(QStringLiteral("customer"));

} // namespace rk::catalogue
