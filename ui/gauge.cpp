#include "ui/gauge.h"

void TGauge::create(TControl &, int, int, int, int) { }
void TGauge::setKind(TGaugeKind k) { m_kind = k; }
void TGauge::setMinValue(std::int32_t v) { m_min = v; }
void TGauge::setMaxValue(std::int32_t v) { m_max = v; }
void TGauge::setProgress(std::int32_t v) { m_progress = v; }
void TGauge::setForeColor(TColor c) { m_fore = c; }
void TGauge::setBackColor(TColor c) { m_back = c; }
void TGauge::setBorderStyle(TGaugeBorderStyle s) { m_border = s; }
void TGauge::setShowText(bool s) { m_showText = s; }
int TGauge::percentDone() const { return 0; }
void TGauge::changed() { }
