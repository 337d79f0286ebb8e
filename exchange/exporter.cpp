/*
 * Writes one table's chosen columns to a delimited file. exportFormat turns the user's typed quote
 * and separator into a CsvFormat. writeExport reads rows in key order, turns each value into text
 * by its column kind, masks card numbers and writes CRLF-ended UTF-8 records. exportToFile runs it
 * through a QSaveFile, so the target is replaced only on commit and left alone on cancel or error.
 */
#include "exchange/exporter.h"

#include "common/cardnumber.h"
#include "db/error.h"
#include "db/query.h"

#include <QSaveFile>
#include <stdexcept>

namespace rk::exchange {

// Only the first non-blank character counts, and blank text keeps the default: " ;; " gives ';'.
CsvFormat exportFormat(const QString& delimiter, const QString& separator)
{
    CsvFormat f;
    const QString d = delimiter.trimmed();
    const QString s = separator.trimmed();
    if (!d.isEmpty())
        f.quote = d.at(0);
    if (!s.isEmpty())
        f.separator = s.at(0);
    return f;
}

QString displayText(const QVariant& value, ColumnKind kind, const QString& dateFormat)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case ColumnKind::Money:
    case ColumnKind::MoneyOrNull: {
        QString t = db::moneyFromVariant(value).toDecimalText();
        // Trailing zeros and a bare point are dropped: 3.50 becomes 3.5 and 3.00 becomes 3.
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        return t;
    }
    case ColumnKind::Date:
        return value.toDate().toString(dateFormat);
    case ColumnKind::Integer:
    case ColumnKind::SmallInt:
        return QString::number(value.toLongLong());
    case ColumnKind::Text:
        break;
    }
    return value.toString();
}

int writeExport(const db::Database& db, const ExportPlan& plan, QIODevice& out, const Progress& progress)
{
    const TableSpec& spec = tableSpec(plan.type);
    QList<const ColumnSpec*> columns;
    QStringList select;
    for (const QString& name : plan.columns) {
        const ColumnSpec* c = spec.column(name);
        // An unknown column throws before any query. exportToFile does not catch it, and its
        // uncommitted QSaveFile is discarded.
        if (!c)
            throw std::invalid_argument("export: unknown column " + name.toStdString());
        columns << c;
        select << c->sqlName();
    }
    if (columns.isEmpty())
        return 0;

    int total = 0;
    // Rows are counted only when progress is reported, to give it a total.
    if (progress) {
        db::Query count(db, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(spec.table));
        count.exec();
        count.next();
        total = count.toInt(QStringLiteral("N"));
    }
    db::Query q(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                        .arg(select.join(QLatin1Char(',')), spec.table, spec.keyColumn));
    q.exec();
    int done = 0;
    QStringList fields;
    while (q.next()) {
        fields.clear();
        for (int i = 0; i < columns.size(); ++i) {
            const QString text = displayText(q.value(i), columns.at(i)->kind, plan.dateFormat);
            fields << (isCardNumber(*columns.at(i)) ? rk::maskedCardNumber(text) : text);
        }
        const QByteArray line = (formatCsvRecord(fields, plan.format) + QStringLiteral("\r\n")).toUtf8();
        // A short write becomes a runtime_error carrying the device's message.
        if (out.write(line) != line.size())
            throw std::runtime_error(out.errorString().toStdString());
        ++done;
        // A false return stops at once with -1; lines already written stay in the device.
        if (progress && !progress(done, total))
            return -1;
    }
    return done;
}

QString exportToFile(const db::Database& db, const ExportPlan& plan, const QString& path, const Progress& progress,
                     bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot create %1: %2").arg(path, file.errorString());
    try {
        // A cancel discards the partial file and is reported through `cancelled` with the same
        // empty message as success.
        if (writeExport(db, plan, file, progress) < 0) {
            file.cancelWriting();
            if (cancelled)
                *cancelled = true;
            return {};
        }
    } catch (const db::Error&) {
        file.cancelWriting();
        throw;
    } catch (const std::runtime_error& e) {
        file.cancelWriting();
        return QStringLiteral("Cannot write %1: %2").arg(path, QString::fromStdString(e.what()));
    }
    if (!file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return {};
}

} // namespace rk::exchange
