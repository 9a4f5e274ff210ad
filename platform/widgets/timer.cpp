#include "platform/widgets/timer.h"

#include "platform/widgets/dispatch_internal.h"
#include "platform/widgets/handlers.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxRemembered = 16;

} // namespace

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
            reportFailure(error);
        });
    if (!failed && *alive)
        state.reported.clear();
}
