#pragma once
// One line of a basket (rental window and sale window).

#include "money/currency.h"

#include <QDateTime>
#include <QString>

namespace rk::basket {

// TransDat::kind values.
enum LineKind : int {
    kRentalItemLine = 1,    // a rental item, rented or sold
    kPrepaidBundleLine = 2, // prepaid rentals bought
    kProductLine = 6,       // a product
};

struct TransDat {
    money::Currency price; // amount before tax
    money::Currency tax1;
    money::Currency tax2;
    QString ref;           // the reference as typed ("Item #")
    QString title;         // item title or product name
    int itemId = 0;        // FILMID, PRODID or the number of prepaid rentals
    QDateTime dueDate;     // due moment of a rented item
    int qty = 0;           // quantity of a product
    int kind = kRentalItemLine;
    bool prepaidUsed = false; // paid by one of the member's prepaid rentals
    bool sold = false;        // a rental item sold, not rented
    int days = 0;             // rental days N
    bool weekend = false;     // a weekend rental ("WKD")

    // Offers.
    bool freeRental = false;  // offer 1's free rental went to this line
    bool offer4Line = false;
    money::Currency offer4Price; // price before offer 4
    bool offer3Line = false;
    money::Currency offer3Price; // price before offer 3
    bool offer2Line = false;
    money::Currency offer2Price; // price before offer 2

    bool isRented() const { return kind == kRentalItemLine && !sold; }
};

} // namespace rk::basket
