#pragma once
// A sheet of barcode labels: five texts per label (store name, location,
// bar value, readable value, title), printed three across on letter paper,
// nine rows of 1.1 inch to a page, each label laid out by the stored
// design with its bar value as a Code 39 symbol drawn in vectors.

#include "common/prompter.h"
#include "db/connection.h"
#include "labels/labeldesign.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPainter;
class QPrinter;

namespace rk::labels {

struct LabelText {
    QString storeName, location, barValue, readable, title;
};

// One item as the item list shows it.
struct LabelItem {
    QString ref, title, location;
};

// The item whose reference is `ref` in any letter case. Throws db::Error.
std::optional<LabelItem> findLabelItem(const db::Database& db, const QString& ref);

// The labels of the items with these references, in title order (items no
// longer in the store are left out). Throws db::Error.
QList<LabelText> itemLabels(const db::Database& db, const QString& storeName, const QStringList& refs);

inline const QString kNoItemFound = QStringLiteral("No item found in database");

// The labels to print: none found tells "No item found in database"
// (caption "Quorvane", information) and gives an empty list; bar values
// without a Code 39 form are named in a warning (their labels print
// without bars), and so are bar values whose symbol is wider than a label.
QList<LabelText> checkedLabels(QList<LabelText> labels, Prompter& prompter);

// The references from `start` to `end`: a common beginning followed by a
// number ("V000120" to "V000150"), the number as wide as in `start`.
// nullopt after telling the person what is wrong.
inline constexpr int kMostConsecutiveLabels = 2700; // a hundred sheets
std::optional<QStringList> consecutiveReferences(const QString& start, const QString& end, Prompter& prompter);

// Labels for a run of references: a reference of an item in the store takes
// its location and title (and its stored spelling); with `onlyInStore` the
// others are left out, otherwise they get a label with the store name and
// the reference alone. Throws db::Error.
QList<LabelText> consecutiveLabels(const db::Database& db, const QString& storeName, const QStringList& refs,
                                   bool onlyInStore);

// The sheet's geometry, in inches from the page's top left corner.
inline constexpr double kRegionLeft = 0.27;
inline constexpr double kRegionTop = 0.08;
inline constexpr double kRowHeight = 1.1;
inline constexpr int kRowsPerPage = 9;
inline constexpr double kLabelCentres[3] = {1.475, 4.105, 6.455}; // from the region's left edge
inline constexpr double kLabelWidth = 2.226;
inline constexpr double kModuleWidth = 0.01; // the narrow bar

// Where a label's pieces land (inches, from the page's top left corner).
struct LabelPlace {
    int page = 0;
    double left = 0, top = 0; // the label's box, kLabelWidth wide
};
LabelPlace labelPlace(int index);
int labelPageCount(int labels);

// The text an information line shows on a label.
QString infoText(const LabelText& label, InfoShow show);

// Draws one label with its box's top left corner at `origin` (device
// pixels), `dpi` pixels to the inch.
void paintLabel(QPainter& painter, const LabelText& label, const LabelDesign& design, QPointF origin, double dpi);

using LabelProgress = std::function<void(int page)>;

// Draws the sheet on `printer` (set to letter, portrait, full page) and
// returns the number of pages. Throws std::runtime_error when the printer
// cannot start or fails.
int paintLabels(const QList<LabelText>& labels, const LabelDesign& design, QPrinter& printer,
                const LabelProgress& progress = {});

// The sheet as a PDF file. Throws std::runtime_error when it cannot be
// written.
void writeLabelsPdf(const QList<LabelText>& labels, const LabelDesign& design, const QString& file,
                    const LabelProgress& progress = {});

// The bar values that have no Code 39 form (printed without bars).
QStringList unencodableValues(const QList<LabelText>& labels);

} // namespace rk::labels
