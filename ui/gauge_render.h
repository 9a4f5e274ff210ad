#pragma once

// The gauge's drawing, for ui/*.cpp and the tests only: it brings in Qt.

#include "ui/gauge.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// Everything a gauge's picture depends on, colours already resolved.
struct GaugeFace
{
    TGaugeKind kind = gkHorizontalBar;
    int percent = 0;
    QRgb foreColor = 0xff000000;
    QRgb backColor = 0xffffffff;
    QRgb ownColor = 0xffffffff; // the window's colour, showing around a pie
    TGaugeBorderStyle border = bsSingle;
    bool showText = true;
    QFont font;
};

// An RGB32 image of the given size; every pixel is set, none blended.
QImage renderGauge(const GaugeFace &face, QSize size);

QRect gaugeInnerRect(QSize size, TGaugeBorderStyle border);

// Where the pie's second edge meets the rim; the first edge runs to the top of the rim.
QPoint pieRimPoint(const QRect &inner, int percent);

// The picture the gauge puts on the screen, drawn now if a change or resize left it stale.
// A null image before create().
QImage gaugePicture(const TGauge &gauge);
