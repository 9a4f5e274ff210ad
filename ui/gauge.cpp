/*
 * Keeps a gauge's values and shows them as a picture in a Qt widget. A setter that really changes
 * a value goes through changed, which counts the change and hands the whole state to the widget.
 * The widget then drops its picture and takes the next one from a small store of recent looks or
 * from renderGauge. Painting and gaugePicture share that one picture. Without a widget the setters
 * still keep their values, and create shows them once it has attached one.
 */
#include "ui/gauge.h"

#include "platform/desktop/screen_update.h"
#include "ui/gauge_render.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// What the widget needs to draw; colours stay symbolic so system colours resolve at drawing time.
struct GaugeState
{
    TGaugeKind kind = gkText;
    int percent = 0;
    TColor foreColor = clBlack;
    TColor backColor = clWhite;
    TGaugeBorderStyle border = bsSingle;
};

QRgb opaque(TColor color) { return 0xff000000u | colorToRgb(color); }

// A property that renderGauge draws from but this comparison misses would let look return the
// picture of a different face.
bool sameFace(const GaugeFace &a, const GaugeFace &b)
{
    return a.kind == b.kind && a.percent == b.percent && a.foreColor == b.foreColor
        && a.backColor == b.backColor && a.ownColor == b.ownColor && a.border == b.border
        && a.showText == b.showText && a.pixelRatio == b.pixelRatio && a.font == b.font;
}

} // namespace

class GaugeWidget final : public QWidget
{
    Q_OBJECT

public:
    explicit GaugeWidget(QWidget *parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void showState(const GaugeState &state)
    {
        // The old picture is dropped first, since picture() would otherwise hand it out again. A
        // hidden control, or one that showFaceNow could not serve, waits for the ordinary paint
        // event.
        m_state = state;
        m_picture = QImage();
        // A round turns the pie ten times a second; a copy shows each turn for far less.
        if (!isVisible() || !showFaceNow(*this, picture()))
            update();
    }

    const QImage &picture()
    {
        const qreal ratio = devicePixelRatioF();
        if (m_picture.isNull() || m_size != size() || m_picture.devicePixelRatio() != ratio) {
            // m_size must hold the new size before look runs, because look searches and draws by
            // it.
            m_size = size();
            m_picture = look(face(ratio));
        }
        return m_picture;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, picture());
    }

    void changeEvent(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
            // A new palette may turn a system colour into another RGB value, so the face is built
            // again at the next paint.
            m_picture = QImage();
            update();
            break;
        default:
            break;
        }
        QWidget::changeEvent(event);
    }

private:
    GaugeFace face(qreal ratio) const
    {
        GaugeFace f;
        f.pixelRatio = ratio;
        f.kind = m_state.kind;
        f.percent = m_state.percent;
        f.foreColor = opaque(m_state.foreColor);
        f.backColor = opaque(m_state.backColor);
        f.ownColor = opaque(clWindow);
        f.border = m_state.border;
        f.font = font();
        return f;
    }

    // A look drawn before is drawn again only once it has dropped out of the last few.
    QImage look(const GaugeFace &face)
    {
        for (const Look &kept : m_looks)
            if (!kept.picture.isNull() && kept.size == m_size && sameFace(kept.face, face))
                return kept.picture;
        Look &slot = m_looks[m_nextLook];
        // Slots are reused in the order they were filled, whatever was used last. Ten looks in
        // turn all fit in the 12, while 13 in turn would miss every time.
        m_nextLook = (m_nextLook + 1) % m_looks.size();
        slot = {face, m_size, renderGauge(face, m_size)};
        return slot.picture;
    }

    struct Look
    {
        GaugeFace face;
        QSize size;
        QImage picture;
    };

    GaugeState m_state;
    QImage m_picture; // null while stale
    QSize m_size; // the control's size it was drawn for
    // A round's clock turns the pie through ten looks, again and again.
    std::array<Look, 12> m_looks;
    std::size_t m_nextLook = 0;
};

QImage gaugePicture(const TGauge &gauge)
{
    GaugeWidget *widget = gauge.gaugeWidget();
    return widget ? widget->picture() : QImage();
}

void TGauge::create(TControl &parent, int left, int top, int width, int height)
{
    attach(new GaugeWidget(parent.widget()), parent, left, top, width, height);
    showOnScreen();
}

void TGauge::setKind(TGaugeKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    changed();
}

// The progress stays as it is: lowering the maximum from 100 to 20 with progress 50 makes
// percentDone 250. Raise the maximum before setting a progress beyond it, as setProgress ignores
// such a value.
void TGauge::setMaxValue(std::int32_t value)
{
    if (value == m_max)
        return;
    m_max = value;
    changed();
}

void TGauge::setProgress(std::int32_t value)
{
    if (value == m_progress || value < 0 || value > m_max)
        return;
    m_progress = value;
    changed();
}

void TGauge::setForeColor(TColor color)
{
    if (color == m_fore)
        return;
    m_fore = color;
    changed();
}

void TGauge::setBackColor(TColor color)
{
    if (color == m_back)
        return;
    m_back = color;
    changed();
}

void TGauge::setBorderStyle(TGaugeBorderStyle style)
{
    if (style == m_border)
        return;
    m_border = style;
    changed();
}

int TGauge::percentDone() const
{
    if (m_max == 0)
        return 0;
    // The product wraps around as 32-bit arithmetic does.
    const auto done = static_cast<std::int32_t>(100u * static_cast<std::uint32_t>(m_progress));
    // 7 of 12 gives 700 / 12 = 58.3 and so 58. The clamp keeps the cast defined for a quotient
    // beyond int, such as -2147483648 / -1.
    const double p = std::trunc(done / static_cast<double>(m_max));
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(p, lowest, highest));
}

GaugeWidget *TGauge::gaugeWidget() const { return static_cast<GaugeWidget *>(m_widget); }

void TGauge::changed()
{
    ++m_redraws;
    showOnScreen();
}

void TGauge::showOnScreen()
{
    if (GaugeWidget *widget = gaugeWidget())
        widget->showState({m_kind, percentDone(), m_fore, m_back, m_border});
}

#include "gauge.moc"
