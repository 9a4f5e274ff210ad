/*
 * Turns a TColor into 0xRRGGBB, by swapping bytes for a plain colour or by a role in the fixed
 * light palette.
 */
#include "platform/desktop/colors.h"

#include "platform/desktop/palette.h"

std::uint32_t colorToRgb(TColor color)
{
    if (!(color & clSystemColor)) {
        const auto bgr = static_cast<std::uint32_t>(color);
        // Red and blue trade places: clBlue, 0xFF0000, becomes 0x0000FF.
        return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
    }
    const QPalette &palette = windowPalette();
    QPalette::ColorRole role = QPalette::Window;
    switch (color) {
    case clScrollBar:
        role = QPalette::Midlight;
        break;
    case clWindow:
        role = QPalette::Base;
        break;
    case clWindowText:
        role = QPalette::Text;
        break;
    case clBtnFace:
        role = QPalette::Button;
        break;
    // A system index without a case here shows as Window.
    default:
        break;
    }
    return palette.color(QPalette::Active, role).rgb() & 0xFFFFFF;
}
