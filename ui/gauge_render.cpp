#include "ui/gauge_render.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace {

QRgb complement(QRgb c) { return 0xff000000u | (~c & 0x00ffffffu); }

// Writes straight into an RGB32 image, ignoring pixels outside the clip.
class PixelCanvas
{
public:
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
        const int reach = m_lineWidth / 2;
        const int dx = std::abs(to.x() - from.x());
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

    bool onOutline(int x, int y, int width) const
    {
        return contains(x, y)
            && !(contains(x - width, y) && contains(x + width, y) && contains(x, y - width)
                && contains(x, y + width));
    }

    // Clockwise from 12 o'clock, in [0, 2 pi).
    double angleOf(double x, double y) const
    {
        const double a = std::atan2(x - m_cx, m_cy - y);
        return a < 0 ? a + 2 * std::numbers::pi : a;
    }

private:
    double m_cx, m_cy, m_a, m_b;
};

std::int64_t floorDiv(std::int64_t n, std::int64_t d)
{
    const std::int64_t q = n / d;
    return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

// Rows of a bar over an extent of `inner` pixels.
int barLength(int inner, int percent)
{
    const std::int64_t whole = inner + 1;
    return static_cast<int>(std::min(floorDiv(whole * percent, 100), whole - 1));
}

QPoint roundedCentre(const QRect &r)
{
    return {r.left() + static_cast<int>(std::lround((r.width() - 1) / 2.0)),
        r.top() + static_cast<int>(std::lround((r.height() - 1) / 2.0))};
}

void drawPie(PixelCanvas &canvas, const QRect &inner, const GaugeFace &face, int lineWidth)
{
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
    double sweep = ellipse.angleOf(rim.x(), rim.y());
    // Rounding can land the rim point on the top point; the percentage says which way it went.
    if (face.percent >= 100 || (rim == top && face.percent >= 50))
        sweep = 2 * std::numbers::pi;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (ellipse.contains(x, y) && ellipse.angleOf(x, y) <= sweep)
                canvas.set(x, y, face.foreColor);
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
    if (face.pixelRatio != 1.0) {
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, qRound(font.pixelSize() * face.pixelRatio)));
        else
            font.setPointSizeF(font.pointSizeF() * face.pixelRatio);
    }
    const QFontMetrics metrics(font);
    const QString text = gaugeText(face);
    const int x = (inner.width() + 1 - metrics.horizontalAdvance(text)) / 2;
    const int y = (inner.height() + 1 - metrics.height()) / 2;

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

struct Edge
{
    double x0, y0, x1, y1;
};

// Big-endian reads that yield 0 past the end, so a damaged table draws nothing.
class Table
{
public:
    explicit Table(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    int size() const { return static_cast<int>(m_bytes.size()); }
    unsigned u8(int at) const
    {
        return at >= 0 && at < size() ? static_cast<unsigned char>(m_bytes[at]) : 0u;
    }
    unsigned u16(int at) const { return (u8(at) << 8) | u8(at + 1); }
    int s16(int at) const { return static_cast<std::int16_t>(u16(at)); }
    unsigned u32(int at) const { return (u16(at) << 16) | u16(at + 2); }

private:
    QByteArray m_bytes;
};

// The font's TrueType outlines as the font file holds them, in design units.
class Outlines
{
public:
    explicit Outlines(const QRawFont &font)
        : m_head(font.fontTable("head"))
        , m_hhea(font.fontTable("hhea"))
        , m_hmtx(font.fontTable("hmtx"))
        , m_loca(font.fontTable("loca"))
        , m_glyf(font.fontTable("glyf"))
    {
    }

    bool usable() const
    {
        return m_head.size() >= 54 && m_hhea.size() >= 36 && m_glyf.size() > 0 && unitsPerEm() > 0;
    }
    int unitsPerEm() const { return static_cast<int>(m_head.u16(18)); }
    int ascender() const { return m_hhea.s16(4); }
    int descender() const { return m_hhea.s16(6); }
    int advance(quint32 glyph) const
    {
        const unsigned metrics = m_hhea.u16(34);
        if (metrics == 0)
            return 0;
        return static_cast<int>(
            m_hmtx.u16(4 * static_cast<int>(std::min<quint32>(glyph, metrics - 1))));
    }

    // Straight edges in image pixels: x = dx + x * scale, y = dy - y * scale.
    void addEdges(std::vector<Edge> &edges, quint32 glyph, double scale, double dx, double dy) const
    {
        const int at = glyphStart(glyph);
        if (at < 0)
            return;
        const int contours = m_glyf.s16(at);
        const auto place = [&](double x, double y) {
            return QPointF(dx + x * scale, dy - y * scale);
        };
        if (contours >= 0)
            addSimple(edges, at, contours, place);
        else
            addComposite(edges, at, scale, dx, dy);
    }

private:
    int glyphStart(quint32 glyph) const
    {
        const bool wide = m_head.s16(50) != 0;
        const int i = static_cast<int>(glyph);
        const long start = wide ? m_loca.u32(4 * i) : 2L * m_loca.u16(2 * i);
        const long end = wide ? m_loca.u32(4 * i + 4) : 2L * m_loca.u16(2 * i + 2);
        if (end <= start || end > m_glyf.size())
            return -1;
        return static_cast<int>(start);
    }

