/*
 * Finds, measures, reads and closes windows by talking to the X server directly. Apart from
 * x11WindowId, which asks SDL, each helper opens its own connection to the server in DISPLAY and
 * closes it before returning. Window ids are valid across connections, so an id from one helper
 * can be handed to the next.
 */
#include "xCloseRequest.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

unsigned long x11WindowId(void* sdlWindow)
{
    SDL_SysWMinfo info;
    // SDL checks this version before filling the struct, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

unsigned long findTopLevelWindow(const std::string& title, int& width, int& height)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    unsigned long found = 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // Only direct children of the root window are looked at, and the first match ends the
        // search. Without a match, width and height keep the caller's values.
        for (unsigned i = 0; i < count && !found; ++i) {
            // SDL writes the title as UTF8_STRING, which XFetchName does not read.
            XTextProperty property = {};
            XWindowAttributes attributes;
            if (XGetWMName(display, children[i], &property) && property.value) {
                const std::string name(reinterpret_cast<const char*>(property.value), property.nitems);
                if (name == title && XGetWindowAttributes(display, children[i], &attributes) &&
                    attributes.map_state == IsViewable) {
                    found = children[i];
                    width = attributes.width;
                    height = attributes.height;
                }
                XFree(property.value);
            }
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

bool sendCloseRequest(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes the data an array of longs, which is how the two entries below are read.
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the event to the client that created the window. A nonzero result
    // means the event could be encoded, not that the window has closed.
    const Status ok = XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return ok != 0;
}

bool windowGeometry(unsigned long window, int& x, int& y, int& width, int& height)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWindowAttributes attributes;
    Window child = 0;
    // The window's own x and y are relative to its parent, which may be a window manager's frame.
    // Translating its inner corner 0,0 to the root gives the place on the screen instead.
    bool ok = XGetWindowAttributes(display, window, &attributes) &&
              XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    if (ok) {
        width = attributes.width;
        height = attributes.height;
    }
    XCloseDisplay(display);
    return ok;
}

namespace {

// Xlib's own handler ends the process; a window that changes size between
// two requests is a reason to read again, not to stop.
int ignoreError(Display*, XErrorEvent*) { return 0; }

} // namespace

std::vector<uint32_t> readWindowPixels(unsigned long window, int x, int y, int width, int height)
{
    std::vector<uint32_t> out;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return out;
    // The handler applies to the whole process, so the previous one is kept and put back below.
    const auto previous = XSetErrorHandler(&ignoreError);
    if (XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap)) {
        out.reserve(size_t(width) * size_t(height));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                out.push_back(uint32_t(XGetPixel(image, column, row)) & 0xFFFFFFu);
        XDestroyImage(image);
    }
    // Waits until the server has answered everything, so that late errors still meet ignoreError
    // and not the restored handler.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return out;
}
