/*
 * A weston module for the Wayland start test: it plays the person at the screen, who sees the
 * windows and closes one by its close button.
 *
 * Every 50 ms it writes each toplevel window that weston shows, once, to the file named by
 * LETTERGRIM_WATCH_REPORT, as "app_id<TAB>title<TAB>width x height". Once the file named by
 * LETTERGRIM_WATCH_CLICK exists, it clicks the middle of the window whose title the file holds,
 * with a pointer of its own; once LETTERGRIM_WATCH_CLOSE exists, it asks every shown window of
 * the title in it to close, as a close button does (xdg_toplevel.close). It removes each
 * request file once acted on.
 */
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <linux/input-event-codes.h>
#include <time.h>
#include <wayland-server-core.h>

/* Exported by libweston for its backends; their header is not installed. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec, const char *name);
int weston_seat_init_pointer(struct weston_seat *seat);
void notify_motion_absolute(
    struct weston_seat *seat, const struct timespec *time, double x, double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
    enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat *seat);

struct watch
{
    struct weston_compositor *compositor;
    struct wl_event_source *timer;
    const char *report;
    const char *click_request;
    const char *close_request;
    struct weston_seat seat;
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

/* The title a request file names, empty when there is no request; the file is removed. A file
 * whose line is not yet whole is left for the next look: the shell creates it before it writes. */
static void take_request(const char *path, char *title, size_t size)
{
    title[0] = '\0';
    FILE *f = fopen(path, "r");
    if (!f)
        return;
    const int whole = fgets(title, (int)size, f) && strchr(title, '\n');
    fclose(f);
    if (!whole) {
        title[0] = '\0';
        return;
    }
    title[strcspn(title, "\n")] = '\0';
    unlink(path);
}

static void click(struct watch *w, struct weston_view *view, struct weston_geometry g)
{
    struct timespec now;
    const double x = view->geometry.x + g.x + g.width / 2.0;
    const double y = view->geometry.y + g.y + g.height / 2.0;
    weston_compositor_get_time(&now);
    notify_motion_absolute(&w->seat, &now, x, y);
    notify_pointer_frame(&w->seat);
    notify_button(&w->seat, &now, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    notify_pointer_frame(&w->seat);
    notify_button(&w->seat, &now, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    notify_pointer_frame(&w->seat);
}

static int look(void *data)
{
    struct watch *w = data;
    char clicking[1024];
    char closing[1024];
    take_request(w->click_request, clicking, sizeof clicking);
    take_request(w->close_request, closing, sizeof closing);

    struct weston_view *view;
    wl_list_for_each(view, &w->compositor->view_list, link)
    {
        if (!weston_surface_is_desktop_surface(view->surface)
            || !weston_surface_is_mapped(view->surface))
            continue;
        struct weston_desktop_surface *surface = weston_surface_get_desktop_surface(view->surface);
        const char *app_id = weston_desktop_surface_get_app_id(surface);
        const char *title = weston_desktop_surface_get_title(surface);
        const struct weston_geometry g = weston_desktop_surface_get_geometry(surface);
        if (!already_seen(w, surface)) {
            FILE *f = fopen(w->report, "a");
            if (f) {
                fprintf(f, "%s\t%s\t%dx%d\n", app_id ? app_id : "", title ? title : "", g.width,
                    g.height);
                fclose(f);
            }
        }
        if (title && clicking[0] && strcmp(title, clicking) == 0) {
            click(w, view, g);
            clicking[0] = '\0';
        }
        if (title && closing[0] && strcmp(title, closing) == 0)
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
    w->click_request = getenv("LETTERGRIM_WATCH_CLICK");
    w->close_request = getenv("LETTERGRIM_WATCH_CLOSE");
    if (!w->report || !w->click_request || !w->close_request) {
        fprintf(stderr, "window_watch: LETTERGRIM_WATCH_REPORT, _CLICK and _CLOSE must be set\n");
        free(w);
        return -1;
    }
    weston_seat_init(&w->seat, compositor, "watch");
    weston_seat_init_pointer(&w->seat);
    struct wl_event_loop *loop = wl_display_get_event_loop(compositor->wl_display);
    w->timer = wl_event_loop_add_timer(loop, look, w);
    wl_event_source_timer_update(w->timer, 50);
    return 0;
}
