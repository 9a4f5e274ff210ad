#include "platform/desktop/resource_limits.h"

#include "platform/desktop/fatal_failures.h"

#include <cstring>
#include <malloc.h>
#include <pthread.h>
#include <string>
#include <sys/resource.h>

namespace {

// Qt's helper threads blend rows and wait on the bus; none needs more. The default of 8 MiB
// each (the stack limit) would not fit beside the libraries in a small address space.
constexpr std::size_t kThreadStack = 512 * 1024;

void *nothing(void *) { return nullptr; }

} // namespace

void meetResourceLimits()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        if (files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
        }
        getrlimit(RLIMIT_NOFILE, &files);
        if (files.rlim_cur < kFilesNeeded)
            exitWithCause("too few open files allowed: " + std::to_string(files.rlim_cur)
                + ", and the game needs " + std::to_string(kFilesNeeded));
    }

    // Each thread's first allocation would reserve an arena of 64 MiB of address space; under a
    // small limit that left too little for the window's own images. The game has one busy thread.
    mallopt(M_ARENA_MAX, 1);

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0) {
        if (pthread_attr_setstacksize(&attributes, kThreadStack) == 0)
            pthread_setattr_default_np(&attributes);
        pthread_attr_destroy(&attributes);
    }
    // Qt starts its helpers without looking back; one that cannot start is told here instead.
    pthread_t probe;
    const int err = pthread_create(&probe, nullptr, nothing, nullptr);
    if (err != 0)
        exitWithCause(std::string("cannot start a thread: ") + std::strerror(err));
    pthread_join(probe, nullptr);
}
