#pragma once
// Column sizing for the search grids: one line a row, widths from the font
// (never from the rows, so a keystroke does not measure thousands of cells),
// one column taking what the others leave.

#include <QList>

class QTableView;

namespace rk {

// `chars[c]` is the width of column c in average characters (0: the
// caption's width); `stretch` is the column that takes the rest. Columns
// beyond `chars` keep their width.
void sizeGridColumns(QTableView* grid, const QList<int>& chars, int stretch);

} // namespace rk
