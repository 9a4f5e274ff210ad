#include "platform/desktop/startup_report.h"

#include "platform/desktop/fatal_failures.h"
#include "platform/desktop/qt_messages.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::string quoted(const QString &text) { return (u'"' + text + u'"').toStdString(); }

QString firstQuoted(const QString &text)
{
    const qsizetype open = text.indexOf(u'"');
    const qsizetype close = text.indexOf(u'"', open + 1);
    return open < 0 || close < 0 ? QString() : text.mid(open + 1, close - open - 1);
}

QString firstLine(const QString &text) { return text.trimmed().section(u'\n', 0, 0).trimmed(); }

constexpr char kPluginCategory[] = "qt.qpa.plugin";
constexpr char kLoaderCategory[] = "qt.core.plugin.loader";
const QString kNoConnection = QStringLiteral("could not connect to display ");
const QString kNoWayland = QStringLiteral("Failed to create wl_display");
const QString kNoPlugin = QStringLiteral("no Qt platform plugin could be initialized");
const QString kAvailable = QStringLiteral("Available platform plugins are: ");

struct HeldMessage
{
    QtMsgType type;
    const char *category;
    QString text;
    // False for the plugin loader's lines that were enabled only to learn why a plugin failed.
    bool shown;
};
std::mutex heldMutex;
std::vector<HeldMessage> heldMessages;

bool isCategory(const HeldMessage &message, const char *name)
{
    return message.category && std::strcmp(message.category, name) == 0;
}

// Why one platform plugin did not start, from what Qt said while it tried that plugin.
struct PluginFailure
{
    enum Kind { NotFound, NoX11, NoWayland, Broken } kind;
    QString plugin;
    // The X display's name as xcb tried it, or the cause of a broken plugin.
    QString detail;
};

// "... failed on "FILE" : "Cannot load library FILE: (CAUSE)"" -> CAUSE, as the loader got it.
QString loadError(const QString &text)
{
    const QString file = firstQuoted(text);
    const QString lead = QStringLiteral("Cannot load library ") + file + QStringLiteral(": ");
    const qsizetype at = text.indexOf(lead);
    if (file.isEmpty() || at < 0)
        return firstLine(text);
    QString cause = text.mid(at + lead.size()).trimmed();
    if (cause.endsWith(u'"'))
        cause.chop(1);
    if (cause.startsWith(u'(') && cause.endsWith(u')'))
        cause = cause.mid(1, cause.size() - 2);
    return cause;
}

// Qt names each plugin it gave up on only after the messages of its attempt.
std::vector<PluginFailure> pluginFailures()
{
    std::vector<PluginFailure> failures;
    QString x11Display, cause, warning;
    bool noX11 = false, noWayland = false;
    for (const HeldMessage &message : heldMessages) {
        const QString &text = message.text;
        if (isCategory(message, kPluginCategory)
            && text.startsWith(QStringLiteral("Could not find the Qt platform plugin"))) {
            failures.push_back({PluginFailure::NotFound, firstQuoted(text), {}});
        } else if (isCategory(message, kPluginCategory)
            && text.startsWith(QStringLiteral("Could not load the Qt platform plugin"))) {
            if (noX11)
                failures.push_back({PluginFailure::NoX11, firstQuoted(text), x11Display});
            else if (noWayland)
                failures.push_back({PluginFailure::NoWayland, firstQuoted(text), {}});
            else
                failures.push_back(
                    {PluginFailure::Broken, firstQuoted(text), !cause.isEmpty() ? cause : warning});
        } else {
            if (text.startsWith(kNoConnection)) {
                noX11 = true;
                x11Display = text.mid(kNoConnection.size());
            } else if (text.startsWith(kNoWayland)) {
                noWayland = true;
            } else if (isCategory(message, kLoaderCategory)) {
                if (text.contains(QStringLiteral("loadPlugin failed on")))
                    cause = loadError(text);
            } else if (message.type != QtDebugMsg && message.type != QtInfoMsg) {
                warning = firstLine(text);
            }
            continue;
        }
        x11Display.clear();
        cause.clear();
        warning.clear();
        noX11 = noWayland = false;
    }
    return failures;
}

// What could not be opened, for the one line that replaces Qt's own words.
std::string displayFailure(const PluginFailure *x11, bool wayland)
{
    std::string names;
    if (x11 && !x11->detail.isEmpty())
        names = "the display " + quoted(x11->detail);
    if (wayland) {
        const QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        names += (names.empty() ? "" : " nor ") + std::string("the Wayland display ")
            + quoted(name.isEmpty() ? QStringLiteral("wayland-0") : name);
    }
    if (names.empty())
        return "cannot open a display: DISPLAY is not set";
    return "cannot open " + names + (x11 && x11->detail.isEmpty() ? " and DISPLAY is not set" : "");
}

