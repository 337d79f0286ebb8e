#pragma once
// What the readers of outside input must hold to, for any bytes at all:
// the amount reader, the date reader and the CSV reader. Each check runs
// the reader on the input and returns an empty text when the result passed
// its oracle, otherwise what went wrong. Used by the deterministic
// mutation run in CTest and by the libFuzzer target (built with clang).

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace rk::fuzz {

// A text accepted as an amount has the strict form (sign, digits with one
// decimal point, exponent; blanks around it), reads to the value its digits
// make, reads back the same from its own exact text, and keeps to the
// decimals asked for. Tried in the C and the German locale.
QString checkAmount(const QByteArray& input);

// A text accepted as a date is only the date (digits and separators), lies
// within the boxes' range and reads back the same from its ISO text.
QString checkDate(const QByteArray& input);

// Any bytes decode (or are refused as binary or mixed) and split into
// records whose fields, written back with quoting, read back the same.
QString checkCsv(const QByteArray& input);

struct Target {
    const char* name;
    std::function<QString(const QByteArray&)> check;
    QList<QByteArray> seeds;
};
QList<Target> targets();

// Changes `input` a little: a byte inserted, dropped, replaced or
// duplicated, a piece repeated, two pieces swapped; `next` gives the
// random numbers.
QByteArray mutate(const QByteArray& input, const std::function<quint32()>& next);

} // namespace rk::fuzz