    template <typename Place>
    void addSimple(std::vector<Edge> &edges, int at, int contours, Place place) const
    {
        std::vector<int> ends;
        int p = at + 10;
        for (int c = 0; c < contours; ++c, p += 2)
            ends.push_back(static_cast<int>(m_glyf.u16(p)));
        const int points = ends.empty() ? 0 : ends.back() + 1;
        p += 2 + static_cast<int>(m_glyf.u16(p)); // past the instructions
        std::vector<unsigned> flags;
        while (static_cast<int>(flags.size()) < points && p < m_glyf.size()) {
            const unsigned flag = m_glyf.u8(p++);
            flags.push_back(flag);
            if (flag & 0x08) {
                const unsigned repeats = m_glyf.u8(p++);
                for (unsigned r = 0; r < repeats; ++r)
                    flags.push_back(flag);
            }
        }
        flags.resize(static_cast<std::size_t>(points));
        std::vector<int> xs(flags.size());
        std::vector<int> ys(flags.size());
        const auto coordinates = [&](std::vector<int> &out, unsigned shortBit, unsigned sameBit) {
            int value = 0;
            for (std::size_t i = 0; i < flags.size(); ++i) {
                if (flags[i] & shortBit)
                    value += (flags[i] & sameBit) ? static_cast<int>(m_glyf.u8(p))
                                                  : -static_cast<int>(m_glyf.u8(p));
                else if (!(flags[i] & sameBit))
                    value += m_glyf.s16(p);
                p += (flags[i] & shortBit) ? 1 : (flags[i] & sameBit) ? 0 : 2;
                out[i] = value;
            }
        };
        coordinates(xs, 0x02, 0x10);
        coordinates(ys, 0x04, 0x20);

        int first = 0;
        for (const int end : ends) {
            addContour(edges, first, end, flags, xs, ys, place);
            first = end + 1;
        }
    }

    // Quadratic pieces between on-curve points; two off-curve points in a row imply the
    // on-curve point halfway.
    template <typename Place>
    static void addContour(std::vector<Edge> &edges, int first, int last,
        const std::vector<unsigned> &flags, const std::vector<int> &xs, const std::vector<int> &ys,
        Place place)
    {
        if (last < first || last >= static_cast<int>(flags.size()))
            return;
        const int n = last - first + 1;
        const auto point = [&](int i) {
            const int k = first + (i % n + n) % n;
            return std::pair<QPointF, bool>(QPointF(xs[k], ys[k]), flags[k] & 0x01);
        };
        // Start on a point on the curve.
        int start = 0;
        while (start < n && !point(start).second)
            ++start;
        QPointF from;
        if (start == n) {
            from = (point(0).first + point(1).first) / 2;
            start = 0;
        } else {
            from = point(start).first;
        }
        const QPointF origin = from;
        QPointF at = place(from.x(), from.y());
        const auto lineTo = [&](QPointF to) {
            const QPointF placed = place(to.x(), to.y());
            if (placed.y() != at.y())
                edges.push_back({at.x(), at.y(), placed.x(), placed.y()});
            at = placed;
        };
        const auto curveTo = [&](QPointF control, QPointF to) {
            constexpr int kPieces = 8;
            for (int k = 1; k <= kPieces; ++k) {
                const double t = static_cast<double>(k) / kPieces;
                const double u = 1 - t;
                lineTo(from * (u * u) + control * (2 * u * t) + to * (t * t));
            }
            from = to;
        };
        bool pending = false;
        QPointF control;
        for (int i = 1; i <= n; ++i) {
            const auto [p, on] = point(start + i);
            const QPointF to = i == n ? origin : p;
            if (on || i == n) {
                if (pending)
                    curveTo(control, to);
                else {
                    lineTo(to);
                    from = to;
                }
                pending = false;
            } else if (pending) {
                curveTo(control, (control + p) / 2);
                control = p;
            } else {
                control = p;
                pending = true;
            }
        }
    }

