/*
 * Holds the rental-category logic without a window: the default days and charge of a category, the
 * conversion between a category and the dialog's texts, and the MEDIACATEGORY reads and writes.
 * readCategoryForm checks the texts on a copy and writes them back only when all pass.
 * RentalCategoryStore wraps each write in a db::Transaction and calls m_session.changed for the
 * tables it touched. Adding and deleting a category also add and drop its POINTS counter column,
 * named by pointsColumn.
 */
#include "catalogue/categories/rentalcategory.h"

#include <QLocale>

#include "db/query.h"
#include "money/format.h"
#include "money/reader.h"

namespace rk::catalogue {

using money::Currency;

std::optional<int> defDays(const RentalCategory& c)
{
    if (c.scheme == 1)
        return c.duration;
    if (c.defaultt >= 1 && c.defaultt <= 7)
        return c.defaultt;
    return std::nullopt;
}

std::optional<Currency> defCharge(const RentalCategory& c)
{
    if (c.scheme == 1)
        return c.price;
    // DEFAULTT counts days from 1 but the array starts at 0: DEFAULTT 3 gives day[2], the
    // three-day price.
    if (c.defaultt >= 1 && c.defaultt <= 7)
        return c.day[std::size_t(c.defaultt - 1)];
    return std::nullopt;
}

QString pointsColumn(int catId)
{
    // CATID 7 gives "A7". Add, remove and the column-existence check all build the column name
    // this way.
    return QStringLiteral("A%1").arg(catId);
}

CategoryForm categoryForm(const RentalCategory& c)
{
    // The amounts come out in the edit pattern. readCategoryForm treats an unchanged text as
    // meaning "keep the stored amount", so it must see the same format.
    const auto amount = [](Currency v) { return money::formatMoney(v, money::pattern::kEditAmount); };
    CategoryForm f;
    f.name = c.name;
    f.lateFee = amount(c.lateFee);
    for (std::size_t i = 0; i < c.day.size(); ++i)
        f.day[i] = amount(c.day[i]);
    f.weekend = amount(c.weekend);
    f.defaultDays = QString::number(c.defaultt);
    return f;
}

bool readCategoryForm(const CategoryForm& form, RentalCategory& into, rk::Prompter& prompter, CategoryFault* fault)
{
    // Writes the fault only when the caller passed one, and always returns false, so each check
    // can end with `return refuseAt(...)`.
    auto refuseAt = [&](CategoryBox box, int day = 0) {
        if (fault)
            *fault = CategoryFault{box, day};
        return false;
    };
    const QString name = form.name.trimmed();
    if (name.isEmpty()) {
        prompter.message(rk::kCaptionCapitalV, kCategoryNameBlank, rk::Icon::Warning);
        return refuseAt(CategoryBox::Name);
    }

    bool ok = false;
    // toInt accepts only a whole number. An empty text and "2.5" both fail here and show the "not
    // a valid number" message, while "0" and "-2" pass here and are refused just below.
    const int days = form.defaultDays.trimmed().toInt(&ok);
    if (!ok) {
        prompter.message(rk::kCaptionCapitalV, kCategoryDaysNotNumber.arg(form.defaultDays.trimmed()),
                         rk::Icon::Warning);
        return refuseAt(CategoryBox::DefaultDays);
    }
    if (days <= 0) {
        prompter.message(rk::kCaptionCapitalV, kCategoryDaysZero, rk::Icon::Warning);
        return refuseAt(CategoryBox::DefaultDays);
    }

    // Every price box must hold an amount; an emptied box would leave the
    // category without a price.
    RentalCategory c = into;
    // A box left as it was keeps the stored amount exactly.
    const auto amount = [&](const QString& text, Currency& out, const QString& field) {
        // readAmountBox receives the current amount in `out`. When it refuses, `out` stays as it
        // was and the field label is passed on for its message: the tests expect a detail such as
        // In "3 Days".
        const std::optional<Currency> v = money::readAmountBox(text, out, prompter, QLocale(), field);
        if (v)
            out = *v;
        return v.has_value();
    };
    if (!amount(form.lateFee, c.lateFee, QStringLiteral("Late Fee per Day")))
        return refuseAt(CategoryBox::LateFee);
    // The labels match the dialog's own labels, and the refusal carries the index i (0 to 6) so
    // the dialog can focus the matching box.
    for (std::size_t i = 0; i < c.day.size(); ++i)
        if (!amount(form.day[i], c.day[i], i == 0 ? QStringLiteral("1 Day") : QStringLiteral("%1 Days").arg(i + 1)))
            return refuseAt(CategoryBox::Day, int(i));
    if (!amount(form.weekend, c.weekend, QStringLiteral("Weekend")))
        return refuseAt(CategoryBox::Weekend);

    // The name and day count are set only after every amount has passed. Each earlier return
    // leaves `into` exactly as it came in.
    c.name = name;
    c.defaultt = days;
    into = c;
    return true;
}

namespace {

// The SELECTs and the INSERT share this list. The INSERT's VALUES placeholders must stay in the
// same order as these columns.
const QString kColumns = QStringLiteral(
    "CATID, NAME, PRICE, LATEFEE, DURATION, DAY1, DAY2, DAY3, DAY4, DAY5, DAY6, DAY7, DEFAULTT, SCHEME, "
    "WEEKEND, OFFER1, OFFER1COUNT, OFFER3, OFFER5");

// Reads each column by name, so the order within kColumns does not matter here.
RentalCategory readRow(const db::Query& q)
{
    RentalCategory c;
    c.catId = q.toInt(QStringLiteral("CATID"));
    c.name = q.text(QStringLiteral("NAME"));
    c.price = q.money(QStringLiteral("PRICE"));
    c.lateFee = q.money(QStringLiteral("LATEFEE"));
    c.duration = q.toInt(QStringLiteral("DURATION"));
    for (int i = 0; i < 7; ++i)
        c.day[std::size_t(i)] = q.money(QStringLiteral("DAY%1").arg(i + 1));
    c.defaultt = q.toInt(QStringLiteral("DEFAULTT"));
    c.scheme = q.toInt(QStringLiteral("SCHEME"));
    c.weekend = q.money(QStringLiteral("WEEKEND"));
    c.offer1 = q.toInt(QStringLiteral("OFFER1"));
    c.offer1Count = q.toInt(QStringLiteral("OFFER1COUNT"));
    c.offer3 = q.toInt(QStringLiteral("OFFER3"));
    c.offer5 = q.toInt(QStringLiteral("OFFER5"));
    return c;
}

// Binds only the fields the dialog edits. update binds CATID on top of these; add also binds
// price, duration, scheme and the offer fields.
void bindEditable(db::Query& q, const RentalCategory& c)
{
    q.bind(QStringLiteral("name"), c.name)
        .bind(QStringLiteral("latefee"), c.lateFee)
        .bind(QStringLiteral("defaultt"), c.defaultt)
        .bind(QStringLiteral("weekend"), c.weekend);
    for (int i = 0; i < 7; ++i)
        q.bind(QStringLiteral("day%1").arg(i + 1), c.day[std::size_t(i)]);
}

} // namespace

RentalCategoryStore::RentalCategoryStore(rk::Session& session) : m_session(session) {}

QList<RentalCategory> loadCategories(const db::Database& db)
{
    // Ordering by CATID gives the window a stable key order.
    db::Query q(db, QStringLiteral("SELECT %1 FROM MEDIACATEGORY ORDER BY CATID").arg(kColumns));
    q.exec();
    QList<RentalCategory> out;
    while (q.next())
        out << readRow(q);
    return out;
}

std::optional<RentalCategory> loadCategory(const db::Database& db, int catId)
{
    db::Query q(db, QStringLiteral("SELECT %1 FROM MEDIACATEGORY WHERE CATID = :id").arg(kColumns));
    q.bind(QStringLiteral("id"), catId).exec();
    // No row for that CATID gives nullopt rather than a default category.
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

QList<RentalCategory> RentalCategoryStore::list() const { return loadCategories(m_session.db); }

std::optional<RentalCategory> RentalCategoryStore::find(int catId) const { return loadCategory(m_session.db, catId); }

int RentalCategoryStore::add(RentalCategory c)
{
    // A category is stored with scheme 2 whatever the caller passed in; a test passes scheme 1 and
    // reads back 2.
    c.scheme = 2;
    int catId = 0;
    {
        db::Transaction tx(m_session.db);
        // The key is taken inside the transaction that inserts the row and adds the column. With
        // the generator at 6, this gives 7, and the column is A7.
        catId = int(db::nextKey(m_session.db, QStringLiteral("GEN_MEDIACATEGORY_ID")));
        c.catId = catId;
        db::Query ins(m_session.db,
                      QStringLiteral("INSERT INTO MEDIACATEGORY (%1) VALUES (:catid, :name, :price, :latefee, "
                                     ":duration, :day1, :day2, :day3, :day4, :day5, :day6, :day7, :defaultt, "
                                     ":scheme, :weekend, :offer1, :offer1count, :offer3, :offer5)")
                          .arg(kColumns));
        bindEditable(ins, c);
        ins.bind(QStringLiteral("catid"), c.catId)
            .bind(QStringLiteral("price"), c.price)
            .bind(QStringLiteral("duration"), c.duration)
            .bind(QStringLiteral("scheme"), c.scheme)
            .bind(QStringLiteral("offer1"), c.offer1)
            .bind(QStringLiteral("offer1count"), c.offer1Count)
            .bind(QStringLiteral("offer3"), c.offer3)
            .bind(QStringLiteral("offer5"), c.offer5)
            .exec();
        // When this ALTER fails, for example because a column with the new key's name already
        // exists, the exception leaves the block before commit. The tests then find no row.
        db::execDirect(m_session.db,
                       QStringLiteral("ALTER TABLE POINTS ADD %1 INTEGER DEFAULT 0").arg(pointsColumn(catId)));
        tx.commit();
    }

    // The new column exists once committed; members already in POINTS get
    // their counter now. Should that fail, the category is taken away again
    // so that no category is left with counters that are not numbers.
    try {
        db::Transaction tx(m_session.db);
        db::execDirect(m_session.db, QStringLiteral("UPDATE POINTS SET %1 = 0").arg(pointsColumn(catId)));
        tx.commit();
    } catch (const db::Error&) {
        // The undo runs on a best-effort basis. Any error it raises is swallowed so that the
        // rethrow below passes on the original failure.
        try {
            db::Transaction undo(m_session.db);
            db::execDirect(m_session.db, QStringLiteral("ALTER TABLE POINTS DROP %1").arg(pointsColumn(catId)));
            db::Query(m_session.db, QStringLiteral("DELETE FROM MEDIACATEGORY WHERE CATID = :id"))
                .bind(QStringLiteral("id"), catId)
                .exec();
            undo.commit();
        } catch (const db::Error&) {
        }
        throw;
    }
    // The change notices come only after both steps have succeeded; a failed add throws before
    // reaching them.
    m_session.changed(rk::Table::Categories);
    m_session.changed(rk::Table::Points);
    return catId;
}

void RentalCategoryStore::update(const RentalCategory& c)
{
    // Only the editable columns are written. PRICE, DURATION, SCHEME and the offer columns keep
    // their stored values.
    db::Transaction tx(m_session.db);
    db::Query q(m_session.db,
                QStringLiteral("UPDATE MEDIACATEGORY SET NAME = :name, LATEFEE = :latefee, DAY1 = :day1, "
                               "DAY2 = :day2, DAY3 = :day3, DAY4 = :day4, DAY5 = :day5, DAY6 = :day6, "
                               "DAY7 = :day7, WEEKEND = :weekend, DEFAULTT = :defaultt WHERE CATID = :catid"));
    bindEditable(q, c);
    q.bind(QStringLiteral("catid"), c.catId).exec();
    tx.commit();
    m_session.changed(rk::Table::Categories);
}

bool RentalCategoryStore::pointsColumnExists(int catId) const
{
    db::Query q(m_session.db, QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATION_FIELDS "
                                             "WHERE RDB$RELATION_NAME = 'POINTS' AND TRIM(RDB$FIELD_NAME) = :name"));
    q.bind(QStringLiteral("name"), pointsColumn(catId)).exec();
    // COUNT(*) always returns one row, so next() is not checked. N is 0 or more.
    q.next();
    return q.toInt(QStringLiteral("N")) > 0;
}

bool RentalCategoryStore::remove(int catId, rk::Prompter& prompter)
{
    // The question names the category it deletes.
    const std::optional<RentalCategory> category = loadCategory(m_session.db, catId);
    // The category's name goes after a blank line. A category that has vanished, or has an empty
    // name, gets the bare question.
    const QString question = category && !category->name.isEmpty()
                                 ? kCategoryDeleteQuestion + QStringLiteral("\n\n") + category->name
                                 : kCategoryDeleteQuestion;
    // On Cancel nothing is read or written beyond the category lookup, and false tells the caller
    // nothing was deleted.
    if (!prompter.confirmOkCancel(rk::kCaptionCapitalV, question, rk::Icon::Question))
        return false;
    db::Transaction tx(m_session.db);
    // A category from older data may have lost its counter column; the
    // category can still be deleted.
    if (pointsColumnExists(catId))
        db::execDirect(m_session.db, QStringLiteral("ALTER TABLE POINTS DROP %1").arg(pointsColumn(catId)));
    // INVENTORY rows are not touched, so items keep a CATID that no longer exists.
    db::Query(m_session.db, QStringLiteral("DELETE FROM MEDIACATEGORY WHERE CATID = :id"))
        .bind(QStringLiteral("id"), catId)
        .exec();
    tx.commit();
    m_session.changed(rk::Table::Categories);
    m_session.changed(rk::Table::Points);
    return true;
}

std::optional<int> RentalCategoryStore::assignToItemsWithout(int catId, rk::Prompter& prompter)
{
    if (!prompter.confirmYesNo(rk::kCaptionSmallV, kCategoryAssignQuestion, rk::Icon::Question))
        return std::nullopt;
    db::Transaction tx(m_session.db);
    db::Query q(m_session.db,
                QStringLiteral("UPDATE INVENTORY SET CATID = :id WHERE CATID IS NULL OR CATID < 0"));
    q.bind(QStringLiteral("id"), catId).exec();
    // The affected-row count is read before commit and returned as the number of items changed, so
    // 2 when two items had no category.
    const int changed = q.rowsAffected();
    tx.commit();
    // Only Items is reported changed; the categories themselves are unaltered.
    m_session.changed(rk::Table::Items);
    return changed;
}

} // namespace rk::catalogue
