#include "platform/widgets/controls.h"

#include "platform/base/sysutils.h"
#include "platform/desktop/main_window.h"
#include "platform/desktop/monitors.h"
#include "platform/desktop/palette.h"
#include "platform/desktop/qt_bridge.h"
#include "platform/widgets/dialogs.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kMaxTextBytes = 255;

// Captions show "&" as it is: the window has no keyboard shortcuts.
QString literalCaption(const std::string &caption)
{
    return toQString(caption).replace(QLatin1Char('&'), QLatin1String("&&"));
}

bool isLineBreakOrEof(QChar c) { return c == u'\r' || c == u'\n' || c == QChar(26); }

} // namespace

class EditWidget : public QLineEdit
{
    Q_OBJECT

public:
    EditWidget(TEdit &owner, QWidget *parent)
        : QLineEdit(parent)
        , m_owner(owner)
    {
        connect(
            this, &QLineEdit::textEdited, this, [this](const QString &text) { dropBreaks(text); });
        // The game reads and rewrites its boxes ten times a second; keeping their bytes saves a
        // conversion, and its allocations, on every such call.
        connect(this, &QLineEdit::textChanged, this, [this] { cacheText(); });
        cacheText();
    }

    const std::string &shownBytes() const { return m_bytes; }

    // Whether `bytes` is exactly what the box shows; a text the character set cannot hold
    // never matches its "?" form.
    bool shows(const std::string &bytes) const
    {
        return m_exact ? bytes == m_bytes : toQString(bytes) == text();
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton && m_owner.OnDblClick)
            dispatch([this] { m_owner.OnDblClick(&m_owner); });
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        // QLineEdit selects all on Tab by itself, but not when its window is activated.
        if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
            selectAll();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        // A selection shows only in the focused box; entering it again selects anew anyway.
        if (event->reason() != Qt::PopupFocusReason)
            deselect();
    }

private:
    // What the user types or pastes is one line, and a Ctrl-Z would end the text in a file.
    void dropBreaks(const QString &text)
    {
        if (std::none_of(text.begin(), text.end(), isLineBreakOrEof))
            return;
        QString kept;
        int cursor = cursorPosition();
        for (int i = 0; i < text.size(); ++i) {
            if (!isLineBreakOrEof(text[i]))
                kept += text[i];
            else if (i < cursorPosition())
                --cursor;
        }
        setText(kept);
        setCursorPosition(cursor);
    }

    // Reads the widget itself, not the signal's argument: a nested change may come first.
    void cacheText()
    {
        const QString shown = text();
        m_bytes = fromQString(shown);
        m_exact = toQString(m_bytes) == shown;
    }

    TEdit &m_owner;
    std::string m_bytes;
    bool m_exact = true;
};

class MemoWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    MemoWidget(TMemo &owner, QWidget *parent)
        : QPlainTextEdit(parent)
        , m_owner(owner)
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QPlainTextEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && viewport()->rect().contains(event->pos())
            && m_owner.OnClick)
            dispatch([this] { m_owner.OnClick(&m_owner); });
    }

private:
    TMemo &m_owner;
};

// A picture keeps its own pixels at every device pixel ratio: scaled without smoothing, so a
// drawing of a few flat colours keeps exactly those colours.
class PictureWidget : public QLabel
{
public:
    using QLabel::QLabel;

    void setPicture(const QImage &image)
    {
        take(image);
        update();
    }

    // Read when first painted: the gallows' later stages are hidden at the start and most
    // never show in a round, so reading them then would only slow the start.
    void setPictureFile(const QString &name)
    {
        m_unread = name;
        m_image = m_shown = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_unread.isEmpty()) {
            const QImage image = QImageReader(m_unread).read();
            m_unread.clear();
            if (!image.isNull())
                take(image);
        }
        if (m_image.isNull())
            return;
        const qreal ratio = devicePixelRatioF();
        if (m_shown.isNull() || m_shown.devicePixelRatio() != ratio) {
            const QSize device(qRound(m_image.width() * ratio), qRound(m_image.height() * ratio));
            m_shown = device == m_image.size() ? m_image
                                               : m_image.convertToFormat(m_full).scaled(device,
                                                   Qt::IgnoreAspectRatio, Qt::FastTransformation);
            m_shown.setDevicePixelRatio(ratio);
        }
        QPainter painter(this);
        painter.drawImage(contentsRect().topLeft(), m_shown);
    }

