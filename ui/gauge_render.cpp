/*
 * Draws a gauge's face into an image, pixel by pixel at the device's resolution. renderGauge
 * starts from a black image, fills the part inside the border according to the kind, and last
 * inverts the pixels under the percentage text. Shapes and text stay within that inner rectangle,
 * which is what leaves the border black. At a pixel ratio of 1 the toolkit rasterises the text; at
 * other ratios it is filled from the font's outlines, with the toolkit as the fallback. The
 * outlines are cached per thread and reused between calls.
 */
#include "ui/gauge_render.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Flips the three colour bytes and forces full alpha, so inverting an opaque colour twice restores
// it.
QRgb complement(QRgb c) { return 0xff000000u | (~c & 0x00ffffffu); }

// Writes straight into an RGB32 image, ignoring pixels outside the clip.
class PixelCanvas
{
public:
    // The clip is cut to the image here, which is why set and fill can write to scan lines with no
    // further bounds check. The image is held by reference and must outlive the canvas.
    PixelCanvas(QImage &image, const QRect &clip, int lineWidth)
        : m_image(image)
        , m_clip(clip & image.rect())
        , m_lineWidth(lineWidth)
    {
    }

    void set(int x, int y, QRgb color)
    {
        if (m_clip.contains(x, y))
            reinterpret_cast<QRgb *>(m_image.scanLine(y))[x] = color;
    }

    void fill(const QRect &r, QRgb color)
    {
        const QRect area = r & m_clip;
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::fill_n(
                reinterpret_cast<QRgb *>(m_image.scanLine(y)) + area.left(), area.width(), color);
    }

    // Bresenham, both ends included, with a square pen as wide as a line.
    void line(QPoint from, QPoint to, QRgb color)
    {
        // A pen 3 wide covers x - 1 to x + 1, and one 2 wide covers x - 1 and x.
        const int reach = m_lineWidth / 2;
        const int dx = std::abs(to.x() - from.x());
        // dy is kept negative so that a single error term serves both axes and all directions.
        const int dy = -std::abs(to.y() - from.y());
        const int sx = from.x() < to.x() ? 1 : -1;
        const int sy = from.y() < to.y() ? 1 : -1;
        int err = dx + dy;
        int x = from.x();
        int y = from.y();
        for (;;) {
            if (m_lineWidth == 1)
                set(x, y, color);
            else
                fill(QRect(x - reach, y - reach, m_lineWidth, m_lineWidth), color);
            if (x == to.x() && y == to.y())
                return;
            // Both tests use the error from before either step, so one pass can move diagonally.
            // From (0,0) to (2,1) the error starts at 1, and the pixels are (0,0), (1,1) and
            // (2,1).
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }

private:
    QImage &m_image;
    QRect m_clip;
    int m_lineWidth;
};

// The ellipse that fills a rectangle: a pixel belongs when its centre lies inside.
class Ellipse
{
public:
    // Coordinates name pixel centres, so the centre of an even width falls between two pixels. A 4
    // by 4 rectangle at 0 has its centre at 1.5 and radii of 2; its corner pixel gives 0.75² +
    // 0.75² = 1.125 and stays outside.
    explicit Ellipse(const QRect &r)
        : m_cx(r.left() + (r.width() - 1) / 2.0)
        , m_cy(r.top() + (r.height() - 1) / 2.0)
        , m_a(r.width() / 2.0)
        , m_b(r.height() / 2.0)
    {
    }

    bool contains(int x, int y) const
    {
        if (m_a <= 0 || m_b <= 0)
            return false;
        const double u = (x - m_cx) / m_a;
        const double v = (y - m_cy) / m_b;
        return u * u + v * v <= 1.0;
    }

    // A pixel is on the outline when it lies inside but a step of the given width left, right, up
    // or down leaves the ellipse.
    bool onOutline(int x, int y, int width) const
    {
        return contains(x, y)
            && !(contains(x - width, y) && contains(x + width, y) && contains(x, y - width)
                && contains(x, y + width));
    }

