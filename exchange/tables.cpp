/*
 * Describes the three import targets. For each data type it holds a caption, the database table,
 * key and ID column names, a generator, and the ordered list of columns a file field may map to,
 * each with the kind of value it takes. tableSpec builds them once as function-local statics and
 * returns references that stay valid for the rest of the run. column matches the display names
 * exactly, and sqlName derives the quoted upper-case database name from them.
 */
#include "exchange/tables.h"

#include <QLocale>

namespace rk::exchange {

// "Expiry Date" becomes "EXPIRY DATE" inside double quotes, so names with spaces can be used in
// SQL as they are.
QString ColumnSpec::sqlName() const
{
    return QLatin1Char('"') + name.toUpper() + QLatin1Char('"');
}

QStringList TableSpec::columnNames() const
{
    QStringList names;
    for (const ColumnSpec& c : columns)
        names << c.name;
    return names;
}

// The match is exact and case-sensitive, and the first match wins. The pointer refers into the
// spec's own list, and nullptr means there is no such column.
const ColumnSpec* TableSpec::column(const QString& name) const
{
    for (const ColumnSpec& c : columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

namespace {

using K = ColumnKind;

// The names are read as Latin-1.
QList<ColumnSpec> specs(std::initializer_list<std::pair<const char*, ColumnKind>> list)
{
    QList<ColumnSpec> out;
    for (const auto& [name, kind] : list)
        out << ColumnSpec{QString::fromLatin1(name), kind};
    return out;
}

} // namespace

// The statics are built on first use. Any value other than Customers or RentalItems returns the
// products spec.
const TableSpec& tableSpec(DataType type)
{
    static const TableSpec members{
        DataType::Customers, QStringLiteral("Customers"), QStringLiteral("SUBSCRIBERS"), QStringLiteral("SUBSID"),
        QStringLiteral("ID"), QStringLiteral("GEN_SUBSCRIBERS_ID"),
        specs({{"ID", K::Text}, {"Firstname", K::Text}, {"Initial", K::Text}, {"Lastname", K::Text},
               {"Address", K::Text}, {"Tel", K::Text}, {"SSN", K::Text}, {"Email", K::Text}, {"DOB", K::Date},
               {"JoinDate", K::Date}, {"AccBal", K::Money}, {"PicFile", K::Text}, {"Dat1", K::Text},
               {"Dat2", K::Text}, {"Dat3", K::Text}, {"Dat4", K::Text},
               // The rest of the member's columns (not the password; the card
               // number only masked), so a file can carry the whole record.
               {"Expiry Date", K::Date}, {"Comment", K::Text}, {"CCExpiry", K::Date}, {"NextOfKin", K::Text},
               {"ServiceType", K::SmallInt}, {"Status", K::SmallInt}, {"PreRentals", K::SmallInt},
               {"Credit Card", K::Text}})};
    static const TableSpec items{
        DataType::RentalItems, QStringLiteral("Rental Items"), QStringLiteral("INVENTORY"), QStringLiteral("FILMID"),
        QStringLiteral("REF"), QStringLiteral("GEN_INVENTORY_ID"),
        specs({{"Ref", K::Text}, {"Title", K::Text}, {"CatID", K::Integer}, {"Genre", K::Text}, {"Rating", K::Text},
               {"Director", K::Text}, {"SellPrice", K::Money}, {"CostPrice", K::Money}, {"Dat1", K::Text},
               {"Dat2", K::Text}, {"Dat3", K::Text}, {"Actors", K::Text}, {"Location", K::Text},
               {"PurchaseDate", K::Date}, {"RelYear", K::Date},
               {"Comment", K::Text}, {"State", K::SmallInt}, {"Status", K::SmallInt}, {"Format", K::SmallInt},
               {"Group", K::Text}, {"RentPrice", K::MoneyOrNull}, {"Avail", K::Text}, {"Due", K::Date},
               {"LastRented", K::Date}})};
    static const TableSpec products{
        DataType::Products, QStringLiteral("Products"), QStringLiteral("PRODUCTS"), QStringLiteral("PRODID"),
        QStringLiteral("ID"), QStringLiteral("GEN_PRODUCTS_ID"),
        specs({{"ID", K::Text}, {"Name", K::Text}, {"Price", K::Money}, {"Category", K::Text},
               {"StockLevel", K::SmallInt}, {"ReorderLevel", K::SmallInt}, {"OrderLevel", K::SmallInt},
               {"Supplier", K::Text}, {"SPhone", K::Text}, {"SupStockNumber", K::Text}, {"UnitCost", K::Money},
               {"Taxed", K::SmallInt}, {"Info", K::Text}, {"OUnitCost", K::MoneyOrNull}, {"OUnitCount", K::SmallInt}})};
    switch (type) {
    case DataType::Customers:
        return members;
    case DataType::RentalItems:
        return items;
    case DataType::Products:
        break;
    }
    return products;
}

// Compares the quoted upper-case name, so only the "Credit Card" column matches.
bool isCardNumber(const ColumnSpec& column)
{
    return column.sqlName() == QLatin1String("\"CREDIT CARD\"");
}

// Listed in DataType order, because the wizard creates its radio buttons from this list by index.
QStringList dataTypeCaptions()
{
    return {QStringLiteral("Customers"), QStringLiteral("Rental Items"), QStringLiteral("Products")};
}

// A locale format with a two-digit year such as "M/d/yy" becomes "M/d/yyyy". A format that already
// contains "yyyy" is returned unchanged.
QString defaultShortDateFormat()
{
    QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

} // namespace rk::exchange