private:
    void take(const QImage &image)
    {
        m_unread.clear();
        m_full = image.format();
        m_image = compact(image);
        m_shown = QImage();
    }

    // The pictures are line drawings in a few colours: as one or eight bits a pixel they take a
    // fraction of the memory and turn back into exactly the same pixels.
    static QImage compact(const QImage &image)
    {
        if (image.format() == QImage::Format_RGB32)
            return indexedColours(image);
        for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Indexed8}) {
            const QImage fewer =
                image.convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
            if (fewer.convertToFormat(image.format()) == image)
                return fewer;
        }
        return image;
    }

    // The same in one pass over the pixels, as the game's pictures load at every start: each
    // pixel's colour becomes its index in a table of at most 256, kept at one bit a pixel where
    // there are two.
    static QImage indexedColours(const QImage &image)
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

    QString m_unread; // a file whose header was checked, still to be read
    QImage m_image;
    QImage::Format m_full = QImage::Format_RGB32; // the format it was read in
    QImage m_shown; // m_image at the device's resolution
};

namespace {

// The window's place is taken from the primary monitor's free area, and the window is kept
// whole on a monitor. Its frame is known only once the window manager has framed it: then the
// client area becomes the outer bounds less the frame, but never smaller than the layout.
class FormWidget : public QWidget
{
    Q_OBJECT

public:
    FormWidget(const QRect &outer)
        : QWidget(nullptr, kFlags)
        , m_outer(outer)
    {
        const QList<QRect> monitors = monitorAreas();
        m_place = outer.topLeft() + (monitors.isEmpty() ? QPoint() : monitors.front().topLeft());
        resize(outer.size());
        move(keptOnMonitor(QRect(m_place, outer.size()), monitors).topLeft());
    }

    // Hiding or disabling the focused control leaves the focus with the window itself, as the
    // classic platform does, instead of handing it to the next control (which would select an
    // edit box's text and take the keys typed next). Tab goes on from the control left behind.
    void keepFocusOff(QWidget *control, const std::function<void()> &change)
    {
        QWidget *focus = focusWidget();
        if (!focus || (focus != control && !control->isAncestorOf(focus))) {
            change();
            return;
        }
        m_holdingFocus = true;
        change();
        m_holdingFocus = false;
        m_leftBehind = control;
        setFocus(Qt::OtherFocusReason);
    }

protected:
    bool event(QEvent *event) override
    {
        const bool result = QWidget::event(event);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            fitFrame();
            break;
        default:
            break;
        }
        return result;
    }

    bool focusNextPrevChild(bool next) override
    {
        if (m_holdingFocus)
            return true;
        if (focusWidget() == this && m_leftBehind) {
            QWidget *from = m_leftBehind;
            m_leftBehind = nullptr;
            for (QWidget *w = step(from, next); w && w != from; w = step(w, next)) {
                if (w != this && isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled()
                    && (w->focusPolicy() & Qt::TabFocus)) {
                    w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                    return true;
                }
            }
        }
        return QWidget::focusNextPrevChild(next);
    }

private:
    static constexpr Qt::WindowFlags kFlags = Qt::Window | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

    static QWidget *step(QWidget *w, bool next)
    {
        return next ? w->nextInFocusChain() : w->previousInFocusChain();
    }

    // Where the controls reach, hidden ones included.
    QSize layoutFloor() const
    {
        QSize floor;
        for (const QObject *child : children())
            if (const auto *w = qobject_cast<const QWidget *>(child); w && !w->isWindow())
                floor =
                    floor.expandedTo(QSize(w->geometry().right() + 1, w->geometry().bottom() + 1));
        return floor;
    }

    void fitFrame()
    {
        if (m_fitted || !isVisible())
            return;
        const QSize frame = frameGeometry().size() - geometry().size();
        if (frame.isNull())
            return;
        m_fitted = true;
        const QSize client = clientSizeFor(m_outer.size(), frame, layoutFloor());
        resize(client);
        move(keptOnMonitor(QRect(m_place, client + frame), monitorAreas()).topLeft());
    }

    QRect m_outer;
    QPoint m_place; // the outer bounds' top-left on the desktop
    bool m_fitted = false;
    bool m_holdingFocus = false;
    QPointer<QWidget> m_leftBehind;
};

template <typename OnError> void runHandler(const std::function<void()> &handler, OnError onError)
{
    try {
        handler();
    } catch (const Exception &error) {
        onError(error);
    }
}

