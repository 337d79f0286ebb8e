#pragma once
// Code 39 bars of a text: the full-ASCII (extended) variant with its
// modulo-43 check character, encoded by libzint and kept as vectors (each
// bar's left edge and width in modules, the narrow element being one
// module, the wide two).

#include <QList>
#include <QString>

namespace rk::labels {

struct Bar {
    double x = 0;     // left edge, modules from the symbol's start
    double width = 0; // modules
};

struct Code39 {
    QList<Bar> bars;
    int modules = 0; // the symbol's width without quiet zones
    QString error;   // why the text has no symbol (then `bars` is empty)

    bool ok() const { return error.isEmpty() && !bars.isEmpty(); }
};

// An empty text, a character outside ASCII or a text too long for the
// symbol gives no bars and the encoder's reason.
Code39 code39(const QString& text);

} // namespace rk::labels
