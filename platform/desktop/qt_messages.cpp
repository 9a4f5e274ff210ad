#include "platform/desktop/qt_messages.h"

#include <atomic>

namespace {

QtMessageHandler qtOutput = nullptr;
std::atomic<QtMessageWatcher> watching = nullptr;

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QtMessageWatcher watcher = watching;
    if ((!watcher || watcher(type, context, text)) && qtOutput)
        qtOutput(type, context, text);
}

} // namespace

void watchQtMessages(QtMessageWatcher watcher)
{
    watching = watcher;
    // One handler for good: the watchers take turns in front of Qt's own output.
    static const bool installed = [] {
        qtOutput = qInstallMessageHandler(handleMessage);
        return true;
    }();
    (void)installed;
}
