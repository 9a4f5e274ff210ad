#pragma once

#include <cstdint>

// Heap allocations made so far by this process, all threads: malloc, calloc, realloc and the
// aligned forms, so operator new and Qt's containers (which call malloc themselves) both count.
std::uint64_t heapAllocations();
