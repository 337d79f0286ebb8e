/*
 * Converts the label design between the five BARCODE rows, the LabelDesign structure and the
 * design window's typed texts. Loading starts from the standard design and overwrites it row by
 * row. Saving updates the existing rows by record key and inserts any missing ones, all in one
 * transaction. readDesign parses and range-checks the texts into a copy, so the caller's design
 * changes only when every field passes; designTexts turns a design back into texts.
 */
#include "labels/labeldesign.h"

#include "db/query.h"

#include <QLocale>
#include <cmath>

namespace rk::labels {

namespace {

// 0 is Left and 2 is Right; any other stored value falls back to Centre.
Align alignOf(int v)
{
    return v == 0 ? Align::Left : v == 2 ? Align::Right : Align::Centre;
}

// Values 0 to 3 map directly onto InfoShow; anything else becomes StoreName.
InfoShow showOf(int v)
{
    return v >= 0 && v <= 3 ? InfoShow(v) : InfoShow::StoreName;
}

// TYPE values for the rows that saveLabelDesign inserts, indexed by row: row 0 is the barcode,
// rows 1 to 4 the information lines.
const char* const kRowTypes[5] = {"BARCODE", "INFO1", "INFO2", "INFO3", "INFO4"};

// A typed number: the C form ("0.42") or the person's own ("0,42").
std::optional<double> number(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok)
        v = QLocale().toDouble(t, &ok);
    // Texts such as "inf" or "nan" can parse, and isfinite turns them away as well.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Unlike number(), a blank text is not checked first; toInt fails on it in both forms, which gives
// nullopt.
std::optional<int> wholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const int v = t.toInt(&ok);
    if (ok)
        return v;
    const int l = QLocale().toInt(t, &ok);
    return ok ? std::optional<int>(l) : std::nullopt;
}

// Builds the message for a field that failed to parse. A blank text asks for a value; anything
// else is quoted back, e.g. "abc" is not a number. f.page must be 0 to 4 to index the page names.
QString notANumber(const DesignField& f, const QString& text, const QString& kind)
{
    const QString t = text.trimmed();
    const QString where = QStringLiteral("\"%1\" on the page \"%2\"").arg(f.name, designPageNames().at(f.page));
    if (t.isEmpty())
        return QStringLiteral("Please enter %1 for %2.").arg(kind, where);
    return QStringLiteral("\"%1\" is not %2. Please enter %2 for %3.").arg(t, kind, where);
}

} // namespace

LabelDesign standardDesign()
{
    LabelDesign d;
    d.barcode = {Align::Centre, 39, 0.42, 1.1};
    d.info[0] = {Align::Centre, 8, 0.16, InfoShow::StoreName, true, false};
    d.info[1] = {Align::Centre, 8, 0.29, InfoShow::Location, true, false};
    d.info[2] = {Align::Centre, 8, 0.83, InfoShow::Id, true, false};
    d.info[3] = {Align::Centre, 8, 0.93, InfoShow::Title, true, false};
    return d;
}

LabelDesign loadLabelDesign(const db::Database& db)
{
    LabelDesign d = standardDesign();
    db::Query q(db, QStringLiteral("SELECT ALIGNMENT, FONTSIZE, INFOSHOW, VISIBLE, BOLD, HEIGHT, LABELHEIGHT, YPOS "
                                   "FROM BARCODE"));
    q.exec();
    int row = 0;
    // Rows are taken in the order the SELECT returns them, with no ORDER BY. The first is the
    // barcode and the next four are Info 1 to Info 4; rows past the fifth are ignored.
    for (; row < 5 && q.next(); ++row) {
        const Align align = alignOf(q.toInt(QStringLiteral("ALIGNMENT")));
        const double top = q.toDouble(QStringLiteral("YPOS"));
        if (row == 0) {
            d.barcode.align = align;
            d.barcode.heightPixels = q.toInt(QStringLiteral("HEIGHT"));
            d.barcode.top = top;
            d.barcode.labelHeight = q.toDouble(QStringLiteral("LABELHEIGHT"));
        } else {
            InfoDesign& i = d.info[row - 1];
            i.align = align;
            i.fontSize = q.toInt(QStringLiteral("FONTSIZE"));
            i.top = top;
            i.show = showOf(q.toInt(QStringLiteral("INFOSHOW")));
            i.visible = q.toInt(QStringLiteral("VISIBLE"), 1) != 0;
            i.bold = q.toInt(QStringLiteral("BOLD")) != 0;
        }
    }
    return d;
}