    // Clockwise from 12 o'clock, in [0, 2 pi).
    double angleOf(double x, double y) const
    {
        // Passing the x offset first and the y offset upwards puts zero at the top and makes
        // angles grow clockwise: right is pi/2, below is pi. The left half comes out negative and
        // is moved up by a full turn.
        const double a = std::atan2(x - m_cx, m_cy - y);
        return a < 0 ? a + 2 * std::numbers::pi : a;
    }

private:
    double m_cx, m_cy, m_a, m_b;
};

std::int64_t floorDiv(std::int64_t n, std::int64_t d)
{
    // Integer division truncates towards zero, so an inexact negative quotient needs one less: -7
    // / 2 gives -3 here and becomes -4.
    const std::int64_t q = n / d;
    return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

// Rows of a bar over an extent of `inner` pixels.
int barLength(int inner, int percent)
{
    // Counting one row more than there is lets the bar round slightly upwards, and the minimum
    // keeps it inside. For 48 rows, 50% gives 49 * 50 / 100 = 24, and 100% gives 49, cut to 48.
    // The 64-bit product leaves room for percentages far above 100.
    const std::int64_t whole = inner + 1;
    return static_cast<int>(std::min(floorDiv(whole * percent, 100), whole - 1));
}

QPoint roundedCentre(const QRect &r)
{
    // lround sends halves away from zero, so a width of 4 at 0 gives 2, while the ellipse keeps
    // its true centre of 1.5.
    return {r.left() + static_cast<int>(std::lround((r.width() - 1) / 2.0)),
        r.top() + static_cast<int>(std::lround((r.height() - 1) / 2.0))};
}

void drawPie(PixelCanvas &canvas, const QRect &inner, const GaugeFace &face, int lineWidth)
{
    // The corners outside the ellipse keep this colour. At 0% or below, only the disc and its
    // outline follow.
    canvas.fill(inner, face.ownColor);
    const Ellipse ellipse(inner);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (ellipse.contains(x, y))
                canvas.set(
                    x, y, ellipse.onOutline(x, y, lineWidth) ? face.foreColor : face.backColor);
    if (face.percent <= 0)
        return;

    const QPoint centre = roundedCentre(inner);
    const QPoint top(centre.x(), inner.top());
    const QPoint rim = pieRimPoint(inner, face.percent);
    // The sweep is measured to the rounded rim point rather than taken from the percentage, so the
    // filled slice ends along the line drawn to that point. In an 11 by 11 pie 99% rounds to the
    // top point, whose angle is 0; without the correction below, the pie would look empty.
    double sweep = ellipse.angleOf(rim.x(), rim.y());
    // Rounding can land the rim point on the top point; the percentage says which way it went.
    if (face.percent >= 100 || (rim == top && face.percent >= 50))
        sweep = 2 * std::numbers::pi;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (ellipse.contains(x, y) && ellipse.angleOf(x, y) <= sweep)
                canvas.set(x, y, face.foreColor);
    // These lines go on last, so a slice too thin to hold many pixel centres still shows.
    canvas.line(centre, top, face.foreColor);
    canvas.line(centre, rim, face.foreColor);
}

QString gaugeText(const GaugeFace &face)
{
    return QString::number(face.percent) + QLatin1Char('%');
}

// Every pixel the glyphs touch takes the complement of what lies beneath.
void invertLit(QImage &image, const QRect &inner, const std::vector<bool> &lit)
{
    for (int row = inner.top(); row <= inner.bottom(); ++row) {
        // lit is indexed by position in the whole image, not within inner, so it needs one entry
        // for each image pixel.
        QRgb *p = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int col = inner.left(); col <= inner.right(); ++col)
            if (lit[static_cast<std::size_t>(row) * image.width() + col])
                p[col] = complement(p[col]);
    }
}

// The toolkit draws the text, at 1x with the font's hinting, which keeps 13 pixels legible.
void invertHintedText(QImage &image, const QRect &inner, const GaugeFace &face)
{
    QFont font = face.font;
    font.setStyleStrategy(QFont::NoAntialias);
    // The mask below is in device pixels with a ratio of its own of 1, so the font has to be
    // enlarged here. Qt reports a pixel size of -1 for a font set in points, hence the two cases.
    if (face.pixelRatio != 1.0) {
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, qRound(font.pixelSize() * face.pixelRatio)));
        else
            font.setPointSizeF(font.pointSizeF() * face.pixelRatio);
    }
    const QFontMetrics metrics(font);
    const QString text = gaugeText(face);
    // An inner width of 48 and a text of 21 give (49 - 21) / 2 = 14. Text wider than the gauge
    // starts at a negative x and is cut by the clip.
    const int x = (inner.width() + 1 - metrics.horizontalAdvance(text)) / 2;
    const int y = (inner.height() + 1 - metrics.height()) / 2;

    // White text on a black mask records which pixels the glyphs touch without disturbing the
    // picture beneath. The inner block ends the painter before the mask is read.
    QImage mask(image.size(), QImage::Format_RGB32);
    mask.fill(Qt::black);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setClipRect(inner);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPoint(x, y + metrics.ascent()), text);
    }
    std::vector<bool> lit(static_cast<std::size_t>(image.width()) * image.height());
    for (int row = inner.top(); row <= inner.bottom(); ++row) {
        const QRgb *m = reinterpret_cast<const QRgb *>(mask.constScanLine(row));
        for (int col = inner.left(); col <= inner.right(); ++col)
            lit[static_cast<std::size_t>(row) * image.width() + col] = qGray(m[col]) >= 128;
    }
    invertLit(image, inner, lit);
}

