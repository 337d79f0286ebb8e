/*
 * Holds a whole query result in memory for a Qt table view. load executes the query and copies
 * every row into vectors of QVariant. Only after that does it reset the model, so an error while
 * reading leaves the previous rows shown. m_names keeps the result column names for lookups by
 * value(). m_headers starts as a copy of them and can be renamed through setHeaderData without
 * changing those lookups.
 */
#include "db/rowsmodel.h"

namespace db {

void RowsModel::load(Query& query)
{
    // Execution and reading happen before beginResetModel, so a db::Error thrown by exec() or
    // next() never leaves the view inside an unfinished reset.
    query.exec();
    QStringList names;
    for (int c = 0; c < query.columnCount(); ++c)
        names << query.columnName(c);
    std::vector<std::vector<QVariant>> rows;
    while (query.next()) {
        std::vector<QVariant> row;
        row.reserve(std::size_t(names.size()));
        for (int c = 0; c < names.size(); ++c)
            row.push_back(query.value(c));
        rows.push_back(std::move(row));
    }
    beginResetModel();
    m_names = names;
    m_headers = names;
    m_rows = std::move(rows);
    endResetModel();
}

void RowsModel::clear()
{
    beginResetModel();
    m_names.clear();
    m_headers.clear();
    m_rows.clear();
    endResetModel();
}

QVariant RowsModel::value(int row, const QString& column) const
{
    // The requested name is upper-cased before the search, so value(0, "title") finds a result
    // column named TITLE, but a stored name with lower-case letters is never found.
    const int c = int(m_names.indexOf(column.toUpper()));
    if (row < 0 || std::size_t(row) >= m_rows.size() || c < 0)
        return QVariant();
    return m_rows[std::size_t(row)][std::size_t(c)];
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    // Only display and edit roles carry data; other roles, such as alignment, get a null QVariant
    // and fall back to the view's defaults.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // No range check here: the view is relied on to pass only indexes within rowCount() and
    // columnCount().
    return m_rows[std::size_t(index.row())][std::size_t(index.column())];
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool RowsModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size() ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    // Only the shown heading changes; value() keeps looking columns up by the result names in
    // m_names.
    m_headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

} // namespace db
