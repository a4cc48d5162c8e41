/*
 * Gives the rest of the program clipboard, cursor and message-box access through SDL, falling back
 * to false, no action or stderr when the video subsystem is not running.
 */
#include "platform/desktop.h"

#include <SDL.h>
#include <cstdio>

namespace platform {
namespace {
SDL_Window* g_cursorWindow = nullptr;
}

bool hasDisplay() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool setClipboardText(const char* text)
{
    if (!hasDisplay())
        return false;
    return SDL_SetClipboardText(text) == 0;
}

void setCursorVisible(bool visible)
{
    if (hasDisplay())
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void setCursorWindow(void* window) { g_cursorWindow = static_cast<SDL_Window*>(window); }

bool getCursorPosition(int& x, int& y)
{
    x = y = 0;
    if (!hasDisplay())
        return false;
    // The result is relative to the first window found; with none, wx and wy stay 0 and it is in
    // desktop coordinates. Global x 500 with the window at 300 gives 200.
    SDL_Window* window = g_cursorWindow ? g_cursorWindow : SDL_GetMouseFocus();
    if (!window)
        window = SDL_GetKeyboardFocus();
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    int wx = 0, wy = 0;
    if (window)
        SDL_GetWindowPosition(window, &wx, &wy);
    x = gx - wx;
    y = gy - wy;
    return true;
}

void showErrorBox(const char* caption, const char* text)
{
    if (hasDisplay() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, text, nullptr) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

} // namespace platform
