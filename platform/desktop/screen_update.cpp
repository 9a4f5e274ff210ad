#include "platform/desktop/screen_update.h"

#include <QBackingStore>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QImage>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

bool showsAnyChild(const QWidget &widget)
{
    const QObjectList &children = widget.children();
    return std::any_of(children.begin(), children.end(), [](const QObject *child) {
        return child->isWidgetType() && !static_cast<const QWidget *>(child)->isHidden();
    });
}

// Nothing stacked above covers any of the widget, no ancestor clips, masks or blends it, and it
// draws into the window's own surface. Far cheaper than working out the visible region, and
// exact for controls laid side by side.
bool wholeAndOnTop(const QWidget &widget)
{
    if (showsAnyChild(widget))
        return false;
    for (const QWidget *w = &widget; !w->isWindow(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        const QRect place = w->geometry();
        if (!parent || !parent->rect().contains(place) || !w->mask().isEmpty()
            || w->graphicsEffect() || w->internalWinId())
            return false;
        const QObjectList &siblings = parent->children();
        auto it = std::find(siblings.begin(), siblings.end(), w);
        for (++it; it < siblings.end(); ++it) {
            if (!(*it)->isWidgetType())
                continue;
            const auto *sibling = static_cast<const QWidget *>(*it);
            if (!sibling->isHidden() && !sibling->isWindow()
                && sibling->geometry().intersects(place))
                return false;
        }
    }
    return true;
}

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// An X11 window the backing store's RGB32 pixels can be sent to as they are, with a graphics
// context of our own. Learnt once for each window, since it asks the server.
class X11Window
{
public:
    static xcb_connection_t *connection()
    {
        static const QGuiApplication *checkedFor = nullptr;
        static xcb_connection_t *found = nullptr;
        if (checkedFor != qGuiApp) {
            checkedFor = qGuiApp;
            auto *x11 =
                qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
            found = x11 ? x11->connection() : nullptr;
        }
        return found;
    }

    bool put(xcb_connection_t *c, xcb_window_t window, const QImage &face, QPoint at)
    {
        if (window != m_window)
            learn(c, window);
        const auto bytes = static_cast<std::uint32_t>(face.sizeInBytes());
        if (!m_usable || face.bytesPerLine() != face.width() * 4
            || bytes + sizeof(xcb_put_image_request_t) > xcb_get_maximum_request_length(c) * 4u)
            return false;
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, m_gc,
            static_cast<std::uint16_t>(face.width()), static_cast<std::uint16_t>(face.height()),
            static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()), 0, m_depth, bytes,
            face.constBits());
        xcb_flush(c);
        return true;
    }

private:
    void learn(xcb_connection_t *c, xcb_window_t window)
    {
        if (m_gc != XCB_NONE)
            xcb_free_gc(c, m_gc);
        m_window = window;
        m_gc = XCB_NONE;
        m_usable = false;
        const auto geometryAsked = xcb_get_geometry(c, window);
        const auto attributesAsked = xcb_get_window_attributes(c, window);
        const ReplyPtr<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, geometryAsked, nullptr), &std::free);
        const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, attributesAsked, nullptr), &std::free);
        if (!geometry || !attributes || !samePixels(c, geometry->depth, attributes->visual))
            return;
        m_gc = xcb_generate_id(c);
        const std::uint32_t noExposureEvents = 0;
        xcb_create_gc(c, m_gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposureEvents);
        m_depth = geometry->depth;
        m_usable = true;
    }

    // A 32-bit pixel in the host's byte order with red, green and blue in bits 16, 8 and 0:
    // the RGB32 layout, byte for byte.
    static bool samePixels(xcb_connection_t *c, std::uint8_t depth, xcb_visualid_t visual)
    {
        const xcb_setup_t *setup = xcb_get_setup(c);
        const auto hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian
            ? XCB_IMAGE_ORDER_LSB_FIRST
            : XCB_IMAGE_ORDER_MSB_FIRST;
        if (setup->image_byte_order != hostOrder || (depth != 24 && depth != 32))
            return false;
        bool packed = false;
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
            if (f.data->depth == depth)
                packed = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
        if (!packed)
            return false;
        for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
            for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
                for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                    if (v.data->visual_id == visual)
                        return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR
                            && v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00
                            && v.data->blue_mask == 0xff;
        return false;
    }

    xcb_window_t m_window = XCB_NONE;
    xcb_gcontext_t m_gc = XCB_NONE;
    std::uint8_t m_depth = 0;
    bool m_usable = false;
};

X11Window x11Window;

QImage *imageOf(QPaintDevice *device)
{
    return device && device->devType() == QInternal::Image ? static_cast<QImage *>(device)
                                                           : nullptr;
}

} // namespace

bool showFaceNow(QWidget &widget, const QImage &face)
{
    QWidget *top = widget.window();
    QWindow *handle = top->windowHandle();
    QBackingStore *store = top->backingStore();
    const qreal ratio = face.devicePixelRatio();
    const int scale = qRound(ratio);
    if (face.format() != QImage::Format_RGB32 || scale != ratio || !widget.isVisible()
        || !widget.updatesEnabled() || !handle || !handle->isExposed() || !store || &widget == top
        || !wholeAndOnTop(widget))
        return false;
    const QRect area(widget.mapTo(top, QPoint(0, 0)), widget.size());
    const QRect target(area.topLeft() * scale, face.size());
    if (face.size() != area.size() * scale)
        return false;

    // Begin and end mark the rectangle changed, so a later flush of the whole window sends the
    // new pixels too.
    store->beginPaint(QRegion(area));
    QImage *image = imageOf(store->paintDevice());
    const bool fits = image && image->devicePixelRatio() == ratio
        && (image->format() == QImage::Format_RGB32
            || image->format() == QImage::Format_ARGB32_Premultiplied)
        && image->rect().contains(target);
    if (fits) {
        const auto rowBytes = static_cast<std::size_t>(face.width()) * 4;
        for (int y = 0; y < face.height(); ++y)
            std::memcpy(image->scanLine(target.top() + y) + target.left() * 4,
                face.constScanLine(y), rowBytes);
    }
    store->endPaint();
    if (!fits)
        return false;
    // On X11 one PutImage into the window; the backing store's own flush would first copy the
    // pixels to its server-side pixmap, with a clip set and reset around it.
    xcb_connection_t *c = X11Window::connection();
    if (!c || !x11Window.put(c, static_cast<xcb_window_t>(handle->winId()), face, target.topLeft()))
        store->flush(QRegion(area), handle);
    return true;
}
