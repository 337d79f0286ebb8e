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
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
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
    // `keyColumn`, when given, holds each row's integer key, by which put()
    // finds the row again.
    void load(db::Query& query, int keyColumn = -1)
    {
        query.exec();
        SearchIndex fresh;
        fresh.m_columns = query.columnCount();
        fresh.m_keyColumn = keyColumn;
        while (query.next()) {
            for (int c = 0; c < fresh.m_columns; ++c) {
                const QVariant v = query.value(c);
                fresh.m_null.push_back(v.isNull());
                fresh.m_cells.push_back(v.isNull() ? QString() : v.toString());
            }
            if (keyColumn >= 0)
                fresh.m_rowOfKey.insert(query.value(keyColumn).toLongLong(), fresh.m_rows);
            ++fresh.m_rows;
        }
        fresh.m_live.assign(std::size_t(fresh.m_rows), 1);
        fresh.m_liveRows = fresh.m_rows;
        fresh.m_orders.resize(std::size_t(fresh.m_columns));
        fresh.m_lower.resize(std::size_t(fresh.m_columns));
        *this = std::move(fresh);
    }

    // Orders every column and lower-cases it now, so that no keystroke or
    // change of the search field pays for it later.
    void prepareAll() const
    {
        for (int c = 0; c < m_columns; ++c) {
            order(c);
            lowered(c);
        }
    }

    // The row of `key` (loaded with a key column) takes the values of the
    // query's current row, in the index's columns; a new key adds a row.
    // With `listed` false the row leaves every list (deleted, or out of the
    // rows the index holds). The orders made so far are kept in step.
    void put(const db::Query& row, bool listed)
    {
        const qint64 key = row.value(m_keyColumn).toLongLong();
        int r = m_rowOfKey.value(key, -1);
        if (r >= 0 && m_live[std::size_t(r)]) {
            for (std::vector<int>& o : m_orders) {
                const auto at = std::find(o.begin(), o.end(), r);
                if (at != o.end())
                    o.erase(at);
            }
            m_live[std::size_t(r)] = 0;
            --m_liveRows;
        }
        if (!listed)
            return;
        if (r < 0) {
            r = m_rows++;
            m_cells.resize(m_cells.size() + std::size_t(m_columns));
            m_null.resize(m_null.size() + std::size_t(m_columns));
            m_live.push_back(0);
            m_rowOfKey.insert(key, r);
            for (std::vector<QString>& l : m_lower)
                if (!l.empty())
                    l.emplace_back();
        }
        for (int c = 0; c < m_columns; ++c) {
            const QVariant v = row.value(c);
            m_null[cell(r, c)] = v.isNull();
            m_cells[cell(r, c)] = v.isNull() ? QString() : v.toString();
            std::vector<QString>& l = m_lower[std::size_t(c)];
            if (!l.empty())
                l[std::size_t(r)] = m_cells[cell(r, c)].toLower();
        }
        m_live[std::size_t(r)] = 1;
        ++m_liveRows;
        for (int c = 0; c < m_columns; ++c) {
            std::vector<int>& o = m_orders[std::size_t(c)];
            if (o.empty())
                continue; // made when first needed
            const auto at = std::upper_bound(o.begin(), o.end(), r, [&](int a, int b) {
                return compareStoreText(text(a, c), isNull(a, c), text(b, c), isNull(b, c)) < 0;
            });
            o.insert(at, r);
        }
    }

    // Rows listed (rowCount() also counts rows put out of the lists).
    int liveRowCount() const { return m_liveRows; }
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
        std::vector<int> o;
        o.reserve(std::size_t(m_liveRows));
        for (int i = 0; i < m_rows; ++i)
            if (m_live[std::size_t(i)])
                o.push_back(i);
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
    int m_liveRows = 0;
    int m_keyColumn = -1;
    std::vector<QString> m_cells; // row by row
    std::vector<bool> m_null;
    std::vector<char> m_live;     // 0: put out of the lists
    QHash<qint64, int> m_rowOfKey;
    mutable std::vector<std::vector<int>> m_orders; // by column, made when first needed
    mutable std::vector<std::vector<QString>> m_lower;
};

// The engine's oldest active transaction: every change made by a
// transaction numbered below it is committed (and seen by a new read).
qint64 oldestActiveTransaction(const Database& db);

// A SearchIndex kept for a whole session (the search windows open on it
// again and again): the first refresh() reads every row; each later one
// reads only the rows written since the last (by their record version, from
// the oldest transaction then still open, so a posting that committed late
// is not missed) and counts the rows, so that a deletion is seen too.
// Another counter's changes therefore arrive at the next refresh().
class KeptSearchIndex {
public:
    struct Source {
        QString table;   // e.g. "SUBSCRIBERS"
        QString columns; // the index's columns, as a SELECT list
        int keyColumn;   // the column (of those) holding the row's integer key
        QString scope;   // the condition of the rows listed; empty: all
    };

    explicit KeptSearchIndex(Source source) : m_source(std::move(source)) {}

    // Brings the rows up to date with the store. Throws db::Error (the
    // rows read before stay).
    void refresh(const Database& db)
    {
        const auto attachment = db.state();
        if (!m_loaded || attachment != m_attachment.lock()) {
            reload(db);
            return;
        }
        const qint64 oldest = oldestActiveTransaction(db);
        if (oldest < m_since) { // numbers went back: another store file
            reload(db);
            return;
        }
        Query changed(db, QStringLiteral("SELECT %1, IIF(%2, 1, 0) AS RK_LISTED FROM %3 "
                                         "WHERE RDB$RECORD_VERSION >= :since")
                              .arg(m_source.columns, scope(), m_source.table));
        changed.bind(QStringLiteral("since"), m_since).exec();
        const int listedColumn = changed.columnCount() - 1;
        while (changed.next())
            m_index.put(changed, changed.value(listedColumn).toInt() == 1);
        Query count(db, QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE %2").arg(m_source.table, scope()));
        count.exec();
        if (!count.next() || count.toInt(QStringLiteral("N")) != m_index.liveRowCount()) {
            reload(db); // rows were deleted
            return;
        }
        m_since = oldest;
        ++m_updates;
    }

    const SearchIndex& index() const { return m_index; }
    // Whole reads and updates so far (for tests and the benchmark).
    int reads() const { return m_reads; }
    int updates() const { return m_updates; }

private:
    QString scope() const { return m_source.scope.isEmpty() ? QStringLiteral("1 = 1") : m_source.scope; }

    void reload(const Database& db)
    {
        const qint64 oldest = oldestActiveTransaction(db);
        Query all(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(m_source.columns, m_source.table, scope()));
        m_index.load(all, m_source.keyColumn);
        m_index.prepareAll();
        m_since = oldest;
        m_attachment = db.state();
        m_loaded = true;
        ++m_reads;
    }

    Source m_source;
    SearchIndex m_index;
    std::weak_ptr<detail::AttachmentState> m_attachment;
    qint64 m_since = 0;
    bool m_loaded = false;
    int m_reads = 0;
    int m_updates = 0;
};

// The kept indexes of one session, by a name the caller chooses.
class KeptSearchIndexes {
public:
    KeptSearchIndex& at(const QString& name, const KeptSearchIndex::Source& source)
    {
        auto& kept = m_indexes[name];
        if (!kept)
            kept = std::make_unique<KeptSearchIndex>(source);
        return *kept;
    }

private:
    std::map<QString, std::unique_ptr<KeptSearchIndex>> m_indexes;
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