// One error report on screen at a time, from handlers and ticks alike. A failure raised while
// one is open is dropped when it is the one shown, and else shown once that one is closed.
class ErrorReports
{
public:
    void report(const Exception &error)
    {
        if (m_open) {
            if (error.message() != m_shown && m_waiting.size() < kMaxWaiting
                && std::find(m_waiting.begin(), m_waiting.end(), error.message())
                    == m_waiting.end())
                m_waiting.push_back(error.message());
            return;
        }
        m_open = true;
        m_shown = error.message();
        showErrorReport(error);
        while (!m_waiting.empty()) {
            const Exception next(m_waiting.front());
            m_waiting.erase(m_waiting.begin());
            m_shown = next.message();
            showErrorReport(next);
        }
        m_shown.clear();
        m_open = false;
    }

private:
    static constexpr std::size_t kMaxWaiting = 8;
    bool m_open = false;
    std::string m_shown;
    std::vector<std::string> m_waiting;
};

ErrorReports errorReports;

constexpr std::size_t kMaxRemembered = 16;

} // namespace

void dispatch(const std::function<void()> &handler)
{
    runHandler(handler, [](const Exception &error) { errorReports.report(error); });
}

namespace {

// Runs the change that hides or disables a control, the focus kept off the other controls.
void takeAway(QWidget *control, const std::function<void()> &change)
{
    if (auto *form = qobject_cast<FormWidget *>(control->window()))
        form->keepFocusOff(control, change);
    else
        change();
}

} // namespace

void TControl::setVisible(bool visible)
{
    if (visible)
        m_widget->setVisible(true);
    else
        takeAway(m_widget, [this] { m_widget->setVisible(false); });
}
bool TControl::isVisible() const { return m_widget && !m_widget->isHidden(); }
void TControl::setEnabled(bool enabled)
{
    if (enabled)
        m_widget->setEnabled(true);
    else
        takeAway(m_widget, [this] { m_widget->setEnabled(false); });
}
bool TControl::isEnabled() const { return m_widget && m_widget->isEnabled(); }

void TControl::attach(QWidget *widget, TControl &parent, int left, int top, int width, int height)
{
    m_widget = widget;
    widget->setParent(parent.widget());
    widget->setGeometry(left, top, width, height);
    // Children start hidden until their window shows; the flag must say visible already.
    widget->show();
}

void TEdit::create(TControl &parent, int left, int top, int width, int height)
{
    auto *edit = new EditWidget(*this, parent.widget());
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit->setFrame(true);
    attach(edit, parent, left, top, width, height);
    setColor(m_color);
}

std::string TEdit::text() const
{
    const std::string &shown = edit()->shownBytes();
    return shown.size() > kMaxTextBytes ? shown.substr(0, kMaxTextBytes) : shown;
}

void TEdit::setText(const std::string &text)
{
    if (edit()->shows(text))
        return;
    edit()->setText(toQString(text));
    // Shown from its first character, as a one-line box is, not scrolled to its end.
    edit()->setCursorPosition(0);
}

TColor TEdit::color() const { return m_color; }

void TEdit::setColor(TColor color)
{
    m_color = color;
    QPalette palette = m_widget->palette();
    palette.setColor(QPalette::Base, toQColor(color));
    m_widget->setPalette(palette);
}

bool TEdit::isReadOnly() const { return edit()->isReadOnly(); }
void TEdit::setReadOnly(bool readOnly) { edit()->setReadOnly(readOnly); }

EditWidget *TEdit::edit() const { return static_cast<EditWidget *>(m_widget); }

void TButton::create(
    TControl &parent, int left, int top, int width, int height, const std::string &caption)
{
    auto *button = new QPushButton(literalCaption(caption), parent.widget());
    button->setAutoDefault(false);
    button->setDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [this] {
        if (OnClick)
            dispatch([this] { OnClick(this); });
    });
    attach(button, parent, left, top, width, height);
}

