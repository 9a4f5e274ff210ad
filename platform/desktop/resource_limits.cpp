#include "platform/desktop/resource_limits.h"

#include "platform/desktop/qt_messages.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <malloc.h>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/resource.h>

namespace {

// Qt's helper threads blend rows and wait on the bus; none needs more. The default of 8 MiB
// each (the stack limit) would not fit beside the libraries in a small address space.
constexpr std::size_t kThreadStack = 512 * 1024;

[[noreturn]] void endWith(const std::string &cause)
{
    std::fprintf(stderr, "lettergrim: %s\n", cause.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

void *nothing(void *) { return nullptr; }

constexpr char kThreadNotStarted[] = "QThread::start: Thread creation error (";
constexpr char kNoPipe[] = "QThreadPipe: Unable to create pipe: ";
constexpr char kCaughtInLoop[] = "Qt has caught an exception thrown from an event handler";

bool watchMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    const std::string line = text.toStdString();
    endIfThreadFailed(line);
    // Qt's fatal message follows, without the cause.
    if (line.starts_with(kNoPipe))
        endWith("cannot make a thread's pipe: " + line.substr(std::strlen(kNoPipe)));
    if (type == QtFatalMsg)
        endWith(line.substr(0, line.find('\n')));
    // The exception itself is named once it reaches the end of the program.
    return !line.starts_with(kCaughtInLoop);
}

[[noreturn]] void endOnUncaught()
{
    try {
        if (std::current_exception())
            std::rethrow_exception(std::current_exception());
    } catch (const std::bad_alloc &) {
        endWith("out of memory");
    } catch (const std::exception &error) {
        endWith(error.what());
    } catch (...) {
    }
    endWith("an unknown failure");
}

} // namespace

// A pooled thread that does not start leaves the paint that handed it rows waiting for ever.
void endIfThreadFailed(const std::string &qtMessage)
{
    if (!qtMessage.starts_with(kThreadNotStarted))
        return;
    std::string cause = qtMessage.substr(std::strlen(kThreadNotStarted));
    if (cause.ends_with(')'))
        cause.pop_back();
    endWith("cannot start a thread: " + cause);
}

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
            endWith("too few open files allowed: " + std::to_string(files.rlim_cur)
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
        endWith(std::string("cannot start a thread: ") + std::strerror(err));
    pthread_join(probe, nullptr);
}

void endOnFatalFailures()
{
    watchQtMessages(watchMessage);
    std::set_terminate(endOnUncaught);
}
