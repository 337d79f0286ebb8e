#pragma once
// A read-only table model holding every row of a query's result, for grids
// that show a short result as it is (the product search).

#include "db/query.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace db {

class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Executes `query` and keeps all its rows, replacing what was shown.
    // Throws db::Error (and keeps the rows shown before).
    void load(Query& query);
    void clear();

    // The value in `row` of the result column `column` (by name); null
    // when either does not exist.
    QVariant value(int row, const QString& column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    QStringList m_names;
    QStringList m_headers;
    std::vector<std::vector<QVariant>> m_rows;
};

} // namespace db
