#pragma once
// One report model for every list the store prints: a title with its
// subtitle, the column captions, groups (each with an optional dark-blue
// header) of detail rows, and the counts and sums under the last row. The
// layouts are data over that model (column positions in inches, captions,
// how a row's cells are read from the query, what starts a group, what the
// body footer counts); fill() runs one over a db::Query, and the writers
// (writers.h) turn the filled model into pages, HTML or RTF.

#include "db/query.h"
#include "money/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace rk::reports {

enum class Align { Left, Right };

// A text at a place on its band: left edge and width in inches from the
// left of the printable region.
struct Placed {
    QString text;
    double left = 0;
    double width = 1;
    Align align = Align::Left;
};

struct Column {
    QString caption;
    double left = 0;
    double width = 1;
    Align align = Align::Left;
};

// How a detail line is drawn: in bold, with a rule above or below it,
// after a gap (the start of a section).
struct LineStyle {
    bool bold = false;
    bool ruleAbove = false;
    bool ruleBelow = false;
    bool gapAbove = false;
};

struct Group {
    QList<Placed> header;        // empty: no header band
    QList<QStringList> rows;     // one text per column
    QList<LineStyle> styles;     // by row; a row without one is plain

    LineStyle style(int row) const { return styles.value(row); }
};

// A line of the body footer: "Total number of ...:" and its figure.
struct FooterLine {
    QString label;
    QString value;
};

// A filled report, ready for a writer.
struct Report {
    QString title;
    QString subtitle;            // the date range, or empty
    QList<Column> columns;
    bool captionsPerGroup = false; // captions repeated after every group header
    QList<Group> groups;
    QList<FooterLine> footer;    // counts and sums, after the last row
    QDate printedOn;

    int rowCount() const;
};

// How one layout reads its rows.
using CellReader = std::function<QString(const db::Query&)>;

struct ColumnDef {
    Column column;
    CellReader cell;           // empty: the row's position (1, 2, 3, ... over the report)
};

// A column at `left` inches, `width` wide, read by `cell`.
inline ColumnDef col(const char* caption, double left, double width, CellReader cell, Align align = Align::Left)
{
    return ColumnDef{Column{QString::fromUtf8(caption), left, width, align}, std::move(cell)};
}

// A label and its value on the group header band: the label from `left`,
// the value after it.
struct HeaderDef {
    QString label;
    double left = 0;
    double labelWidth = 0;
    double valueWidth = 1;
    CellReader value;
    Align valueAlign = Align::Left;
};

// A line of the body footer: a label and either the count of rows or a
// sum over them.
struct FooterDef {
    enum Kind { Count, SumInteger, SumMoney };
    QString label;
    Kind kind = Count;
    std::function<qint64(const db::Query&)> integer;           // SumInteger
    std::function<money::Currency(const db::Query&)> amount;   // SumMoney
    QString moneyPattern = QStringLiteral("#,##0.00");
};

struct Layout {
    QString name;                     // the layout's name ("RentalReports", "Top20", ...)
    QList<ColumnDef> columns;
    CellReader groupKey;              // empty: one group for all rows
    QList<HeaderDef> groupHeader;
    bool captionsPerGroup = false;
    QList<FooterDef> footer;
};

// Runs the layout over the rows of an executed query.
Report fill(const Layout& layout, db::Query& rows, const QString& title, const QString& subtitle,
            const QDate& printedOn);

// Readers shared by the layouts.
CellReader textOf(const QString& column);
CellReader nameOf(const QString& firstColumn, const QString& lastColumn); // "first last"
CellReader shortDateOf(const QString& column);
CellReader dateTimeOf(const QString& column);
CellReader moneyOf(const QString& column, const QString& pattern);

} // namespace rk::reports
