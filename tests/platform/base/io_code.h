#pragma once

#include "platform/base/sysutils.h"

#include <functional>
#include <ostream>

// What ioCodeOf gives for an operation that succeeds; no error has code 0.
inline constexpr IoCode kNoError = static_cast<IoCode>(0);

// The I/O error code an operation fails with, or kNoError when it succeeds.
inline IoCode ioCodeOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const EInOutError &e) {
        return e.errorCode();
    }
    return kNoError;
}

// Failed expectations name the code as a number, as the error report would.
inline void PrintTo(IoCode code, std::ostream *out) { *out << "IoCode " << static_cast<int>(code); }
