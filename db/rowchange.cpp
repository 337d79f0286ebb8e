/*
 * Saves an edited record without overwriting another counter's change. postChangedColumns first
 * takes the row lock through lockRow. It then compares the loaded and edited values pair by pair
 * and builds one UPDATE that writes only the differing columns. Its WHERE clause requires each of
 * those columns to still hold its loaded value, so zero affected rows means another counter
 * changed one of them. The message functions turn the RowChange result into the text shown to the
 * person.
 */
#include "db/rowchange.h"

#include <QStringList>

namespace db {

namespace {

// A text column loaded empty: NULL and '' both read back that way.
bool loadedEmptyText(const ColumnValue& c)
{
    // Only columns flagged as text get the empty-text treatment; a loaded NULL in any other column
    // is guarded with IS NOT DISTINCT FROM like any other value.
    if (!c.text)
        return false;
    if (std::holds_alternative<std::monostate>(c.value))
        return true;
    // A QString alternative that is empty counts as empty; any other alternative, such as a number
    // held in a text column, does not.
    const QString* s = std::get_if<QString>(&c.value);
    return s && s->isEmpty();
}

} // namespace

RowChange postChangedColumns(const Database& db, const QString& table, const QString& keyColumn, qint64 key,
                             const Row& loaded, const Row& edited)
{
    if (loaded.size() != edited.size())
        throw Error(QStringLiteral("The edited record of %1 has other columns than the loaded one.").arg(table));
    // The lock comes before the compare-and-write, so once it is held no other counter can change
    // the row between the guard check and the write; a missing row ends here as Gone and nothing
    // is built.
    if (!lockRow(db, table, keyColumn, key))
        return RowChange::Gone;
    QStringList sets, guards;
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        if (loaded[i].column != edited[i].column)
            throw Error(QStringLiteral("The edited record of %1 has other columns than the loaded one.").arg(table));
        // An unchanged column gets neither a SET nor a guard, so another counter may change it
        // without this save being refused.
        if (loaded[i].value == edited[i].value)
            continue;
        // Parameters are named by position, not by column, so quoted or spaced column names still
        // give valid names: column 3 binds :n3 and, when guarded, :o3.
        sets << QStringLiteral("%1 = :n%2").arg(edited[i].column).arg(i);
        // A loaded empty text may be stored as NULL or as '', so its guard accepts both and takes
        // no :o parameter. For example, loaded "" in COMMENT at position 2 gives COALESCE(COMMENT,
        // '') = ''.
        guards << (loadedEmptyText(loaded[i]) ? QStringLiteral("COALESCE(%1, '') = ''").arg(loaded[i].column)
                             : QStringLiteral("%1 IS NOT DISTINCT FROM :o%2").arg(loaded[i].column).arg(i));
        changed.push_back(i);
    }
    if (changed.empty())
        return RowChange::Saved;
    Query q(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :rowkey AND %4")
                    .arg(table, sets.join(QStringLiteral(", ")), keyColumn, guards.join(QStringLiteral(" AND "))));
    for (std::size_t i : changed) {
        q.bindValue(QStringLiteral("n%1").arg(i), edited[i].value);
        // This is the same test that chose the guard above, so :o<i> is bound exactly when the SQL
        // names it.
        if (!loadedEmptyText(loaded[i]))
            q.bindValue(QStringLiteral("o%1").arg(i), loaded[i].value);
    }
    q.bind(QStringLiteral("rowkey"), key).exec();
    // The row is locked and known to exist, so zero affected rows can only come from a guard that
    // no longer matched.
    return q.rowsAffected() == 0 ? RowChange::ChangedElsewhere : RowChange::Saved;
}

QString changedElsewhereMessage(const QString& what)
{
    return QStringLiteral("This %1 was changed at another counter while the window was open. Your changes were not "
                          "saved: open it again to see the stored details.")
        .arg(what);
}

QString goneMessage(const QString& what)
{
    return QStringLiteral("This %1 was deleted at another counter while the window was open. Your changes were not "
                          "saved.")
        .arg(what);
}

QString refusalText(RowChange change, const QString& what)
{
    switch (change) {
    case RowChange::Saved:
        break;
    case RowChange::ChangedElsewhere:
        return changedElsewhereMessage(what);
    case RowChange::Gone:
        return goneMessage(what);
    }
    // Saved falls through to an empty string, which is how callers tell that nothing was refused.
    return QString();
}

} // namespace db
