/*
 * Checks that a gauge on a bare parent window shows what renderGauge() draws for its current
 * values. The fixture applies fixed settings through five setters, and freshPicture() reads them
 * back and renders them apart from the widget as the reference. Two measures tell reuse from
 * redrawing: redraws(), which stands at 5 after SetUp(), and cacheKey(), which copies of one
 * QImage share while separately drawn images differ even with equal pixels.
 */
#include "ui/gauge_render.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A bare parent window for the gauge, with the window font the gauge should inherit.
class HostWindow : public TControl
{
public:
    HostWindow()
    {
        m_widget = new QWidget;
        m_widget->resize(200, 300);
        QFont font("System");
        font.setPixelSize(13);
        m_widget->setFont(font);
    }
    ~HostWindow() override { delete m_widget; }
};

QRgb screenColor(TColor color) { return 0xff000000u | colorToRgb(color); }

class GaugeWidgetTest : public testing::Test
{
protected:
    // Set up as the window's ManCount is.
    void SetUp() override
    {
        gauge.create(host, 10, 20, 41, 257);
        gauge.setKind(gkVerticalBar);
        gauge.setForeColor(clBlue);
        gauge.setBackColor(clBtnFace);
        gauge.setMaxValue(10);
        gauge.setProgress(9);
    }

    // The same values drawn afresh, away from the widget.
    QImage freshPicture() const
    {
        GaugeFace face;
        face.kind = gauge.kind();
        face.percent = gauge.percentDone();
        face.foreColor = screenColor(gauge.foreColor());
        face.backColor = screenColor(gauge.backColor());
        face.ownColor = screenColor(clWindow);
        // The font comes from the host, not from the gauge's widget, so a gauge that failed to
        // follow the window font would not match.
        face.font = host.widget()->font();
        return renderGauge(face, gauge.widget()->size());
    }

    // Declared before the gauge so that it is destroyed after it; the parent widget still exists
    // while the gauge is torn down.
    HostWindow host;
    TGauge gauge;
};

TEST_F(GaugeWidgetTest, IsAChildWithoutFocusInTheWindowFont)
{
    QWidget *widget = gauge.widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), host.widget());
    EXPECT_EQ(widget->geometry(), QRect(10, 20, 41, 257));
    EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(widget->font(), host.widget()->font());
}

TEST_F(GaugeWidgetTest, ShowsItsValuesAsDrawnOffScreen)
{
    EXPECT_EQ(gauge.redraws(), 5);
    EXPECT_EQ(gaugePicture(gauge), freshPicture());
    host.widget()->show();
    EXPECT_EQ(gauge.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32),
        gaugePicture(gauge));
}

TEST_F(GaugeWidgetTest, RepaintsWithoutAChangeReuseThePicture)
{
    host.widget()->show();
    const qint64 key = gaugePicture(gauge).cacheKey();
    gauge.widget()->repaint();
    gauge.setProgress(9);
    // 11 and -1 lie outside 0 to 10 and must be ignored, not clamped: clamping would leave
    // progress at 0 instead of 9.
    gauge.setProgress(11);
    gauge.setProgress(-1);
    gauge.widget()->repaint();
    EXPECT_EQ(gaugePicture(gauge).cacheKey(), key);
    EXPECT_EQ(gauge.progress(), 9);
    EXPECT_EQ(gauge.redraws(), 5);
}

TEST_F(GaugeWidgetTest, AChangeRedrawsThePicture)
{
    const QImage before = gaugePicture(gauge);
    gauge.setProgress(1);
    EXPECT_EQ(gauge.redraws(), 6);
    const QImage after = gaugePicture(gauge);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, freshPicture());
}

// On a shown window a change is on screen before the next event is handled; hidden, it waits
// for the repaint.
TEST_F(GaugeWidgetTest, AChangeOfAShownGaugeReachesTheWindowAtOnce)
{
    QWidget *window = host.widget();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    const auto stored = [&] {
        const auto *image = static_cast<const QImage *>(window->backingStore()->paintDevice());
        return image->copy(gauge.widget()->geometry()).convertToFormat(QImage::Format_RGB32);
    };
    // No events are processed between setting a value and reading the backing store, so the paint
    // must happen inside setProgress(). The second 3 repeats a look already drawn, which must
    // reach the window as well.
    for (int progress : {3, 4, 3}) {
        gauge.setProgress(progress);
        EXPECT_EQ(stored(), gaugePicture(gauge)) << progress;
    }

    gauge.widget()->hide();
    // Taken after hiding but before any event runs, so the store still holds the gauge's last
    // picture, the one for 3.
    const QImage shownLast = stored();
    gauge.setProgress(7);
    EXPECT_EQ(stored(), shownLast);
    gauge.widget()->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored() == gaugePicture(gauge); }, 10000));
}

// The round's clock turns a gauge through the same few looks again and again.
TEST_F(GaugeWidgetTest, ALookShownBeforeComesBackAsDrawnThen)
{
    std::vector<qint64> first;
    for (int progress = 0; progress <= 10; ++progress) {
        gauge.setProgress(progress);
        EXPECT_EQ(gaugePicture(gauge), freshPicture()) << progress;
        first.push_back(gaugePicture(gauge).cacheKey());
    }
    // Equal keys prove that the earlier image itself returns; a new drawing with the same pixels
    // would fail here.
    for (int progress = 0; progress <= 10; ++progress) {
        gauge.setProgress(progress);
        EXPECT_EQ(gaugePicture(gauge).cacheKey(), first[progress]) << progress;
    }

    // Whatever else the look depends on is part of it.
    gauge.setBackColor(clYellow);
    EXPECT_NE(gaugePicture(gauge).cacheKey(), first[10]);
    EXPECT_EQ(gaugePicture(gauge), freshPicture());
    gauge.setBackColor(clBtnFace);
    // The colour is back to its first value, so only the height differs from looks already seen.
    // Reuse that overlooked the size would bring back a picture 257 high, here for 10 and below
    // for 0.
    gauge.widget()->resize(41, 100);
    EXPECT_EQ(gaugePicture(gauge), freshPicture());
    gauge.setProgress(0);
    EXPECT_EQ(gaugePicture(gauge), freshPicture());
}

TEST_F(GaugeWidgetTest, FollowsItsSizeAndTheWindowFont)
{
    const qint64 key = gaugePicture(gauge).cacheKey();
    gauge.widget()->resize(41, 100);
    EXPECT_EQ(gaugePicture(gauge).size(), QSize(41, 100));
    EXPECT_EQ(gaugePicture(gauge), freshPicture());
    EXPECT_NE(gaugePicture(gauge).cacheKey(), key);

    const qint64 resized = gaugePicture(gauge).cacheKey();
    QFont bigger = host.widget()->font();
    bigger.setPixelSize(20);
    host.widget()->setFont(bigger);
    EXPECT_NE(gaugePicture(gauge).cacheKey(), resized);
    EXPECT_EQ(gaugePicture(gauge), freshPicture());
    // A new size or font yields a new picture without raising this count, which stays at the five
    // from SetUp().
    EXPECT_EQ(gauge.redraws(), 5);
}

} // namespace
