// One drawing of each gauge kind, at the sizes the window gives its gauges.

#include "bench/bench_support.h"
#include "ui/form1.h"
#include "ui/gauge_render.h"

#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

GaugeFace faceOf(TGaugeKind kind, TGaugeBorderStyle border, qreal ratio)
{
    GaugeFace face;
    face.pixelRatio = ratio;
    face.kind = kind;
    face.percent = 66;
    face.foreColor = 0xffff0000;
    face.backColor = 0xff0000ff;
    face.border = border;
    face.font = benchForm().percent.widget()->font();
    return face;
}

void BM_RenderGauge(benchmark::State &state, TGaugeKind kind, int width, int height,
    TGaugeBorderStyle border, qreal ratio = 1)
{
    const GaugeFace face = faceOf(kind, border, ratio);
    const QSize size(width, height);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderGauge(face, size).constBits());
}
// The window's three: percent, ManCount and TimeCount.
BENCHMARK_CAPTURE(BM_RenderGauge, text_41x25, gkText, 41, 25, bsSingle)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderGauge, vertical_bar_41x257, gkVerticalBar, 41, 257, bsSingle)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderGauge, pie_25x25, gkPie, 25, 25, bsNone)->Unit(benchmark::kMicrosecond);
// The same three on a scaled screen, where the text is filled from the font's outlines.
BENCHMARK_CAPTURE(BM_RenderGauge, text_41x25_at2x, gkText, 41, 25, bsSingle, 2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderGauge, text_41x25_at1_5x, gkText, 41, 25, bsSingle, 1.5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderGauge, vertical_bar_41x257_at2x, gkVerticalBar, 41, 257, bsSingle, 2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderGauge, pie_25x25_at2x, gkPie, 25, 25, bsNone, 2)
    ->Unit(benchmark::kMicrosecond);

// A change of Progress on one of the window's gauges, then the picture its repaint would copy.
void BM_GaugeChangeAndPicture(benchmark::State &state, TGauge TForm1::*member)
{
    TGauge &gauge = benchForm().*member;
    const std::int32_t low = gauge.minValue();
    // A gauge whose maximum does not exceed its minimum would give only one value to switch
    // between, so high is at least low + 1: a range of 0 to 0 becomes 0 to 1. The new maximum
    // stays on the shared gauge after the benchmark.
    const std::int32_t high = std::max(gauge.maxValue(), low + 1);
    gauge.setMaxValue(high);
    bool up = false;
    for (auto _ : state) {
        // up starts false, so the first pass sets high, the next low, and so on. Alternating makes
        // each pass after the first ask for a different Progress from the one before; repeating
        // one value would not time a change.
        gauge.setProgress((up = !up) ? high : low);
        benchmark::DoNotOptimize(gaugePicture(gauge).constBits());
    }
}
BENCHMARK_CAPTURE(BM_GaugeChangeAndPicture, percent, &TForm1::percent)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GaugeChangeAndPicture, ManCount, &TForm1::ManCount)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GaugeChangeAndPicture, TimeCount, &TForm1::TimeCount)
    ->Unit(benchmark::kMicrosecond);

} // namespace
