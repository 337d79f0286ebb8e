#pragma once
// Taking rented copies back: the late days and fee of a rental line, the
// single return by reference and the bulk return of a member's lines.
// A return takes no money: a late fee goes to the member's account.
//
// Both returns ask first (the fine, the confirmation) and then post in one
// transaction that closes each rental line only while it is still open,
// so a copy returned at two counters at once is returned, charged and
// counted once.

#include "common/prompter.h"
#include "db/connection.h"
#include "desk/pricing/closingdays.h"
#include "money/currency.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace rk {
struct Session;
}

namespace rk::returns {

// ---- Late days and fees ----------------------------------------------------

// Days a line due at `due` is late at `now`: the whole days begun since
// the due moment; the closed weekdays of every full week taken off; the
// remaining days checked backwards from `now`'s date, each closed one
// taken off. Zero or less: not late.
int lateDays(const QDateTime& due, const QDateTime& now, const pricing::ClosingDays& closing);

struct LateFee {
    money::Currency fee; // before tax
    money::Currency tax1;
    money::Currency tax2;
    money::Currency total() const { return fee + tax1 + tax2; }
};

// The category's fee per day times the late days, and the fee's taxes.
LateFee lateFee(money::Currency perDay, int days, double taxRate1, double taxRate2);

// ---- Messages ------------------------------------------------------------------

namespace text {
inline const QString kNotInInventory = QStringLiteral("Film item not in inventory!");
inline const QString kInvalidCategory = QStringLiteral("Invalid rental category assigned to film item!");
inline const QString kNotOnRentalList = QStringLiteral("Item not on rental list?");
inline const QString kBulkQuestion =
    QStringLiteral("Are you sure you want to return the selected items and add the Late fee to customers account?");
inline const QString kNone = QStringLiteral("none");
// "Item is N day(s) overdue. Apply fine?"
QString applyFine(int days);
// "invalid rental category for item# <ref>"
QString invalidCategoryFor(const QString& ref);
// A late line whose due moment another counter's renewal moved after the
// fee was counted: "Item <ref> (<title>) was renewed at another counter ..."
QString renewedMeanwhile(const QString& ref, const QString& title);
} // namespace text

// ---- Points ----------------------------------------------------------------------

// One return counted for offer 1, when it is on (OFFER1DAYS > 0): the
// member's PTS, or the category's own counter A<catId> (NULL counts as 0)
// when counted per category. A member without a POINTS row, or a category
// without its column, gains nothing. Inside the caller's transaction.
void postReturnPoint(const db::Database& db, int subsId, int catId);

// ---- The single return -------------------------------------------------------

// A copy found out on rental, with what the return will write.
struct ReturnCandidate {
    int filmId = 0;
    int catId = 0;
    QString ref;
    QString title;
    int logId = 0;
    int subsId = 0;
    QString memberId;
    QDate rented;
    QDateTime due;
    int lateDays = 0;
    LateFee fee;        // zero when not late or not charged
    bool charged = false;
};

// What the return window lists for each return.
struct ReturnedLine {
    QString ref, title, memberId;
    QDate rented;
    QDateTime due;
    QString lateFeeText; // fee and taxes "###,##0.00", or "none"
};

// The questions of a return: finds the copy by its exact reference, its
// category and its open rental line, each refusal shown (caption
// "QuorVane"); counts the late days and asks "Apply fine?" when late.
// Nullopt when refused; an empty reference is refused silently.
std::optional<ReturnCandidate> prepareReturn(Session& session, const QString& typed, Prompter& prompter);

// Writes the return inside the caller's transaction: the rental line
// closed (only while still open), the copy back on the shelf, the fee with
// its entry and balance, the point. A refusal (returned at another counter
// meanwhile) is returned as text.
QString postReturn(const db::Database& db, const ReturnCandidate& c, const QDate& today);

// prepareReturn's candidate posted in a transaction of its own; notifies.
// The refusal, or "" when returned.
QString saveReturn(Session& session, const ReturnCandidate& c);

ReturnedLine returnedLine(const ReturnCandidate& c);

// ---- The bulk return ---------------------------------------------------------

// One open rental line of the member, as the bulk list shows it.
struct OpenRental {
    int logId = 0;
    int filmId = 0;
    int catId = 0;
    QString memberId;
    QString ref;
    QString title;
    QDate rented;
    QDateTime due;
    LateFee fee; // zero when not late or the category is gone
    bool checked = false;

    QString lateFeeText() const;
};

// The member's open rental lines with their late fees as of now. A late
// line whose category is gone shows "invalid rental category for item#"
// and is charged nothing.
std::vector<OpenRental> openRentals(Session& session, int subsId, Prompter& prompter);

// Returns the checked lines inside the caller's transaction: each line
// closed (only while open) with its copy, fee entry (per-line taxes) and
// point; the balance lowered once by the fees' total and the taxes of
// that total. A line returned at another counter meanwhile refuses the
// whole return (nothing written) with a message naming it.
QString postBulkReturn(const db::Database& db, int subsId, const std::vector<OpenRental>& lines, double taxRate1,
                       double taxRate2, const QDate& today);
QString saveBulkReturn(Session& session, int subsId, const std::vector<OpenRental>& lines);

} // namespace rk::returns
