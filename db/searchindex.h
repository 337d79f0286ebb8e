#pragma once
// The rows a search window lists, read from the store once (when the
// window opens and on "Refresh") and narrowed in memory as the person
// types, so a keystroke does not read every row of the table again.
//
// The result is the one the store gives for
//   ... WHERE LOWER(<column>) LIKE '%<term>%' ORDER BY <column> ASC
// with the term taken literally: a NULL value matches no term, an empty
// term keeps every row, and rows come in the store's order of <column>.
// Rows with equal values keep the order they were read in; the store
// leaves that order open (its sort may list them otherwise, while an
// index on the column lists them in the order read, as here).
//
// Header-only, so every catalogue window can use it without linking this
// folder's library.

#include "db/query.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace db {

// Orders two text values as the store's ORDER BY sorts its UTF8 texts:
// NULL first, then by Unicode code point, the shorter text compared as if
// padded with blanks ("ab" and "ab " are equal, "ab\t" comes before "ab").
// <0, 0 or >0.
inline int compareStoreText(const QString& a, bool aNull, const QString& b, bool bNull)
{
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = pa[i].unicode();
        const char16_t cb = pb[i].unicode();
        if (ca == cb)
            continue;
        // UTF-16 units in code point order: surrogates (characters above
        // U+FFFF) after U+E000..U+FFFF.
        const auto rank = [](char16_t c) -> int {
            return c >= 0xE000 ? c - 0x800 : c >= 0xD800 ? c + 0x2000 : c;
        };
        return rank(ca) - rank(cb);
    }
    // The rest of the longer text against blanks.
    const bool aLonger = a.size() > b.size();
    const QString& longer = aLonger ? a : b;
    for (qsizetype i = n; i < longer.size(); ++i) {
        const char16_t c = longer.at(i).unicode();
        if (c != u' ')
            return (c < u' ') == aLonger ? -1 : 1;
    }
    return 0;
}

class SearchIndex {
public:
    // Reads every row of `query` (prepared, not yet executed), all its
    // columns as text, replacing what was read before (kept if this throws
    // db::Error). The statement need not sort: order() does.
    void load(db::Query& query)
    {
        query.exec();
        SearchIndex fresh;
        fresh.m_columns = query.columnCount();
        while (query.next()) {
            for (int c = 0; c < fresh.m_columns; ++c) {
                const QVariant v = query.value(c);
                fresh.m_null.push_back(v.isNull());
                fresh.m_cells.push_back(v.isNull() ? QString() : v.toString());
            }
            ++fresh.m_rows;
        }
        fresh.m_orders.resize(std::size_t(fresh.m_columns));
        fresh.m_lower.resize(std::size_t(fresh.m_columns));
        *this = std::move(fresh);
    }

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    const QString& text(int row, int column) const { return m_cells[cell(row, column)]; }
    bool isNull(int row, int column) const { return m_null[cell(row, column)]; }

    // Every row, ordered by `column` ascending as the store orders it
    // (made on first use); rows with equal values keep the order they were
    // read in. Nothing for a column the rows do not have.
    const std::vector<int>& order(int column) const
    {
        static const std::vector<int> none;
        if (column < 0 || column >= m_columns)
            return none;
        std::vector<int>& o = m_orders[std::size_t(column)];
        if (o.empty() && m_rows > 0) {
            o = loadOrder();
            std::stable_sort(o.begin(), o.end(), [&](int a, int b) {
                return compareStoreText(text(a, column), isNull(a, column), text(b, column), isNull(b, column)) < 0;
            });
        }
        return o;
    }

    // The rows, ordered by `column`, whose `column` contains `term` (given
    // in lower case) in any letter case; every row when `term` is empty.
    std::vector<int> find(int column, const QString& term) const
    {
        const std::vector<int>& rows = order(column);
        if (term.isEmpty() || rows.empty())
            return rows;
        const std::vector<QString>& lower = lowered(column);
        std::vector<int> found;
        for (const int r : rows) {
            if (lower[std::size_t(r)].contains(term))
                found.push_back(r);
        }
        return found;
    }

private:
    std::size_t cell(int row, int column) const { return std::size_t(row) * std::size_t(m_columns) + std::size_t(column); }

    std::vector<int> loadOrder() const
    {
        std::vector<int> o(static_cast<std::size_t>(m_rows), 0);
        for (int i = 0; i < m_rows; ++i)
            o[std::size_t(i)] = i;
        return o;
    }

    // The column in lower case (NULL as ""), made on its first search.
    const std::vector<QString>& lowered(int column) const
    {
        std::vector<QString>& l = m_lower[std::size_t(column)];
        if (l.size() != std::size_t(m_rows)) {
            l.clear();
            l.reserve(std::size_t(m_rows));
            for (int r = 0; r < m_rows; ++r)
                l.push_back(text(r, column).toLower());
        }
        return l;
    }

    int m_columns = 0;
    int m_rows = 0;
    std::vector<QString> m_cells; // row by row
    std::vector<bool> m_null;
    mutable std::vector<std::vector<int>> m_orders; // by column, made when first needed
    mutable std::vector<std::vector<QString>> m_lower;
};

// The grid's model: the rows of a SearchIndex chosen by show(), every
// column of the index as display text.
class SearchTableModel : public QAbstractTableModel {
public:
    SearchTableModel(QStringList headers, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_headers(std::move(headers))
    {
    }

    // Lists `rows` (row numbers of `index`, which must outlive the model or
    // the next show()).
    void show(const SearchIndex* index, std::vector<int> rows)
    {
        beginResetModel();
        m_index = index;
        m_rows = index ? std::move(rows) : std::vector<int>();
        endResetModel();
    }

    // The index row shown at grid row `row`; -1 outside the list.
    int indexRow(int row) const
    {
        return row >= 0 && std::size_t(row) < m_rows.size() ? m_rows[std::size_t(row)] : -1;
    }
    // The text of grid row `row`, index column `column` ("" outside the list).
    QString text(int row, int column) const
    {
        const int r = indexRow(row);
        return r < 0 || !m_index || column < 0 || column >= m_index->columnCount() ? QString()
                                                                                   : m_index->text(r, column);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
            return m_headers[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList m_headers;
    const SearchIndex* m_index = nullptr;
    std::vector<int> m_rows;
};

} // namespace db
