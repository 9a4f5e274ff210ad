#pragma once

// For the widgets' implementation files only.

#include "platform/base/sysutils.h"

#include <functional>

// Runs one handler; an error of ours that escapes it goes to onError, any other passes on.
template <typename OnError> void runHandler(const std::function<void()> &handler, OnError onError)
{
    try {
        handler();
    } catch (const Exception &error) {
        onError(error);
    }
}

// Shows the error report for a failure, one report on screen at a time.
void reportFailure(const Exception &error);
