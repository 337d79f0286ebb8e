/*
 * Checks each sample text three ways: the last four digits kept, the masked form shown, and
 * whether the text counts as a full card number. Spaced and dashed numbers, a bare four digits,
 * the masked form read back, a short number, empty text and text without digits are all covered.
 */
#include "common/cardnumber.h"

#include <gtest/gtest.h>

TEST(CardNumber, KeepsTheLastFourDigitsAndMasksThem)
{
    struct Case {
        const char* text;
        const char* lastFour;
        const char* masked;
        bool full;
    } cases[] = {
        {"4111 1111 1111 1234", "1234", "**** 1234", true},
        {"5500-0000-0000-0004", "0004", "**** 0004", true},
        {"1234", "1234", "**** 1234", false},
        {"**** 1234", "1234", "**** 1234", false}, // what the window shows, read back
        {"12", "12", "**** 12", false},
        {"", "", "", false},
        {"none", "", "", false},
    };
    // SCOPED_TRACE labels any failure with the input text, so a failing row can be told apart from
    // the others in the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(rk::cardLastFour(text), QString::fromUtf8(c.lastFour));
        EXPECT_EQ(rk::maskedCardNumber(text), QString::fromUtf8(c.masked));
        EXPECT_EQ(rk::holdsFullCardNumber(text), c.full);
    }
}
