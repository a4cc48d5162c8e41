/*
 * Wraps one SDL window that starts hidden, set up for OpenGL, and appears when show() is called.
 * create() starts SDL's video and events, sets the GL attributes and makes the window; the
 * destructor undoes this in reverse. The methods all work on the one handle in m_window.
 */
#include "platform/window.h"

#include "platform/renderDevice.h"

#include <SDL.h>

namespace platform {
namespace {

SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }

} // namespace

std::unique_ptr<Window> Window::create(const std::string& titleUtf8, std::string& error)
{
    // The window's close button asks the game; it must not end SDL by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL reads this hint while its events start, so it has to come before SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The render device's attributes must be set between video start-up and
    // the window's creation.
    prepareGLAttributes();
    SDL_Window* w = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!w) {
        // Copied before SDL_QuitSubSystem, which could replace SDL's last error.
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(w));
}

Window::~Window()
{
    // The window has to go while SDL's video is still up.
    SDL_DestroyWindow(sdl(m_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string Window::title() const
{
    const char* t = SDL_GetWindowTitle(sdl(m_window));
    // A std::string must not be built from a null pointer.
    return t ? t : "";
}

void Window::getSize(int& width, int& height) const
{
    SDL_GetWindowSize(sdl(m_window), &width, &height);
}

bool Window::isVisible() const
{
    return (SDL_GetWindowFlags(sdl(m_window)) & SDL_WINDOW_SHOWN) != 0;
}

bool Window::isMinimized() const
{
    return (SDL_GetWindowFlags(sdl(m_window)) & SDL_WINDOW_MINIMIZED) != 0;
}

void Window::show()
{
    SDL_ShowWindow(sdl(m_window));
}

void Window::restore()
{
    SDL_RestoreWindow(sdl(m_window));
}

void Window::restoreOrRaise()
{
    if (isMinimized())
        SDL_RestoreWindow(sdl(m_window));
    else
        SDL_RaiseWindow(sdl(m_window));
}

std::string videoDriverName()
{
    // Null until SDL's video has started.
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

} // namespace platform
