#pragma once
// Loading members, rental items and products from a delimited text file:
// the checks of the wizard's pages, the staged preview (IMPTEMP) and the
// import itself, which appends every record in one transaction with a fresh
// key from the table's generator. Nothing here opens a window.

#include "exchange/csv.h"
#include "exchange/tables.h"
#include "session/session.h"

#include <functional>
#include <optional>

namespace rk::exchange {

// Called after each record with (done, total); returning false cancels.
using Progress = std::function<bool(int, int)>;

inline constexpr int kMaxImportFields = 33;
inline constexpr int kPreviewColumns = 35;

// The checks of "Next" on "Import Details", in their order; the refusal's
// text, empty when the details may be used. `fieldCount` is set to the
// number read.
QString checkImportDetails(const QString& fieldCountText, DataType type, bool categoryChosen,
                           const QString& dateFormat, int* fieldCount = nullptr);

// The records of a file, or why it cannot be imported: unreadable, empty,
// binary, a quote left open, or a record whose number of fields is not
// `fieldCount` (each refusal names the line).
struct CsvFile {
    QList<CsvRecord> records;
    QString error;
};
CsvFile readImportFile(const QString& path, QChar separator, int fieldCount);
CsvFile readImportText(const QByteArray& bytes, QChar separator, int fieldCount);

// Empties IMPTEMP and stages the records there (file field k in column
// "k"), in one transaction; a text longer than the staging column holds
// is cut for the preview only. False when cancelled (nothing staged).
bool stagePreview(const db::Database& db, const QList<CsvRecord>& records, int fieldCount,
                  const Progress& progress = {});

// What the person chose for the import.
struct ImportPlan {
    DataType type = DataType::Customers;
    QStringList mapping;       // per file field: a column of the type's list, or empty to ignore
    bool generateIds = true;   // the key, as text, becomes the ID (REF) too
    // With the ID (REF) mapped and not generated: a record whose ID is
    // already in the store (ignoring letter case) updates that record's
    // mapped columns instead of being refused as a duplicate.
    bool updateExisting = false;
    bool skipFirstRow = false; // the first record is a header
    QString dateFormat;        // for date columns (QDate::fromString)
    int categoryId = -1;       // rental items: the category every new item gets
};

struct ImportResult {
    enum Status { Imported, Refused, Cancelled } status = Refused;
    int rows = 0;       // records stored (added and updated)
    QString reason;     // why it was refused (names the line and field)
    QList<int> addedLines;   // file lines added as new records
    QList<int> updatedLines; // file lines that updated a record of the same ID

    // What an import did: "Customers: 3 added (lines 2-4), 57 updated
    // (lines 5-61), none refused."
    QString summary(const QString& caption) const;
};

// "2-4, 7, 9-10": line numbers in order, runs joined.
QString lineRanges(QList<int> lines);

// Appends the records to the table in one transaction, then notifies the
// windows. A refused or cancelled import leaves the store as it was (only
// generator values may have been taken).
ImportResult importRecords(Session& session, const QList<CsvRecord>& records, const ImportPlan& plan,
                           const Progress& progress = {});

// The text shown when an import fails.
inline const QString kImportFailed = QStringLiteral("Error importing database!");

} // namespace rk::exchange
