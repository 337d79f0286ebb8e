// Typed dates: two- and four-digit years in the workstation's form, ISO,
// and the century window of a two-digit year.

#include "common/dates.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedDate, YearsOfTwoAndFourDigitsAndIso)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates); // M/d/yy
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom); // dd/MM/yyyy
    const QDate today(2026, 12, 12);
    struct Case {
        const char* text;
        const QLocale& locale;
        QDate expected; // invalid: refused
    };
    const Case cases[] = {
        {"1/2/2025", us, QDate(2025, 1, 2)},
        {"1/2/25", us, QDate(2025, 1, 2)},   // not 1925
        {"12/31/46", us, QDate(2046, 12, 31)}, // up to 20 years ahead
        {"1/1/47", us, QDate(1947, 1, 1)},   // beyond: the century before
        {"3/4/60", us, QDate(1960, 3, 4)},
        {"2/29/1980", us, QDate(1980, 2, 29)},
        {"2/29/1981", us, QDate()},
        {"2025-01-02", us, QDate(2025, 1, 2)},
        {"02/01/2025", uk, QDate(2025, 1, 2)},
        {"02/01/25", uk, QDate(2025, 1, 2)},
        {"2025-13-01", us, QDate()},
        {"tomorrow", us, QDate()},
        {"", us, QDate()},
        // The whole text is the date, within the range a box takes.
        {" 2025-01-01 ", us, QDate(2025, 1, 1)},
        {"2025-01-01x", us, QDate()},
        {"2025-01-01T99:99", us, QDate()},
        {"2025-01-01T10:00", us, QDate()},
        {"1/2/2025x", us, QDate()},
        {"0001-01-01", us, QDate()},
        {"12/31/1799", us, QDate()},
        {"1800-01-01", us, QDate(1800, 1, 1)},
        {"2199-12-31", us, QDate(2199, 12, 31)},
        {"2200-01-01", us, QDate()},
        {"+2025-01-01", us, QDate()},
    };
    for (const Case& c : cases) {
        const std::optional<QDate> got = rk::readTypedDate(QString::fromLatin1(c.text), today, c.locale);
        if (c.expected.isValid()) {
            ASSERT_TRUE(got) << c.text;
            EXPECT_EQ(*got, c.expected) << c.text;
        } else {
            EXPECT_FALSE(got) << c.text;
        }
    }
    EXPECT_EQ(rk::typedDateForms(us), QStringLiteral("M/d/yyyy or yyyy-MM-dd"));
    EXPECT_EQ(rk::typedDateRange(us), QStringLiteral("from 1/1/1800 to 12/31/2199"));
}

} // namespace