// A glyph's outline with each curve cut into eight straight pieces, in font units, y down.
using Contours = std::vector<std::vector<QPointF>>;

Contours flatten(const QPainterPath &path)
{
    constexpr int kPieces = 8;
    Contours contours;
    QPointF at;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // A cubic curve takes three path elements: two control points and the end point. The loop
        // starts at k = 1 because the starting point is already in the contour. Halfway, at k = 4,
        // the four points weigh 1/8, 3/8, 3/8 and 1/8.
        if (e.isCurveTo() && i + 2 < path.elementCount() && !contours.empty()) {
            const QPointF c1 = e;
            const QPointF c2 = path.elementAt(++i);
            const QPointF to = path.elementAt(++i);
            for (int k = 1; k <= kPieces; ++k) {
                const double t = static_cast<double>(k) / kPieces;
                const double u = 1 - t;
                contours.back().push_back(at * (u * u * u) + c1 * (3 * u * u * t)
                    + c2 * (3 * u * t * t) + to * (t * t * t));
            }
            at = to;
            continue;
        }
        if (e.isMoveTo())
            contours.emplace_back();
        at = e;
        if (!contours.empty())
            contours.back().push_back(at);
    }
    return contours;
}

// The font at its design size, where FreeType scales by exactly one: the outlines and the
// line's height are then the same on every release, which round them differently at 26 pixels.
class DesignOutlines
{
public:
    explicit DesignOutlines(const QFont &font)
        : m_font(font)
        , m_raw(QRawFont::fromFont(font))
    {
        if (!m_raw.isValid() || m_raw.unitsPerEm() <= 0)
            return;
        // The wanted size must be read before the raw font is switched to its design size. It
        // stays 0 for a font that cannot be used, which is what usable() tests.
        m_pixelSize = m_raw.pixelSize();
        m_raw.setPixelSize(m_raw.unitsPerEm());
    }

    bool usable() const { return m_pixelSize > 0 && m_raw.isValid(); }
    const QFont &font() const { return m_font; }
    // Turns font units into device pixels: at 26 pixels and 2048 units per em, one unit is about
    // 0.0127 pixel. The ascent and descent below are in font units and need this factor too.
    double scale() const { return m_pixelSize / m_raw.unitsPerEm(); }
    double ascent() const { return m_raw.ascent(); }
    double descent() const { return m_raw.descent(); }

    struct Glyph
    {
        double advance;
        const Contours *contours;
    };

    std::vector<Glyph> glyphs(const QString &text)
    {
        const QList<quint32> indexes = m_raw.glyphIndexesForString(text);
        const QList<QPointF> advances =
            m_raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        std::vector<Glyph> out;
        for (qsizetype i = 0; i < indexes.size() && i < advances.size(); ++i) {
            // Each glyph is flattened once and then reused. The returned pointers stay valid while
            // further glyphs are added, because a std::map does not move its elements; they last
            // as long as this object.
            auto found = m_contours.find(indexes[i]);
            if (found == m_contours.end())
                found =
                    m_contours.emplace(indexes[i], flatten(m_raw.pathForGlyph(indexes[i]))).first;
            out.push_back({advances[i].x(), &found->second});
        }
        return out;
    }

private:
    QFont m_font;
    QRawFont m_raw;
    double m_pixelSize = 0;
    std::map<quint32, Contours> m_contours;
};

