/*
 * Turns a text into Code 39 bars through libzint. It refuses empty or non-ASCII text, then has the
 * library encode the full-ASCII form with a check character and no quiet zones or printed text.
 * The library's vector rectangles are then rescaled into module units. On each failure path it
 * returns early with only `error` set, so `bars` stays empty.
 */
#include "labels/code39.h"

#include <zint.h>

#include <memory>

namespace rk::labels {

Code39 code39(const QString& text)
{
    Code39 out;
    if (text.isEmpty()) {
        out.error = QStringLiteral("no text to encode");
        return out;
    }
    // Any code point above 127 is refused here, so toLatin1 below only ever receives ASCII and
    // substitutes nothing.
    for (const QChar c : text)
        if (c.unicode() > 127) {
            out.error = QStringLiteral("the character \"%1\" has no Code 39 form").arg(c);
            return out;
        }
    // ZBarcode_Delete frees the symbol on every return from this point on.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        out.error = QStringLiteral("the barcode encoder could not start");
        return out;
    }
    symbol->symbology = BARCODE_EXCODE39;
    symbol->option_2 = 1; // modulo-43 check character
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    const QByteArray data = text.toLatin1();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                                     int(data.size()), 0);
    // A return code at or above ZINT_ERROR is a failure. Warnings below it still count as success,
    // provided a vector with a positive width came back.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0) {
        out.error = QString::fromLatin1(symbol->errtxt);
        if (out.error.isEmpty())
            out.error = QStringLiteral("the text could not be encoded");
        return out;
    }
    // The vector's units per module (two at scale 1), from its total width.
    const double unit = double(symbol->vector->width) / symbol->width;
    // Worked number: a vector 300 units wide for 150 modules gives unit 2, so a rectangle at x 20
    // and width 4 becomes a bar at module 10 that is two modules wide.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        out.bars.append({r->x / unit, r->width / unit});
    out.modules = symbol->width;
    return out;
}

} // namespace rk::labels
