/*
 * ScriptedItemUi satisfies ItemUi without any windows: prompts go to a ScriptedPrompter, item
 * picks and searches are taken from queues of keys, and the edit dialog is a replaceable function.
 * ItemStore is a gtest fixture around a TestStore whose helpers write categories, items and open
 * rental lines straight into the database. They also count inventory rows, so tests can check what
 * the code under test saved.
 */
#pragma once
// A store with a few rental categories and items, and an ItemUi that
// answers from a script.

#include "catalogue/items/itemactions.h"
#include "db/query.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace itemtest {

using rk::catalogue::ItemEditor;
using rk::catalogue::ItemRecord;

// Messages and questions go to the scripted prompter; picks and searches
// come from queues (an empty queue is a cancel); the dialog is a function.
class ScriptedItemUi : public rk::catalogue::ItemUi {
public:
    rk::test::ScriptedPrompter prompter;
    std::deque<int> picks;
    std::deque<int> searches;
    // The default dialog returns false, so every editItem call counts as cancelled unless a test
    // assigns its own function.
    std::function<bool(ItemEditor&)> dialog = [](ItemEditor&) { return false; };
    int dialogsShown = 0;
    // Holds the scope of each pickItem call, in call order, so a test can check which scope the
    // code asked for.
    QList<rk::catalogue::ItemScope> pickedScopes;

    void message(const QString& c, const QString& t, rk::Icon i) override { prompter.message(c, t, i); }
    rk::Answer ask(const QString& c, const QString& t, rk::Icon i, rk::Answers b) override
    {
        return prompter.ask(c, t, i, b);
    }
    int pickItem(rk::catalogue::ItemScope scope) override
    {
        pickedScopes << scope;
        return take(picks);
    }
    int searchItem(const rk::catalogue::ItemSearchOptions&) override { return take(searches); }
    bool editItem(ItemEditor& editor) override
    {
        ++dialogsShown;
        return dialog(editor);
    }

private:
    // Each call uses up the front entry. An empty queue yields -1, which callers treat as a
    // cancel.
    static int take(std::deque<int>& q)
    {
        if (q.empty())
            return -1;
        const int v = q.front();
        q.pop_front();
        return v;
    }
};

class ItemStore : public ::testing::Test {
protected:
    rk::test::TestStore store;

    rk::Session& session() { return store.session(); }
    db::Database db() { return store.db(); }

    // A category with DAYn = n (DAY1 1.00 ... DAY7 7.00) and PRICE 9.50.
    int addCategory(const QString& name, int defaultDays = 1, int scheme = 2)
    {
        // The key comes from the generator before the insert, so the returned id is the row's
        // CATID.
        const int catId = int(db::nextKey(db(), QStringLiteral("GEN_MEDIACATEGORY_ID")));
        // DAY3 is stored as 3.25 and DURATION as 2. A dialog whose category has defaultDays 3
        // therefore shows a default price of 3.25.
        db::Query(db(), QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME, PRICE, DURATION, DAY1, DAY2, DAY3, DAY4, "
                                       "DAY5, DAY6, DAY7, DEFAULTT, SCHEME) VALUES (:id, :name, 9.5, 2, 1, 2, 3.25, "
                                       "4, 5, 6, 7, :def, :scheme)"))
            .bind(QStringLiteral("id"), catId)
            .bind(QStringLiteral("name"), name)
            .bind(QStringLiteral("def"), defaultDays)
            .bind(QStringLiteral("scheme"), scheme)
            .exec();
        return catId;
    }

    int addItem(const QString& ref, const QString& title, std::optional<int> catId = std::nullopt,
                int state = 0, const QString& actors = {})
    {
        ItemRecord r;
        r.ref = ref;
        r.title = title;
        r.catId = catId;
        r.state = state;
        r.actors = actors;
        // The same record is passed twice, and the new key is read back from r.filmId once it is
        // saved.
        rk::catalogue::saveItem(db(), r, r);
        return r.filmId;
    }

    // Puts the item on an open rental line.
    void rentOut(int filmId)
    {
        // TRANSID is fixed at 1, and RETURNED 0 leaves the line open.
        db::Query(db(), QStringLiteral("INSERT INTO FILMLOG (TRANSID, FILMID, RETURNED) VALUES (1, :f, 0)"))
            .bind(QStringLiteral("f"), filmId)
            .exec();
    }

    // The where text is appended to the SQL as written. The default "1=1" counts every INVENTORY
    // row.
    int count(const QString& where = QStringLiteral("1=1"))
    {
        return store.scalar(QStringLiteral("SELECT COUNT(*) FROM INVENTORY WHERE ") + where).toInt();
    }
};

} // namespace itemtest
