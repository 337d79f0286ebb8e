#pragma once
// Saving an edited record without losing another counter's change: only
// the columns the window changed are written, and only while they still
// hold what the window loaded.

#include "db/query.h"

#include <QString>
#include <vector>

namespace db {

// A column as written in SQL (quoted where the schema quotes it) and a
// value. A text column's empty value is written as NULL and, as loaded,
// stands for NULL or '' alike (both read back as an empty text).
struct ColumnValue {
    QString column;
    BoundValue value;
    bool text = false;
};
using Row = std::vector<ColumnValue>;

// A text as stored: empty is NULL.
inline BoundValue textOrNull(const QString& s) { return s.isEmpty() ? BoundValue{} : BoundValue{s}; }
inline BoundValue dateOrNull(const QDate& d) { return d.isValid() ? BoundValue{d} : BoundValue{}; }
inline ColumnValue textColumn(const QString& column, const QString& s) { return {column, textOrNull(s), true}; }

enum class RowChange { Saved, ChangedElsewhere, Gone };

// Inside the caller's transaction: locks the row of `table` whose
// `keyColumn` is `key`, then writes the columns whose value differs between
// `loaded` and `edited` (the same columns, in the same order), provided
// each still holds its loaded value. Gone when the row no longer exists,
// ChangedElsewhere (nothing written) when another counter changed one of
// those columns since they were loaded. Throws db::Error.
RowChange postChangedColumns(const Database& db, const QString& table, const QString& keyColumn, qint64 key,
                             const Row& loaded, const Row& edited);

// What the person is told, `what` naming the record ("customer", "item").
QString changedElsewhereMessage(const QString& what);
QString goneMessage(const QString& what);
// The message for a change that was not saved; empty when it was.
QString refusalText(RowChange change, const QString& what);

} // namespace db
