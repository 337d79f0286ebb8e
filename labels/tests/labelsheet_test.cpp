// Label sheets printed to PDF and read back: the bars decoded by zbarimg
// from a 300 dpi raster, the texts' places from pdftotext; the design and
// the runs of references.

#include "labels/code39.h"
#include "labels/labeldesign.h"
#include "labels/labelsheet.h"
#include "db/query.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/teststore.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

using namespace rk::labels;
using rk::test::ScriptedPrompter;
using rk::test::TestStore;

namespace {

// Returns the tool's standard output. A tool that does not finish within 60 seconds fails the test
// through EXPECT, but whatever was read is still returned.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What a plain Code 39 reader sees, turned back into the text: the last
// character is the modulo-43 check of the others, and the full-ASCII pairs
// ($X, %X, /X, +X) stand for the characters outside the basic set.
QString fullAscii(const QString& raw)
{
    // The 43 characters of the basic set; a character's index is its value in the check sum.
    static const QString set = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    // Needs at least one data character plus the check character.
    if (raw.size() < 2)
        return QStringLiteral("<too short>");
    int sum = 0;
    // Sums every character but the last. For example, with "AB" the values are A = 10 and B = 11,
    // giving a sum of 21, so the check character must be set.at(21), which is 'L'.
    for (int i = 0; i + 1 < raw.size(); ++i)
        sum += int(set.indexOf(raw.at(i)));
    if (set.at(sum % 43) != raw.back())
        return QStringLiteral("<bad check character in %1>").arg(raw);
    // Only the body, without its check character, is expanded.
    const QString body = raw.left(raw.size() - 1);
    static const QString percent = QStringLiteral("\x1b\x1c\x1d\x1e\x1f;<=>?[\\]^_{|}~\x7f");
    QString out;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        // A shift character followed by another character forms a pair; a shift in the last place
        // is copied as it stands.
        if (QStringLiteral("$%/+").contains(c) && i + 1 < body.size()) {
            // k is the second character's offset from A, so "+B" gives 'a' + 1 = 'b' and "$A"
            // gives character 1.
            const int k = body.at(++i).unicode() - 'A';
            if (c == QLatin1Char('+'))
                out += QChar('a' + k);
            else if (c == QLatin1Char('$'))
                out += QChar(1 + k);
            else if (c == QLatin1Char('/'))
                out += k == 25 ? QChar(':') : QChar('!' + k);
            else
                out += k == 21 ? QChar('@') : k == 22 ? QChar('`') : k == 20 ? QChar(0) : percent.at(std::min(k, 19));
        } else {
            out += c;
        }
    }
    return out;
}

// The barcodes on every page of a PDF, decoded and expanded, sorted.
QStringList decodedBarcodes(const QString& pdf, const QString& dir)
{
    const QString prefix = QDir(dir).filePath(QStringLiteral("page"));
    // Renders every page at 300 dpi into the given directory under the "page" prefix; the first
    // test later reads page-1.png from this output.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, prefix});
    QStringList pages = QDir(dir).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    QStringList codes;
    for (const QString& page : pages) {
        const QString out = run(QStringLiteral("zbarimg"),
                                {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                 QStringLiteral("-Scode39.enable"), QDir(dir).filePath(page)});
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            codes.append(fullAscii(line.trimmed()));
    }
    // Sorted so that comparisons do not depend on page or label order.
    codes.sort();
    return codes;
}

struct Word {
    int page;
    double xMin, yMin, xMax, yMax; // inches
    QString text;
};

QList<Word> pdfWords(const QString& pdf)
{
    // With -bbox, each word is written out with its box in points.
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<Word> words;
    // Starts at -1 so that the first page tag makes it 0; pages are counted from zero.
    int page = -1;
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    auto it = re.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        // Points are divided by 72 to get inches, the unit of the layout constants.
        words.append({page, m.captured(1).toDouble() / 72, m.captured(2).toDouble() / 72,
                      m.captured(3).toDouble() / 72, m.captured(4).toDouble() / 72, m.captured(5)});
    }
    return words;
}

