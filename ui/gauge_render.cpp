#include "ui/gauge_render.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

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

// Rows (or columns) of a bar over an extent of `inner` pixels.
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

void drawNeedle(PixelCanvas &canvas, const QRect &inner, const GaugeFace &face)
{
    canvas.fill(inner, face.backColor);
    const double a = std::numbers::pi * (1.0 - std::clamp(face.percent, 0, 100) / 100.0);
    const QPoint base(roundedCentre(inner).x(), inner.bottom());
    const double rx = (inner.width() - 1) / 2.0;
    const double ry = inner.height() - 1;
    const QPoint tip(base.x() + static_cast<int>(std::lround(rx * std::cos(a))),
        base.y() - static_cast<int>(std::lround(ry * std::sin(a))));
    canvas.line(base, tip, face.foreColor);
}

// Every pixel the glyphs touch takes the complement of what lies beneath.
void invertText(QImage &image, const QRect &inner, const GaugeFace &face)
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
    const QString text = QString::number(face.percent) + QLatin1Char('%');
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
    for (int row = inner.top(); row <= inner.bottom(); ++row) {
        const QRgb *m = reinterpret_cast<const QRgb *>(mask.constScanLine(row));
        QRgb *p = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int col = inner.left(); col <= inner.right(); ++col)
            if (qGray(m[col]) >= 128)
                p[col] = complement(p[col]);
    }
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
    case gkHorizontalBar: {
        canvas.fill(inner, face.backColor);
        const int columns = barLength(inner.width(), face.percent);
        if (columns > 0)
            canvas.fill(QRect(inner.left(), inner.top(), columns, inner.height()), face.foreColor);
        break;
    }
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
    case gkNeedle:
        drawNeedle(canvas, inner, face);
        break;
    }

    if (face.showText)
        invertText(image, inner, face);
    return image;
}
