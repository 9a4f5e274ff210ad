/*
 * Replaces the C allocation functions with versions that add one to an atomic counter and pass the
 * request on to glibc's internal entry points. Because heapAllocations only reads the running
 * total, a caller measures a stretch of code by subtracting two readings. Frees are not tracked,
 * so the number counts requests, not live blocks.
 */
#include "bench/alloc_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// glibc's own entry points, exported beside the public names, so the public names can be
// replaced here and still reach the real allocator.
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
std::atomic<std::uint64_t> g_allocations{0};

void count() { g_allocations.fetch_add(1, std::memory_order_relaxed); }
} // namespace

std::uint64_t heapAllocations() { return g_allocations.load(std::memory_order_relaxed); }

extern "C" {

void *malloc(std::size_t size)
{
    count();
    return __libc_malloc(size);
}

void *calloc(std::size_t count_, std::size_t size)
{
    count();
    return __libc_calloc(count_, size);
}

void *realloc(void *block, std::size_t size)
{
    count();
    return __libc_realloc(block, size);
}

void *memalign(std::size_t alignment, std::size_t size)
{
    count();
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(std::size_t alignment, std::size_t size)
{
    count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **result, std::size_t alignment, std::size_t size)
{
    // A refused alignment returns before the count: 24 fails because 24 & 23 is 16, while 64 & 63
    // is 0 and passes.
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    count();
    void *block = __libc_memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *result = block;
    return 0;
}

} // extern "C"