std::string TButton::caption() const
{
    return fromQString(button()->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
}

QPushButton *TButton::button() const { return static_cast<QPushButton *>(m_widget); }

void TCheckBox::create(
    TControl &parent, int left, int top, int width, int height, const std::string &caption)
{
    attach(
        new QCheckBox(literalCaption(caption), parent.widget()), parent, left, top, width, height);
}

bool TCheckBox::isChecked() const { return checkBox()->isChecked(); }
void TCheckBox::setChecked(bool checked) { checkBox()->setChecked(checked); }

QCheckBox *TCheckBox::checkBox() const { return static_cast<QCheckBox *>(m_widget); }

void TMemo::create(TControl &parent, int left, int top, int width, int height)
{
    auto *memo = new MemoWidget(*this, parent.widget());
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->viewport()->setCursor(Qt::ArrowCursor);
    attach(memo, parent, left, top, width, height);
}

void TMemo::setLines(const std::string &lines) { memo()->setPlainText(toQString(lines)); }

MemoWidget *TMemo::memo() const { return static_cast<MemoWidget *>(m_widget); }

void TImage::create(TControl &parent, int left, int top, int width, int height)
{
    attach(new PictureWidget(parent.widget()), parent, left, top, width, height);
}

void TImage::loadPicture(const std::string &path)
{
    const QString name = QString::fromStdString(path);
    if (!QFileInfo::exists(name))
        throw EInOutError(IoCode::FileNotFound);
    QImageReader reader(name);
    // Only the program's own resources wait: a file on disk might change or go before it shows.
    if (m_widget->isHidden() && name.startsWith(u':') && reader.canRead()) {
        picture()->setPictureFile(name);
        return;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        if (reader.error() == QImageReader::DeviceError)
            throw EInOutError(IoCode::FileAccessDenied);
        throw Exception("Bitmap image is not valid");
    }
    picture()->setPicture(image);
}

PictureWidget *TImage::picture() const { return static_cast<PictureWidget *>(m_widget); }

struct TTimer::Impl
{
    QPointer<QTimer> timer;
    bool enabled = true;
    // Set while a tick runs, until the handler first handles events (a box's loop).
    bool restartOnEvents = false;
    // Failures told since the last tick that ran clean: see deliverTick.
    std::vector<std::string> reported;
    // The handler or the report may destroy the timer while they run.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

TTimer::TTimer()
    : m(std::make_unique<Impl>())
{
}

TTimer::~TTimer()
{
    *m->alive = false;
    delete m->timer;
}

void TTimer::create(TControl &owner, int intervalMs)
{
    auto *timer = new QTimer(owner.widget());
    m->timer = timer;
    timer->setInterval(intervalMs);
    // A QTimer holds back its next timeout while a slot of its own runs, so a tick that opens
    // a modal box would stop its own clock. Once the handler handles events, the timer starts
    // afresh and so times out inside the box's loop too. Queuing every tick instead would
    // cost each tick a second pass of the event loop.
    QObject::connect(timer, &QTimer::timeout, timer, [this] {
        if (!m->enabled)
            return;
        const std::shared_ptr<bool> alive = m->alive;
        m->restartOnEvents = true;
        deliverTick();
        if (*alive)
            m->restartOnEvents = false;
    });
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, timer, [this] {
            if (!m->restartOnEvents)
                return;
            m->restartOnEvents = false;
            if (m->enabled)
                m->timer->start();
        });
    if (m->enabled)
        timer->start();
}

void TTimer::setEnabled(bool enabled)
{
    m->enabled = enabled;
    if (!m->timer)
        return;
    if (enabled && !m->timer->isActive())
        m->timer->start();
    else if (!enabled)
        m->timer->stop();
}

bool TTimer::isEnabled() const { return m->enabled; }

void TTimer::deliverTick()
{
    if (!OnTimer)
        return;
    const std::shared_ptr<bool> alive = m->alive;
    Impl &state = *m;
    bool failed = false;
    runHandler([this] { OnTimer(this); },
        [&](const Exception &error) {
            failed = true;
            // An error that recurs every tick must not bury the player under reports: until a
            // tick runs clean, a failure already told stays silent.
            if (!*alive
                || std::find(state.reported.begin(), state.reported.end(), error.message())
                    != state.reported.end())
                return;
            if (state.reported.size() == kMaxRemembered)
                state.reported.erase(state.reported.begin());
            state.reported.push_back(error.message());
            errorReports.report(error);
        });
    if (!failed && *alive)
        state.reported.clear();
}

TForm::TForm() = default;

TForm::~TForm() { destroyWindow(); }

void TForm::createWindow(const std::string &caption, int left, int top, int width, int height)
{
    auto *form = new FormWidget(QRect(left, top, width, height));
    form->setWindowTitle(toQString(caption));
    // Every role set here, so no desktop theme reaches the controls.
    QPalette palette = windowPalette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    m_widget = form;
    noteWindowMade(form);
}

std::string TForm::caption() const { return fromQString(m_widget->windowTitle()); }

void TForm::showWindow()
{
    m_widget->show();
    m_widget->raise();
    m_widget->activateWindow();
}

void TForm::destroyWindow()
{
    // Deleting the widgets first disconnects them, so no signal reaches a member that the
    // derived form has already destroyed.
    delete m_widget;
    m_widget = nullptr;
}

#include "controls.moc"
