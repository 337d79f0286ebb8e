/*
 * Reads a delimited file into records, checks that each has the expected number of fields, stages
 * them in IMPTEMP for preview, and imports them into the data type's table. importRecords first
 * checks the mapping of file fields to columns against the table's list and against the store's
 * columns. It then sorts each record into new or updating by its ID and refuses duplicates before
 * any write. New records take keys from one generator step, and each field is converted by its
 * column kind. Any refusal, store error or cancel rolls the whole import back. On success the
 * preview table is emptied, members lacking a points row get one, and the session is told which
 * tables changed.
 */
#include "exchange/importer.h"

#include "common/cardnumber.h"
#include "common/codes.h"
#include "common/dates.h"
#include "db/query.h"
#include "money/reader.h"

#include <QFile>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace rk::exchange {

QString checkImportDetails(const QString& fieldCountText, DataType type, bool categoryChosen,
                           const QString& dateFormat, int* fieldCount)
{
    // The checks run in this order and the first failure's message is returned. " 5 " gives 5,
    // while "0" or more than kMaxImportFields is refused. The count is written only when every
    // check passes.
    bool ok = false;
    const int n = fieldCountText.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > kMaxImportFields)
        return QStringLiteral("Invalid number of fields entered");
    if (type == DataType::RentalItems && !categoryChosen)
        return QStringLiteral("No rental category selected!");
    if (dateFormat.trimmed().isEmpty())
        return QStringLiteral("Short Date Format is missing");
    if (fieldCount)
        *fieldCount = n;
    return {};
}

CsvFile readImportText(const QByteArray& bytes, QChar separator, int fieldCount)
{
    CsvFile file;
    int binaryLine = 0, mixedLine = 0;
    // The NUL check comes before the encoding check, so a binary file is reported as such and not
    // as badly encoded text.
    const QString text = decodeText(bytes, &binaryLine, &mixedLine);
    if (binaryLine > 0) {
        file.error = QStringLiteral("Line %1 holds a NUL byte: this is not a text file.").arg(binaryLine);
        return file;
    }
    if (mixedLine > 0) {
        file.error = QStringLiteral("Line %1 holds a character that is not UTF-8, while the rest of the file is "
                                    "UTF-8 text. Save the file as UTF-8 (CSV UTF-8) and import it again.")
                         .arg(mixedLine);
        return file;
    }
    int unclosed = 0;
    // Imports always use '"' as the quote character; only the separator comes from the caller.
    file.records = parseCsv(text, CsvFormat{separator, QLatin1Char('"')}, &unclosed);
    if (unclosed > 0) {
        // An unclosed quote leaves no records at all, so a partly read file is never imported.
        file.records.clear();
        file.error = QStringLiteral("Line %1: a quoted field is not closed before the end of the file.").arg(unclosed);
        return file;
    }
    if (file.records.isEmpty()) {
        file.error = QStringLiteral("The file holds no records.");
        return file;
    }
    for (const CsvRecord& r : std::as_const(file.records)) {
        if (r.fields.size() != fieldCount) {
            file.error = QStringLiteral("Line %1 has %2 %3; every record should have %4.")
                             .arg(r.line)
                             .arg(r.fields.size())
                             .arg(r.fields.size() == 1 ? QStringLiteral("field") : QStringLiteral("fields"))
                             .arg(fieldCount);
            file.records.clear();
            return file;
        }
    }
    return file;
}

CsvFile readImportFile(const QString& path, QChar separator, int fieldCount)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        CsvFile file;
        // The message names the path and the system's reason. Otherwise the whole file is read
        // into memory.
        file.error = QStringLiteral("The file %1 cannot be read: %2").arg(path, f.errorString());
        return file;
    }
    return readImportText(f.readAll(), separator, fieldCount);
}

namespace {

constexpr int kStagingWidth = 250; // IMPTEMP's columns are VARCHAR(250)

} // namespace