    // Parts placed by offsets; a part that is itself made of parts is left out.
    void addComposite(std::vector<Edge> &edges, int at, double scale, double dx, double dy) const
    {
        int p = at + 10;
        for (;;) {
            const unsigned flags = m_glyf.u16(p);
            const quint32 part = m_glyf.u16(p + 2);
            p += 4;
            double ox = 0;
            double oy = 0;
            if (flags & 0x01) {
                ox = m_glyf.s16(p);
                oy = m_glyf.s16(p + 2);
                p += 4;
            } else {
                ox = static_cast<signed char>(m_glyf.u8(p));
                oy = static_cast<signed char>(m_glyf.u8(p + 1));
                p += 2;
            }
            double a = 1, b = 0, c = 0, d = 1;
            const auto f2dot14 = [&](int q) { return m_glyf.s16(q) / 16384.0; };
            if (flags & 0x08) {
                a = d = f2dot14(p);
                p += 2;
            } else if (flags & 0x40) {
                a = f2dot14(p);
                d = f2dot14(p + 2);
                p += 4;
            } else if (flags & 0x80) {
                a = f2dot14(p);
                b = f2dot14(p + 2);
                c = f2dot14(p + 4);
                d = f2dot14(p + 6);
                p += 8;
            }
            if (!(flags & 0x02))
                ox = oy = 0; // points matched by number, which no gauge text uses
            const int start = glyphStart(part);
            const auto place = [&](double x, double y) {
                const double fx = a * x + c * y + ox;
                const double fy = b * x + d * y + oy;
                return QPointF(dx + fx * scale, dy - fy * scale);
            };
            if (start >= 0 && m_glyf.s16(start) >= 0)
                addSimple(edges, start, m_glyf.s16(start), place);
            if (!(flags & 0x20))
                return;
        }
    }

    Table m_head, m_hhea, m_hmtx, m_loca, m_glyf;
};

// Elsewhere the text is filled from the outlines in the font file, unhinted: a pixel is lit
// when its centre lies inside (non-zero winding). The toolkit's rasteriser and its outlines
// differ at a few edge pixels from one release to the next; the file and these rules do not.
bool invertOutlinedText(QImage &image, const QRect &inner, const GaugeFace &face)
{
    QFont font = face.font;
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * face.pixelRatio)));
    else
        font.setPointSizeF(font.pointSizeF() * face.pixelRatio);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    const Outlines outlines(raw);
    if (!outlines.usable())
        return false;
    const double scale = raw.pixelSize() / outlines.unitsPerEm();
    const int ascent = static_cast<int>(std::lround(outlines.ascender() * scale));
    const int descent = static_cast<int>(std::lround(-outlines.descender() * scale));

    const QString text = gaugeText(face);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    double width = 0;
    for (const quint32 glyph : glyphs)
        width += outlines.advance(glyph) * scale;
    const int x = (inner.width() + 1 - static_cast<int>(std::lround(width))) / 2;
    const int baseline = (inner.height() + 1 - (ascent + descent)) / 2 + ascent;

    std::vector<Edge> edges;
    double pen = x;
    for (const quint32 glyph : glyphs) {
        outlines.addEdges(edges, glyph, scale, pen, baseline);
        pen += outlines.advance(glyph) * scale;
    }

    std::vector<bool> lit(static_cast<std::size_t>(image.width()) * image.height());
    std::vector<std::pair<double, int>> crossings;
    for (int row = inner.top(); row <= inner.bottom(); ++row) {
        const double cy = row + 0.5;
        crossings.clear();
        for (const Edge &e : edges) {
            const bool down = e.y1 > e.y0;
            const double top = down ? e.y0 : e.y1;
            const double bottom = down ? e.y1 : e.y0;
            if (cy < top || cy >= bottom)
                continue;
            crossings.emplace_back(
                e.x0 + (cy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), down ? 1 : -1);
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        std::size_t next = 0;
        for (int col = inner.left(); col <= inner.right(); ++col) {
            const double cx = col + 0.5;
            while (next < crossings.size() && crossings[next].first <= cx)
                winding += crossings[next++].second;
            lit[static_cast<std::size_t>(row) * image.width() + col] = winding != 0;
        }
    }
    invertLit(image, inner, lit);
    return true;
}

void invertText(QImage &image, const QRect &inner, const GaugeFace &face)
{
    if (face.pixelRatio == 1.0 || !invertOutlinedText(image, inner, face))
        invertHintedText(image, inner, face);
}

} // namespace

int gaugeLineWidth(qreal pixelRatio) { return std::max(1, qRound(pixelRatio)); }

QRect gaugeInnerRect(QSize deviceSize, TGaugeBorderStyle border, int lineWidth)
{
    const QRect whole(QPoint(0, 0), deviceSize);
    return border == bsSingle ? whole.adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth)
                              : whole;
}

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
    image.fill(Qt::black);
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
        if (rows > 0)
            canvas.fill(QRect(inner.left(), inner.bottom() - rows + 1, inner.width(), rows),
                face.foreColor);
        break;
    }
    case gkPie:
        drawPie(canvas, inner, face, lineWidth);
        break;
    }

    if (face.showText)
        invertText(image, inner, face);
    return image;
}
