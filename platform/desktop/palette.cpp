/*
 * Builds one light palette on the first call and returns that same object from then on, so callers
 * may hold the reference.
 */
#include "platform/desktop/palette.h"

#include <QColor>

const QPalette &windowPalette()
{
    // The toolkit's light scheme, built here: its own standard palette follows a dark theme.
    static const QPalette palette = [] {
        const QColor face(239, 239, 239);
        // A factor of 150 divides the brightness by 1.5, so 239 becomes about 159; shadow is
        // darkened from this result, not from face.
        const QColor dark = face.darker(150);
        const QColor mid = face.darker(130);
        const QColor shadow = dark.darker(135);
        const QColor highlight(48, 140, 198);
        const QColor disabledText(190, 190, 190);
        // The arguments run window text, window, light, dark, mid, text, base; lighter(150) passes
        // full brightness and ends as white.
        QPalette p(Qt::black, face, face.lighter(150), dark, mid, Qt::black, Qt::white);
        p.setColor(QPalette::Midlight, mid.lighter(110));
        p.setColor(QPalette::Button, face);
        p.setColor(QPalette::Shadow, shadow);
        p.setColor(QPalette::HighlightedText, Qt::white);
        // A setColor call without a group writes all three groups, so these Disabled exceptions
        // must come after it; otherwise Shadow would lose its lighter disabled tone.
        p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
        p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
        p.setColor(QPalette::Disabled, QPalette::Base, face);
        p.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
        p.setColor(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
        p.setColor(QPalette::Active, QPalette::Highlight, highlight);
        p.setColor(QPalette::Inactive, QPalette::Highlight, highlight);
        p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        // The role came with Qt 6.6; its light scheme gives it the highlight's colours.
        p.setColor(QPalette::Active, QPalette::Accent, highlight);
        p.setColor(QPalette::Inactive, QPalette::Accent, highlight);
        p.setColor(QPalette::Disabled, QPalette::Accent, QColor(145, 145, 145));
#endif
        // Half-transparent black lets the background show through, so placeholders look paler than
        // typed text.
        p.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
        return p;
    }();
    return palette;
}
