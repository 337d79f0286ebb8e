#pragma once
// The three tables the import and export serve, their columns in the order
// the pick lists show them, and how each column's text is read and written.
// Table and column names in SQL come only from here, never from a file.

#include <QList>
#include <QString>
#include <QStringList>

namespace rk::exchange {

enum class DataType { Customers, RentalItems, Products };

// How a column's text becomes a value.
enum class ColumnKind {
    Text,     // as it stands (empty: NULL)
    Integer,  // 32-bit, trimmed; 0 when not a number
    Money,    // trimmed; 0 when not a number
    SmallInt, // trimmed; empty: NULL; anything else that is not a number is refused
    Date,     // read in the given short date format; empty: NULL; else refused
    MoneyOrNull, // as Money, but empty: NULL (a price a record may leave unset)
};

struct ColumnSpec {
    QString name;  // as the pick lists show it ("Firstname")
    ColumnKind kind;
    QString sqlName() const; // upper case, in double quotes
};

struct TableSpec {
    DataType type;
    QString caption;   // "Customers"
    QString table;     // "SUBSCRIBERS"
    QString keyColumn; // "SUBSID", filled from the table's generator
    QString idColumn;  // "ID" or "REF": the record's reference
    QString generator; // "GEN_SUBSCRIBERS_ID"
    QList<ColumnSpec> columns;

    QStringList columnNames() const;
    const ColumnSpec* column(const QString& name) const;
};

const TableSpec& tableSpec(DataType type);

// The members' "CREDIT CARD": exported masked, imported as its last four
// digits (common/cardnumber.h), whatever its kind.
bool isCardNumber(const ColumnSpec& column);
// "Customers", "Rental Items", "Products", in the order the wizards show them.
QStringList dataTypeCaptions();

// The date format used when none is given: the system's short date format
// with a two-digit year widened to four, so that a date written and read
// back stays in its century.
QString defaultShortDateFormat();

} // namespace rk::exchange
