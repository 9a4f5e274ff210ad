/*
 * Turns the system's local time of day into a count of hundredths of a second.
 */
#include "platform/base/clock.h"

#include <ctime>

std::uint32_t Clock::hundredthsSinceMidnight()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    const auto hundredths = static_cast<std::uint32_t>(now.tv_nsec / 10'000'000);
    // 01:02:03.45 gives 3723 * 100 + 45 = 372345.
    return ((static_cast<std::uint32_t>(local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec)
        * 100
        + hundredths;
}
