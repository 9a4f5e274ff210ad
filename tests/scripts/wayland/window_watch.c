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
#include <libweston/libweston.h>
#include <libweston/version.h>
#if WESTON_VERSION_MAJOR >= 12
#include <libweston/desktop.h>
#else
#include <libweston-desktop/libweston-desktop.h>
#endif
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <linux/input-event-codes.h>
#include <time.h>
#include <wayland-server-core.h>

/* Exported by libweston for its backends; their header is not installed. Declared as libweston
 * 10, 14 and 16 define them: positions became weston_coord in 12, input events objects of
 * their own in 16. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec, const char *name);
int weston_seat_init_pointer(struct weston_seat *seat);
#if WESTON_VERSION_MAJOR >= 16
void notify_motion(const struct weston_pointer_motion_event *event);
void notify_button(const struct weston_pointer_button_event *event);
#elif WESTON_VERSION_MAJOR >= 12
void notify_motion_absolute(
    struct weston_seat *seat, const struct timespec *time, struct weston_coord_global pos);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
    enum wl_pointer_button_state state);
#else
void notify_motion_absolute(
    struct weston_seat *seat, const struct timespec *time, double x, double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
    enum wl_pointer_button_state state);
#endif
void notify_pointer_frame(struct weston_seat *seat);

struct watch
{
    struct weston_compositor *compositor;
    struct wl_event_source *timer;
    const char *report;
    const char *click_request;
    const char *close_request;
    struct weston_seat seat;
    char click_pending[1024];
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

static void press(struct watch *w, struct timespec *now, enum wl_pointer_button_state state)
{
#if WESTON_VERSION_MAJOR >= 16
    struct weston_pointer_button_event event;
    weston_pointer_button_event_init(&event, now, &w->seat, BTN_LEFT, state);
    notify_button(&event);
#else
    notify_button(&w->seat, now, BTN_LEFT, state);
#endif
    notify_pointer_frame(&w->seat);
}

/* Clicks the middle of the window, once it is what a click there reaches: weston's start-up
 * curtain covers every window for a while. */
static int click(struct watch *w, struct weston_view *view, struct weston_geometry g)
{
    struct timespec now;
    weston_compositor_get_time(&now);
#if WESTON_VERSION_MAJOR >= 12
    struct weston_coord_global at = weston_view_get_pos_offset_global(view);
    at.c.x += g.x + g.width / 2.0;
    at.c.y += g.y + g.height / 2.0;
    if (weston_compositor_pick_view(w->compositor, at) != view)
        return 0;
#if WESTON_VERSION_MAJOR >= 16
    const struct weston_coord still = {0, 0};
    struct weston_pointer_motion_event motion;
    weston_pointer_motion_event_init(
        &motion, &now, &w->seat, WESTON_POINTER_MOTION_ABS, &at, &still, &still);
    notify_motion(&motion);
#else
    notify_motion_absolute(&w->seat, &now, at);
#endif
#else
    const double x = view->geometry.x + g.x + g.width / 2.0;
    const double y = view->geometry.y + g.y + g.height / 2.0;
    wl_fixed_t sx, sy;
    if (weston_compositor_pick_view(
            w->compositor, wl_fixed_from_double(x), wl_fixed_from_double(y), &sx, &sy)
        != view)
        return 0;
    notify_motion_absolute(&w->seat, &now, x, y);
#endif
    notify_pointer_frame(&w->seat);
    press(w, &now, WL_POINTER_BUTTON_STATE_PRESSED);
    press(w, &now, WL_POINTER_BUTTON_STATE_RELEASED);
    return 1;
}

static int look(void *data)
{
    struct watch *w = data;
    char closing[1024];
    if (!w->click_pending[0])
        take_request(w->click_request, w->click_pending, sizeof w->click_pending);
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
        if (title && w->click_pending[0] && strcmp(title, w->click_pending) == 0
            && click(w, view, g))
            w->click_pending[0] = '\0';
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
