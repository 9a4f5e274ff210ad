/*
 * A weston module for the Wayland start test: it plays the person at the screen, who sees the
 * windows and closes one by its close button.
 *
 * Every 50 ms it writes each toplevel window that weston shows, once, to the file named by
 * LETTERGRIM_WATCH_REPORT, as "app_id<TAB>title<TAB>width x height". Once the file named by
 * LETTERGRIM_WATCH_CLOSE exists, it asks every shown window of that title to close, as a
 * close button does (xdg_toplevel.close), and removes the file.
 */
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-server-core.h>

struct watch
{
    struct weston_compositor *compositor;
    struct wl_event_source *timer;
    const char *report;
    const char *close_request;
    struct weston_desktop_surface *seen[64];
    int seen_count;
};

static int already_seen(struct watch *w, struct weston_desktop_surface *surface)
{
    for (int i = 0; i < w->seen_count; ++i)
        if (w->seen[i] == surface)
            return 1;
    if (w->seen_count < 64)
        w->seen[w->seen_count++] = surface;
    return 0;
}

static int look(void *data)
{
    struct watch *w = data;
    char closing[4096];
    const int close_now = access(w->close_request, F_OK) == 0;
    closing[0] = '\0';
    if (close_now) {
        FILE *f = fopen(w->close_request, "r");
        if (f) {
            if (!fgets(closing, sizeof closing, f))
                closing[0] = '\0';
            fclose(f);
        }
        closing[strcspn(closing, "\n")] = '\0';
        unlink(w->close_request);
    }

    struct weston_view *view;
    wl_list_for_each(view, &w->compositor->view_list, link)
    {
        if (!weston_surface_is_desktop_surface(view->surface)
            || !weston_surface_is_mapped(view->surface))
            continue;
        struct weston_desktop_surface *surface = weston_surface_get_desktop_surface(view->surface);
        const char *app_id = weston_desktop_surface_get_app_id(surface);
        const char *title = weston_desktop_surface_get_title(surface);
        if (!already_seen(w, surface)) {
            const struct weston_geometry g = weston_desktop_surface_get_geometry(surface);
            FILE *f = fopen(w->report, "a");
            if (f) {
                fprintf(f, "%s\t%s\t%dx%d\n", app_id ? app_id : "", title ? title : "", g.width,
                    g.height);
                fclose(f);
            }
        }
        if (close_now && title && strcmp(title, closing) == 0)
            weston_desktop_surface_close(surface);
    }
    wl_event_source_timer_update(w->timer, 50);
    return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    (void)argc;
    (void)argv;
    struct watch *w = calloc(1, sizeof *w);
    if (!w)
        return -1;
    w->compositor = compositor;
    w->report = getenv("LETTERGRIM_WATCH_REPORT");
    w->close_request = getenv("LETTERGRIM_WATCH_CLOSE");
    if (!w->report || !w->close_request) {
        fprintf(stderr, "window_watch: LETTERGRIM_WATCH_REPORT and _CLOSE must be set\n");
        free(w);
        return -1;
    }
    struct wl_event_loop *loop = wl_display_get_event_loop(compositor->wl_display);
    w->timer = wl_event_loop_add_timer(loop, look, w);
    wl_event_source_timer_update(w->timer, 50);
    return 0;
}
