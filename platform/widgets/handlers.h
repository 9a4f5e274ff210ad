#pragma once

// For the widgets' implementation files only.

#include "platform/base/sysutils.h"

#include <functional>
#include <new>

// Runs one handler; an error of ours that escapes it goes to onError, and so does an allocation
// that failed, like any other error; any other passes on.
template <typename OnError> void runHandler(const std::function<void()> &handler, OnError onError)
{
    try {
        handler();
    } catch (const Exception &error) {
        onError(error);
    } catch (const std::bad_alloc &) {
        // Short enough to be made without allocating.
        onError(Exception("Out of memory"));
    }
}