// The plugin Qt was trying when a plugin's own fatal message came: the next one asked for.
QString requestedPlugin(std::size_t tried)
{
    const QStringList asked =
        qEnvironmentVariable("QT_QPA_PLATFORM").split(u';', Qt::SkipEmptyParts);
    return tried < std::size_t(asked.size()) ? asked[qsizetype(tried)].section(u':', 0, 0)
                                             : QString();
}

std::string pluginFailure(const QString &plugin, const QString &why)
{
    // Put together in Qt: GCC 12 at -O3 wrongly warns of an overlapping copy in std::string's +.
    QString line = QStringLiteral("cannot start the Qt platform plugin");
    if (!plugin.isEmpty())
        line += QStringLiteral(" \"") + plugin + u'"';
    return (line + QStringLiteral(": ") + why).toStdString();
}

// A broken plugin is the most telling cause, then a display out of reach, then a plugin that
// is not there at all: Qt may have tried one it merely guessed from the session.
std::string startFailure(const QString &fatal)
{
    const std::vector<PluginFailure> failures = pluginFailures();
    if (!fatal.contains(kNoPlugin))
        return pluginFailure(requestedPlugin(failures.size()), firstLine(fatal));
    const PluginFailure *x11 = nullptr;
    const PluginFailure *notFound = nullptr;
    bool wayland = false;
    for (const PluginFailure &failure : failures) {
        switch (failure.kind) {
        case PluginFailure::Broken:
            return pluginFailure(failure.plugin,
                failure.detail.isEmpty() ? QStringLiteral("it was found but does not start")
                                         : failure.detail);
        case PluginFailure::NoX11:
            x11 = x11 ? x11 : &failure;
            break;
        case PluginFailure::NoWayland:
            wayland = true;
            break;
        case PluginFailure::NotFound:
            notFound = notFound ? notFound : &failure;
            break;
        }
    }
    if (x11 || wayland)
        return displayFailure(x11, wayland);
    if (!notFound)
        return "cannot start Qt: " + kNoPlugin.toStdString();
    const qsizetype listed = fatal.indexOf(kAvailable);
    QString available = listed < 0 ? QString() : firstLine(fatal.mid(listed + kAvailable.size()));
    if (available.endsWith(u'.'))
        available.chop(1);
    return pluginFailure(notFound->plugin,
        QStringLiteral("no such plugin")
            + (available.isEmpty() ? QString()
                                   : QStringLiteral(" (available: %1)").arg(available)));
}

QLoggingCategory::CategoryFilter previousFilter = nullptr;
std::atomic<bool> loaderDebugWanted = false;

// Only the plugin loader's debug lines say why a plugin's library did not load; they are
// collected while the platform starts and shown afterwards only where they were asked for.
void startupFilter(QLoggingCategory *category)
{
    // Qt 6.11 calls a new filter for every registered category before installFilter returns the
    // one it replaces; those categories already hold what that one set when they registered.
    if (previousFilter)
        previousFilter(category);
    if (std::strcmp(category->categoryName(), kLoaderCategory) == 0) {
        loaderDebugWanted = category->isDebugEnabled();
        category->setEnabled(QtDebugMsg, true);
    }
}

// Qt's messages while the platform starts wait; if it cannot start, one line says why and the
// game ends without an abort, which would leave a core file in the game folder.
bool holdStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard<std::mutex> lock(heldMutex);
    endIfThreadFailed(text.toStdString());
    if (type == QtFatalMsg)
        exitWithCause(startFailure(text));
    const bool forced = type == QtDebugMsg && context.category
        && std::strcmp(context.category, kLoaderCategory) == 0 && !loaderDebugWanted;
    heldMessages.push_back({type, context.category, text, !forced});
    return false;
}

} // namespace

void holdStartupMessages()
{
    watchQtMessages(holdStartupMessage);
    previousFilter = QLoggingCategory::installFilter(startupFilter);
}

void releaseStartupMessages()
{
    QLoggingCategory::installFilter(previousFilter);
    watchQtMessages(nullptr);
    for (const HeldMessage &message : heldMessages)
        if (message.shown)
            qt_message_output(message.type,
                QMessageLogContext(nullptr, 0, nullptr, message.category), message.text);
    heldMessages.clear();
}
