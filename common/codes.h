#pragma once
// The coded values stored in the tables, in one place. Every posting, list
// and report uses these names instead of the numbers and texts.

#include <QString>

namespace rk::code {

// TRANS.TRANSTYPE
// AccountPayment: money taken at the counter for a member's account (the
// account window's credit entry), so the cash-up counts it.
enum class TransType { Rental = 1, Sale = 2, Renewal = 4, AccountPayment = 5 };
// TRANS.SUBSID of a sale to no member.
inline constexpr int kNoMember = -1;

// INVENTORY.STATE
enum class ItemState { Active = 0, ForSale = 1, ComingSoon = 2, Damaged = 3, LostStolen = 4 };

// INVENTORY.AVAIL
inline const QString kAvailable = QStringLiteral("Available"); // on the shelf
inline const QString kDuePrefix = QStringLiteral("Due: ");     // + due date and time: rented out
inline const QString kSold = QStringLiteral("**Sold**");       // sold through the sale window and kept
inline const QString kForSale = QStringLiteral("For Sale");    // offered for sale

// FILMLOG.RETURNED
enum class Returned { Out = 0, Back = 1 };

// DELDETAIL.TTYPE
enum class VoidedLine { Rental = 1, ProductSale = 2, Prepaid = 3 };

// SALES.RENTALSALE
enum class SaleLine { Product = 0, RentalItem = 1 };

// ACCOUNTS.TYPE and the ITEM text that goes with it. A credit raises the
// member's balance; a late fee and arrears lower it.
enum class AccountEntry { Credit = 0, LateFee = 1, Arrears = 2 };
inline const QString kCreditText = QStringLiteral("CREDIT");
inline const QString kLateFeeText = QStringLiteral("LATE FEE");
inline const QString kArrearsText = QStringLiteral("ARREARS");
inline const QString kDebitText = QStringLiteral("DEBIT"); // a void's reversing entry, TYPE Arrears

// MEDIACATEGORY.SCHEME
enum class PriceScheme { FixedForDuration = 1, ByDays = 2 };

// MAIL.MID
enum class MailKind { Overdue = 1, Birthday = 2, Custom = 3, AccountStatus = 4 };

// PDATA.POLPORTTYPE / DRWPORTTYPE: 1 parallel, anything else serial.
inline constexpr int kParallelPort = 1;
// PDATA.POLDISPTYPE
inline constexpr int kDisplayDefault = 1;

template <typename E> constexpr int value(E e) { return static_cast<int>(e); }

} // namespace rk::code
