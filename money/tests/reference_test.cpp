// Replays reference_cases.tsv, written by make_reference.py from Python's
// decimal arithmetic: several thousand conversions, sums, products,
// divisions, taxes and displays, many of them exact halves.

#include "money/currency.h"
#include "money/format.h"
#include "money/tax.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

using money::Currency;

namespace {

// MONEY_REFERENCE is a path fixed at build time; if the file cannot be opened, the test stops at
// once with the hint to regenerate it.
TEST(ReferenceCases, AgreeWithDecimalArithmetic)
{
    QFile file(QStringLiteral(MONEY_REFERENCE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text))
        << "missing " << MONEY_REFERENCE << ": run make_reference.py";
    // Every display is made in US English, so the expected text and its separators do not depend
    // on the machine's locale.
    const QLocale us(QLocale::English, QLocale::UnitedStates);

    QTextStream in(&file);
    int rows = 0;
    int failures = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Blank lines and lines starting with # carry no case.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'\t');
        // Each case holds six tab-separated columns: op, a, b, pattern, expected units and
        // expected text. A row of any other width ends the whole test.
        ASSERT_EQ(f.size(), 6) << line.toStdString();
        ++rows;
        const QString& op = f[0];
        const QString& a = f[1];
        const QString& b = f[2];
        const QString& pattern = f[3];
        const QString& expectedUnits = f[4];
        const QString& expectedText = f[5];

        QString gotUnits;
        QString gotText;
        // A float display has no Currency result, so the units column of its row holds "-".
        if (op == u"formatFloat") {
            gotUnits = QStringLiteral("-");
            gotText = money::formatFloat(a.toDouble(), pattern, us);
        } else {
            try {
                Currency r;
                // Operands of add, sub, mulInt and div are raw units, while mul and tax read b as
                // a double. fromDouble reads a as an amount and fromText passes it on as text.
                if (op == u"fromDouble")
                    r = Currency::fromDouble(a.toDouble());
                else if (op == u"fromText")
                    r = Currency::fromDecimalText(a);
                else if (op == u"add")
                    r = Currency::fromUnits(a.toLongLong()) + Currency::fromUnits(b.toLongLong());
                else if (op == u"sub")
                    r = Currency::fromUnits(a.toLongLong()) - Currency::fromUnits(b.toLongLong());
                else if (op == u"mul")
                    r = Currency::fromUnits(a.toLongLong()) * b.toDouble();
                else if (op == u"mulInt")
                    r = Currency::fromUnits(a.toLongLong()) * b.toLongLong();
                else if (op == u"div")
                    r = Currency::fromUnits(a.toLongLong()) / b.toLongLong();
                else if (op == u"tax")
                    r = money::tax(Currency::fromUnits(a.toLongLong()), b.toDouble());
                else
                    FAIL() << "unknown operation " << op.toStdString();
                gotUnits = QString::number(r.units());
                gotText = money::formatMoney(r, pattern, us);
            } catch (const money::OverflowError&) {
                // An OverflowError from an operation or from the display is recorded as units
                // "overflow" and text "-", so the file can expect it like any other result.
                gotUnits = QStringLiteral("overflow");
                gotText = QStringLiteral("-");
            }
        }
        if (gotUnits != expectedUnits || gotText != expectedText) {
            // Every mismatch is counted, but only the first 20 are printed, to keep the log
            // readable.
            if (++failures <= 20)
                ADD_FAILURE() << line.toStdString() << "\n  got " << gotUnits.toStdString() << '\t'
                              << gotText.toStdString();
        }
    }
    EXPECT_EQ(failures, 0);
    // Guards against a short file, which would otherwise pass with few or no rows checked.
    EXPECT_GE(rows, 4000) << "the reference file looks truncated";
}

} // namespace
