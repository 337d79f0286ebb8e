/* rk_xsync WINDOW [TIMEOUT-MS]: returns once the program that owns WINDOW
 * has handled every X event sent to it before this call.
 *
 * It sends the window _NET_WM_PING twice, each after the answer to the one
 * before. Qt answers a ping while it reads its X events, before it hands the
 * keys read in the same pass to the widgets; the second ping is read in a
 * later pass, so when its answer comes, the keys sent before the first one
 * have reached their widgets (a dialog they open is shown, its own event loop
 * running). The keyboard runs wait on this instead of sleeping after a key.
 *
 * Exit: 0 answered, 1 no answer within the time, 2 no such window or no X. */
#include <xcb/xcb.h>

#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

static long long now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

/* One ping, answered within the deadline: 0; timed out: 1; bad window: 2. */
static int ping(xcb_connection_t* c, xcb_window_t w, xcb_atom_t protocols, xcb_atom_t netPing,
                uint32_t stamp, long long deadline)
{
    xcb_client_message_event_t ev;
    memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = protocols;
    ev.data.data32[0] = netPing;
    ev.data.data32[1] = stamp;
    ev.data.data32[2] = w;
    xcb_generic_error_t* err =
        xcb_request_check(c, xcb_send_event_checked(c, 0, w, XCB_EVENT_MASK_NO_EVENT, (const char*)&ev));
    if (err) {
        free(err);
        return 2;
    }
    for (;;) {
        xcb_generic_event_t* e;
        while ((e = xcb_poll_for_event(c))) {
            int mine = 0;
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                xcb_client_message_event_t* m = (xcb_client_message_event_t*)e;
                mine = m->type == protocols && m->data.data32[0] == netPing && m->data.data32[1] == stamp &&
                       m->data.data32[2] == w;
            }
            free(e);
            if (mine)
                return 0;
        }
        if (xcb_connection_has_error(c))
            return 2;
        long long left = deadline - now_ms();
        if (left <= 0)
            return 1;
        struct pollfd p = {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, (int)(left > 100 ? 100 : left));
    }
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: rk_xsync WINDOW [TIMEOUT-MS]\n");
        return 2;
    }
    xcb_window_t w = (xcb_window_t)strtoul(argv[1], NULL, 0);
    long long timeout = argc > 2 ? atoll(argv[2]) : 20000;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(NULL, &screenNumber);
    if (xcb_connection_has_error(c))
        return 2;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    xcb_window_t root = it.data->root;
    /* The answer is sent to the root window, to those who watch its structure
     * (Qt) or its substructure (the window-manager protocol). */
    uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    xcb_atom_t netPing = atom(c, "_NET_WM_PING");
    long long deadline = now_ms() + timeout;
    uint32_t stamp = (uint32_t)(now_ms() ^ ((long long)getpid() << 16)) | 1u;
    int rc = ping(c, w, protocols, netPing, stamp, deadline);
    if (rc == 0)
        rc = ping(c, w, protocols, netPing, stamp + 2, deadline);
    xcb_disconnect(c);
    return rc;
}
