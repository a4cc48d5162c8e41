#pragma once

#include <string>

// Desktop services: folders, the browser, the user's locale, system error
// texts, and (through SDL when its video is up) cursor, clipboard and message
// boxes. Without a display the SDL-backed calls do nothing or use stderr.
namespace platform {

// $XDG_DATA_HOME when absolute, else $HOME/.local/share; created with mode
// 0700 when missing. The bytes as the environment gives them (not always
// UTF-8), no trailing '/'; empty on failure.
std::string appDataFolder();

// Starts `xdg-open url` without a shell. Answers the child's pid, or -1.
// Children of earlier calls are reaped without waiting.
int spawnUrlOpener(const char* url);

// The first non-empty of LC_ALL, LC_MESSAGES and LANG; empty when none is set.
std::string userLocaleName();

// strerror of the current errno; empty when errno is 0.
std::string lastSystemErrorText();

// True once SDL's video subsystem is initialised.
bool hasDisplay();
// False without a display or when SDL refuses.
bool setClipboardText(const char* text);
void setCursorVisible(bool visible);
// The window whose client coordinates getCursorPosition answers in (an
// SDL_Window*); the shell registers it. Without one the focused window is used.
void setCursorWindow(void* window);
// False (and 0, 0) without a display.
bool getCursorPosition(int& x, int& y);
// A modal warning box; stderr without a display.
void showErrorBox(const char* caption, const char* text);

} // namespace platform
