/*
 * Turns an executed query into a Report by running a Layout over its rows in one pass. Each row
 * may open a new group, gives one cell per column through the column readers, and adds to the
 * footer totals. Those totals are formatted after the last row. The reader factories return
 * lambdas that capture their column names and read one row each.
 */
#include "reports/report.h"

#include "common/dates.h"
#include "money/format.h"

#include <QLocale>

namespace rk::reports {

int Report::rowCount() const
{
    int n = 0;
    for (const Group& g : groups)
        n += int(g.rows.size());
    return n;
}

Report fill(const Layout& layout, db::Query& rows, const QString& title, const QString& subtitle,
            const QDate& printedOn)
{
    Report r;
    r.title = title;
    r.subtitle = subtitle;
    r.printedOn = printedOn;
    r.captionsPerGroup = layout.captionsPerGroup;
    for (const ColumnDef& c : layout.columns)
        r.columns << c.column;

    // There is one accumulator per footer line, at the same index; only the slots of SumInteger or
    // SumMoney lines are used.
    QList<qint64> integers(layout.footer.size(), 0);
    QList<money::Currency> amounts(layout.footer.size());
    QString lastKey;
    int count = 0;
    while (rows.next()) {
        // A group starts whenever the key differs from the previous row's.
        const QString key = layout.groupKey ? layout.groupKey(rows) : QString();
        // The first row always opens a group. After that, a new group opens only when the key
        // differs from the previous row's, so rows must come sorted by key: keys A, A, B, A give
        // three groups.
        if (r.groups.isEmpty() || (layout.groupKey && key != lastKey)) {
            Group g;
            for (const HeaderDef& h : layout.groupHeader) {
                g.header << Placed{h.label, h.left, h.labelWidth, Align::Left};
                // The value starts right after its label, at left + labelWidth, and is read from
                // the group's first row.
                g.header << Placed{h.value(rows), h.left + h.labelWidth, h.valueWidth, h.valueAlign};
            }
            r.groups << g;
            lastKey = key;
        }
        // The count rises before the cells are read, so a position column numbers rows 1, 2, 3
        // across the whole report, not per group.
        ++count;
        QStringList cells;
        for (const ColumnDef& c : layout.columns)
            cells << (c.cell ? c.cell(rows) : QString::number(count));
        r.groups.last().rows << cells;
        for (int i = 0; i < layout.footer.size(); ++i) {
            if (layout.footer[i].kind == FooterDef::SumInteger)
                integers[i] += layout.footer[i].integer(rows);
            else if (layout.footer[i].kind == FooterDef::SumMoney)
                amounts[i] += layout.footer[i].amount(rows);
        }
    }
    for (int i = 0; i < layout.footer.size(); ++i) {
        const FooterDef& f = layout.footer[i];
        QString value;
        switch (f.kind) {
        // Count is the total over all groups; with no rows it is 0 and the report has no group.
        case FooterDef::Count: value = QString::number(count); break;
        case FooterDef::SumInteger: value = QString::number(integers[i]); break;
        case FooterDef::SumMoney: value = money::formatMoney(amounts[i], f.moneyPattern); break;
        }
        r.footer << FooterLine{f.label, value};
    }
    return r;
}

CellReader textOf(const QString& column)
{
    return [column](const db::Query& q) { return q.text(column).trimmed(); };
}

CellReader nameOf(const QString& firstColumn, const QString& lastColumn)
{
    return [=](const db::Query& q) {
        // Each part is trimmed before the two are joined with a single space.
        return q.text(firstColumn).trimmed() + QLatin1Char(' ') + q.text(lastColumn).trimmed();
    };
}

CellReader shortDateOf(const QString& column)
{
    return [column](const db::Query& q) {
        const QDate d = q.date(column);
        // An invalid date gives an empty cell.
        return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString();
    };
}

CellReader dateTimeOf(const QString& column)
{
    return [column](const db::Query& q) {
        const QDateTime t = q.dateTime(column);
        return t.isValid() ? dateTimeText(t) : QString();
    };
}

CellReader moneyOf(const QString& column, const QString& pattern)
{
    return [=](const db::Query& q) { return money::formatMoney(q.money(column), pattern); };
}

} // namespace rk::reports
