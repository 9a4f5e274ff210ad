#pragma once

#include "platform/sysutils.h"

#include <functional>

// The I/O error code an operation fails with, or 0 when it succeeds.
inline int ioCodeOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const EInOutError &e) {
        return e.errorCode();
    }
    return 0;
}
