#include "platform/application.h"

#include "platform/charset.h"
#include "platform/qt_bridge.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

QApplication *app = nullptr;
std::string programTitle;

constexpr std::size_t kMaxTitleLength = 63;

std::string programPath(const char *argv0)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.string();
    return argv0 ? argv0 : "";
}

std::string quoted(const char *text) { return std::string("\"") + text + "\""; }

// What could not be opened, for the one line that replaces Qt's own words.
std::string displayFailure()
{
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    std::string names;
    if (x11 && *x11)
        names = "the display " + quoted(x11);
    if (wayland && *wayland)
        names +=
            (names.empty() ? "" : " nor ") + std::string("the Wayland display ") + quoted(wayland);
    return names.empty() ? "cannot open a display: DISPLAY is not set" : "cannot open " + names;
}

struct HeldMessage
{
    QtMsgType type;
    const char *category;
    QString text;
};
std::vector<HeldMessage> heldMessages;

// Qt's messages while the platform starts wait; if it cannot start, one line says why and the
// game ends without an abort, which would leave a core file in the game folder.
void holdStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "lettergrim: %s\n", displayFailure().c_str());
        std::_Exit(1);
    }
    heldMessages.push_back({type, context.category, text});
}

} // namespace

void Application::initialize(int &argc, char **argv)
{
    const QtMessageHandler previous = qInstallMessageHandler(holdStartupMessage);
    app = new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage &message : heldMessages)
        qt_message_output(
            message.type, QMessageLogContext(nullptr, 0, nullptr, message.category), message.text);
    heldMessages.clear();
    // The desktop entry's id: Wayland's app id and the X11 window class, by which docks and
    // task bars find the entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Lettergrim"));
    QCoreApplication::setApplicationName(QStringLiteral("org.example.Lettergrim"));
    // One look and one set of colours on every desktop: a dark theme would leave the game's
    // black text on dark boxes.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(windowPalette());
    QApplication::setQuitOnLastWindowClosed(true);
    programTitle = applicationTitleFor(programPath(argc > 0 ? argv[0] : nullptr));
}

int Application::run() { return app->exec(); }

std::string Application::title() { return programTitle; }

std::string applicationTitleFor(const std::string &programPath)
{
    std::string name = programPath.substr(programPath.find_last_of('/') + 1);
    // A leading dot starts a hidden file's name, not an extension.
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    // File names are UTF-8; the title is game text like every other caption.
    std::string title = utf8ToAnsi(name);
    if (title.size() > kMaxTitleLength)
        title.resize(kMaxTitleLength);
    if (title.size() > 1) {
        std::string rest = title.substr(1);
        AnsiLowerBuff(rest);
        title = title.front() + rest;
    }
    return title;
}
