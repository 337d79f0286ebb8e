#pragma once
// The label design kept in the five BARCODE rows, in table order: the
// barcode, then the information lines "Info 1" to "Info 4". Positions and
// heights are inches from the label's top; the barcode's height is in the
// design window's pixels (50 / 0.521 to the inch).

#include "db/connection.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace rk::labels {

enum class Align { Left = 0, Centre = 1, Right = 2 };
// What an information line shows.
enum class InfoShow { StoreName = 0, Location = 1, Id = 2, Title = 3 };

// Pixels of the design window per inch.
inline constexpr double kPixelsPerInch = 50 / 0.521;

struct BarcodeDesign {
    Align align = Align::Centre;
    int heightPixels = 39;    // HEIGHT
    double top = 0.42;        // YPOS
    double labelHeight = 1.1; // LABELHEIGHT
};

struct InfoDesign {
    Align align = Align::Centre;
    int fontSize = 8;   // FONTSIZE
    double top = 0;     // YPOS
    InfoShow show = InfoShow::StoreName;
    bool visible = true;
    bool bold = false;
};

struct LabelDesign {
    BarcodeDesign barcode;
    std::array<InfoDesign, 4> info;
};

// The printed layout of a label sheet: store name, location, the bars with
// the reference under them, the title; all Arial 8 centred.
LabelDesign standardDesign();

// Reads the five rows (a row missing from an older store keeps the
// standard design's values). Throws db::Error.
LabelDesign loadLabelDesign(const db::Database& db);

// Writes the five rows in one transaction, adding the rows an older store
// lacks. Throws db::Error.
void saveLabelDesign(const db::Database& db, const LabelDesign& design);

// The design window's fields as typed: for the barcode its height, top and
// label height; for each information line its font size and top. The
// choices (alignment, what is shown, visible, bold) come as indexes.
struct DesignTexts {
    int barAlign = 1;
    QString barHeight, barTop, labelHeight;
    struct Info {
        int align = 1;
        QString fontSize, top;
        int show = 0;
        bool visible = true;
        bool bold = false;
    };
    std::array<Info, 4> info;
};

// Which field of the window a text came from: page 0 is "Barcode", 1 to 4
// "Info 1" to "Info 4".
struct DesignField {
    int page = 0;
    QString name; // the field's caption, "Top", "Font Size", ...
};

// A field whose text is not a number, with the message the person reads.
struct DesignProblem {
    DesignField field;
    QString message;
};

// The design the texts describe, or the first field that is blank, not a
// number or out of range (nothing is to be written then).
std::optional<DesignProblem> readDesign(const DesignTexts& texts, LabelDesign& design);

// The texts of a design, as the window shows them.
DesignTexts designTexts(const LabelDesign& design);

// A number as the window shows it ("0.42", "8").
QString numberText(double value);

// The page names of the design window.
const QStringList& designPageNames(); // "Barcode", "Info 1" ... "Info 4"
// The "Info to Show" choices, in the order of InfoShow.
const QStringList& infoShowNames();   // "Store Name", "Location", "ID", "Title/Name"
// The "Alignment" choices, in the order of Align.
const QStringList& alignNames();      // "Left justify", "Center", "Right justify"

} // namespace rk::labels
