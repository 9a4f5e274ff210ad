#pragma once

#include "platform/widgets/control.h"

#include <memory>

// Fires OnTimer every interval, also inside modal boxes, including boxes that its own
// handler opens. Ticks missed while the thread was blocked are not made up.
class TTimer : public TObject
{
public:
    TTimer();
    ~TTimer() override;
    TTimer(const TTimer &) = delete;
    TTimer &operator=(const TTimer &) = delete;
    void create(TControl &owner, int intervalMs);
    void setEnabled(bool enabled);
    bool isEnabled() const;
    // Delivers one tick now, exactly as the message loop would.
    void deliverTick();

    TNotifyEvent OnTimer;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