const Word* findWord(const QList<Word>& words, const QString& text)
{
    // Returns only the first match, so text that appears on several labels finds the earliest one
    // in the output.
    for (const Word& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

void addItem(TestStore& store, int id, const QString& ref, const QString& title, const QString& location)
{
    db::Query(store.db(), QStringLiteral("INSERT INTO INVENTORY (FILMID, REF, TITLE, LOCATION) VALUES (:id, :r, :t, :l)"))
        .bind(QStringLiteral("id"), id)
        .bind(QStringLiteral("r"), ref)
        .bind(QStringLiteral("t"), title)
        .bind(QStringLiteral("l"), location)
        .exec();
}

} // namespace

TEST(LabelSheet, EveryBarcodeDecodesToItsReferenceAndTheTextsSitWhereTheLayoutPutsThem)
{
    TestStore store;
    // Four items: a full row of three and one label on the second row.
    addItem(store, 1, QStringLiteral("V000120"), QStringLiteral("Brazil"), QStringLiteral("Shelf-2"));
    addItem(store, 2, QStringLiteral("dvd-Mx.7b"), QStringLiteral("Alien"), QStringLiteral("Shelf-9"));
    addItem(store, 3, QStringLiteral("G/55#a"), QStringLiteral("Casablanca"), QString());
    addItem(store, 4, QStringLiteral("ZZ-9"), QStringLiteral("Dune"), QStringLiteral("Back"));
    // The references are asked for in other letter cases and in no order; the labels come back in
    // title order with the stored spelling.
    const QList<LabelText> labels = itemLabels(store.db(), QStringLiteral("Videoland"),
                                               {QStringLiteral("zz-9"), QStringLiteral("V000120"),
                                                QStringLiteral("DVD-MX.7B"), QStringLiteral("g/55#A")});
    ASSERT_EQ(labels.size(), 4);
    EXPECT_EQ(labels.at(0).title, "Alien"); // title order, stored spelling
    EXPECT_EQ(labels.at(0).barValue, "dvd-Mx.7b");
    EXPECT_EQ(labels.at(3).location, "Back");

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    writeLabelsPdf(labels, loadLabelDesign(store.db()), pdf);
    // The expected texts include mixed case plus / and #, which need the full-ASCII pairs, so a
    // match shows that the pairs and the check character were both encoded right.
    EXPECT_EQ(decodedBarcodes(pdf, dir.path()),
              (QStringList{"G/55#a", "V000120", "ZZ-9", "dvd-Mx.7b"}));

    // On the 300 dpi page the bars of V000120 (ten characters of 13 modules
    // less one) are 1.29 inch wide, centred on the label, and run from
    // 0.42 inch below the label's top for 39 design pixels.
    const QImage page(dir.filePath(QStringLiteral("page-1.png")));
    ASSERT_FALSE(page.isNull());
    // A pixel counts as dark when its grey value is below 128.
    auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    const double dpi = 300;
    // The centre of the second label, in inches times dpi, gives its pixel column.
    const double centreX = (kRegionLeft + kLabelCentres[1]) * dpi;
    // A scan row 0.6 inch below the region top, expected to cross the bars.
    const int midY = int((kRegionTop + 0.6) * dpi);
    int first = -1, last = -1;
    // Scans across the label's width for the first and last dark columns.
    for (int x = int(centreX - kLabelWidth / 2 * dpi); x < int(centreX + kLabelWidth / 2 * dpi); ++x)
        if (dark(x, midY)) {
            if (first < 0)
                first = x;
            last = x;
        }
    ASSERT_GE(first, 0);
    // 129 modules of 0.01 inch make 1.29 inch, which is 387 pixels at 300 dpi, allowed to be 3
    // pixels off.
    EXPECT_NEAR(last + 1 - first, 129 * 0.01 * dpi, 3);
    EXPECT_NEAR((first + last + 1) / 2.0, centreX, 3);
    int top = midY, bottom = midY;
    // Walks up and down one column inside the first bar until the pixel turns light, which
    // measures the bar height.
    while (dark(first + 1, top - 1))
        --top;
    while (dark(first + 1, bottom + 1))
        ++bottom;
    EXPECT_NEAR(top, (kRegionTop + 0.42) * dpi, 2);
    // 39 design pixels are converted to inches through kPixelsPerInch, then to page pixels.
    EXPECT_NEAR(bottom + 1 - top, 39 / kPixelsPerInch * dpi, 2);

    const QList<Word> words = pdfWords(pdf);
    // The second label of the first row (Brazil): store name, location,
    // readable reference and title, each centred on the label's centre line.
    const double centre = kRegionLeft + kLabelCentres[1];
    const struct { QString text; double top; } lines[] = {
        {"Shelf-2", kRegionTop + 0.29}, {"V000120", kRegionTop + 0.83}, {"Brazil", kRegionTop + 0.93}};
    for (const auto& l : lines) {
        const Word* w = findWord(words, l.text);
        ASSERT_TRUE(w) << l.text.toStdString();
        // A tolerance of 0.02 inch is 6 pixels at 300 dpi.
        EXPECT_NEAR(w->yMin, l.top, 0.02) << l.text.toStdString();
        EXPECT_NEAR((w->xMin + w->xMax) / 2, centre, 0.02) << l.text.toStdString();
    }
    // The fourth label opens the second row, under the first.
    const Word* dune = findWord(words, QStringLiteral("Dune"));
    ASSERT_TRUE(dune);
    // The second row is one kRowHeight lower, with the title at the same offset as on the first
    // row.
    EXPECT_NEAR(dune->yMin, kRegionTop + kRowHeight + 0.93, 0.02);
    EXPECT_NEAR((dune->xMin + dune->xMax) / 2, kRegionLeft + kLabelCentres[0], 0.02);
    int storeNames = 0;
    for (const Word& w : words)
        if (w.text == "Videoland") {
            ++storeNames;
            // fmod folds every row back onto the first, so each store name must sit 0.16 inch
            // below the top of its row.
            EXPECT_NEAR(std::fmod(w.yMin - kRegionTop, kRowHeight), 0.16, 0.02);
        }
    // Four labels give four store names.
    EXPECT_EQ(storeNames, 4);
}

TEST(LabelSheet, NarrowElementsAreOneModuleAndWideOnesTwo)
{
    const Code39 c = code39(QStringLiteral("Ab"));
    ASSERT_TRUE(c.ok()) << c.error.toStdString();
    // A, +, B, check, with start and stop: six characters of 13 modules,
    // less the gap after the last.
    EXPECT_EQ(c.modules, 6 * 13 - 1);
    // Every bar is one or two modules wide.
    for (const Bar& b : c.bars)
        EXPECT_TRUE(b.width == 1 || b.width == 2) << b.width;
    // An empty text and a non-ASCII character both fail to encode.
    EXPECT_FALSE(code39(QString()).ok());
    EXPECT_FALSE(code39(QStringLiteral("café")).ok());
}

TEST(LabelSheet, PagesHoldTwentySevenLabelsAndFollowTheStoredDesign)
{
    TestStore store;
    LabelDesign d = loadLabelDesign(store.db());
    d.barcode.align = Align::Left;
    d.info[0] = {Align::Left, 12, 0.5, InfoShow::Title, true, true}; // the title, left, lower down
    d.info[3].visible = false;                                       // the usual title line hidden
    d.info[2].show = InfoShow::Location;
    saveLabelDesign(store.db(), d);

    QList<LabelText> labels;
    // 28 labels, one more than a page holds, so the last label starts a second page.
    for (int i = 1; i <= 28; ++i)
        labels.append({QStringLiteral("Store"), QStringLiteral("L%1").arg(i), QStringLiteral("R%1").arg(i),
                       QStringLiteral("R%1").arg(i), QStringLiteral("Title%1").arg(i)});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    writeLabelsPdf(labels, loadLabelDesign(store.db()), pdf);

    const QList<Word> words = pdfWords(pdf);
    const Word* last = findWord(words, QStringLiteral("Title28"));
    ASSERT_TRUE(last);
    // Page index 1 is the second page, because pdfWords counts from zero.
    EXPECT_EQ(last->page, 1);
    // Label 28 is the first label on its page, so it sits in the top-left place, with the design's
    // 0.5 inch top.
    EXPECT_NEAR(last->yMin, kRegionTop + 0.5, 0.02);
    // Left alignment puts the text's left edge at the label's left edge.
    EXPECT_NEAR(last->xMin, kRegionLeft + kLabelCentres[0] - kLabelWidth / 2, 0.02);
    // The word box is about 1.15 times the point size, converted to inches: 12 × 1.15 / 72 ≈ 0.19.
    EXPECT_NEAR(last->yMax - last->yMin, 12 * 1.15 / 72, 0.03); // 12 points
    EXPECT_TRUE(findWord(words, QStringLiteral("Title27")));
    EXPECT_EQ(findWord(words, QStringLiteral("Title27"))->page, 0);
    EXPECT_FALSE(findWord(words, QStringLiteral("Store")));        // no line shows the store name
    EXPECT_FALSE(findWord(words, QStringLiteral("R5")));           // nor the reference
    // 28 labels need two pages.
    EXPECT_EQ(labelPageCount(28), 2);

    QStringList expected;
    for (int i = 1; i <= 28; ++i)
        expected.append(QStringLiteral("R%1").arg(i));
    expected.sort();
    EXPECT_EQ(decodedBarcodes(pdf, dir.path()), expected);
}

TEST(LabelSheet, NoLabelsWhenNoItemIsLeftAndAWarningForBarsThatCannotPrintWell)
{
    TestStore store;
    addItem(store, 1, QStringLiteral("A1"), QStringLiteral("Alien"), QString());
    const QStringList refs = {QStringLiteral("A1")};
    // The item is deleted after its reference was taken, so itemLabels finds nothing.
    store.exec(QStringLiteral("DELETE FROM INVENTORY"));
    ScriptedPrompter prompter;
    EXPECT_TRUE(checkedLabels(itemLabels(store.db(), QStringLiteral("S"), refs), prompter).isEmpty());
    EXPECT_EQ(prompter.last().brief(), "Quorvane|No item found in database");

    // Labels that print, but not as they should, are named first.
    prompter.clear();
    const QList<LabelText> odd = {{"S", "", "Caf\u00e9", "", ""}, {"S", "", "lower-case-is-twice-as-wide", "", ""},
                                  {"S", "", "A1", "", ""}};
    // Labels with warnings are still returned, all three of them; one message is given for each
    // kind of trouble, naming its references.
    EXPECT_EQ(checkedLabels(odd, prompter).size(), 3);
    EXPECT_EQ(prompter.texts(),
              (QStringList{"These references cannot be written as barcodes; their labels have no bars: Caf\u00e9",
                           "These barcodes are wider than a label and run into the next one: lower-case-is-twice-as-wide"}));
}

TEST(LabelSheet, ARunOfReferencesKeepsItsBeginningAndItsNumberWidth)
{
    ScriptedPrompter prompter;
    // Spaces at either end and the lower-case v on the end are accepted, and the run keeps the
    // start's spelling and six-digit width.
    const std::optional<QStringList> run = consecutiveReferences(QStringLiteral(" V000120"), QStringLiteral("v000150 "), prompter);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->size(), 31);
    EXPECT_EQ(run->first(), "V000120");
    EXPECT_EQ(run->at(1), "V000121");
    EXPECT_EQ(run->last(), "V000150");
    // The number may gain a digit: T9 to T11 gives T10 with no padding.
    EXPECT_EQ(*consecutiveReferences(QStringLiteral("T9"), QStringLiteral("T11"), prompter),
              (QStringList{"T9", "T10", "T11"}));
    // Valid runs prompt nothing.
    EXPECT_TRUE(prompter.prompts().isEmpty());

    const struct { const char* start; const char* end; const char* message; } refused[] = {
        {"", "V2", "Please enter the first and the last reference."},
        {"V1", "VX", "Both references must end in a number."},
        {"V1", "W9", "Both references must begin alike: \"V\" and \"W\"."},
        {"V9", "V1", "The last reference comes before the first."},
        {"V1", "V5000", "At most 2700 labels can be printed at once."},
    };
    for (const auto& r : refused) {
        prompter.clear();
        // Each refused pair returns no list and leaves its message as the last text shown.
        EXPECT_FALSE(consecutiveReferences(QString::fromLatin1(r.start), QString::fromLatin1(r.end), prompter));
        EXPECT_EQ(prompter.lastText(), QString::fromLatin1(r.message)) << r.start << " " << r.end;
    }

    TestStore store;
    addItem(store, 1, QStringLiteral("t10"), QStringLiteral("Alien"), QStringLiteral("Shelf 1"));
    // Without the only-in-database flag, each of the 31 references gets a label, whether it is
    // stored or not.
    const QList<LabelText> all = consecutiveLabels(store.db(), QStringLiteral("S"), *run, false);
    EXPECT_EQ(all.size(), 31);
    const QList<LabelText> known =
        consecutiveLabels(store.db(), QStringLiteral("S"), {QStringLiteral("T9"), QStringLiteral("T10")}, true);
    ASSERT_EQ(known.size(), 1);
    EXPECT_EQ(known.first().barValue, "t10");
    EXPECT_EQ(known.first().title, "Alien");
}

