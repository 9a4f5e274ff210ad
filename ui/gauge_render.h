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
    TGaugeKind kind = gkText;
    int percent = 0;
    QRgb foreColor = 0xff000000;
    QRgb backColor = 0xffffffff;
    QRgb ownColor = 0xffffffff; // the window's colour, showing around a pie
    TGaugeBorderStyle border = bsSingle;
    bool showText = true; // off only to tell the text's pixels from the face's
    QFont font;
    qreal pixelRatio = 1.0; // device pixels to one of the window's pixels
};

// An RGB32 image of a control of the given size, drawn at the face's device pixel ratio and
// carrying it; every pixel is set, none blended.
QImage renderGauge(const GaugeFace &face, QSize size);

// Device pixels across one of the gauge's lines: its frame, the pie's outline and edges.
int gaugeLineWidth(qreal pixelRatio);

// In device pixels, for an image of that many device pixels.
QRect gaugeInnerRect(QSize deviceSize, TGaugeBorderStyle border, int lineWidth = 1);

// Where the pie's second edge meets the rim; the first edge runs to the top of the rim.
QPoint pieRimPoint(const QRect &inner, int percent);

// The picture the gauge puts on the screen, drawn now if a change or resize left it stale.
// A null image before create().
QImage gaugePicture(const TGauge &gauge);
