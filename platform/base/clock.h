#pragma once

// A seam (platform/base/seam.h).

#include "platform/base/seam.h"

#include <cstdint>

// The clock that Randomize reads.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::uint32_t hundredthsSinceMidnight(); // local time
};
