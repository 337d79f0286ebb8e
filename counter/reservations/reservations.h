#pragma once
// Reservations of rental items for future dates: the collision checks and
// the availability test (also used by the rental window), the entry's
// look-ups and checks, posting and deleting, and the list's date filter.

#include "common/prompter.h"
#include "desk/holds/reservationholds.h"
#include "desk/pricing/closingdays.h"

#include <QDate>
#include <QList>
#include "db/connection.h"
#include <QString>
#include <optional>

namespace rk {
struct Session;
}

namespace rk::reservations {

// ---- The entry ------------------------------------------------------------

// The "Days:" list: entries 0 .. 6 are "1 day" .. "7 days", 7 "Weekend".
inline constexpr int kWeekendLength = 7;
const QStringList& lengthNames();

// "Days:" after the date required changed: "Weekend" on a day the weekend
// rule opens (START "Fri": Friday to Sunday; START "Sat": Saturday and
// Sunday), else "1 day".
int lengthForDate(const pricing::ClosingDays& closing, const QDate& date);
// "Days:" after `chosen` was picked for `date`: "Weekend" outside those
// days falls back to "1 day".
int acceptedLength(const pricing::ClosingDays& closing, const QDate& date, int chosen);

// The return date of a reservation from `date` for list entry `length`:
// the weekend walk to ENDD (testing `date` itself first) or the walk of
// `length` + 1 days over the closing days (each closed day met adds one
// untested day). Invalid for a weekend when ENDD names no day.
QDate returnDate(const pricing::ClosingDays& closing, const QDate& date, int length);

// What the entry window holds.
struct ReservationDraft {
    int subsId = 0; // 0: no member chosen
    QString memberId;
    QString firstName;
    QString lastName;
    int filmId = 0; // 0: no item chosen
    QString ref;
    QString title;
    QDate dateRequired;
    int length = 0; // "Days:" entry
};

// The messages of the entry.
namespace text {
// SUBSCRIBERS.ID and INVENTORY.REF hold up to this many characters.
inline constexpr int kReferenceLength = 60;

inline const QString kNoMember = QStringLiteral("The Customer # you have entered does not exist!");
inline const QString kNoItem = QStringLiteral("The item # you have entered does not exist!");
inline const QString kNotActive = QStringLiteral("This rental item is not active. Do you want to continue?");
inline const QString kClosed = QStringLiteral("Store is closed on this date! Check program options.");
inline const QString kFieldsNotSet = QStringLiteral("One or more fields not set");
inline const QString kReservedForPeriod = QStringLiteral("This item has been reserved for this period!");
inline const QString kRented = QStringLiteral("Item has been rented for this period!");
inline const QString kNoWeekendDay = QStringLiteral("The weekend return day is not set! Check program options.");
QString ownReservation(const QDate& rentalDate); // "This customer has reserved this item for " + date + "."
} // namespace text

class ReservationEntry {
public:
    ReservationEntry(Session& session, Prompter& prompter) : m_session(session), m_prompter(prompter) {}

    // Enter in "Member ID": the member whose ID is the trimmed text (letter
    // case ignored); else "The Customer # you have entered does not exist!".
    // An empty box does nothing. True when a member was set.
    bool lookUpMember(ReservationDraft& d, const QString& typed);
    // The member chosen by SUBSID (member search); false when it is gone.
    bool setMember(ReservationDraft& d, int subsId);

    // Enter in "Film Ref": the item whose REF is the trimmed text (letter
    // case ignored); else "The item # you have entered does not exist!".
    bool lookUpItem(ReservationDraft& d, const QString& typed);
    // The item chosen by FILMID (item search): an item whose STATE is not
    // 0 asks "This rental item is not active. Do you want to continue?"
    // (caption "quorvane"); No leaves the draft as it was.
    bool chooseItem(ReservationDraft& d, int filmId);

    // "&OK": the checks in their order, each with its message. The return
    // date when all pass.
    std::optional<QDate> check(const ReservationDraft& d);

    // Stores the reservation (checked by check()) in one transaction that
    // first locks the item's row and repeats the collision checks, since
    // another counter may have reserved or rented the item meanwhile; such
    // a refusal is shown after the rollback. Notifies Reservations. The new
    // RESID, or nullopt when refused.
    std::optional<int> save(const ReservationDraft& d, const QDate& returnDate);

    // check() then save(); nullopt when a check refused.
    std::optional<int> submit(const ReservationDraft& d);

private:
    Session& m_session;
    Prompter& m_prompter;
};

// Inside the caller's transaction: locks the item's row, repeats the
// collision checks of check() for the reservation from `d.dateRequired` to
// `returnDate`, and inserts it under a new RESID (GEN_RESERVATIONS_ID).
// Either the RESID or the refusal's text.
struct PostedReservation {
    int resId = 0;
    QString refusal;
};
PostedReservation postReservation(const db::Database& db, const ReservationDraft& d, const QDate& returnDate);

// True when the store has at least one member / rental item.
bool anyMember(const db::Database& db);
bool anyItem(const db::Database& db);

// ---- The list -------------------------------------------------------------

struct ReservationRow {
    int resId = 0;
    QDate rentalDate;
    QDate dueDate;
    QString ref;
    QString title;
    QString memberId;
    QString firstName;
    QString lastName;
};

// The reservations whose RENTALDATE lies from `from` to `to`, by date.
QList<ReservationRow> listReservations(const db::Database& db, const QDate& from, const QDate& to);

inline const QString kWrongRange = QStringLiteral("The date range is incorrect!");
inline const QString kDeleteQuestion = QStringLiteral("Are you sure you want to delete the selected reservation?");

// The list window's rows under its date filter.
class ReservationList {
public:
    // Both range dates start at today.
    ReservationList(Session& session, Prompter& prompter);

    // A new range: From later than To shows "The date range is incorrect!"
    // and keeps the filter (and rows) as they were. True when applied.
    bool setRange(const QDate& from, const QDate& to);
    // Reads the rows again under the current filter.
    void refresh();

    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    const QList<ReservationRow>& rows() const { return m_rows; }

    // "Delete...": asks, then deletes row `index` at once. True when deleted.
    bool deleteRow(int index);

private:
    Session& m_session;
    Prompter& m_prompter;
    QDate m_from;
    QDate m_to;
    QList<ReservationRow> m_rows;
};

} // namespace rk::reservations
