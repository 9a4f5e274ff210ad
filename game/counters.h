#pragma once

#include "platform/base/sysutils.h"
#include "platform/widgets/controls.h"

#include <cstdint>

// A counter lives as its box's text and becomes a number each time it is needed, so whatever a
// player types into a box is what the next step counts with.

// Box values are 32-bit counters that wrap rather than trap, whatever a player typed.
inline std::int32_t plus(std::int32_t value, std::int32_t step)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(step));
}

inline std::int32_t readCounter(const TEdit &box) { return StrToInt(box.text()); }

inline void writeCounter(TEdit &box, std::int32_t value) { box.setText(IntToStr(value)); }