// A scanner set to send the check character sends the text and the check
// character the labels carry; each label's reference is found from it.
TEST(LabelSheet, AReferenceScannedWithItsCheckCharacterIsFound)
{
    TestStore store;
    addItem(store, 1, QStringLiteral("100020"), QStringLiteral("Brazil"), QString());
    addItem(store, 2, QStringLiteral("dvd-Mx.7b"), QStringLiteral("Alien"), QString());
    addItem(store, 3, QStringLiteral("G/55#a"), QStringLiteral("Casablanca"), QString());
    const QList<LabelText> labels = itemLabels(store.db(), QStringLiteral("Videoland"),
                                               {QStringLiteral("100020"), QStringLiteral("dvd-Mx.7b"),
                                                QStringLiteral("G/55#a")});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    writeLabelsPdf(labels, loadLabelDesign(store.db()), pdf);
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                     dir.filePath(QStringLiteral("page"))});
    const QString out = run(QStringLiteral("zbarimg"),
                            {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                             QStringLiteral("-Scode39.enable"), dir.filePath(QStringLiteral("page-1.png"))});
    QStringList found;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString raw = line.trimmed();
        // Appends the raw check character to the expanded text, which is what such a scanner
        // sends.
        const QString sent = fullAscii(raw) + raw.back(); // the text, then the check character
        // The lookup has to find the item from its reference followed by the check character.
        const std::optional<LabelItem> item = findLabelItem(store.db(), sent);
        ASSERT_TRUE(item) << sent.toStdString();
        found << item->ref;
    }
    found.sort();
    EXPECT_EQ(found, (QStringList{"100020", "G/55#a", "dvd-Mx.7b"}));
    // The issue's own example: copy 100020 sent as "1000203".
    EXPECT_EQ(findLabelItem(store.db(), QStringLiteral("1000203"))->ref, QStringLiteral("100020"));
    // The digits of 100020 sum to 3, so its check character is '3'; "1000204" matches neither a
    // stored reference nor one followed by its check.
    EXPECT_FALSE(findLabelItem(store.db(), QStringLiteral("1000204")));
}
