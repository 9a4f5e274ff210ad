#include "platform/widgets/compact_image.h"

#include <QList>

namespace {

// What compactImage does, in one pass over the pixels, as the game's pictures load at every start:
// each pixel's colour becomes its index in a table of at most 256, kept at one bit a pixel where
// there are two.
QImage indexedColours(const QImage &image)
{
    QList<QRgb> table;
    QImage indexed(image.size(), QImage::Format_Indexed8);
    QRgb last = 0;
    int lastIndex = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (lastIndex < 0 || in[x] != last) {
                last = in[x];
                lastIndex = int(table.indexOf(last));
                if (lastIndex < 0) {
                    if (table.size() == 256)
                        return image;
                    lastIndex = int(table.size());
                    table.append(last);
                }
            }
            out[x] = uchar(lastIndex);
        }
    }
    indexed.setColorTable(table);
    if (table.size() > 2)
        return indexed;
    QImage mono(image.size(), QImage::Format_Mono);
    mono.setColorTable(table);
    mono.fill(0);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *in = indexed.constScanLine(y);
        uchar *out = mono.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            out[x >> 3] |= uchar(in[x] << (7 - (x & 7)));
    }
    return mono;
}

} // namespace

// The pictures are line drawings in a few colours: as one or eight bits a pixel they take a
// fraction of the memory and turn back into exactly the same pixels.
QImage compactImage(const QImage &image)
{
    if (image.format() == QImage::Format_RGB32)
        return indexedColours(image);
    for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Indexed8}) {
        const QImage fewer = image.convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
        if (fewer.convertToFormat(image.format()) == image)
            return fewer;
    }
    return image;
}
