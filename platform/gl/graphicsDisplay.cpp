/*
 * Adapts one SDL window to the display interface, covering monitor queries, frame and client
 * geometry, full-screen switching and showing. Monitor queries go through one display lookup, so
 * they follow the window when it moves to another monitor. Nothing is cached: geometry is read
 * back from SDL on each call, and the outer rectangle is built from the client rectangle plus the
 * borders.
 */
#include "platform/graphicsDisplay.h"

#include <SDL.h>

namespace platform {

namespace {

class cSdlDisplay final : public iDisplay {
public:
    explicit cSdlDisplay(SDL_Window* window) : m_window(window) {}

    ScreenRect getDesktop() override
    {
        SDL_DisplayMode mode{};
        ScreenRect r;
        // On failure r keeps its default values; on success only the size is filled in, not the
        // position.
        if (SDL_GetDesktopDisplayMode(displayIndex(), &mode) == 0) {
            r.width = mode.w;
            r.height = mode.h;
        }
        return r;
    }
    ScreenRect getWorkArea() override
    {
        SDL_Rect b{};
        if (SDL_GetDisplayUsableBounds(displayIndex(), &b) != 0)
            return getDesktop();
        return {b.x, b.y, b.w, b.h};
    }
    void getFrame(int& left, int& top, int& right, int& bottom) override
    {
        left = top = right = bottom = 0;
        // SDL's argument order is top, left, bottom, right, unlike this method's own. Borders
        // count as zero when SDL cannot report them.
        if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0)
            left = top = right = bottom = 0;
    }
    void setFullscreen(bool fullscreen) override
    {
        // The desktop flag contains the plain full-screen bit, so either full-screen mode counts
        // here.
        const bool wasFullscreen = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (fullscreen && !wasFullscreen) {
            // SDL asks the window manager for the full-screen state; with no
            // window manager (a bare X server) nobody would grant it and the
            // window would keep its size while SDL reports the desktop's.
            // Covering the display first gives the same picture either way.
            SDL_Rect bounds{};
            if (SDL_GetDisplayBounds(displayIndex(), &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
                SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
                SDL_SetWindowSize(m_window, bounds.w, bounds.h);
            }
        }
        SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        SDL_SetWindowAlwaysOnTop(m_window, fullscreen ? SDL_TRUE : SDL_FALSE);
    }
    void placeClient(const ScreenRect& c) override
    {
        SDL_SetWindowSize(m_window, c.width, c.height);
        SDL_SetWindowPosition(m_window, c.x, c.y);
    }
    ScreenRect getClientRect() override
    {
        ScreenRect r;
        SDL_GetWindowPosition(m_window, &r.x, &r.y);
        SDL_GetWindowSize(m_window, &r.width, &r.height);
        return r;
    }
    ScreenRect getWindowRect() override
    {
        ScreenRect r = getClientRect();
        int l, t, rt, b;
        getFrame(l, t, rt, b);
        // With borders of 8 left, 30 top, 8 right and 8 bottom, a client area of 800x600 at (100,
        // 100) gives 816x638 at (92, 70).
        return {r.x - l, r.y - t, r.width + l + rt, r.height + t + b};
    }
    void show() override
    {
        SDL_ShowWindow(m_window);
        SDL_RestoreWindow(m_window);
        SDL_RaiseWindow(m_window);
    }
    void* getNativeWindow() override { return m_window; }

private:
    int displayIndex() const
    {
        int i = SDL_GetWindowDisplayIndex(m_window);
        // SDL answers negative on error; display 0 stands in so callers always have an index to
        // pass on.
        return i < 0 ? 0 : i;
    }
    SDL_Window* m_window;
};

} // namespace

std::unique_ptr<iDisplay> createSdlDisplay(void* sdlWindow)
{
    if (!sdlWindow)
        return nullptr;
    return std::make_unique<cSdlDisplay>(static_cast<SDL_Window*>(sdlWindow));
}

} // namespace platform