bool stagePreview(const db::Database& db, const QList<CsvRecord>& records, int fieldCount, const Progress& progress)
{
    // The old preview is deleted and the new one inserted in one transaction. A cancel therefore
    // leaves the previous preview in place.
    db::Transaction tx(db);
    db::Query(db, QStringLiteral("DELETE FROM IMPTEMP")).exec();
    QStringList cols, params;
    for (int k = 1; k <= fieldCount; ++k) {
        // IMPTEMP's columns are named "1" to "n" and must be quoted; the parameters are f1 to fn.
        cols << QStringLiteral("\"%1\"").arg(k);
        params << QStringLiteral(":f%1").arg(k);
    }
    db::Query insert(db, QStringLiteral("INSERT INTO IMPTEMP (%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')),
                                                                                  params.join(QLatin1Char(','))));
    int done = 0;
    for (const CsvRecord& r : records) {
        for (int k = 1; k <= fieldCount; ++k)
            insert.bind(QStringLiteral("f%1").arg(k), r.fields.value(k - 1).left(kStagingWidth));
        insert.exec();
        ++done;
        if (progress && !progress(done, int(records.size())))
            return false; // the guard rolls back
    }
    tx.commit();
    return true;
}

namespace {

// A refusal found while converting a record.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString fieldName(int fileField, const ColumnSpec& column)
{
    // The file field is shown 1-based: index 2 of column Name gives "field 3 (Name)".
    return QStringLiteral("field %1 (%2)").arg(fileField + 1).arg(column.name);
}

// A value as a refusal quotes it: at most a short piece of it.
QString quoted(const QString& piece)
{
    constexpr int kShown = 40;
    // At most 40 characters are shown. A trailing high surrogate is dropped so a character is
    // never split, and "..." marks a cut value.
    QString shown = piece.left(kShown);
    if (!shown.isEmpty() && shown.back().isHighSurrogate())
        shown.chop(1);
    return QLatin1Char('"') + shown + (shown.size() < piece.size() ? QStringLiteral("...\"") : QStringLiteral("\""));
}

// The characters of a text as the store counts them (a character beyond
// the basic plane is one, not two).
int characters(const QString& text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.isLowSurrogate() ? 0 : 1;
    return n;
}

[[noreturn]] void refuse(int line, int fileField, const ColumnSpec& column, const QString& piece, const QString& why)
{
    throw Refusal(QStringLiteral("Line %1, %2: %3 %4")
                      .arg(line)
                      .arg(fieldName(fileField, column), quoted(piece), why)
                      .toStdString());
}

// The character lengths of the table's columns, as the store declares them.
QHash<QString, int> columnLengths(const db::Database& db, const QString& table)
{
    QHash<QString, int> lengths;
    // Keys are the trimmed names as the store keeps them, which importRecords looks up in upper
    // case. A column with no character length gives 0, which convert treats as having no limit.
    db::Query q(db, QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) AS NAME, F.RDB$CHARACTER_LENGTH AS LEN "
                                   "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                   "WHERE RF.RDB$RELATION_NAME = :t"));
    q.bind(QStringLiteral("t"), table).exec();
    while (q.next())
        lengths.insert(q.text(QStringLiteral("NAME")), q.toInt(QStringLiteral("LEN"), 0));
    return lengths;
}

db::BoundValue convert(const QString& piece, const ColumnSpec& column, int maxLength, const QString& dateFormat,
                       int line, int fileField)
{
    const QString trimmed = piece.trimmed();
    // Card numbers are handled before the column kind is looked at: only the last four digits are
    // stored, or null when there are none.
    if (isCardNumber(column)) { // only the last four digits are kept
        const QString last = rk::cardLastFour(piece);
        return last.isEmpty() ? db::BoundValue(std::monostate{}) : db::BoundValue(last);
    }
    switch (column.kind) {
    case ColumnKind::Integer: {
        // An empty integer becomes 0, not null.
        if (trimmed.isEmpty())
            return qint64(0);
        static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
        // The pattern refuses "1.5", "1e3" and inner spaces before any parsing. The range check
        // then refuses values outside 32 bits, such as "3000000000".
        if (!wholeNumber.match(trimmed).hasMatch())
            refuse(line, fileField, column, piece, QStringLiteral("is not a whole number."));
        bool ok = false;
        const qlonglong v = trimmed.toLongLong(&ok);
        if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            refuse(line, fileField, column, piece, QStringLiteral("is out of range."));
        return qint64(v);
    }
    case ColumnKind::MoneyOrNull:
        // Only here does an empty amount become null. A non-empty value falls through to the Money
        // case.
        if (trimmed.isEmpty())
            return std::monostate{};
        [[fallthrough]];
    case ColumnKind::Money: {
        if (trimmed.isEmpty())
            return money::Currency();
        // The form the export writes: digits with "." as decimal point.
        const money::AmountReading amount = money::readAmount(trimmed, QLocale::c());
        if (amount.problem == money::AmountReading::Problem::OutOfRange)
            refuse(line, fileField, column, piece, QStringLiteral("is out of range."));
        if (!amount.ok())
            refuse(line, fileField, column, piece, QStringLiteral("is not an amount (digits with a decimal point)."));
        return *amount.value;
    }
    case ColumnKind::SmallInt: {
        if (trimmed.isEmpty())
            return std::monostate{};
        static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
        if (!wholeNumber.match(trimmed).hasMatch())
            refuse(line, fileField, column, piece, QStringLiteral("is not a whole number."));
        bool ok = false;
        const qlonglong v = trimmed.toLongLong(&ok);
        // The range is -32768 to 32767, so "40000" is refused. An empty value is null, unlike
        // Integer.
        if (!ok || v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
            refuse(line, fileField, column, piece, QStringLiteral("is out of range."));
        return qint64(v);
    }
    case ColumnKind::Date: {
        if (trimmed.isEmpty())
            return std::monostate{};
        // The date must match the import's date format exactly. The result must also lie within
        // the range a user may type.
        const QDate d = QDate::fromString(trimmed, dateFormat);
        if (!d.isValid())
            refuse(line, fileField, column, piece, QStringLiteral("is not a date in the format %1.").arg(dateFormat));
        if (d < rk::kEarliestTypedDate || d > rk::kLatestTypedDate)
            refuse(line, fileField, column, piece,
                   QStringLiteral("is out of range (from %1 to %2).")
                       .arg(rk::kEarliestTypedDate.toString(dateFormat), rk::kLatestTypedDate.toString(dateFormat)));
        return d;
    }
    case ColumnKind::Text:
        break;
    }
    // Text is kept untrimmed. Only a completely empty field becomes null; spaces alone are stored
    // as they are.
    if (piece.isEmpty())
        return std::monostate{};
    // Length is counted in the store's characters, so a surrogate pair counts once against the
    // column's declared length.
    if (maxLength > 0 && characters(piece) > maxLength)
        throw Refusal(QStringLiteral("Line %1, %2: the text has %3 characters; the column holds %4.")
                          .arg(line)
                          .arg(fieldName(fileField, column))
                          .arg(characters(piece))
                          .arg(maxLength)
                          .toStdString());
    return piece;
}

// The columns that must be given a value, other than the reference when
// it is generated.
QStringList requiredColumns(DataType type)
{
    // Products need ID, Name and Price, and rental items need Ref. Customers fall through to
    // needing ID.
    switch (type) {
    case DataType::Products:
        return {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Price")};
    case DataType::RentalItems:
        return {QStringLiteral("Ref")};
    case DataType::Customers:
        break;
    }
    return {QStringLiteral("ID")};
}

// One Target per mapped column that is written. param is c0, c1 and so on, numbered by position in
// targets, so a skipped generated ID leaves no gap.
struct Target {
    int fileField;
    const ColumnSpec* column;
    int maxLength;
    QString param;   // the statement's parameter
    bool required;   // the column needs a value
};

} // namespace

ImportResult importRecords(Session& session, const QList<CsvRecord>& records, const ImportPlan& plan,
                           const Progress& progress)
{
    ImportResult result;
    const TableSpec& spec = tableSpec(plan.type);
    const db::Database& db = session.db;
    const QHash<QString, int> lengths = columnLengths(db, spec.table);

    // The mapping: each chosen column once, known to the list and to the store.
    QList<Target> targets;
    // Maps a column name, as typed in the mapping, to its 0-based file field. It is used to find
    // duplicates, required columns and the ID field.
    QHash<QString, int> mappedFrom;
    for (int k = 0; k < plan.mapping.size(); ++k) {
        const QString name = plan.mapping.at(k).trimmed();
        if (name.isEmpty())
            continue;
        const ColumnSpec* column = spec.column(name);
        // A column must appear both in the type's list and among the store's columns of the table.
        if (!column || !lengths.contains(name.toUpper())) {
            result.reason = QStringLiteral("Field %1: %2 has no column %3.").arg(k + 1).arg(spec.caption, name);
            return result;
        }
        if (mappedFrom.contains(name)) {
            result.reason = QStringLiteral("Field %1 and field %2 are both mapped to %3.")
                                .arg(mappedFrom.value(name) + 1)
                                .arg(k + 1)
                                .arg(name);
            return result;
        }
        mappedFrom.insert(name, k);
        const bool isId = column->name.toUpper() == spec.idColumn;
        // With generated IDs, a mapped ID column is remembered in mappedFrom but not written.
        if (isId && plan.generateIds)
            continue; // the generated key takes its place
        targets << Target{k, column, lengths.value(name.toUpper()), QStringLiteral("c%1").arg(targets.size()),
                          requiredColumns(plan.type).contains(column->name)};
    }
    // Every required column must be mapped, except the ID when it is generated.
    for (const QString& name : requiredColumns(plan.type)) {
        if (name.toUpper() == spec.idColumn && plan.generateIds)
            continue;
        if (!mappedFrom.contains(name)) {
            result.reason = QStringLiteral("No file field is mapped to %1, which every record of %2 needs.")
                                .arg(name, spec.caption);
            return result;
        }
    }

    // Dropping the header record keeps each record's own line number, so messages still name the
    // file's lines.
    const QList<CsvRecord> rows = plan.skipFirstRow ? records.mid(1) : records;

    // The records' own IDs, when the file gives them: two records with one
    // ID are refused, and one already in the store updates it (when asked)
    // or is refused, each naming its line, before the engine is asked.
    const QString idName = plan.type == DataType::RentalItems ? QStringLiteral("Ref") : QStringLiteral("ID");
    // The field index is -1 when IDs are generated or no field maps to the ID. Then no duplicates
    // are checked and every record is new.
    const int idField = plan.generateIds ? -1 : mappedFrom.value(idName, -1);
    const QString idWord = plan.type == DataType::RentalItems ? QStringLiteral("reference") : QStringLiteral("ID");
    auto idOf = [&](const CsvRecord& r) { return idField >= 0 ? r.fields.value(idField).trimmed() : QString(); };

    // The key column is always written from :key. With generated IDs, the ID column is also
    // written from :genid.
    QStringList cols{spec.keyColumn}, params{QStringLiteral(":key")};
    if (plan.generateIds) {
        cols << QLatin1Char('"') + spec.idColumn + QLatin1Char('"');
        params << QStringLiteral(":genid");
    }
    QStringList sets;
    bool catIdMapped = false, availMapped = false;
    for (const Target& target : std::as_const(targets)) {
        cols << target.column->sqlName();
        params << QLatin1Char(':') + target.param;
        // UPDATE sets only the mapped columns, never the key or a generated ID.
        sets << target.column->sqlName() + QStringLiteral(" = :") + target.param;
        catIdMapped = catIdMapped || target.column->name == QLatin1String("CatID");
        availMapped = availMapped || target.column->name == QLatin1String("Avail");
    }
    if (plan.type == DataType::RentalItems) {
        // A new item takes the chosen category and is on the shelf unless
        // the file says otherwise.
        if (!catIdMapped) {
            cols << QStringLiteral("CATID");
            params << QStringLiteral(":catid");
        }
        if (!availMapped) {
            cols << QStringLiteral("AVAIL");
            params << QStringLiteral(":avail");
        }
    }

    int line = 0;
    try {
        db::Transaction tx(db);
        // Which records update a stored one, and which are refused as duplicates.
        QHash<QString, qint64> stored; // lower-case ID -> key
        if (idField >= 0) {
            db::Query q(db, QStringLiteral("SELECT %1 AS K, \"%2\" AS I FROM %3")
                                .arg(spec.keyColumn, spec.idColumn, spec.table));
            q.exec();
            while (q.next())
                stored.insert(q.text(QStringLiteral("I")).trimmed().toLower(), q.toInt64(QStringLiteral("K")));
        }
        QHash<QString, int> firstLine;
        QStringList refused;
        QList<qint64> updateKey; // per row: the stored key to update, or 0
        int newRows = 0;
        for (const CsvRecord& r : rows) {
            const QString id = idOf(r).toLower();
            qint64 key = 0;
            if (!id.isEmpty()) {
                // A repeated ID is refused and the line of its first use is named. The record is
                // still checked against the store.
                if (firstLine.contains(id))
                    refused << QStringLiteral("Line %1: the %2 \"%3\" is also on line %4.")
                                   .arg(r.line)
                                   .arg(idWord, idOf(r))
                                   .arg(firstLine.value(id));
                else
                    firstLine.insert(id, r.line);
                const auto it = stored.constFind(id);
                if (it != stored.constEnd()) {
                    if (plan.updateExisting)
                        key = it.value();
                    else
                        refused << QStringLiteral("Line %1: the %2 \"%3\" is already in the store.")
                                       .arg(r.line)
                                       .arg(idWord, idOf(r));
                }
            }
            // updateKey runs in step with rows, and the write loop reads it back by the count
            // done.
            updateKey << key;
            if (key == 0)
                ++newRows;
        }
        if (!refused.isEmpty()) {
            // At most 10 refusals are listed. With 13, the message shows 10 lines and "... and 3
            // more."
            const int shown = std::min<int>(int(refused.size()), 10);
            result.reason = refused.mid(0, shown).join(QLatin1Char('\n'));
            if (refused.size() > shown)
                result.reason += QStringLiteral("\n... and %1 more.").arg(refused.size() - shown);
            // The hint is added only when at least one refusal is a record already in the store.
            if (!plan.updateExisting && refused.join(QString()).contains(QLatin1String("already in the store")))
                result.reason += QStringLiteral("\nTick \"Update the record with the same ID\" to update them.");
            result.reason += QStringLiteral("\nNothing was imported.");
            return result; // the guard rolls back
        }
        // One generator step for the new records: the keys last - n + 1 .. last
        // are ours, as if each record had taken the next one.
        qint64 nextKey = 0;
        if (newRows > 0) {
            db::Query gen(db, QStringLiteral("SELECT GEN_ID(%1, CAST(:n AS BIGINT)) AS ID FROM RDB$DATABASE")
                                  .arg(spec.generator));
            gen.bind(QStringLiteral("n"), qint64(newRows)).exec();
            gen.next();
            // GEN_ID adds n and returns the new value. If the generator stands at 100 and n is 3,
            // it returns 103, nextKey becomes 101, and the new records take 101, 102 and 103.
            nextKey = gen.toInt64(QStringLiteral("ID")) - newRows + 1;
        }
        db::Query insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(spec.table, cols.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
        std::optional<db::Query> update;
        // An update statement is built only when updates are asked for, the ID is mapped, and
        // there is a column to set.
        if (plan.updateExisting && idField >= 0 && !sets.isEmpty())
            update.emplace(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key")
                                   .arg(spec.table, sets.join(QLatin1Char(',')), spec.keyColumn));
        int done = 0;
        for (const CsvRecord& r : rows) {
            line = r.line;
            const qint64 existing = updateKey.at(done);
            db::Query& q = existing != 0 && update ? *update : insert;
            // An updating record keeps its stored key; a new one takes the next reserved key.
            const qint64 key = existing != 0 ? existing : nextKey;
            q.bind(QStringLiteral("key"), key);
            if (existing == 0 && plan.generateIds)
                q.bind(QStringLiteral("genid"), QString::number(key));
            for (const Target& target : std::as_const(targets)) {
                db::BoundValue v = convert(r.fields.value(target.fileField), *target.column, target.maxLength,
                                           plan.dateFormat, r.line, target.fileField);
                // A required column whose conversion gave null refuses the whole import.
                if (target.required && std::holds_alternative<std::monostate>(v))
                    throw Refusal(QStringLiteral("Line %1, %2: a value is needed.")
                                      .arg(r.line)
                                      .arg(fieldName(target.fileField, *target.column))
                                      .toStdString());
                if (existing == 0 && target.column->name == QLatin1String("CatID"))
                    v = qint64(plan.categoryId); // a new item takes the chosen category; an update keeps the file's
                q.bindValue(target.param, v);
            }
            if (existing == 0 && plan.type == DataType::RentalItems) {
                // A new rental item takes the chosen category, and is marked available unless the
                // file maps these columns.
                if (!catIdMapped)
                    q.bind(QStringLiteral("catid"), plan.categoryId);
                if (!availMapped)
                    q.bind(QStringLiteral("avail"), rk::code::kAvailable);
            }
            // With no update statement, a record that matches a stored one is not written, yet it
            // is still listed as updated.
            if (existing == 0 || update)
                q.exec();
            if (existing != 0) {
                result.updatedLines << r.line;
            } else {
                result.addedLines << r.line;
                // Only new records move nextKey on, so the new records use exactly the reserved
                // keys.
                ++nextKey;
            }
            ++done;
            // A cancel returns Cancelled before the commit, so nothing is kept.
            if (progress && !progress(done, int(rows.size()))) {
                result.status = ImportResult::Cancelled;
                return result; // the guard rolls back
            }
        }
        // Errors after the loop are reported without a line number.
        line = 0;
        db::Query(db, QStringLiteral("DELETE FROM IMPTEMP")).exec(); // the preview is done with
        // Each member without a points row gets one with 0 points, in the same transaction.
        if (plan.type == DataType::Customers)
            db::Query(db, QStringLiteral("INSERT INTO POINTS (PTS, SUBSID) SELECT 0, S.SUBSID FROM SUBSCRIBERS S "
                                         "WHERE NOT EXISTS (SELECT 1 FROM POINTS P WHERE P.SUBSID = S.SUBSID)"))
                .exec();
        tx.commit();
        result.rows = done;
    } catch (const Refusal& e) {
        // A conversion refusal is shown as it stands. The status stays at its default, not
        // Imported.
        result.reason = QString::fromStdString(e.what());
        return result;
    } catch (const db::Error& e) {
        // Another counter stored the same ID meanwhile: said as a duplicate.
        if (line > 0 && (e.has(db::code::kUniqueKey) || e.has(db::code::kNoDuplicates))) {
            result.reason = QStringLiteral("Line %1: the %2 is already in the store.\nNothing was imported.")
                                .arg(line)
                                .arg(idWord);
            return result;
        }
        QString words = e.message();
        // The store's detail is added when it says more than the message.
        if (e.detail() != words)
            words += QLatin1Char('\n') + e.detail();
        result.reason = line > 0 ? QStringLiteral("Line %1: %2").arg(line).arg(words) : words;
        return result;
    }
    result.status = ImportResult::Imported;
    // Each table is marked as changed only after the commit.
    switch (plan.type) {
    case DataType::Customers:
        session.changed(Table::Members);
        session.changed(Table::Points);
        break;
    case DataType::RentalItems:
        session.changed(Table::Items);
        break;
    case DataType::Products:
        session.changed(Table::Products);
        break;
    }
    return result;
}

QString lineRanges(QList<int> lines)
{
    // Sorts a copy and joins consecutive numbers into runs: 5, 3, 4, 9 gives "3-5, 9".
    std::sort(lines.begin(), lines.end());
    QStringList parts;
    for (int i = 0; i < lines.size();) {
        int j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
            ++j;
        parts << (j == i ? QString::number(lines[i]) : QStringLiteral("%1-%2").arg(lines[i]).arg(lines[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QString ImportResult::summary(const QString& caption) const
{
    auto part = [](int n, const QString& what, const QList<int>& lines) {
        if (n == 0)
            return QStringLiteral("none %1").arg(what);
        return QStringLiteral("%1 %2 (%3 %4)")
            .arg(n)
            .arg(what, lines.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines"), lineRanges(lines));
    };
    return QStringLiteral("%1: %2, %3, none refused.")
        .arg(caption, part(int(addedLines.size()), QStringLiteral("added"), addedLines),
             part(int(updatedLines.size()), QStringLiteral("updated"), updatedLines));
}

} // namespace rk::exchange
