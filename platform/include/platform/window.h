#pragma once

#include <memory>
#include <string>

namespace platform {

// The program's one top-level window. Made hidden at the desktop's default
// place; the graphics device owner sizes, places and shows it. The user may
// resize it: the graphics owner fits the game's picture into any size.
class Window {
public:
    // Null with `error` set when the video system or the window cannot be made.
    static std::unique_ptr<Window> create(const std::string& titleUtf8, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The SDL_Window*.
    void* native() const { return m_window; }
    std::string title() const;
    void getSize(int& width, int& height) const;
    bool isVisible() const;
    bool isMinimized() const;
    void show();
    void restore();
    // Restores a minimised window, else brings it to the front with focus.
    void restoreOrRaise();

private:
    explicit Window(void* window) : m_window(window) {}
    void* m_window;
};

// The video driver SDL picked ("x11", "wayland", "offscreen", ...); empty
// before the first window.
std::string videoDriverName();

} // namespace platform
