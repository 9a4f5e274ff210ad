#pragma once

class QImage;
class QWidget;

// Puts `face`, the widget's whole picture at its device pixel ratio in RGB32, on screen at once:
// into the window's backing store and straight out to the display, past the general repaint
// (a posted request, a painter and a paint event, which cost a small control's change ten times
// what the copy does). Returns false, having shown nothing, wherever only a repaint can show the
// widget right: hidden, covered or clipped by another control, not exposed, or at a scale or in
// a format a plain copy cannot serve. The caller then asks for the repaint.
bool showFaceNow(QWidget &widget, const QImage &face);
