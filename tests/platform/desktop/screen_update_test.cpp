#include "platform/desktop/screen_update.h"

#include <QBackingStore>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Runs offscreen, and again under Xvfb on X11, where the face goes to the server directly.
namespace {

// Paints itself one colour: what a repaint shows, told apart from any face put on screen.
class PlainControl : public QWidget
{
public:
    PlainControl(QWidget *parent, const QRect &place)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(place);
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// Every pixel different from its neighbours, so a face copied a pixel off or from the wrong row
// shows.
QImage patternFace(QSize size, qreal ratio, int seed)
{
    const QSize device = (QSizeF(size) * ratio).toSize();
    QImage face(device, QImage::Format_RGB32);
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            face.setPixel(
                x, y, 0xff000000u | ((x * 40503u + y * 9973u + seed * 2654435u) & 0xffffff));
    face.setDevicePixelRatio(ratio);
    return face;
}

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 10000); }

// A window with one control on it, shown once open() returns true.
class Scene
{
public:
    Scene()
    {
        window.setGeometry(40, 30, 200, 150);
        window.setAutoFillBackground(true);
    }

    bool open()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window)
            && waitFor([&] { return showsPlain(*control); });
    }

    qreal ratio() const { return window.devicePixelRatioF(); }
    bool showsPlain(const QWidget &widget) const
    {
        const QImage image = shown(widget);
        return image.pixel(image.width() / 2, image.height() / 2) == 0xffffffffu;
    }
    QImage faceFor(const QWidget &widget, int seed) const
    {
        return patternFace(widget.size(), ratio(), seed);
    }

    // What the display shows of the widget, in device pixels.
    QImage shown(const QWidget &widget) const
    {
        const QRect area(widget.mapTo(&window, QPoint(0, 0)), widget.size());
        QImage image =
            window.screen()
                ->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio());
        return image;
    }

    // What the window's backing store holds of the widget, which any later flush shows.
    QImage stored(const QWidget &widget) const
    {
        const auto *image = static_cast<const QImage *>(window.backingStore()->paintDevice());
        const QRect area(widget.mapTo(&window, QPoint(0, 0)) * ratio(), widget.size() * ratio());
        QImage part = image->copy(area).convertToFormat(QImage::Format_RGB32);
        part.setDevicePixelRatio(ratio());
        return part;
    }

    QWidget window;
    PlainControl *control = new PlainControl(&window, QRect(20, 30, 25, 25));
};

TEST(ScreenUpdateTest, AFaceReachesTheScreenAndTheStoreAtOnce)
{
    Scene scene;
    auto *panel = new QWidget(&scene.window);
    panel->setGeometry(60, 40, 120, 90);
    auto *nested = new PlainControl(panel, QRect(30, 20, 41, 41));
    ASSERT_TRUE(scene.open());
    ASSERT_TRUE(waitFor([&] { return scene.showsPlain(*nested); }));

    for (QWidget *widget : {static_cast<QWidget *>(scene.control), static_cast<QWidget *>(nested)})
        for (int seed : {1, 2}) {
            const QImage face = scene.faceFor(*widget, seed);
            // No event is handled in between: the face went out within the call.
            ASSERT_TRUE(showFaceNow(*widget, face));
            EXPECT_EQ(scene.shown(*widget), face) << "seed " << seed;
            EXPECT_EQ(scene.stored(*widget), face) << "seed " << seed;
        }
}

TEST(ScreenUpdateTest, DeclinesWhereOnlyARepaintShowsTheControlRight)
{
    struct Case
    {
        const char *what;
        std::function<void(Scene &)> before; // before the window opens
        std::function<QImage(Scene &)> arrange;
    };
    const auto noChange = [](Scene &) { /* the window as made */ };
    const auto rightFace = [](Scene &s) { return s.faceFor(*s.control, 1); };
    const Case cases[] = {
        {"covered by a control stacked above",
            [](Scene &s) { new PlainControl(&s.window, QRect(40, 50, 20, 20)); }, rightFace},
        {"hidden", noChange,
            [](Scene &s) {
                s.control->hide();
                return s.faceFor(*s.control, 1);
            }},
        {"partly outside its parent", [](Scene &s) { s.control->move(185, 30); }, rightFace},
        {"showing a child of its own",
            [](Scene &s) { new PlainControl(s.control, QRect(2, 2, 5, 5)); }, rightFace},
        {"masked", [](Scene &s) { s.control->setMask(QRegion(0, 0, 25, 25, QRegion::Ellipse)); },
            rightFace},
        {"under a graphics effect",
            [](Scene &s) {
                auto *effect = new QGraphicsOpacityEffect;
                effect->setOpacity(1);
                s.control->setGraphicsEffect(effect);
            },
            rightFace},
        {"a native window of its own",
            [](Scene &s) { s.control->setAttribute(Qt::WA_NativeWindow); }, rightFace},
        {"a face of another size", noChange,
            [](Scene &s) { return patternFace(QSize(24, 25), s.ratio(), 1); }},
        {"a face with alpha", noChange,
            [](Scene &s) {
                return s.faceFor(*s.control, 1).convertToFormat(QImage::Format_ARGB32);
            }},
        {"a face at a fractional ratio", noChange,
            [](Scene &s) { return patternFace(s.control->size(), 1.5, 1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        c.before(scene);
        ASSERT_TRUE(scene.open());
        const QImage face = c.arrange(scene);
        const QImage before = scene.stored(*scene.control);
        EXPECT_FALSE(showFaceNow(*scene.control, face));
        EXPECT_EQ(scene.stored(*scene.control), before);
    }
}

TEST(ScreenUpdateTest, AControlBehindAHiddenOneStillTakesTheCopy)
{
    Scene scene;
    (new PlainControl(&scene.window, QRect(30, 40, 30, 30)))->hide();
    ASSERT_TRUE(scene.open());
    const QImage face = scene.faceFor(*scene.control, 3);
    EXPECT_TRUE(showFaceNow(*scene.control, face));
    EXPECT_EQ(scene.shown(*scene.control), face);
}

// On X11 the face goes to the window, not to the backing store's copy on the server; what is
// lost under another window must come back from the store once uncovered. Offscreen, where
// nothing is lost, the same holds trivially.
TEST(ScreenUpdateTest, AFaceSentWhileCoveredShowsOnceUncovered)
{
    Scene scene;
    ASSERT_TRUE(scene.open());
    ASSERT_TRUE(showFaceNow(*scene.control, scene.faceFor(*scene.control, 1)));

    QWidget cover;
    cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(Qt::darkGreen));
    cover.setGeometry(QRect(scene.window.mapToGlobal(QPoint(10, 20)), QSize(60, 60)));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    const QRgb green = QColor(Qt::darkGreen).rgb();
    if (onX11()) {
        ASSERT_TRUE(waitFor([&] { return scene.shown(*scene.control).pixel(5, 5) == green; }))
            << "the cover never showed over the control";
    }

    const QImage face = scene.faceFor(*scene.control, 2);
    ASSERT_TRUE(showFaceNow(*scene.control, face));
    cover.hide();
    EXPECT_TRUE(waitFor([&] { return scene.shown(*scene.control) == face; }))
        << "the uncovered control shows what it showed before the cover";
}

} // namespace
