#include "exchange/importer.h"

#include "common/cardnumber.h"
#include "common/codes.h"
#include "db/query.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <limits>
#include <stdexcept>

namespace rk::exchange {

QString checkImportDetails(const QString& fieldCountText, DataType type, bool categoryChosen,
                           const QString& dateFormat, int* fieldCount)
{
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
    int binaryLine = 0;
    const QString text = decodeText(bytes, &binaryLine);
    if (binaryLine > 0) {
        file.error = QStringLiteral("Line %1 holds a NUL byte: this is not a text file.").arg(binaryLine);
        return file;
    }
    int unclosed = 0;
    file.records = parseCsv(text, CsvFormat{separator, QLatin1Char('"')}, &unclosed);
    if (unclosed > 0) {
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
    db::Transaction tx(db);
    db::Query(db, QStringLiteral("DELETE FROM IMPTEMP")).exec();
    QStringList cols, params;
    for (int k = 1; k <= fieldCount; ++k) {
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
    return QStringLiteral("field %1 (%2)").arg(fileField + 1).arg(column.name);
}

// The character lengths of the table's columns, as the store declares them.
QHash<QString, int> columnLengths(const db::Database& db, const QString& table)
{
    QHash<QString, int> lengths;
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
    if (isCardNumber(column)) { // only the last four digits are kept
        const QString last = rk::cardLastFour(piece);
        return last.isEmpty() ? db::BoundValue(std::monostate{}) : db::BoundValue(last);
    }
    switch (column.kind) {
    case ColumnKind::Integer: {
        bool ok = false;
        const int v = trimmed.toInt(&ok);
        return qint64(ok ? v : 0);
    }
    case ColumnKind::Money:
        try {
            return trimmed.isEmpty() ? money::Currency() : money::Currency::fromDecimalText(trimmed);
        } catch (const std::exception&) {
            return money::Currency();
        }
    case ColumnKind::SmallInt: {
        if (trimmed.isEmpty())
            return std::monostate{};
        bool ok = false;
        const int v = trimmed.toInt(&ok);
        if (!ok || v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
            throw Refusal(QStringLiteral("Line %1, %2: \"%3\" is not a whole number.")
                              .arg(line)
                              .arg(fieldName(fileField, column), piece)
                              .toStdString());
        return qint64(v);
    }
    case ColumnKind::Date: {
        if (trimmed.isEmpty())
            return std::monostate{};
        const QDate d = QDate::fromString(trimmed, dateFormat);
        if (!d.isValid())
            throw Refusal(QStringLiteral("Line %1, %2: \"%3\" is not a date in the format %4.")
                              .arg(line)
                              .arg(fieldName(fileField, column), piece, dateFormat)
                              .toStdString());
        return d;
    }
    case ColumnKind::Text:
        break;
    }
    if (piece.isEmpty())
        return std::monostate{};
    if (maxLength > 0 && piece.size() > maxLength)
        throw Refusal(QStringLiteral("Line %1, %2: the text has %3 characters; the column holds %4.")
                          .arg(line)
                          .arg(fieldName(fileField, column))
                          .arg(piece.size())
                          .arg(maxLength)
                          .toStdString());
    return piece;
}

// The columns that must be given a value, other than the reference when
// it is generated.
QStringList requiredColumns(DataType type)
{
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
    QHash<QString, int> mappedFrom;
    for (int k = 0; k < plan.mapping.size(); ++k) {
        const QString name = plan.mapping.at(k).trimmed();
        if (name.isEmpty())
            continue;
        const ColumnSpec* column = spec.column(name);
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
        if (isId && plan.generateIds)
            continue; // the generated key takes its place
        if (plan.type == DataType::RentalItems && column->name == QLatin1String("CatID"))
            continue; // every new item takes the chosen category
        targets << Target{k, column, lengths.value(name.toUpper()), QStringLiteral("c%1").arg(targets.size()),
                          requiredColumns(plan.type).contains(column->name)};
    }
    for (const QString& name : requiredColumns(plan.type)) {
        if (name.toUpper() == spec.idColumn && plan.generateIds)
            continue;
        if (!mappedFrom.contains(name)) {
            result.reason = QStringLiteral("No file field is mapped to %1, which every record of %2 needs.")
                                .arg(name, spec.caption);
            return result;
        }
    }

    const QList<CsvRecord> rows = plan.skipFirstRow ? records.mid(1) : records;

    QStringList cols{spec.keyColumn}, params{QStringLiteral(":key")};
    if (plan.generateIds) {
        cols << QLatin1Char('"') + spec.idColumn + QLatin1Char('"');
        params << QStringLiteral(":genid");
    }
    for (const Target& target : std::as_const(targets)) {
        cols << target.column->sqlName();
        params << QLatin1Char(':') + target.param;
    }
    if (plan.type == DataType::RentalItems) {
        cols << QStringLiteral("CATID") << QStringLiteral("AVAIL");
        params << QStringLiteral(":catid") << QStringLiteral(":avail");
    }

    int line = 0;
    try {
        db::Transaction tx(db);
        // One generator step for the whole file: the keys last - n + 1 .. last
        // are ours, as if each record had taken the next one.
        qint64 firstKey = 0;
        if (!rows.isEmpty()) {
            db::Query gen(db, QStringLiteral("SELECT GEN_ID(%1, CAST(:n AS BIGINT)) AS ID FROM RDB$DATABASE")
                                  .arg(spec.generator));
            gen.bind(QStringLiteral("n"), qint64(rows.size())).exec();
            gen.next();
            firstKey = gen.toInt64(QStringLiteral("ID")) - rows.size() + 1;
        }
        db::Query insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(spec.table, cols.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
        int done = 0;
        for (const CsvRecord& r : rows) {
            line = r.line;
            const qint64 key = firstKey + done;
            insert.bind(QStringLiteral("key"), key);
            if (plan.generateIds)
                insert.bind(QStringLiteral("genid"), QString::number(key));
            for (const Target& target : std::as_const(targets)) {
                const db::BoundValue v = convert(r.fields.value(target.fileField), *target.column, target.maxLength,
                                                 plan.dateFormat, r.line, target.fileField);
                if (target.required && std::holds_alternative<std::monostate>(v))
                    throw Refusal(QStringLiteral("Line %1, %2: a value is needed.")
                                      .arg(r.line)
                                      .arg(fieldName(target.fileField, *target.column))
                                      .toStdString());
                insert.bindValue(target.param, v);
            }
            if (plan.type == DataType::RentalItems) {
                insert.bind(QStringLiteral("catid"), plan.categoryId);
                insert.bind(QStringLiteral("avail"), rk::code::kAvailable);
            }
            insert.exec();
            ++done;
            if (progress && !progress(done, int(rows.size()))) {
                result.status = ImportResult::Cancelled;
                return result; // the guard rolls back
            }
        }
        line = 0;
        db::Query(db, QStringLiteral("DELETE FROM IMPTEMP")).exec(); // the preview is done with
        if (plan.type == DataType::Customers)
            db::Query(db, QStringLiteral("INSERT INTO POINTS (PTS, SUBSID) SELECT 0, S.SUBSID FROM SUBSCRIBERS S "
                                         "WHERE NOT EXISTS (SELECT 1 FROM POINTS P WHERE P.SUBSID = S.SUBSID)"))
                .exec();
        tx.commit();
        result.rows = done;
    } catch (const Refusal& e) {
        result.reason = QString::fromStdString(e.what());
        return result;
    } catch (const db::Error& e) {
        QString words = e.message();
        if (e.detail() != words)
            words += QLatin1Char('\n') + e.detail();
        result.reason = line > 0 ? QStringLiteral("Line %1: %2").arg(line).arg(words) : words;
        return result;
    }
    result.status = ImportResult::Imported;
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

} // namespace rk::exchange