// Finding the font costs more than filling the text; the window's gauges share one font.
DesignOutlines &outlinesFor(const QFont &font)
{
    thread_local std::vector<std::unique_ptr<DesignOutlines>> kept;
    for (const auto &outlines : kept)
        if (outlines->font() == font)
            return *outlines;
    // At most four fonts are kept, and a fifth drops the one added first, so a returned reference
    // must not be held across a call for another font. Growing the vector moves only the pointers,
    // not the outlines.
    if (kept.size() >= 4)
        kept.erase(kept.begin());
    kept.push_back(std::make_unique<DesignOutlines>(font));
    return *kept.back();
}

// Elsewhere the text is filled from the font's outlines: a pixel is lit when its centre lies
// inside (non-zero winding). The toolkit's own rasteriser differs at a few edge pixels from one
// release to the next; the outlines at the design size and these rules do not.
bool invertOutlinedText(QImage &image, const QRect &inner, const GaugeFace &face)
{
    QFont font = face.font;
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * face.pixelRatio)));
    else
        font.setPointSizeF(font.pointSizeF() * face.pixelRatio);
    DesignOutlines &outlines = outlinesFor(font);
    // Nothing has been drawn yet, so returning false lets invertText fall back on an untouched
    // picture.
    if (!outlines.usable())
        return false;
    const double scale = outlines.scale();
    // Ascent and descent are rounded separately, which puts the baseline on a whole pixel. With 24
    // and 6 in an inner height of 58, it is (59 - 30) / 2 + 24 = 38.
    const int ascent = static_cast<int>(std::lround(outlines.ascent() * scale));
    const int descent = static_cast<int>(std::lround(outlines.descent() * scale));

    const std::vector<DesignOutlines::Glyph> glyphs = outlines.glyphs(gaugeText(face));
    double width = 0;
    for (const DesignOutlines::Glyph &glyph : glyphs)
        width += glyph.advance * scale;
    const int x = (inner.width() + 1 - static_cast<int>(std::lround(width))) / 2;
    const int baseline = (inner.height() + 1 - (ascent + descent)) / 2 + ascent;

    // Where each edge crosses the centre line of a row, and which way it goes.
    struct Crossing
    {
        int row;
        double x;
        int winding;
        bool operator<(const Crossing &o) const { return row != o.row ? row < o.row : x < o.x; }
    };
    std::vector<Crossing> crossings;
    const double rowsFrom = inner.top();
    const double rowsTo = inner.bottom() + 1.0;
    const auto addEdge = [&](QPointF from, QPointF to) {
        // A horizontal edge crosses no centre line and would make the division below one by zero.
        if (from.y() == to.y())
            return;
        const bool down = to.y() > from.y();
        const double top = down ? from.y() : to.y();
        const double bottom = down ? to.y() : from.y();
        // Clamping to the inner rows before the cast skips the parts of a glyph above and below
        // the gauge.
        const int first = static_cast<int>(std::floor(std::clamp(top, rowsFrom, rowsTo)));
        const int last = static_cast<int>(std::ceil(std::clamp(bottom, rowsFrom, rowsTo)));
        for (int row = first; row <= std::min(last, inner.bottom()); ++row) {
            const double cy = row + 0.5;
            // The upper end counts and the lower does not, so a corner exactly on a centre line is
            // counted once where two edges pass through it. At 10.5, an edge from 8 to 10.5 is
            // skipped and one from 10.5 to 13 counts.
            if (cy < top || cy >= bottom)
                continue;
            crossings.push_back(
                {row, from.x() + (cy - from.y()) * (to.x() - from.x()) / (to.y() - from.y()),
                    down ? 1 : -1});
        }
    };
    double pen = x;
    for (const DesignOutlines::Glyph &glyph : glyphs) {
        const auto place = [&](QPointF p) {
            return QPointF(pen + p.x() * scale, baseline + p.y() * scale);
        };
        // The modulo joins the last point to the first. If the contour already ends where it
        // began, that extra edge has no height and addEdge drops it.
        for (const std::vector<QPointF> &contour : *glyph.contours)
            for (std::size_t i = 0; i < contour.size(); ++i)
                addEdge(place(contour[i]), place(contour[(i + 1) % contour.size()]));
        pen += glyph.advance * scale;
    }

    // The sweep below needs the crossings grouped by row and running from left to right.
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t next = 0; next < crossings.size();) {
        const int row = crossings[next].row;
        QRgb *p = reinterpret_cast<QRgb *>(image.scanLine(row));
        int winding = 0;
        for (int col = inner.left(); col <= inner.right(); ++col) {
            const double cx = col + 0.5;
            // Crossings left of inner are all added at the first column, so a glyph cut by the
            // edge starts with the right winding. With +1 at 3.5 and -1 at 7.2, columns 3 to 6 are
            // inverted. Overlapping contours are inverted only once, as each pixel is visited
            // once.
            while (next < crossings.size() && crossings[next].row == row && crossings[next].x <= cx)
                winding += crossings[next++].winding;
            if (winding != 0)
                p[col] = complement(p[col]);
        }
        // Crossings beyond the right edge were never consumed; without this skip the outer loop
        // would stay on the same row for ever.
        while (next < crossings.size() && crossings[next].row == row)
            ++next;
    }
    return true;
}

