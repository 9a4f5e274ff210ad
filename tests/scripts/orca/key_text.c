/* Preloaded into Orca by orca_round.sh. XLookupString writes a key's text without a NUL
 * after it, and at-spi2-core's X11 device (Orca 48 and later on X11) passes that buffer on as
 * a string: whatever its stack held after the text goes with it. Where that is not UTF-8,
 * PyGObject cannot hand the event to Orca, which never hears the key (on a busy machine,
 * Orca 51 drops one keypad key in a few rounds). Ending the text where XLookupString says it
 * ends is what its callers assume. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

int XLookupString(XKeyEvent *event, char *buffer, int bytes, KeySym *keysym,
                  XComposeStatus *status)
{
    static int (*real)(XKeyEvent *, char *, int, KeySym *, XComposeStatus *);
    if (!real)
        real = (int (*)(XKeyEvent *, char *, int, KeySym *, XComposeStatus *))dlsym(
            RTLD_NEXT, "XLookupString");
    int length = real(event, buffer, bytes, keysym, status);
    if (buffer && length >= 0 && length < bytes)
        buffer[length] = '\0';
    return length;
}
