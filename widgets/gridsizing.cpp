/*
 * Sets row heights and column widths of a table view from the number of characters each column
 * must show. The stretch column fills the remaining width. Every other column is at least as wide
 * as its bold caption and stays resizable by the user.
 */
#include "widgets/gridsizing.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

namespace rk {

void sizeGridColumns(QTableView* grid, const QList<int>& chars, int stretch)
{
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    QHeaderView* header = grid->horizontalHeader();
    header->setStretchLastSection(false);
    const QFontMetrics fm = grid->fontMetrics();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics boldFm(bold);
    // Columns beyond the shorter of chars and the header's count are left as they are; a stretch
    // index outside that range stretches no column.
    const int columns = qMin(int(chars.size()), header->count());
    for (int c = 0; c < columns; ++c) {
        if (c == stretch) {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        const QString caption = grid->model() ? grid->model()->headerData(c, Qt::Horizontal).toString() : QString();
        const int captionWidth = boldFm.horizontalAdvance(caption) + 24;
        // Width is the larger of caption plus 24 and chars times the width of '0' plus 12: with
        // '0' at 7 pixels, 10 characters give 82, beating a 50-pixel caption's 74.
        grid->setColumnWidth(c, qMax(captionWidth, fm.horizontalAdvance(QLatin1Char('0')) * chars[c] + 12));
    }
}

} // namespace rk
