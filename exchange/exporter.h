#pragma once
// Writing members, rental items or products to a delimited text file: the
// chosen columns in the chosen order, one record per line (CRLF), no header
// line, every value in the delimiter character with the delimiter doubled
// inside, so spreadsheets and our own import read each value back whole.

#include "exchange/csv.h"
#include "exchange/importer.h"
#include "exchange/tables.h"

#include <QIODevice>

namespace rk::exchange {

struct ExportPlan {
    DataType type = DataType::Customers;
    QStringList columns;  // names from the type's list, in file order
    CsvFormat format;     // quote: the "Delimiter"; separator: the "Separator"
    QString dateFormat;   // dates' display format
};

// The delimiter and separator as typed: blank gives the default, otherwise
// the first character of the trimmed text.
CsvFormat exportFormat(const QString& delimiter, const QString& separator);

// A value's display text: money in plain decimals ("2.5"), dates in the
// given format, NULL as nothing.
QString displayText(const QVariant& value, ColumnKind kind, const QString& dateFormat);

// Writes every record of the table in key order; the number written.
// Throws db::Error; refuses a column that is not in the type's list
// (std::invalid_argument).
int writeExport(const db::Database& db, const ExportPlan& plan, QIODevice& out, const Progress& progress = {});

// Writes the file whole or not at all (an existing file is replaced only
// when every record was written). The error text, empty on success; a
// cancelled export leaves any existing file as it was and returns
// "cancelled" in `cancelled`.
QString exportToFile(const db::Database& db, const ExportPlan& plan, const QString& path,
                     const Progress& progress = {}, bool* cancelled = nullptr);

} // namespace rk::exchange
