/* A tiny X11 client for the whole-program tests and the timing script: it
 * finds the game's window by its title, reads its pixels, and closes, hides
 * or shows it the way a window manager or a user would.
 *
 *   x11_helper find TITLE [TIMEOUT_MS]   print the id of the mapped top-level
 *                                        window titled TITLE (waits for it)
 *   x11_helper pixel ID X Y              print the colour at (X, Y) of the
 *                                        window as RRGGBB
 *   x11_helper pixels ID X Y [X Y]...    the same for each point, one a line
 *   x11_helper shot ID FILE              write the window's picture as PPM
 *   x11_helper size ID                   print WIDTHxHEIGHT
 *   x11_helper close ID                  send WM_DELETE_WINDOW
 *   x11_helper unmap ID / map ID         hide or show the window
 *   x11_helper gone ID [TIMEOUT_MS]      wait until the window no longer exists
 *   x11_helper count ID X0 Y0 X1 Y1 RRGGBB [TOL]
 *                                        print how many pixels of the box are
 *                                        within TOL (default 0) of the colour
 *                                        in every channel
 *   x11_helper changed ID X0 Y0 X1 Y1 FILE
 *                                        print how many pixels of the box
 *                                        differ (by more than 40 in some
 *                                        channel) from the box kept in FILE,
 *                                        all of them when FILE is missing, and
 *                                        keep the box in FILE
 *   x11_helper cover ID RRGGBB [X Y W H] lay a window of that colour over the
 *                                        window (or over that part of it), as
 *                                        another program would, and take it
 *                                        away again
 *
 * Exit status 0 on success, 1 on failure (with a line on stderr). A helper
 * that the X server does not answer ends itself (SIGALRM) after its own
 * waiting time and half a minute more: a test waits on it, and must not
 * hang with it. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int s_lastError = 0;

static int KeepError(Display* display, XErrorEvent* error)
{
    (void)display;
    s_lastError = error->error_code;
    return 0;
}

static void SleepMs(long ms)
{
    struct timespec t;
    t.tv_sec = ms / 1000;
    t.tv_nsec = (ms % 1000) * 1000000L;
    nanosleep(&t, NULL);
}

static long NowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

static int IsShown(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return 0;
    return attributes.map_state == IsViewable;
}

/* Depth-first search for a viewable window whose WM_NAME is `title`. */
static Window FindTitled(Display* display, Window at, const char* title)
{
    char* name = NULL;
    if (XFetchName(display, at, &name) && name)
    {
        const int match = strcmp(name, title) == 0;
        XFree(name);
        if (match && IsShown(display, at))
            return at;
    }
    Window root, parent, *children = NULL;
    unsigned count = 0;
    if (!XQueryTree(display, at, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = FindTitled(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

/* A part of the window's picture as the screen shows it (children
 * included); a width of 0 takes the whole window. */
static XImage* GrabPart(Display* display, Window window, int left, int top, int width, int height)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return NULL;
    if (width <= 0)
    {
        width = attributes.width;
        height = attributes.height;
    }
    Window root = DefaultRootWindow(display), child;
    int x = 0, y = 0;
    XTranslateCoordinates(display, window, root, left, top, &x, &y, &child);
    return XGetImage(display, root, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
}

static XImage* Grab(Display* display, Window window)
{
    return GrabPart(display, window, 0, 0, 0, 0);
}

static unsigned long Rgb(XImage* image, int x, int y)
{
    const unsigned long pixel = XGetPixel(image, x, y);
    unsigned long rgb = 0;
    const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    for (int c = 0; c < 3; ++c)
    {
        unsigned long mask = masks[c], value = pixel & mask;
        if (!mask)
            continue;
        while (!(mask & 1))
        {
            mask >>= 1;
            value >>= 1;
        }
        value = value * 255 / mask;
        rgb = (rgb << 8) | (value & 0xff);
    }
    return rgb;
}

static int Fail(const char* what)
{
    fprintf(stderr, "x11_helper: %s\n", what);
    return 1;
}

static int Channel(unsigned long rgb, int c)
{
    return (int)((rgb >> (16 - 8 * c)) & 0xff);
}

/* Reads the box X0 Y0 X1 Y1 given at argv[3..6] into a grabbed image. */
static XImage* GrabBox(Display* display, Window window, char** argv, int* width, int* height)
{
    const int x0 = atoi(argv[3]), y0 = atoi(argv[4]), x1 = atoi(argv[5]), y1 = atoi(argv[6]);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return NULL;
    if (x0 < 0 || y0 < 0 || x1 > attributes.width || y1 > attributes.height || x1 <= x0 || y1 <= y0)
        return NULL;
    *width = x1 - x0;
    *height = y1 - y0;
    s_lastError = 0;
    XImage* image = GrabPart(display, window, x0, y0, *width, *height);
    XSync(display, False);
    if (image && s_lastError)
    {
        XDestroyImage(image);
        return NULL;
    }
    return image;
}

static int Run(Display* display, int argc, char** argv)
{
    const char* command = argv[1];

    if (strcmp(command, "find") == 0)
    {
        const long timeout = argc > 3 ? atol(argv[3]) : 10000;
        const long end = NowMs() + timeout;
        for (;;)
        {
            Window found = FindTitled(display, DefaultRootWindow(display), argv[2]);
            if (found)
            {
                printf("0x%lx\n", (unsigned long)found);
                return 0;
            }
            if (NowMs() > end)
                return Fail("no such window");
            SleepMs(10);
        }
    }

    const Window window = (Window)strtoul(argv[2], NULL, 0);
    if (strcmp(command, "size") == 0)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes))
            return Fail("cannot read the window");
        printf("%dx%d\n", attributes.width, attributes.height);
        return 0;
    }
    if (strcmp(command, "pixel") == 0 || strcmp(command, "pixels") == 0)
    {
        /* Only the pixels asked for: the rest of the window may lie off the
         * screen. Several in one run: on a loaded machine starting the
         * helper costs far more than reading a pixel. */
        if (argc < 5 || (argc - 3) % 2 != 0)
            return Fail("pixel needs X and Y");
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes))
            return Fail("cannot read the window");
        for (int i = 3; i + 1 < argc; i += 2)
        {
            const int x = atoi(argv[i]), y = atoi(argv[i + 1]);
            if (x < 0 || y < 0 || x >= attributes.width || y >= attributes.height)
                return Fail("point outside the window");
            s_lastError = 0;
            XImage* image = GrabPart(display, window, x, y, 1, 1);
            XSync(display, False);
            if (!image || s_lastError)
                return Fail("cannot read the point (off the screen?)");
            printf("%06lx\n", Rgb(image, 0, 0));
            XDestroyImage(image);
        }
        return 0;
    }
    if (strcmp(command, "shot") == 0)
    {
        if (argc < 4)
            return Fail("shot needs a file");
        XImage* image = Grab(display, window);
        if (!image)
            return Fail("cannot read the window");
        FILE* out = fopen(argv[3], "wb");
        if (!out)
            return Fail("cannot write the file");
        fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
            {
                const unsigned long rgb = Rgb(image, x, y);
                const unsigned char bytes[3] = {(unsigned char)(rgb >> 16), (unsigned char)(rgb >> 8),
                                                (unsigned char)rgb};
                fwrite(bytes, 1, 3, out);
            }
        fclose(out);
        XDestroyImage(image);
        return 0;
    }
    if (strcmp(command, "close") == 0)
    {
        XEvent event;
        memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XSync(display, False);
        return s_lastError ? Fail("cannot send to the window") : 0;
    }
    if (strcmp(command, "unmap") == 0 || strcmp(command, "map") == 0)
    {
        if (command[0] == 'u')
            XUnmapWindow(display, window);
        else
            XMapWindow(display, window);
        XSync(display, False);
        return s_lastError ? Fail("no such window") : 0;
    }
    if (strcmp(command, "cover") == 0)
    {
        if (argc < 4)
            return Fail("cover needs a colour");
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes))
            return Fail("no such window");
        int left = 0, top = 0, width = attributes.width, height = attributes.height;
        if (argc >= 8)
        {
            left = atoi(argv[4]);
            top = atoi(argv[5]);
            width = atoi(argv[6]);
            height = atoi(argv[7]);
            if (width <= 0 || height <= 0)
                return Fail("cover needs a positive size");
        }
        Window root = DefaultRootWindow(display), child;
        int x = 0, y = 0;
        XTranslateCoordinates(display, window, root, left, top, &x, &y, &child);
        /* Only TrueColor screens here (Xvfb at 24 bits): the pixel is the
         * colour itself. Override-redirect: no window manager moves it. */
        XSetWindowAttributes cover;
        memset(&cover, 0, sizeof cover);
        cover.background_pixel = strtoul(argv[3], NULL, 16);
        cover.override_redirect = True;
        const Window over = XCreateWindow(display, root, x, y, (unsigned)width, (unsigned)height, 0, CopyFromParent,
                                          InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &cover);
        XMapRaised(display, over);
        XSync(display, False);
        SleepMs(100);
        XUnmapWindow(display, over);
        XDestroyWindow(display, over);
        XSync(display, False);
        return s_lastError ? Fail("cannot cover the window") : 0;
    }
    if (strcmp(command, "count") == 0 || strcmp(command, "changed") == 0)
    {
        if (argc < 8)
            return Fail("count and changed need a box and a colour or a file");
        int width = 0, height = 0;
        XImage* image = GrabBox(display, window, argv, &width, &height);
        if (!image)
            return Fail("cannot read the box (outside the window or off the screen?)");
        const size_t n = (size_t)width * (size_t)height;
        unsigned long* now = malloc(n * sizeof *now);
        if (!now)
            return Fail("out of memory");
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                now[(size_t)y * width + x] = Rgb(image, x, y);
        XDestroyImage(image);
        long count = 0;
        if (strcmp(command, "count") == 0)
        {
            const unsigned long colour = strtoul(argv[7], NULL, 16);
            const int tolerance = argc > 8 ? atoi(argv[8]) : 0;
            for (size_t i = 0; i < n; ++i)
            {
                int near = 1;
                for (int c = 0; c < 3; ++c)
                    if (abs(Channel(now[i], c) - Channel(colour, c)) > tolerance)
                        near = 0;
                count += near;
            }
        }
        else
        {
            unsigned long* before = calloc(n, sizeof *before);
            FILE* in = before ? fopen(argv[7], "rb") : NULL;
            const int had = in && fread(before, sizeof *before, n, in) == n;
            if (in)
                fclose(in);
            for (size_t i = 0; i < n; ++i)
            {
                int differs = !had;
                for (int c = 0; c < 3; ++c)
                    if (abs(Channel(now[i], c) - Channel(before ? before[i] : 0, c)) > 40)
                        differs = 1;
                count += differs;
            }
            free(before);
            FILE* out = fopen(argv[7], "wb");
            const int kept = out && fwrite(now, sizeof *now, n, out) == n;
            if (out)
                fclose(out);
            if (!kept)
            {
                free(now);
                return Fail("cannot keep the box");
            }
        }
        free(now);
        printf("%ld\n", count);
        return 0;
    }
    if (strcmp(command, "gone") == 0)
    {
        const long timeout = argc > 3 ? atol(argv[3]) : 10000;
        const long end = NowMs() + timeout;
        for (;;)
        {
            XWindowAttributes attributes;
            s_lastError = 0;
            const Status alive = XGetWindowAttributes(display, window, &attributes);
            XSync(display, False);
            if (!alive || s_lastError)
                return 0;
            if (NowMs() > end)
                return Fail("the window is still there");
            SleepMs(10);
        }
    }
    return Fail("unknown command");
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return Fail("usage: x11_helper find|pixel|pixels|shot|size|close|unmap|map|gone|cover|count|changed ...");
    const int waits = strcmp(argv[1], "find") == 0 || strcmp(argv[1], "gone") == 0;
    const long waitMs = waits && argc > 3 ? atol(argv[3]) : 10000;
    alarm((unsigned)(30 + (waitMs > 0 ? waitMs / 1000 : 0)));
    Display* display = XOpenDisplay(NULL);
    if (!display)
        return Fail("cannot open the display");
    XSetErrorHandler(&KeepError);
    const int status = Run(display, argc, argv);
    XCloseDisplay(display);
    fflush(stdout);
    return status;
}
