#pragma once
// Renewing a member's rentals, without widgets: whether the renewal may
// open, the member's items out, extending chosen items by a number of days
// (the new due moment walked from the old one over the closing days, priced
// from the item's category) and the totals, taxed once on their sum.
//
// Nothing here writes: the extensions live in the desk until the posting
// (renewalposting.h) writes them in one transaction.

#include "common/prompter.h"
#include "db/connection.h"
#include "desk/payment/paymentprompter.h"
#include "desk/pricing/closingdays.h"
#include "money/currency.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace rk {
struct Session;
}

namespace rk::renewal {

namespace text {
inline const QString kMemberNotFound = QStringLiteral("Error");
inline const QString kNothingOut = QStringLiteral("There are no rental items in customer's possession!");
inline const QString kOverdue = QStringLiteral("There are overdue rental items in customer's possession!");
inline const QString kNoneSelected = QStringLiteral("No item selected!");
inline const QString kNoCategory = QStringLiteral("Rental category for one item not set");
} // namespace text

// A Prompter that can also ask for the days of an extension: the "Days"
// window without its check box and weekend entry, "1 day" preselected.
// Nullopt when it was closed without "&OK"; else 1 .. 7.
class RenewalPrompter : public payment::PaymentPrompter {
public:
    virtual std::optional<int> renewalDays() = 0;
};

// The entry checks of the Renew command for a picked member: the plain
// message "Error" (and on) when the member's row is gone; "There are no
// rental items in customer's possession!" and false when nothing is out;
// "There are overdue rental items in customer's possession!" (and on) when
// something was due before `now`; these two with caption "Quorvane" and
// the warning icon.
bool mayRenew(const db::Database& db, int subsId, const QDateTime& now, Prompter& prompter);

// The moment an item due on `from` is due after `days` more days: the days
// walked over the closing days as for a rental, at the return time of the
// day reached.
QDateTime renewedDue(const pricing::ClosingDays& closing, const QDate& from, int days);

// One item out, as the list shows it, with what this window did to it.
struct RenDat {
    int logId = 0;
    int filmId = 0;
    QString ref;
    QString title;
    QDateTime oldDue;   // FILMLOG.DUEDATE when listed
    QDate rented;       // the rental's TRANS.TDATE
    QDateTime newDue;   // the extended due moment; today until extended
    bool extended = false;
    money::Currency cost; // the sum of this row's extensions

    // The moment the "Due" column shows: the new one once extended.
    QDateTime shownDue() const { return extended ? newDue : oldDue; }
};

// The renewal's figures: taxes computed once on the subtotal.
struct RenewalTotals {
    money::Currency subtotal;
    money::Currency tax1;
    money::Currency tax2;
    money::Currency total() const { return subtotal + tax1 + tax2; }
};
RenewalTotals renewalTotals(money::Currency subtotal, double taxRate1, double taxRate2);

class RenewalDesk {
public:
    RenewalDesk(Session& session, int subsId);

    int subsId() const { return m_subsId; }
    const std::vector<RenDat>& rows() const { return m_rows; }
    bool anyExtended() const { return m_anyExtended; }
    RenewalTotals totals() const;

    // (Re)reads the member's items out in the order they were rented; every
    // extension not yet posted is dropped.
    void load();

    // "&Extend...": "No item selected!" when `selected` is empty, else the
    // "Days" window, then extend(). The rows changed; none when cancelled.
    std::vector<int> extendSelected(const std::vector<int>& selected, RenewalPrompter& prompter);

    // Extends each row of `selected`, in list order, by `days` (1 .. 7):
    // from its new due date when already extended, else from its old one;
    // priced at the category's DAY<days>. A row whose item has no category
    // is skipped with the plain message "Rental category for one item not
    // set". The rows changed.
    std::vector<int> extend(const std::vector<int>& selected, int days, Prompter& prompter);

private:
    Session& m_session;
    int m_subsId;
    double m_taxRate1;
    double m_taxRate2;
    std::vector<RenDat> m_rows;
    money::Currency m_subtotal;
    bool m_anyExtended = false;
};

} // namespace rk::renewal
