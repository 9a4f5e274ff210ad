#include "platform/widgets/dialogs.h"

#include "platform/base/sysutils.h"
#include "platform/desktop/application.h"
#include "platform/desktop/main_window.h"
#include "platform/desktop/monitors.h"
#include "platform/desktop/palette.h"
#include "platform/desktop/qt_bridge.h"
#include "platform/widgets/person.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

struct ButtonLook
{
    const char *text;
    QMessageBox::ButtonRole role;
    TModalResult result;
};

struct BoxLook
{
    std::string caption;
    std::string text;
    TMsgDlgType type;
    QMessageBox::Icon icon;
    std::vector<ButtonLook> buttons;
};

QWidget *boxParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return mainWindowWidget();
}

// Room a window manager's title bar takes beside the caption, in title bar heights: the window
// menu or icon, three buttons and their margins; and how much wider its font may set the caption.
constexpr int kTitleBarRoom = 6;
constexpr int kTitleBarHeight = 24; // the least a title bar is taken to be
constexpr double kTitleFontRoom = 1.25;

// A message box as wide as its caption needs under a window manager, and centred on the window
// it belongs to, frame and all.
class GameBox : public QMessageBox
{
public:
    explicit GameBox(QWidget *owner)
        : QMessageBox(owner)
    {
        setPalette(windowPalette());
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // sizes the box to its contents
        const int missing = captionWidth() - width();
        if (QLabel *label = textLabel(); label && missing > 0) {
            // The box sizes itself anew from its layout whenever that changes, so the room goes
            // to the text's own minimum.
            label->setMinimumWidth(label->width() + missing);
            QEvent relayout(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(this, &relayout);
        }
        placeOverOwner();
    }

private:
    QWidget *owner() const { return parentWidget() ? parentWidget()->window() : nullptr; }

    QLabel *textLabel() const
    {
        for (QLabel *label : findChildren<QLabel *>())
            if (label->text() == text())
                return label;
        return nullptr;
    }

    // The owning window's frame: the box's own, not known before it is shown, is much the same.
    QMargins ownerFrame() const
    {
        QWidget *w = owner();
        if (!w)
            return {};
        const QRect outer = w->frameGeometry();
        const QRect inner = w->geometry();
        return {inner.left() - outer.left(), inner.top() - outer.top(),
            outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    }

    int captionWidth() const
    {
        QFont font = this->font();
        font.setBold(true);
        const int titleBar = std::max(ownerFrame().top(), kTitleBarHeight);
        return qRound(QFontMetrics(font).horizontalAdvance(windowTitle()) * kTitleFontRoom)
            + kTitleBarRoom * titleBar;
    }

    // Moves the box's client area, which the window manager then frames in place.
    void placeOverOwner()
    {
        QWidget *w = owner();
        if (!w || !w->isVisible())
            return;
        const QMargins frame = ownerFrame();
        const QSize outer = size().grownBy(frame);
        const QRect around = w->frameGeometry();
        const QRect place(around.center() - QPoint(outer.width() / 2, outer.height() / 2), outer);
        QList<QRect> monitors;
        if (const QScreen *screen = w->screen())
            monitors.push_back(screen->availableGeometry());
        move(keptOnMonitor(place, monitors).topLeft() + QPoint(frame.left(), frame.top()));
    }
};

// The style keeps pixmaps of a box's frame and buttons under a key of the box's own palette,
// which no later box shares: the memory they take grows box after box, freed or not. A box is
// drawn afresh at each paint instead; it paints only when it opens or is uncovered.
class NoStylePixmaps
{
public:
    NoStylePixmaps()
        : m_limit(QPixmapCache::cacheLimit())
    {
        QPixmapCache::setCacheLimit(0);
    }
    ~NoStylePixmaps() { QPixmapCache::setCacheLimit(m_limit); }
    NoStylePixmaps(const NoStylePixmaps &) = delete;
    NoStylePixmaps &operator=(const NoStylePixmaps &) = delete;

private:
    int m_limit;
};

class ShownMessageBox final : public OpenBox
{
public:
    explicit ShownMessageBox(const BoxLook &look)
        : m_box(new GameBox(boxParent()))
        , m_shown{look.caption, look.text, look.type, {}}
    {
        m_box->setWindowTitle(toQString(look.caption));
        m_box->setIcon(look.icon);
        m_box->setTextFormat(Qt::PlainText);
        m_box->setText(toQString(look.text));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // The screen readers of Qt 6.8's time (Orca 48 on) read of a box's labels only those of
        // three words or more, so "You won!" went unsaid; they read the description first.
        // Orca 43 reads both, so Qt 6.4 goes without.
        m_box->setAccessibleDescription(toQString(look.text));
#endif
        for (const ButtonLook &b : look.buttons) {
            m_buttons.emplace_back(m_box->addButton(QString::fromLatin1(b.text), b.role), b.result);
            m_shown.buttons.emplace_back(b.text);
        }
        m_box->setDefaultButton(m_buttons.front().first);
        m_box->setEscapeButton(m_buttons.back().first);
    }
    ~ShownMessageBox() { delete m_box; }
    ShownMessageBox(const ShownMessageBox &) = delete;
    ShownMessageBox &operator=(const ShownMessageBox &) = delete;

    const ShownBox &shown() const override { return m_shown; }

    void waitForAnswer() override
    {
        if (m_box)
            m_box->exec();
    }

    void whenWaiting(std::function<void()> step) override
    {
        if (m_box)
            QTimer::singleShot(0, m_box, std::move(step));
    }

    void press(TModalResult answer) override
    {
        if (!m_box || !m_box->isVisible())
            return;
        for (const auto &[button, result] : m_buttons) {
            if (result == answer) {
                button->click();
                return;
            }
        }
        m_box->close();
    }

    // mrNone when the box was closed without a button, or its parent went away while it was open.
    TModalResult result() const
    {
        for (const auto &[button, result] : m_buttons) {
            if (m_box && m_box->clickedButton() == button)
                return result;
        }
        return mrNone;
    }

private:
    NoStylePixmaps m_noStylePixmaps;
    QPointer<QMessageBox> m_box;
    ShownBox m_shown;
    std::vector<std::pair<QPushButton *, TModalResult>> m_buttons;
};

TModalResult runBox(const BoxLook &look)
{
    ShownMessageBox box(look);
    current<Person>().answer(box);
    return box.result();
}

} // namespace

TModalResult MessageDlg(const std::string &text, TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return runBox({"Warning", text, type, QMessageBox::Warning,
            {{"&Yes", QMessageBox::YesRole, mrYes}, {"&No", QMessageBox::NoRole, mrNo}}});
    case mtError:
        return runBox(
            {"Error", text, type, QMessageBox::Critical, {{"&OK", QMessageBox::AcceptRole, mrOk}}});
    case mtInformation:
        break;
    }
    return runBox({"Information", text, type, QMessageBox::Information,
        {{"&OK", QMessageBox::AcceptRole, mrOk}}});
}

void showErrorReport(const Exception &error)
{
    runBox({Application::title(), error.message() + ".", mtError, QMessageBox::Critical,
        {{"OK", QMessageBox::AcceptRole, mrOk}}});
}
