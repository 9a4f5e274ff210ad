#include "platform/desktop/application.h"

#include "platform/base/charset.h"
#include "platform/desktop/fatal_failures.h"
#include "platform/desktop/palette.h"
#include "platform/desktop/resource_limits.h"
#include "platform/desktop/startup_report.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleHints>
#include <filesystem>
#include <string>
#include <system_error>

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

} // namespace

void Application::initialize(int &argc, char **argv)
{
    meetResourceLimits();
    holdStartupMessages();
    app = new QApplication(argc, argv);
    releaseStartupMessages();
    endOnFatalFailures();
    // The desktop entry's id (LETTERGRIM_APP_ID in CMake): Wayland's app id and the X11 window
    // class, by which docks and task bars find the entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(LETTERGRIM_APP_ID));
    QCoreApplication::setApplicationName(QStringLiteral(LETTERGRIM_APP_ID));
    // One look and one set of colours on every desktop: a dark theme would leave the game's
    // black text on dark boxes.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From Qt 6.8 Fusion draws some outlines by the desktop's scheme, not the palette: under a
    // dark theme the check boxes' squares all but vanished on the game's light boxes.
    QGuiApplication::styleHints()->setColorScheme(Qt::ColorScheme::Light);
#endif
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
