/*
 * Gives the rental desk's tests a seeded database and a payment prompter they script in advance.
 * RentalStore's constructor fixes the TestStore clock and inserts the rows every test starts from.
 * addItem adds more copies later, and count, text and money read one value back for the
 * assertions. ScriptedPaymentPrompter answers its three dialogs by popping queues the test fills
 * before the code under test runs, and records what each dialog was shown. Every other prompt goes
 * to `boxes` through its Forwarding base.
 */
#pragma once
// A small store for the rental desk's tests: the clock on Monday
// 2026-01-05 at noon, return time 18:00 every day, no closing days, one
// rental category (DAY1 3.00 ... DAY7 9.00, default 1 day), member 7
// ("M7", Ann Lee) and a few copies; and a PaymentPrompter that answers the
// "Days" window, the payment dialog and the change calculator from queues.

#include "db/query.h"
#include "desk/payment/paymentprompter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <gtest/gtest.h>

#include <deque>

namespace rk::test {

class ScriptedPaymentPrompter : public Forwarding<payment::PaymentPrompter> {
public:
    ScriptedPaymentPrompter() : Forwarding<payment::PaymentPrompter>(boxes) {}

    // Each call is counted, and an empty queue answers with the offer's preselected entry. So a
    // test that pushes 3 gets 3 at the first window and the preselected days at every later one.
    pricing::PeriodAnswer choosePeriod(const pricing::PeriodOffer& offer) override
    {
        ++periodWindows;
        if (periods.empty())
            return {offer.preselected, false};
        const int entry = periods.front();
        periods.pop_front();
        return {entry, false};
    }
    // The offer is recorded first, so a test can check it even when the dialog was not expected;
    // an empty queue fails the test and cancels.
    std::optional<payment::PaymentTexts> payment(const payment::PaymentOffer& offer) override
    {
        offers.push_back(offer);
        if (payments.empty()) {
            ADD_FAILURE() << "Unexpected payment dialog";
            return std::nullopt;
        }
        auto p = payments.front();
        payments.pop_front();
        // The total is only known once the offer arrives, so the kPayTotal marker is swapped here
        // for the offer's total with 0.00 added to the account; a queued nullopt passes through as
        // a cancel.
        if (p && p->payingNow == kPayTotal) // as the dialog opens: paying the total
            p = payment::PaymentTexts{offer.total.toDecimalText(), QStringLiteral("0.00")};
        return p;
    }
    // Records the amount due, then pops one answer; a queued nullopt cancels the calculator, and
    // an empty queue fails the test.
    std::optional<payment::ChangeTexts> change(money::Currency due) override
    {
        changeDue.push_back(due);
        if (changes.empty()) {
            ADD_FAILURE() << "Unexpected change calculator";
            return std::nullopt;
        }
        const bool cancelled = !changes.front().has_value();
        const payment::ChangeTexts c = cancelled ? payment::ChangeTexts{} : *changes.front();
        changes.pop_front();
        if (cancelled)
            return std::nullopt;
        return c;
    }

    // The payment dialog left at its default: paying the total.
    static inline const QString kPayTotal = QStringLiteral("=total");
    void payDefault() { payments.push_back(payment::PaymentTexts{kPayTotal, {}}); }
    // Paying `paying` of a basket whose total is `total` (both as typed).
    void pay(const char* paying, const char* addToAccount)
    {
        payments.push_back(payment::PaymentTexts{QString::fromLatin1(paying), QString::fromLatin1(addToAccount)});
    }
    void tender(const char* tendered, const char* change)
    {
        changes.push_back(payment::ChangeTexts{QString::fromLatin1(tendered), QString::fromLatin1(change)});
    }

    ScriptedPrompter boxes;
    // Counts every choosePeriod call, including those answered with the preselected entry.
    int periodWindows = 0;
    std::deque<int> periods; // "Days" entries; the preselected one when empty
    // Answers in call order; a nullopt, pushed directly by the test, stands for a cancelled
    // dialog.
    std::deque<std::optional<payment::PaymentTexts>> payments;
    std::deque<std::optional<payment::ChangeTexts>> changes;
    std::vector<payment::PaymentOffer> offers;
    std::vector<money::Currency> changeDue;
};

// Parses decimal text into Currency, so an expectation can be written as cur("2").
inline money::Currency cur(const char* text) { return money::Currency::fromDecimalText(QString::fromLatin1(text)); }

class RentalStore {
public:
    RentalStore()
    {
        // A fixed clock makes due dates and the opening notices the same on every run.
        store.clock().set(QDate(2026, 1, 5), QTime(12, 0));
        // No WHERE clause: every CLOSDAYS row gets the same return times and tax names.
        store.exec(QStringLiteral("UPDATE CLOSDAYS SET RETSUN = '18:00:00', RETMON = '18:00:00', RETTUE = '18:00:00', "
                                  "RETWED = '18:00:00', RETTHUR = '18:00:00', RETFRI = '18:00:00', "
                                  "RETSAT = '18:00:00', TAX1 = 'GST', TAX2 = 'PST'"));
        store.exec(QStringLiteral("INSERT INTO MEDIACATEGORY (CATID, NAME, DAY1, DAY2, DAY3, DAY4, DAY5, DAY6, DAY7, "
                                  "WEEKEND, DEFAULTT, LATEFEE) VALUES (3, 'New', 3, 4, 5, 6, 7, 8, 9, 5, 1, 1)"));
        store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, ACCBAL, PRERENTALS) "
                                  "VALUES (7, 'M7', 'Ann', 'Lee', 0, 0)"));
        store.exec(QStringLiteral("INSERT INTO SUBSCRIBERS (SUBSID, ID, FIRSTNAME, LASTNAME, ACCBAL, PRERENTALS) "
                                  "VALUES (8, 'M8', 'Bob', 'Ray', 0, 0)"));
        addItem(1, "V1", "Alien", 3);
        addItem(2, "V2", "Brazil", 3);
        addItem(3, "V3", "Casablanca", 3);
        store.exec(QStringLiteral("INSERT INTO PRODUCTS (PRODID, ID, NAME, PRICE, STOCKLEVEL, REORDERLEVEL) "
                                  "VALUES (1, 'P1', 'Popcorn', 1.50, 10, 2)"));
    }

    // The defaults give an available copy in state 0 with sell price 0.
    void addItem(int filmId, const char* ref, const char* title, int catId, int state = 0,
                 const char* avail = "Available", const char* sellPrice = "0")
    {
        db::Query(store.db(), QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE, CATID, STATE, AVAIL, SELLPRICE) "
                                             "VALUES (:f, :r, :t, :c, :s, :a, :p)"))
            .bind(QStringLiteral("f"), filmId)
            .bind(QStringLiteral("r"), QString::fromUtf8(ref))
            .bind(QStringLiteral("t"), QString::fromUtf8(title))
            .bind(QStringLiteral("c"), catId)
            .bind(QStringLiteral("s"), state)
            .bind(QStringLiteral("a"), QString::fromUtf8(avail))
            .bind(QStringLiteral("p"), cur(sellPrice))
            .exec();
    }

    int count(const QString& sql) const { return store.scalar(sql).toInt(); }
    QString text(const QString& sql) const { return store.scalar(sql).toString(); }
    money::Currency money(const QString& sql) const { return db::moneyFromVariant(store.scalar(sql)); }

    TestStore store;
};

} // namespace rk::test