void invertText(QImage &image, const QRect &inner, const GaugeFace &face)
{
    if (face.pixelRatio == 1.0 || !invertOutlinedText(image, inner, face))
        invertHintedText(image, inner, face);
}

} // namespace

// A ratio of 1.25 gives 1 pixel and 1.5 gives 2; a ratio below 1 still leaves a visible line.
int gaugeLineWidth(qreal pixelRatio) { return std::max(1, qRound(pixelRatio)); }

// A control too small for its border yields an empty rectangle, as 2 by 2 does with a line of 1,
// and callers must check for that.
QRect gaugeInnerRect(QSize deviceSize, TGaugeBorderStyle border, int lineWidth)
{
    const QRect whole(QPoint(0, 0), deviceSize);
    return border == bsSingle ? whole.adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth)
                              : whole;
}

// Goes clockwise from the top and stays within inner for any percentage. In a 101 by 101 square at
// 0, 0% is (50,0), 25% is (100,50), 50% is (50,100) and 75% is (0,50).
QPoint pieRimPoint(const QRect &inner, int percent)
{
    const double a = std::numbers::pi * (percent / 50.0 + 0.5);
    const double rx = (inner.width() - 1) / 2.0;
    const double ry = (inner.height() - 1) / 2.0;
    return {inner.left() + static_cast<int>(std::lround(rx * (1 - std::cos(a)))),
        inner.top() + static_cast<int>(std::lround(ry * (1 - std::sin(a))))};
}

QImage renderGauge(const GaugeFace &face, QSize size)
{
    // The same rules at the device's resolution: crisp at any ratio, and at 1 the plain rules.
    const QSize device(
        qRound(size.width() * face.pixelRatio), qRound(size.height() * face.pixelRatio));
    if (device.isEmpty())
        return {};
    QImage image(device, QImage::Format_RGB32);
    // This black is the border: the drawing that follows covers only the inner rectangle.
    image.fill(Qt::black);
    // The ratio affects how the image is shown, not the pixel writes here: 100 by 50 at 1.5 is
    // drawn as 150 by 75 and still appears as 100 by 50.
    image.setDevicePixelRatio(face.pixelRatio);
    const int lineWidth = gaugeLineWidth(face.pixelRatio);
    const QRect inner = gaugeInnerRect(device, face.border, lineWidth);
    if (inner.isEmpty())
        return image;
    PixelCanvas canvas(image, inner, lineWidth);

    switch (face.kind) {
    case gkText:
        canvas.fill(inner, face.backColor);
        break;
    case gkVerticalBar: {
        canvas.fill(inner, face.backColor);
        const int rows = barLength(inner.height(), face.percent);
        // The bar grows from the bottom, whose row is included in the rectangle, hence the + 1. A
        // negative percentage gives no rows and draws nothing.
        if (rows > 0)
            canvas.fill(QRect(inner.left(), inner.bottom() - rows + 1, inner.width(), rows),
                face.foreColor);
        break;
    }
    case gkPie:
        drawPie(canvas, inner, face, lineWidth);
        break;
    }

    // The text has to come last, since it inverts whatever is already there and so changes colour
    // where it crosses the edge of a bar or slice.
    if (face.showText)
        invertText(image, inner, face);
    return image;
}