void saveLabelDesign(const db::Database& db, const LabelDesign& d)
{
    // The record keys are read and all five rows are written inside t. The commit at the end is
    // reached only if every write finished without throwing.
    db::Transaction t(db);
    // The rows have no key: their record keys, read in table order inside
    // this transaction, name them.
    QList<QByteArray> keys;
    {
        db::Query q(db, QStringLiteral("SELECT RDB$DB_KEY AS K FROM BARCODE"));
        q.exec();
        // At most five keys are kept; any further rows are left untouched.
        while (q.next() && keys.size() < 5)
            keys.append(q.bytes(QStringLiteral("K")));
    }
    for (int row = 0; row < 5; ++row) {
        // Columns that a row kind does not use are written as 0, except VISIBLE as 1. So the
        // barcode row stores font size 0, and the information rows store height and label height
        // 0.
        int align, fontSize = 0, show = 0, visible = 1, bold = 0, height = 0;
        double top, labelHeight = 0;
        if (row == 0) {
            align = int(d.barcode.align);
            height = d.barcode.heightPixels;
            top = d.barcode.top;
            labelHeight = d.barcode.labelHeight;
        } else {
            const InfoDesign& i = d.info[row - 1];
            align = int(i.align);
            fontSize = i.fontSize;
            show = int(i.show);
            visible = i.visible ? 1 : 0;
            bold = i.bold ? 1 : 0;
            top = i.top;
        }
        // Each row with a key is updated in table order, the rest are inserted. With three rows
        // present, rows 3 and 4 are inserted with TYPE INFO3 and INFO4.
        const bool update = row < keys.size();
        db::Query w(db, update ? QStringLiteral("UPDATE BARCODE SET ALIGNMENT = :a, FONTSIZE = :f, INFOSHOW = :i, "
                                                "VISIBLE = :v, BOLD = :b, HEIGHT = :h, LABELHEIGHT = :l, YPOS = :y "
                                                "WHERE RDB$DB_KEY = :k")
                               : QStringLiteral("INSERT INTO BARCODE (TYPE, ALIGNMENT, FONTSIZE, INFOSHOW, VISIBLE, BOLD, "
                                                "HEIGHT, LABELHEIGHT, YPOS) VALUES (:t, :a, :f, :i, :v, :b, :h, :l, :y)"));
        if (update)
            w.bindValue(QStringLiteral("k"), db::BoundValue(keys.at(row)));
        else
            w.bind(QStringLiteral("t"), QString::fromLatin1(kRowTypes[row]));
        w.bind(QStringLiteral("a"), align)
            .bind(QStringLiteral("f"), fontSize)
            .bind(QStringLiteral("i"), show)
            .bind(QStringLiteral("v"), visible)
            .bind(QStringLiteral("b"), bold)
            .bind(QStringLiteral("h"), height)
            .bind(QStringLiteral("l"), labelHeight)
            .bind(QStringLiteral("y"), top)
            .exec();
    }
    t.commit();
}

std::optional<DesignProblem> readDesign(const DesignTexts& texts, LabelDesign& design)
{
    // All edits go to the copy d. design is assigned only after every field passed, so an early
    // return leaves it as it was.
    LabelDesign d = design;
    auto real = [](const DesignField& f, const QString& text, double& out) -> std::optional<DesignProblem> {
        const std::optional<double> v = number(text);
        if (!v)
            return DesignProblem{f, notANumber(f, text, QStringLiteral("a number"))};
        // Zero is allowed; only negatives are refused.
        if (*v < 0)
            return DesignProblem{f, QStringLiteral("\"%1\" on the page \"%2\" cannot be less than 0.")
                                        .arg(f.name, designPageNames().at(f.page))};
        out = *v;
        return std::nullopt;
    };
    d.barcode.align = alignOf(texts.barAlign);
    double height = 0;
    if (auto p = real({0, QStringLiteral("Barcode Height (pixels)")}, texts.barHeight, height))
        return p;
    // The height is parsed as a real and rounded to whole pixels, e.g. "38.6" becomes 39.
    d.barcode.heightPixels = int(std::lround(height));
    if (auto p = real({0, QStringLiteral("Top")}, texts.barTop, d.barcode.top))
        return p;
    if (auto p = real({0, QStringLiteral("Label Height")}, texts.labelHeight, d.barcode.labelHeight))
        return p;
    // Fields are checked page by page, barcode first, so the problem returned is the first in that
    // order.
    for (int i = 0; i < 4; ++i) {
        const DesignTexts::Info& in = texts.info[i];
        InfoDesign& out = d.info[i];
        out.align = alignOf(in.align);
        out.show = showOf(in.show);
        out.visible = in.visible;
        out.bold = in.bold;
        const DesignField size{i + 1, QStringLiteral("Font Size")};
        // A whole number only: "8.5" fails toInt in both forms and is reported as not a whole
        // number.
        const std::optional<int> points = wholeNumber(in.fontSize);
        if (!points)
            return DesignProblem{size, notANumber(size, in.fontSize, QStringLiteral("a whole number"))};
        if (*points < 1)
            return DesignProblem{size, QStringLiteral("\"Font Size\" on the page \"%1\" must be at least 1.")
                                           .arg(designPageNames().at(i + 1))};
        out.fontSize = *points;
        if (auto p = real({i + 1, QStringLiteral("Y Position")}, in.top, out.top))
            return p;
    }
    design = d;
    return std::nullopt;
}

QString numberText(double value)
{
    // Up to ten significant digits without trailing zeros, so 0.42 shows as "0.42" and 1.1 as
    // "1.1".
    return QString::number(value, 'g', 10);
}

DesignTexts designTexts(const LabelDesign& d)
{
    DesignTexts t;
    t.barAlign = int(d.barcode.align);
    // The height shows as a whole number, the same form readDesign rounds it to.
    t.barHeight = QString::number(d.barcode.heightPixels);
    t.barTop = numberText(d.barcode.top);
    t.labelHeight = numberText(d.barcode.labelHeight);
    for (int i = 0; i < 4; ++i) {
        const InfoDesign& in = d.info[i];
        t.info[i] = {int(in.align), QString::number(in.fontSize), numberText(in.top), int(in.show), in.visible,
                     in.bold};
    }
    return t;
}

const QStringList& designPageNames()
{
    // Indexed by DesignField::page in the messages above.
    static const QStringList names = {QStringLiteral("Barcode"), QStringLiteral("Info 1"), QStringLiteral("Info 2"),
                                      QStringLiteral("Info 3"), QStringLiteral("Info 4")};
    return names;
}

const QStringList& infoShowNames()
{
    static const QStringList names = {QStringLiteral("Store Name"), QStringLiteral("Location"), QStringLiteral("ID"),
                                      QStringLiteral("Title/Name")};
    return names;
}

const QStringList& alignNames()
{
    static const QStringList names = {QStringLiteral("Left justify"), QStringLiteral("Center"),
                                      QStringLiteral("Right justify")};
    return names;
}

} // namespace rk::labels
