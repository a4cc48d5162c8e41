#pragma once

#include <memory>

// What the graphics device owner needs of the desktop and of its window to
// place the window for a display mode. The window itself is created and run
// by the window code; this only sizes, places and shows it.
namespace platform {

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0; // desktop pixels
};

class iDisplay {
public:
    virtual ~iDisplay() = default;
    // The desktop's mode (the fullscreen back buffer) and the part of it that
    // windows may use (without panels and task bars).
    virtual ScreenRect getDesktop() = 0;
    virtual ScreenRect getWorkArea() = 0;
    // The decoration around a window's client area (0 where unknown).
    virtual void getFrame(int& left, int& top, int& right, int& bottom) = 0;
    // Borderless over the whole desktop, or back to a framed window.
    virtual void setFullscreen(bool fullscreen) = 0;
    // Client area at (x, y) of the desktop, of that size.
    virtual void placeClient(const ScreenRect& client) = 0;
    virtual ScreenRect getClientRect() = 0;
    virtual ScreenRect getWindowRect() = 0;
    // Shown, restored and raised.
    virtual void show() = 0;
    // The SDL_Window* the render device is created on.
    virtual void* getNativeWindow() = 0;
};

// Over an SDL window (SDL_Window*, passed opaque).
std::unique_ptr<iDisplay> createSdlDisplay(void* sdlWindow);

} // namespace platform
