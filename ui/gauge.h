#pragma once

#include "platform/widgets/controls.h"

#include <cstdint>

class GaugeWidget;
class QImage;

enum TGaugeKind { gkText, gkVerticalBar, gkPie };
enum TGaugeBorderStyle { bsNone, bsSingle };

// Shows Progress between 0 and MaxValue as a truncated percentage.
class TGauge : public TControl
{
public:
    void create(TControl &parent, int left, int top, int width, int height);

    void setKind(TGaugeKind kind);
    void setMaxValue(std::int32_t value);
    // Ignored when outside 0 .. MaxValue or equal to the value held.
    void setProgress(std::int32_t value);
    void setForeColor(TColor color);
    void setBackColor(TColor color);
    void setBorderStyle(TGaugeBorderStyle style);

    TGaugeKind kind() const { return m_kind; }
    std::int32_t minValue() const { return 0; } // every gauge of the window counts from 0
    std::int32_t maxValue() const { return m_max; }
    std::int32_t progress() const { return m_progress; }
    TColor foreColor() const { return m_fore; }
    TColor backColor() const { return m_back; }
    int percentDone() const;
    int redraws() const { return m_redraws; } // how often a change asked for a repaint

private:
    friend QImage gaugePicture(const TGauge &gauge);
    GaugeWidget *gaugeWidget() const;
    void changed();
    void showOnScreen(); // hands the current values to the widget, which repaints

    TGaugeKind m_kind = gkText;
    std::int32_t m_max = 100;
    std::int32_t m_progress = 0;
    TColor m_fore = clBlack;
    TColor m_back = clWhite;
    TGaugeBorderStyle m_border = bsSingle;
    int m_redraws = 0;
};
