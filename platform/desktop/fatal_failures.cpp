#include "platform/desktop/fatal_failures.h"

#include "platform/desktop/qt_messages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace {

constexpr char kThreadNotStarted[] = "QThread::start: Thread creation error (";
constexpr char kNoPipe[] = "QThreadPipe: Unable to create pipe: ";
constexpr char kCaughtInLoop[] = "Qt has caught an exception thrown from an event handler";

bool watchMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    const std::string line = text.toStdString();
    endIfThreadFailed(line);
    // Qt's fatal message follows, without the cause.
    if (line.starts_with(kNoPipe))
        exitWithCause("cannot make a thread's pipe: " + line.substr(std::strlen(kNoPipe)));
    if (type == QtFatalMsg)
        exitWithCause(line.substr(0, line.find('\n')));
    // The exception itself is named once it reaches the end of the program.
    return !line.starts_with(kCaughtInLoop);
}

[[noreturn]] void endOnUncaught()
{
    try {
        if (std::current_exception())
            std::rethrow_exception(std::current_exception());
    } catch (const std::bad_alloc &) {
        exitWithCause("out of memory");
    } catch (const std::exception &error) {
        exitWithCause(error.what());
    } catch (...) {
    }
    exitWithCause("an unknown failure");
}

} // namespace

void exitWithCause(const std::string &cause)
{
    std::fprintf(stderr, "lettergrim: %s\n", cause.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// A pooled thread that does not start leaves the paint that handed it rows waiting for ever.
void endIfThreadFailed(const std::string &qtMessage)
{
    if (!qtMessage.starts_with(kThreadNotStarted))
        return;
    std::string cause = qtMessage.substr(std::strlen(kThreadNotStarted));
    if (cause.ends_with(')'))
        cause.pop_back();
    exitWithCause("cannot start a thread: " + cause);
}

void endOnFatalFailures()
{
    watchQtMessages(watchMessage);
    std::set_terminate(endOnUncaught);
}
