// Preloaded into the game by qt_settings.sh. Notes when Qt first runs its event loop through
// GLib, and withholds the game's own setting of the variables named in LETTERGRIM_WITHHOLD, so
// the test can show what each setting changes. Each note is one line in LETTERGRIM_WATCH_LOG.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void note(const char *line)
{
    const char *path = getenv("LETTERGRIM_WATCH_LOG");
    if (!path)
        return;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // One write, so lines from two threads never interleave.
    char text[256];
    size_t length = strlen(line);
    if (length > sizeof text - 1)
        length = sizeof text - 1;
    memcpy(text, line, length);
    text[length] = '\n';
    if (write(fd, text, length + 1) < 0) {
        // Nothing to tell it to: the test sees the line missing.
    }
    close(fd);
}

__attribute__((constructor)) static void loaded(void) { note("loaded"); }

// The name as a whole word of LETTERGRIM_WITHHOLD.
static int withheld(const char *name)
{
    const char *list = getenv("LETTERGRIM_WITHHOLD");
    const size_t length = strlen(name);
    for (const char *at = list; at && (at = strstr(at, name)); at += length)
        if ((at == list || at[-1] == ' ') && (at[length] == '\0' || at[length] == ' '))
            return 1;
    return 0;
}

int setenv(const char *name, const char *value, int overwrite)
{
    static int (*real)(const char *, const char *, int);
    if (name && withheld(name)) {
        char line[128] = "withheld ";
        strncat(line, name, sizeof line - strlen(line) - 1);
        note(line);
        return 0;
    }
    if (!real)
        real = (int (*)(const char *, const char *, int))dlsym(RTLD_NEXT, "setenv");
    return real(name, value, overwrite);
}

// GLib's own type, opaque here: the test builds without GLib's headers.
typedef struct GMainContext GMainContext;

int g_main_context_iteration(GMainContext *context, int mayBlock)
{
    static int (*real)(GMainContext *, int);
    static int noted;
    if (!__atomic_exchange_n(&noted, 1, __ATOMIC_RELAXED))
        note("glib");
    if (!real)
        real = (int (*)(GMainContext *, int))dlsym(RTLD_NEXT, "g_main_context_iteration");
    return real(context, mayBlock);
}
