/* A stand-in for libXinerama, put in front of Wine (LD_LIBRARY_PATH) for
 * the scenarios of two monitors: Xvfb's own Xinerama lays every head at
 * 0,0. It reports the heads QELVO_HEADS names, "WxH+X+Y" apart by commas in
 * the root window's coordinates, the first the primary one (Wine puts it
 * at 0,0 and the others around it). Without QELVO_HEADS it reports no
 * Xinerama, and Wine takes the whole screen for one monitor. A copy named
 * libXrandr.so.2 lacks RandR's functions, so that Wine asks Xinerama (it
 * prefers RandR where that loads). */
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

typedef struct _XDisplay Display;
typedef int Bool;
typedef int Status;

typedef struct {
    int screen_number;
    short x_org;
    short y_org;
    short width;
    short height;
} XineramaScreenInfo;

static int Heads(XineramaScreenInfo* out, int room) {
    const char* layout = getenv("QELVO_HEADS");
    int count = 0;
    while (layout && *layout && count < room) {
        int w, h, x, y, used = 0;
        if (sscanf(layout, "%dx%d+%d+%d%n", &w, &h, &x, &y, &used) != 4) break;
        if (out) {
            out[count].screen_number = count;
            out[count].x_org = (short)x;
            out[count].y_org = (short)y;
            out[count].width = (short)w;
            out[count].height = (short)h;
        }
        ++count;
        layout += used;
        if (*layout == ',') ++layout;
    }
    return count;
}

Bool XineramaQueryExtension(Display* display, int* event_base, int* error_base) {
    (void)display;
    if (event_base) *event_base = 0;
    if (error_base) *error_base = 0;
    return Heads(NULL, 16) > 0;
}

Status XineramaQueryVersion(Display* display, int* major, int* minor) {
    (void)display;
    if (major) *major = 1;
    if (minor) *minor = 1;
    return 1;
}

Bool XineramaIsActive(Display* display) {
    (void)display;
    return Heads(NULL, 16) > 0;
}

/* Freed with XFree, which is free. */
XineramaScreenInfo* XineramaQueryScreens(Display* display, int* number) {
    (void)display;
    XineramaScreenInfo* heads = malloc(16 * sizeof *heads);
    int count = heads ? Heads(heads, 16) : 0;
    if (number) *number = count;
    if (!count) {
        free(heads);
        return NULL;
    }
    return heads;
}
