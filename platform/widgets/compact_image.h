#pragma once

// For platform/ implementation files only: it pulls in Qt.

#include <QImage>

// The pictures are line drawings in a few colours: the same pixels at one or eight bits a pixel
// where that holds them exactly, else the image as it is.
QImage compactImage(const QImage &image);
